#pragma once
// Piecewise-linear functions: points sorted by X (one point per X: the first added stays), one
// straight line through each pair of consecutive points, built when first needed. Values before
// the first point and after the last follow the first and last segments.
#include <memory>
#include <vector>

class TPoint2D {
 public:
  TPoint2D() = default;
  TPoint2D(double AX, double AY) : X(AX), Y(AY) {}
  void Assign(const TPoint2D& APoint) { *this = APoint; }
  // Self minus the argument.
  TPoint2D Moins(const TPoint2D& APoint) const { return TPoint2D(X - APoint.X, Y - APoint.Y); }
  void SetNull() { X = Y = 0; }
  bool EstVecteurNul() const { return X == 0 && Y == 0; }
  double X = 0;
  double Y = 0;
};

class TDroite2D {
 public:
  TDroite2D() = default;
  // With AEstVecteur, the line of direction AVecteur through APoint; otherwise the line through
  // both points.
  TDroite2D(const TPoint2D& AVecteur, const TPoint2D& APoint, bool AEstVecteur);
  // a x + b y + c = 0; false (and all three 0) for a null vector.
  bool GetEquationForme(double& AA, double& AB, double& AC) const;
  // False for a vertical or null line.
  bool CalcYFromX(double AX, double& AY) const;
  const TPoint2D& Vecteur() const { return FVecteur; }
  const TPoint2D& Point() const { return FPoint; }
  void SetVecteur(const TPoint2D* AVecteur) {
    if (AVecteur) FVecteur = *AVecteur;
  }
  void SetPoint(const TPoint2D* APoint) {
    if (APoint) FPoint = *APoint;
  }

 private:
  TPoint2D FVecteur;
  TPoint2D FPoint;
};

class TDroitesParMorceaux {
 public:
  // Inserts (AX, AY) at its place; nothing when a point of that X exists.
  void AjoutePoint(double AX, double AY);
  bool CalculeYFromX(double AX, double& AY);
  int NombrePoints() const { return int(FListePoints.size()); }

 private:
  bool CalculeEquations();
  std::vector<TPoint2D> FListePoints;
  std::vector<TDroite2D> FListeEquations;
};
