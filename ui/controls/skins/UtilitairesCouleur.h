#pragma once
// Colour conversions on 0x00BBGGRR colours and 32-bit pixels. Hue in degrees, saturation, value
// and luminance in percent, each rounded to an integer (halves to even) from single-precision
// intermediate results, so that the same colour always gives the same numbers.
#include "platform/vcl/graphique/Bitmap.h"

class TUtilitairesCouleur {
 public:
  TUtilitairesCouleur() = delete;

  // The red and blue bytes of the colour swapped into pixel order (no system colours here).
  static TypeCouleurRGB GetRGB(int ACol);
  static TColor SetRGB(uint8_t AR, uint8_t AG, uint8_t AB);
  static TColor SetRGB(const TypeCouleurRGB& ARGB);

  static void RGBtoHSL(TColor AColor, double& ATeinte, double& ASaturation, double& ALuminance);
  static TColor HSLtoRGB(double ATeinte, double ASaturation, double ALuminance);
  static void RGBtoHSV(TColor AColor, double& ATeinte, double& ASaturation, double& AValue);
  // A hue of 360 counts as 0.
  static TColor HSVtoRGB(double ATeinte, double ASaturation, double AValue);

  // Red = green = blue.
  static bool EstUnNiveauDeGris(const TypeCouleurRGB& ARGB);
  static bool EstUnNiveauDeGris(TColor AColor);
  // Same blue, green and red; the reserved byte is ignored.
  static bool CouleursIdentique(const TypeCouleurRGB& AC1, const TypeCouleurRGB& AC2);
  // The most frequent colour of the bitmap (the first to reach the best count wins ties); 0 for
  // an empty bitmap.
  static TColor CouleurDominante(const TBitmap& ABitmap);
};

// Calls AAction on every pixel of the bitmap in memory order: one contiguous walk from the lowest
// row address when the rows follow each other, row by row otherwise.
template <class F>
void ParcourirPixels(TBitmap& ABitmap, F AAction) {
  const int largeur = ABitmap.Width(), hauteur = ABitmap.Height();
  if (largeur <= 0 || hauteur <= 0) return;
  TypeCouleurRGB* premiere = ABitmap.ScanLine(0);
  TypeCouleurRGB* derniere = ABitmap.ScanLine(hauteur - 1);
  const long long pas = hauteur > 1 ? ABitmap.ScanLine(1) - premiere : largeur;
  if (pas == largeur || pas == -largeur) {
    TypeCouleurRGB* p = premiere < derniere ? premiere : derniere;
    for (TypeCouleurRGB* fin = p + static_cast<long long>(largeur) * hauteur; p != fin; ++p) AAction(*p);
    return;
  }
  for (int y = 0; y < hauteur; ++y) {
    TypeCouleurRGB* ligne = ABitmap.ScanLine(y);
    for (int x = 0; x < largeur; ++x) AAction(ligne[x]);
  }
}
