/*
 * Converts a 16-byte identifier between its braced text, its fields and its byte layout, and makes
 * random ones. Text is parsed by TryFromString, which FromString wraps to raise instead of
 * answering false. ToBytes and FromBytes must stay exact inverses: NewGuid builds its result from
 * random bytes through the one, and the ordering compares the bytes given by the other.
 */
#include "foundation/support/Guid.h"

#include <openssl/rand.h>

#include <cstring>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(Guid_RS_GuidInvalide_S, u"'%s' n'est pas un GUID correct");

String TGUID::ToString() const {
  String s = u"{";
  s += IntToHex(D1, 8) + u"-" + IntToHex(D2, 4) + u"-" + IntToHex(D3, 4) + u"-";
  s += IntToHex(D4[0], 2) + IntToHex(D4[1], 2) + u"-";
  for (int i = 2; i < 8; ++i) s += IntToHex(D4[i], 2);
  s += u"}";
  return s;
}

bool TGUID::TryFromString(std::u16string_view t, TGUID& AGuid) {
  // The length test comes first, so the indexed reads after it stay inside the text.
  if (t.size() != 38 || t[0] != u'{' || t[9] != u'-' || t[14] != u'-' || t[19] != u'-' || t[24] != u'-' ||
      t[37] != u'}')
    return false;
  // The longest call reads 8 digits, 32 bits, so the shifts lose nothing in the 64-bit v.
  auto hex = [&](int from, int count, std::uint64_t& v) {
    v = 0;
    for (int i = 0; i < count; ++i) {
      char16_t c = t[from + i];
      unsigned d;
      if (c >= u'0' && c <= u'9') d = c - u'0';
      else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
      else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
      else return false;
      v = (v << 4) | d;
    }
    return true;
  };
  TGUID g;
  std::uint64_t v;
  if (!hex(1, 8, v)) return false;
  g.D1 = static_cast<std::uint32_t>(v);
  if (!hex(10, 4, v)) return false;
  g.D2 = static_cast<std::uint16_t>(v);
  if (!hex(15, 4, v)) return false;
  g.D3 = static_cast<std::uint16_t>(v);
  if (!hex(20, 2, v)) return false;
  g.D4[0] = static_cast<std::uint8_t>(v);
  if (!hex(22, 2, v)) return false;
  g.D4[1] = static_cast<std::uint8_t>(v);
  for (int i = 0; i < 6; ++i) {
    if (!hex(25 + 2 * i, 2, v)) return false;
    g.D4[2 + i] = static_cast<std::uint8_t>(v);
  }
  // Assigned last, so a malformed text leaves the caller's value as it was.
  AGuid = g;
  return true;
}

TGUID TGUID::FromString(std::u16string_view AText) {
  TGUID g;
  if (!TryFromString(AText, g)) throw EConvertError(Guid_RS_GuidInvalide_S, {String(AText)});
  return g;
}

TGUID TGUID::NewGuid() {
  std::uint8_t b[16];
  if (RAND_bytes(b, sizeof b) != 1) throw Exception(u"Générateur aléatoire indisponible");
  // D3 is read low byte first, so its high nibble lies in b[7], not b[6]: 0xAB becomes 0x4B.
  b[7] = static_cast<std::uint8_t>((b[7] & 0x0F) | 0x40);  // version 4 (high nibble of D3)
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // variant 1
  return FromBytes(b);
}

std::array<std::uint8_t, 16> TGUID::ToBytes() const {
  std::array<std::uint8_t, 16> b{};
  // Shifts give the low byte first whatever the host's byte order: D1 = 0x01020304 gives 04 03 02
  // 01.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(D1 >> (8 * i));
  b[4] = static_cast<std::uint8_t>(D2);
  b[5] = static_cast<std::uint8_t>(D2 >> 8);
  b[6] = static_cast<std::uint8_t>(D3);
  b[7] = static_cast<std::uint8_t>(D3 >> 8);
  std::memcpy(b.data() + 8, D4, 8);
  return b;
}

TGUID TGUID::FromBytes(const std::uint8_t* b) {
  TGUID g;
  g.D1 = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
  g.D2 = static_cast<std::uint16_t>(b[4] | b[5] << 8);
  g.D3 = static_cast<std::uint16_t>(b[6] | b[7] << 8);
  std::memcpy(g.D4, b + 8, 8);
  return g;
}

std::strong_ordering operator<=>(const TGUID& A, const TGUID& B) {
  auto a = A.ToBytes();
  auto b = B.ToBytes();
  // Byte order differs from numeric order: D1 = 256 (00 01 00 00) sorts before D1 = 1 (01 00 00
  // 00).
  int r = std::memcmp(a.data(), b.data(), 16);
  return r < 0 ? std::strong_ordering::less : (r > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}
