#pragma once
// Margin sets: four values (0 left, 1 top, 2 right, 3 bottom) with one unit, read in pixels of the
// current device (through the process-wide converter). The subclasses publish some positions only.
#include <array>

#include "foundation/support/Types.h"

enum TypeUniteImp : Byte { impCentimetre = 0, impPixel = 1, impInch = 2 };

class TMargesBase {
 public:
  TMargesBase() = default;
  TMargesBase(TypeUniteImp AUnite, std::array<long double, 4> AVals) : FVals(AVals), FUnite(AUnite) {}

  TypeUniteImp Unite() const { return FUnite; }
  void SetUnite(TypeUniteImp AUnite) { FUnite = AUnite; }
  long double Valeur(Integer APosition) const { return FVals.at(APosition); }
  void SetValeur(Integer APosition, long double AValeur) { FVals.at(APosition) = AValeur; }
  // The value in device pixels: horizontal for positions 0 and 2, vertical for 1 and 3.
  Integer EnPixels(Integer APosition) const;
  // Copies the unit and the four values.
  void Assign(const TMargesBase& ASource) { *this = ASource; }

 protected:
  // In millimetres (horizontal for positions 0 and 2).
  long double EnMillimetres(Integer APosition) const;
  // Switches the whole set to pixels and stores the value.
  void SetEnPixels(Integer APosition, Integer APixels);

 private:
  std::array<long double, 4> FVals{};
  TypeUniteImp FUnite = impCentimetre;
};

class TMargeVerticale : public TMargesBase {
 public:
  explicit TMargeVerticale(long double AVertical = 0) : TMargesBase(impCentimetre, {0, AVertical, 0, 0}) {}
  long double Vertical() const { return Valeur(1); }
  void SetVertical(long double A) { SetValeur(1, A); }
  Integer VerticalEnPixels() const { return EnPixels(1); }
};

class TGouttieres : public TMargesBase {
 public:
  TGouttieres(long double AHorizontal = 0, long double AVertical = 0)
      : TMargesBase(impCentimetre, {AHorizontal, AVertical, 0, 0}) {}
  long double Horizontal() const { return Valeur(0); }
  long double Vertical() const { return Valeur(1); }
  void SetHorizontal(long double A) { SetValeur(0, A); }
  void SetVertical(long double A) { SetValeur(1, A); }
  Integer HorizontalEnPixels() const { return EnPixels(0); }
  Integer VerticalEnPixels() const { return EnPixels(1); }
};

class TMarges : public TMargesBase {
 public:
  TMarges(long double AGauche = 0, long double AHaut = 0, long double ADroite = 0, long double ABas = 0)
      : TMargesBase(impCentimetre, {AGauche, AHaut, ADroite, ABas}) {}
  long double Gauche() const { return Valeur(0); }
  long double Haut() const { return Valeur(1); }
  long double Droite() const { return Valeur(2); }
  long double Bas() const { return Valeur(3); }
  void SetGauche(long double A) { SetValeur(0, A); }
  void SetHaut(long double A) { SetValeur(1, A); }
  void SetDroite(long double A) { SetValeur(2, A); }
  void SetBas(long double A) { SetValeur(3, A); }
  Integer GaucheEnPixels() const { return EnPixels(0); }
  Integer HautEnPixels() const { return EnPixels(1); }
  Integer DroiteEnPixels() const { return EnPixels(2); }
  Integer BasEnPixels() const { return EnPixels(3); }
  // Each switches the whole set to pixels: the other values keep their numbers, now in pixels.
  void SetGaucheEnPixels(Integer A) { SetEnPixels(0, A); }
  void SetHautEnPixels(Integer A) { SetEnPixels(1, A); }
  void SetDroiteEnPixels(Integer A) { SetEnPixels(2, A); }
  void SetBasEnPixels(Integer A) { SetEnPixels(3, A); }
  long double GaucheEnMillimetres() const { return EnMillimetres(0); }
  long double HautEnMillimetres() const { return EnMillimetres(1); }
  long double DroiteEnMillimetres() const { return EnMillimetres(2); }
  long double BasEnMillimetres() const { return EnMillimetres(3); }
};

class TMargesHautEtBas : public TMargesBase {
 public:
  TMargesHautEtBas(long double AHaut = 0, long double ABas = 0) : TMargesBase(impCentimetre, {0, AHaut, 0, ABas}) {}
  long double Haut() const { return Valeur(1); }
  long double Bas() const { return Valeur(3); }
  void SetHaut(long double A) { SetValeur(1, A); }
  void SetBas(long double A) { SetValeur(3, A); }
  Integer HautEnPixels() const { return EnPixels(1); }
  Integer BasEnPixels() const { return EnPixels(3); }
  void SetHautEnPixels(Integer A) { SetEnPixels(1, A); }
  void SetBasEnPixels(Integer A) { SetEnPixels(3, A); }
};
