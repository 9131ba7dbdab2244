#pragma once
// The default comparers of the simple types: each compares two values given by address and
// returns -1, 0 or 1.
#include <span>

#include "foundation/types/TypeInfo.h"

struct TBaseComparer {
  static Integer ComparerAnsiChar(const void* A, const void* B);
  static Integer ComparerBoolean(const void* A, const void* B);
  static Integer ComparerShortInt(const void* A, const void* B);
  static Integer ComparerByte(const void* A, const void* B);
  static Integer ComparerSmallInt(const void* A, const void* B);
  static Integer ComparerWord(const void* A, const void* B);
  static Integer ComparerChar(const void* A, const void* B);
  static Integer ComparerInteger(const void* A, const void* B);
  static Integer ComparerCardinal(const void* A, const void* B);
  static Integer ComparerInt64(const void* A, const void* B);
  static Integer ComparerUInt64(const void* A, const void* B);
  static Integer ComparerDate(const void* A, const void* B);
  // Identical bit patterns are equal; otherwise values within 1E-12 of the smaller magnitude
  // (never less than 1E-12) are equal.
  static Integer ComparerReal(const void* A, const void* B);
  static Integer ComparerSingle(const void* A, const void* B);
  // Short strings, exact locale comparison of their characters.
  static Integer ComparerShortTexte(const void* A, const void* B);
  // Strings, locale comparison ignoring case.
  static Integer ComparerTexte(const void* A, const void* B);
  // Object references, as unsigned numbers.
  static Integer ComparerTObject(const void* A, const void* B);
  // The 16 bytes in order, unsigned.
  static Integer ComparerTGUID(const void* A, const void* B);
  // Byte arrays (std::vector<Byte>): a shorter array first, then unsigned bytes in order.
  static Integer ComparerBlob(const void* A, const void* B);
  // The same order, for the bytes of any array.
  static Integer ComparerOctets(std::span<const Byte> A, std::span<const Byte> B);
};
