/*
 * Holds the parts of the merge sort that do not depend on the item type, so they stay out of the
 * templates.
 */
#include "foundation/support/MergeSort.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(MergeSort_RS_DebutApresFin, u"fromIndex > toIndex");
RESOURCESTRING(MergeSort_RS_DebutNegatif, u"fromIndex < 0");
RESOURCESTRING(MergeSort_RS_FinApresTableau, u"toIndex > arrayLen");
RESOURCESTRING(MergeSort_RS_ViolationContrat, u"Comparison method violates its general contract!");

void VerifierBornesTri(Integer AFromIndex, Integer AToIndex, Integer AArrayLen) {
  if (AFromIndex > AToIndex) throw Exception(MergeSort_RS_DebutApresFin);
  if (AFromIndex < 0) throw Exception(MergeSort_RS_DebutNegatif);
  if (AToIndex > AArrayLen) throw Exception(MergeSort_RS_FinApresTableau);
}

// 65 halves to 32 with a 1 shifted out, then to 16, so the result is 17; 64 gives 16.
Integer LongueurMinimaleRun(Integer N) {
  Integer reste = 0;
  while (N >= 32) {
    reste |= N & 1;
    N >>= 1;
  }
  return N + reste;
}

void RaiseViolationContratComparaison() { throw Exception(MergeSort_RS_ViolationContrat); }

// Spreads the top bit over the lower ones, then adds one: 5 becomes 7, then 8, while 8 becomes 16.
// From 2^30 up the power exceeds INT32_MAX, so the need itself is returned.
Integer CapaciteTamponFusion(Integer ABesoin) {
  Cardinal c = static_cast<Cardinal>(ABesoin);
  c |= c >> 1;
  c |= c >> 2;
  c |= c >> 4;
  c |= c >> 8;
  c |= c >> 16;
  ++c;
  return c > static_cast<Cardinal>(INT32_MAX) ? ABesoin : static_cast<Integer>(c);
}
