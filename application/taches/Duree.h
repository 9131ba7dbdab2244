#pragma once
// TDuree: a length of time held as a number of days (double precision), with its arithmetic and an
// equality that tolerates rounding: two durations are equal when they differ by at most
// max(1E-12, min(|a|, |b|) x 1E-12). The zero duration means "no period".
#include "foundation/support/Types.h"

class TDuree {
 public:
  static constexpr double UnitesSecondes = 86400.0;
  static constexpr double UnitesMillisecondes = 86400000.0;

  constexpr TDuree() = default;
  static constexpr TDuree EnJours(double AJours) { return TDuree(AJours); }
  // ANombre units of which AUnitesParJour make a day (seconds: 86400).
  static constexpr TDuree DepuisUnites(double AUnitesParJour, double ANombre) { return TDuree(ANombre / AUnitesParJour); }
  static constexpr TDuree Secondes(double ANombre) { return DepuisUnites(UnitesSecondes, ANombre); }
  static constexpr TDuree Millisecondes(double ANombre) { return DepuisUnites(UnitesMillisecondes, ANombre); }

  constexpr double Jours() const { return FJours; }
  // The count of those units, rounded to the nearest integer.
  Int64 EnUnites(double AUnitesParJour) const;
  bool EstNulle() const { return *this == TDuree(); }

  friend TDuree operator*(TDuree A, double B) { return TDuree(A.FJours * B); }
  friend TDuree operator*(double A, TDuree B) { return TDuree(A * B.FJours); }
  friend TDuree operator/(TDuree A, double B) { return TDuree(A.FJours / B); }
  friend TDuree operator+(TDuree A, TDuree B) { return TDuree(A.FJours + B.FJours); }
  friend TDuree operator-(TDuree A, TDuree B) { return TDuree(A.FJours - B.FJours); }
  friend TDateTime operator+(TDateTime A, TDuree B) { return A + B.FJours; }
  friend TDateTime operator+(TDuree A, TDateTime B) { return A.FJours + B; }

  // -1, 0 or 1, equality within the tolerance.
  static int Comparer(TDuree A, TDuree B);
  friend bool operator==(TDuree A, TDuree B) { return Comparer(A, B) == 0; }
  friend bool operator!=(TDuree A, TDuree B) { return Comparer(A, B) != 0; }
  friend bool operator<(TDuree A, TDuree B) { return Comparer(A, B) < 0; }
  friend bool operator<=(TDuree A, TDuree B) { return Comparer(A, B) <= 0; }
  friend bool operator>(TDuree A, TDuree B) { return Comparer(A, B) > 0; }
  friend bool operator>=(TDuree A, TDuree B) { return Comparer(A, B) >= 0; }

 private:
  constexpr explicit TDuree(double AJours) : FJours(AJours) {}
  double FJours = 0.0;
};
