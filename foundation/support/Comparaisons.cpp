/*
 * Reduces comparisons to a sign in the output parameter plus a "differs" result, so a caller can
 * chain several keys and stop at the first true. Ordered types go through Trois; memcmp and the
 * locale comparisons, whose results may have any magnitude, go through Signe.
 */
#include "foundation/support/Comparaisons.h"

#include <cstring>

#include "foundation/support/String.h"

namespace {
// Relies on operator< alone, so a NaN would come out equal to everything; ComparerReels therefore
// does its own tests.
template <class T>
bool Trois(const T& A, const T& B, int& AResultat) {
  AResultat = A < B ? -1 : (B < A ? 1 : 0);
  return AResultat != 0;
}
bool Signe(int r, int& AResultat) {
  AResultat = r < 0 ? -1 : (r > 0 ? 1 : 0);
  return AResultat != 0;
}
}  // namespace

bool ComparerEntiers(Integer A, Integer B, int& R) { return Trois(A, B, R); }
bool ComparerBooleens(bool A, bool B, int& R) { return Trois(A, B, R); }
bool ComparerCardinaux(Cardinal A, Cardinal B, int& R) { return Trois(A, B, R); }
bool ComparerEntiersNatifs(std::intptr_t A, std::intptr_t B, int& R) { return Trois(A, B, R); }
bool ComparerOctets(Byte A, Byte B, int& R) { return Trois(A, B, R); }
bool ComparerMemoire(const void* A, const void* B, std::size_t ATaille, int& R) {
  // memcmp needs valid pointers even for zero bytes, so an empty block skips it.
  return Signe(ATaille == 0 ? 0 : std::memcmp(A, B, ATaille), R);
}
bool ComparerTextes(std::u16string_view A, std::u16string_view B, int& R) { return Signe(AnsiCompareText(A, B), R); }
bool ComparerTextesTri(std::u16string_view A, std::u16string_view B, int& R) { return Signe(AnsiCompareText(A, B), R); }
bool ComparerChainesExactes(std::u16string_view A, std::u16string_view B, int& R) { return Signe(AnsiCompareStr(A, B), R); }
bool ComparerReels(double A, double B, int& R) {
  if (A == B) R = 0;
  else if (A > B) R = 1;
  else R = -1;  // less, or unordered
  return R != 0;
}
