/*
 * Evaluates a function given by points: the points stay sorted, a line is derived from each
 * consecutive pair, and a lookup picks the line that covers X. Adding a point discards the lines,
 * and the next lookup rebuilds them.
 */
#include "ui/controls/skins/DroitesParMorceaux.h"

TDroite2D::TDroite2D(const TPoint2D& AVecteur, const TPoint2D& APoint, bool AEstVecteur) {
  if (AEstVecteur) {
    FVecteur = AVecteur;
    FPoint = APoint;
  } else {
    FVecteur = APoint.Moins(AVecteur);
    FPoint = AVecteur;
  }
}

bool TDroite2D::GetEquationForme(double& AA, double& AB, double& AC) const {
  if (FVecteur.EstVecteurNul()) {
    AA = AB = AC = 0;
    return false;
  }
  // Through (0,0) and (40,60) this gives a = 60, b = -40, c = 0, so that CalcYFromX(20) returns
  // 30.
  AA = FVecteur.Y;
  AB = -FVecteur.X;
  AC = FVecteur.X * FPoint.Y - FPoint.X * FVecteur.Y;
  return true;
}

bool TDroite2D::CalcYFromX(double AX, double& AY) const {
  double a, b, c;
  if (!GetEquationForme(a, b, c) || b == 0) return false;
  AY = -(a * AX + c) / b;
  return true;
}

void TDroitesParMorceaux::AjoutePoint(double AX, double AY) {
  auto it = FListePoints.begin();
  for (; it != FListePoints.end(); ++it) {
    // Refusing a second point of the same X also keeps vertical segments out, for which CalcYFromX
    // would fail.
    if (it->X == AX) return;
    if (it->X > AX) break;
  }
  FListePoints.insert(it, TPoint2D(AX, AY));
  FListeEquations.clear();
}

bool TDroitesParMorceaux::CalculeEquations() {
  FListeEquations.clear();
  if (FListePoints.size() < 2) return false;
  for (size_t i = 0; i + 1 < FListePoints.size(); ++i) FListeEquations.emplace_back(FListePoints[i], FListePoints[i + 1], false);
  return true;
}

bool TDroitesParMorceaux::CalculeYFromX(double AX, double& AY) {
  if (FListeEquations.empty() && !CalculeEquations()) return false;
  // The last segment is the default, which serves an X at or beyond the last point.
  size_t segment = FListeEquations.size() - 1;
  for (size_t i = 0; i + 1 < FListePoints.size(); ++i)
    if (FListePoints[i + 1].X > AX) {
      segment = i;
      break;
    }
  return FListeEquations[segment].CalcYFromX(AX, AY);
}
