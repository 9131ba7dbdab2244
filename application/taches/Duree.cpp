/*
 * Rounds durations to whole units and compares them with a tolerance scaled on the smaller
 * magnitude.
 */
#include "application/taches/Duree.h"

#include <algorithm>
#include <cmath>

Int64 TDuree::EnUnites(double AUnitesParJour) const { return std::llround(FJours * AUnitesParJour); }

int TDuree::Comparer(TDuree A, TDuree B) {
  const double a = A.FJours;
  const double b = B.FJours;
  // For 1000 and 2000 days the tolerance is 1E-9; when either is under one day, the 1E-12 floor
  // applies.
  const double tolerance = std::max(1E-12, std::min(std::fabs(a), std::fabs(b)) * 1E-12);
  if (std::fabs(a - b) <= tolerance) return 0;
  return a < b ? -1 : 1;
}
