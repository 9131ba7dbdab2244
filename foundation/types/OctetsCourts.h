#pragma once
// A byte array that keeps up to N bytes inside itself and only longer ones on the heap: for a
// record field that is nearly always short (a scrambled login or password), where a vector would
// cost a heap block for each record. Described as a dynamic array of bytes, so it is written,
// read, compared and sent exactly as a TBytes field is.
//
// Layout: N + 1 bytes, aligned as a pointer. The last byte is the size of an inline value, or
// KSurLeTas; a value on the heap keeps its pointer in the first 8 bytes (aligned, so the leak
// checker sees it) and its size in the next 4.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <utility>

#include "foundation/support/Types.h"
#include "foundation/types/BaseComparer.h"
#include "foundation/types/TypeInfo.h"

template <std::size_t N>
class alignas(void*) TOctetsCourts {
  static_assert(N >= sizeof(Byte*) + sizeof(Cardinal) && N < 255 && (N + 1) % alignof(void*) == 0,
                "room for the heap form, a size byte, no padding");

 public:
  using value_type = Byte;
  using size_type = std::size_t;
  using iterator = Byte*;
  using const_iterator = const Byte*;
  static constexpr std::size_t KCapaciteInterne = N;

  TOctetsCourts() noexcept = default;
  TOctetsCourts(std::span<const Byte> AOctets) { Affecter(AOctets.data(), AOctets.size()); }
  TOctetsCourts(const TBytes& AOctets) : TOctetsCourts(std::span<const Byte>(AOctets)) {}
  TOctetsCourts(std::initializer_list<Byte> AOctets) { Affecter(AOctets.begin(), AOctets.size()); }
  TOctetsCourts(const TOctetsCourts& A) { Affecter(A.data(), A.size()); }
  TOctetsCourts(TOctetsCourts&& A) noexcept { Prendre(A); }
  ~TOctetsCourts() { Liberer(); }

  TOctetsCourts& operator=(const TOctetsCourts& A) {
    if (this != &A) Affecter(A.data(), A.size());
    return *this;
  }
  TOctetsCourts& operator=(TOctetsCourts&& A) noexcept {
    if (this != &A) {
      Liberer();
      Prendre(A);
    }
    return *this;
  }
  TOctetsCourts& operator=(std::span<const Byte> AOctets) {
    Affecter(AOctets.data(), AOctets.size());
    return *this;
  }
  TOctetsCourts& operator=(const TBytes& AOctets) { return *this = std::span<const Byte>(AOctets); }
  TOctetsCourts& operator=(std::initializer_list<Byte> AOctets) {
    Affecter(AOctets.begin(), AOctets.size());
    return *this;
  }

  std::size_t size() const noexcept { return SurLeTas() ? TailleTas() : FOctets[N]; }
  bool empty() const noexcept { return size() == 0; }
  const Byte* data() const noexcept { return SurLeTas() ? Tas() : FOctets; }
  Byte* data() noexcept { return SurLeTas() ? Tas() : FOctets; }
  const Byte* begin() const noexcept { return data(); }
  const Byte* end() const noexcept { return data() + size(); }
  Byte* begin() noexcept { return data(); }
  Byte* end() noexcept { return data() + size(); }
  Byte operator[](std::size_t i) const noexcept { return data()[i]; }
  Byte& operator[](std::size_t i) noexcept { return data()[i]; }
  operator std::span<const Byte>() const noexcept { return {data(), size()}; }
  TBytes Octets() const { return TBytes(begin(), end()); }

  // Keeps the first bytes; new ones are 0.
  void resize(std::size_t ATaille) {
    const std::size_t ancienne = size();
    if (ATaille == ancienne) return;
    if (ATaille <= N && !SurLeTas()) {
      if (ATaille > ancienne) std::memset(FOctets + ancienne, 0, ATaille - ancienne);
      FOctets[N] = static_cast<Byte>(ATaille);
      return;
    }
    TOctetsCourts r;
    r.Reserver(ATaille);
    std::memcpy(r.data(), data(), std::min(ancienne, ATaille));
    if (ATaille > ancienne) std::memset(r.data() + ancienne, 0, ATaille - ancienne);
    *this = std::move(r);
  }
  void clear() noexcept {
    Liberer();
    FOctets[N] = 0;
  }

  friend bool operator==(const TOctetsCourts& A, const TOctetsCourts& B) noexcept {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin());
  }
  friend bool operator==(const TOctetsCourts& A, const TBytes& B) noexcept {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin());
  }

  // The order of a byte array (TBaseComparer::ComparerBlob).
  static Integer Comparer(const void* A, const void* B) {
    return TBaseComparer::ComparerOctets(*static_cast<const TOctetsCourts*>(A), *static_cast<const TOctetsCourts*>(B));
  }

 private:
  static constexpr Byte KSurLeTas = 255;

  bool SurLeTas() const noexcept { return FOctets[N] == KSurLeTas; }
  Byte* Tas() const noexcept {
    Byte* p;
    std::memcpy(&p, FOctets, sizeof p);
    return p;
  }
  std::size_t TailleTas() const noexcept {
    Cardinal n;
    std::memcpy(&n, FOctets + sizeof(Byte*), sizeof n);
    return n;
  }
  // Room for ATaille bytes, their contents undefined; the value must hold nothing on the heap.
  void Reserver(std::size_t ATaille) {
    if (ATaille <= N) {
      FOctets[N] = static_cast<Byte>(ATaille);
      return;
    }
    if (ATaille > 0xFFFFFFFFu) throw std::length_error("TOctetsCourts");
    Byte* p = new Byte[ATaille];
    const Cardinal n = static_cast<Cardinal>(ATaille);
    std::memcpy(FOctets, &p, sizeof p);
    std::memcpy(FOctets + sizeof p, &n, sizeof n);
    FOctets[N] = KSurLeTas;
  }
  // Copies the bytes in; they may lie inside this value (kept until the copy is made).
  void Affecter(const Byte* AOctets, std::size_t ATaille) {
    TOctetsCourts r;
    r.Reserver(ATaille);
    if (ATaille != 0) std::memmove(r.data(), AOctets, ATaille);
    Liberer();
    std::memcpy(FOctets, r.FOctets, sizeof FOctets);
    r.FOctets[N] = 0;
  }
  void Prendre(TOctetsCourts& A) noexcept {
    std::memcpy(FOctets, A.FOctets, sizeof FOctets);
    A.FOctets[N] = 0;
  }
  void Liberer() noexcept {
    if (SurLeTas()) delete[] Tas();
    FOctets[N] = 0;
  }

  Byte FOctets[N + 1] = {};
};

template <std::size_t N>
struct TAttributsType<TOctetsCourts<N>> {
  static constexpr TComparateur_ DefaultComparer = &TOctetsCourts<N>::Comparer;
  static constexpr TSerialiseur_ DefaultSerializer = nullptr;
  static constexpr TClassStringReprDecl DefaultStringRepr = nullptr;
};

template <std::size_t N>
struct TTypeInfoDe<TOctetsCourts<N>> {
  static PTypeInfo Get() {
    static const TTypeInfo info = detail::InfoVecteur<TOctetsCourts<N>>(u"array of");
    return &info;
  }
};
