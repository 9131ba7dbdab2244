/*
 * Three-way comparers that take untyped addresses. Ordinals and object references go through one
 * template that copies both values out before comparing. Dates and singles end in the tolerant
 * comparison of doubles, GUIDs and byte arrays in an unsigned byte comparison, and texts in the
 * locale routines. Results from memcmp and the locale routines are reduced to their sign.
 */
#include "foundation/types/BaseComparer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/support/String.h"

namespace {

// Copying with memcpy lets A and B have any alignment. T decides the order: the byte 0xFF is -1 as
// int8_t but 255 as Byte.
template <class T>
Integer Trois(const void* A, const void* B) {
  T a, b;
  std::memcpy(&a, A, sizeof(T));
  std::memcpy(&b, B, sizeof(T));
  return a < b ? -1 : (b < a ? 1 : 0);
}

Integer Signe(int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }

// The common prefix decides first, then the length: {1,2} comes before {1,2,0}. An empty prefix
// skips memcmp, since the data pointer of an empty array may be null.
Integer OctetsNonSignes(const Byte* A, std::size_t LA, const Byte* B, std::size_t LB) {
  const std::size_t commun = std::min(LA, LB);
  const int r = commun == 0 ? 0 : std::memcmp(A, B, commun);
  if (r != 0) return Signe(r);
  return LA < LB ? -1 : (LA > LB ? 1 : 0);
}

}  // namespace

Integer TBaseComparer::ComparerAnsiChar(const void* A, const void* B) { return Trois<Byte>(A, B); }
Integer TBaseComparer::ComparerBoolean(const void* A, const void* B) {
  return Trois<bool>(A, B);
}
Integer TBaseComparer::ComparerShortInt(const void* A, const void* B) { return Trois<std::int8_t>(A, B); }
Integer TBaseComparer::ComparerByte(const void* A, const void* B) { return Trois<Byte>(A, B); }
Integer TBaseComparer::ComparerSmallInt(const void* A, const void* B) { return Trois<SmallInt>(A, B); }
Integer TBaseComparer::ComparerWord(const void* A, const void* B) { return Trois<Word>(A, B); }
Integer TBaseComparer::ComparerChar(const void* A, const void* B) { return Trois<char16_t>(A, B); }
Integer TBaseComparer::ComparerInteger(const void* A, const void* B) { return Trois<Integer>(A, B); }
Integer TBaseComparer::ComparerCardinal(const void* A, const void* B) { return Trois<Cardinal>(A, B); }
Integer TBaseComparer::ComparerInt64(const void* A, const void* B) { return Trois<Int64>(A, B); }
Integer TBaseComparer::ComparerUInt64(const void* A, const void* B) { return Trois<UInt64>(A, B); }
Integer TBaseComparer::ComparerDate(const void* A, const void* B) { return ComparerReal(A, B); }

Integer TBaseComparer::ComparerReal(const void* A, const void* B) {
  // Needed for equal infinities: their difference is NaN, which passes no margin test.
  if (std::memcmp(A, B, sizeof(double)) == 0) return 0;
  double a, b;
  std::memcpy(&a, A, sizeof a);
  std::memcpy(&b, B, sizeof b);
  // For 1000000 and 1000001 the margin is 1E-6, so they differ; near 0 the floor of 1E-12 applies.
  const double marge = std::max(std::min(std::fabs(a), std::fabs(b)) * 1E-12, 1E-12);
  if (std::fabs(a - b) <= marge) return 0;
  return a < b ? -1 : 1;
}

Integer TBaseComparer::ComparerSingle(const void* A, const void* B) {
  float a, b;
  std::memcpy(&a, A, sizeof a);
  std::memcpy(&b, B, sizeof b);
  // Widening to double is exact. Neighbouring singles near 1 are about 6E-8 apart, far beyond the
  // margin, so they stay distinct.
  const double da = a, db = b;
  return ComparerReal(&da, &db);
}

Integer TBaseComparer::ComparerShortTexte(const void* A, const void* B) {
  const Byte* a = static_cast<const Byte*>(A);
  const Byte* b = static_cast<const Byte*>(B);
  // Byte 0 is the length, so the characters start at a + 1.
  return Signe(AnsiCompareStrAnsi(std::string_view(reinterpret_cast<const char*>(a + 1), a[0]),
                                  std::string_view(reinterpret_cast<const char*>(b + 1), b[0])));
}

Integer TBaseComparer::ComparerTexte(const void* A, const void* B) {
  return Signe(AnsiCompareText(*static_cast<const String*>(A), *static_cast<const String*>(B)));
}

Integer TBaseComparer::ComparerTObject(const void* A, const void* B) { return Trois<std::uintptr_t>(A, B); }

Integer TBaseComparer::ComparerTGUID(const void* A, const void* B) {
  return OctetsNonSignes(static_cast<const Byte*>(A), 16, static_cast<const Byte*>(B), 16);
}

Integer TBaseComparer::ComparerBlob(const void* A, const void* B) {
  return ComparerOctets(*static_cast<const std::vector<Byte>*>(A), *static_cast<const std::vector<Byte>*>(B));
}

Integer TBaseComparer::ComparerOctets(std::span<const Byte> A, std::span<const Byte> B) {
  // Size outranks content: {9} comes before {1,2}. Past this line both sizes are equal.
  if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
  return OctetsNonSignes(A.data(), A.size(), B.data(), B.size());
}
