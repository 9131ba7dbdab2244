#pragma once
// TGUID: 16 bytes in the Windows memory layout (D1..D3 little-endian), so its bytes on the
// wire and in files are those the suite's other processes expect.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "foundation/support/Types.h"

struct TGUID {
  std::uint32_t D1 = 0;
  std::uint16_t D2 = 0;
  std::uint16_t D3 = 0;
  std::uint8_t D4[8] = {};

  // Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" at compile time; a malformed text does not compile.
  static constexpr TGUID Parse(const char* AText);

  // Braced 38-character form with upper-case digits.
  String ToString() const;
  // Braced form, either case; raises EConvertError when malformed.
  static TGUID FromString(std::u16string_view AText);
  static bool TryFromString(std::u16string_view AText, TGUID& AGuid);
  // A random (version 4) GUID.
  static TGUID NewGuid();

  std::array<std::uint8_t, 16> ToBytes() const;
  static TGUID FromBytes(const std::uint8_t* ABytes);

  bool IsEmpty() const { return *this == TGUID{}; }

  friend constexpr bool operator==(const TGUID& A, const TGUID& B) {
    if (A.D1 != B.D1 || A.D2 != B.D2 || A.D3 != B.D3) return false;
    for (int i = 0; i < 8; ++i)
      if (A.D4[i] != B.D4[i]) return false;
    return true;
  }
  // Orders by the 16 bytes in memory order.
  friend std::strong_ordering operator<=>(const TGUID& A, const TGUID& B);

 private:
  static constexpr unsigned HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    throw "TGUID: not a hexadecimal digit";
  }
  static constexpr std::uint64_t HexAt(const char* s, int from, int count) {
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 4) | HexDigit(s[from + i]);
    return v;
  }
};

constexpr TGUID TGUID::Parse(const char* s) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (s[0] != '{' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}' || s[38] != 0)
    throw "TGUID: malformed text";
  TGUID g;
  g.D1 = static_cast<std::uint32_t>(HexAt(s, 1, 8));
  g.D2 = static_cast<std::uint16_t>(HexAt(s, 10, 4));
  g.D3 = static_cast<std::uint16_t>(HexAt(s, 15, 4));
  g.D4[0] = static_cast<std::uint8_t>(HexAt(s, 20, 2));
  g.D4[1] = static_cast<std::uint8_t>(HexAt(s, 22, 2));
  for (int i = 0; i < 6; ++i) g.D4[2 + i] = static_cast<std::uint8_t>(HexAt(s, 25 + 2 * i, 2));
  return g;
}

template <>
struct std::hash<TGUID> {
  std::size_t operator()(const TGUID& g) const noexcept {
    std::uint64_t h = (std::uint64_t(g.D1) << 32) ^ (std::uint64_t(g.D2) << 16) ^ g.D3;
    for (int i = 0; i < 8; ++i) h = h * 1099511628211ull ^ g.D4[i];
    return static_cast<std::size_t>(h);
  }
};
