/*
 * Converts colours between RGB, HSV and HSL, compares them and finds the most frequent one in a
 * bitmap. Both conversions from RGB go through Composantes, which scales the channels to 0..1, and
 * share Teinte for the hue; grey skips it. The way back computes channels in 0..1 and turns each
 * into a byte with Octet. Nothing is kept between calls.
 */
#include "ui/controls/skins/UtilitairesCouleur.h"

#include <algorithm>
#include <cmath>

#include "foundation/conteneurs/Association.h"

namespace {

// Nearest integer, halves to even (the default rounding mode).
double Arrondi(float AValeur) { return std::nearbyint(AValeur); }
// Clamped before the cast, since converting a float outside the byte range is undefined. 0.5 gives
// 127.5, rounded to the even 128.
uint8_t Octet(float AComposante) { return static_cast<uint8_t>(std::clamp(std::nearbyint(AComposante * 255.0f), 0.0f, 255.0f)); }

struct TComposantes {
  float R, G, B, Min, Max, Delta;
};

TComposantes Composantes(TColor AColor) {
  TComposantes c{GetRValue(AColor) / 255.0f, GetGValue(AColor) / 255.0f, GetBValue(AColor) / 255.0f, 0, 0, 0};
  c.Min = std::min({c.R, c.G, c.B});
  c.Max = std::max({c.R, c.G, c.B});
  c.Delta = c.Max - c.Min;
  return c;
}

// The hue in turns (0 to 1) of a colour whose delta is not 0.
float Teinte(const TComposantes& c) {
  // The halves cancel out in the differences below: dB - dG is (G - B) / (6 × Delta). Pure green
  // gives 1/3, or 120 degrees.
  const float dR = ((c.Max - c.R) / 6.0f + c.Delta / 2.0f) / c.Delta;
  const float dG = ((c.Max - c.G) / 6.0f + c.Delta / 2.0f) / c.Delta;
  const float dB = ((c.Max - c.B) / 6.0f + c.Delta / 2.0f) / c.Delta;
  float h;
  if (c.R == c.Max) h = dB - dG;
  else if (c.G == c.Max) h = 1.0f / 3.0f + dR - dB;
  else h = 2.0f / 3.0f + dG - dR;
  // A red with more blue than green comes out negative: (1, 0, 0.5) gives -1/12, brought back to
  // 11/12, or 330 degrees.
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  return h;
}

// One channel at position x of the hue circle: it rises from a to b over the first sixth, stays at
// b until one half, falls back by two thirds, then stays at a. The callers shift x by a third
// either way, hence the wrap.
float Hsl(float a, float b, float x) {
  if (x < 0) x += 1;
  if (x > 1) x -= 1;
  if (6 * x < 1) return a + (b - a) * 6 * x;
  if (2 * x < 1) return b;
  if (3 * x < 2) return a + (b - a) * (2.0f / 3.0f - x) * 6;
  return a;
}

}  // namespace

TypeCouleurRGB TUtilitairesCouleur::GetRGB(int ACol) {
  // Filled in pixel order, blue first: 0x00FF8000 gives blue FF, green 80, red 00. The top byte
  // goes into the reserved one.
  return TypeCouleurRGB{GetBValue(ACol), GetGValue(ACol), GetRValue(ACol), static_cast<uint8_t>(uint32_t(ACol) >> 24)};
}

TColor TUtilitairesCouleur::SetRGB(uint8_t AR, uint8_t AG, uint8_t AB) { return RGB(AR, AG, AB); }

TColor TUtilitairesCouleur::SetRGB(const TypeCouleurRGB& ARGB) { return RGB(ARGB.Rouge, ARGB.Vert, ARGB.Bleu); }

void TUtilitairesCouleur::RGBtoHSV(TColor AColor, double& ATeinte, double& ASaturation, double& AValue) {
  const TComposantes c = Composantes(AColor);
  float h = 0, s = 0;
  // Grey and black keep hue and saturation at 0; the test also keeps c.Max from being 0 in the
  // division.
  if (c.Delta != 0) {
    s = c.Delta / c.Max;
    h = Teinte(c);
  }
  // Rounding can reach 360: red 255, green 0, blue 1 gives about 359.8.
  ATeinte = Arrondi(h * 360.0f);
  ASaturation = Arrondi(s * 100.0f);
  AValue = Arrondi(c.Max * 100.0f);
}

void TUtilitairesCouleur::RGBtoHSL(TColor AColor, double& ATeinte, double& ASaturation, double& ALuminance) {
  const TComposantes c = Composantes(AColor);
  const float l = (c.Max + c.Min) / 2.0f;
  float h = 0, s = 0;
  if (c.Delta != 0) {
    // Beyond half luminance the reachable spread shrinks towards white, and so does the divisor:
    // (255, 128, 128) has a saturation of 100 here but 50 in HSV.
    s = l < 0.5f ? c.Delta / (c.Max + c.Min) : c.Delta / (2.0f - c.Max - c.Min);
    h = Teinte(c);
  }
  ATeinte = Arrondi(h * 360.0f);
  ASaturation = Arrondi(s * 100.0f);
  ALuminance = Arrondi(l * 100.0f);
}

TColor TUtilitairesCouleur::HSVtoRGB(double ATeinte, double ASaturation, double AValue) {
  const float s = float(ASaturation) / 100.0f, v = float(AValue) / 100.0f;
  if (s == 0) return SetRGB(Octet(v), Octet(v), Octet(v));
  float h = float(ATeinte) / 360.0f * 6.0f;
  // Left at 6, the hue would fall into the default sector with f = 0 and turn pure red into
  // magenta.
  if (h == 6.0f) h = 0;
  // i is the sector of 60 degrees and f the place within it. Hue 90 at full saturation and value
  // gives i = 1, f = 0.5, q = 0.5, hence (128, 255, 0).
  const float i = std::floor(h), f = h - i;
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  float r, g, b;
  switch (static_cast<int>(i)) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  return SetRGB(Octet(r), Octet(g), Octet(b));
}

TColor TUtilitairesCouleur::HSLtoRGB(double ATeinte, double ASaturation, double ALuminance) {
  const float s = float(ASaturation) / 100.0f, l = float(ALuminance) / 100.0f, h = float(ATeinte) / 360.0f;
  if (s == 0) return SetRGB(Octet(l), Octet(l), Octet(l));
  // b is the highest channel and a the lowest, their mean being l. Saturation 100 and luminance 50
  // give b = 1 and a = 0.
  const float b = l < 0.5f ? l * (1 + s) : l + s - s * l;
  const float a = 2 * l - b;
  return SetRGB(Octet(Hsl(a, b, h + 1.0f / 3.0f)), Octet(Hsl(a, b, h)), Octet(Hsl(a, b, h - 1.0f / 3.0f)));
}

bool TUtilitairesCouleur::EstUnNiveauDeGris(const TypeCouleurRGB& ARGB) { return ARGB.Rouge == ARGB.Vert && ARGB.Vert == ARGB.Bleu; }

bool TUtilitairesCouleur::EstUnNiveauDeGris(TColor AColor) { return EstUnNiveauDeGris(GetRGB(AColor)); }

bool TUtilitairesCouleur::CouleursIdentique(const TypeCouleurRGB& AC1, const TypeCouleurRGB& AC2) {
  return AC1.Bleu == AC2.Bleu && AC1.Vert == AC2.Vert && AC1.Rouge == AC2.Rouge;
}

TColor TUtilitairesCouleur::CouleurDominante(const TBitmap& ABitmap) {
  if (ABitmap.Empty()) return 0;
  // The walk needs a bitmap it may modify, and ABitmap is const.
  TBitmap copie(ABitmap);
  TPossede<TAssociationCardinalCardinal> comptes = CreerPossede<TAssociationCardinalCardinal>(0u, false);
  TColor meilleure = 0;
  Cardinal meilleurCompte = 0;
  ParcourirPixels(copie, [&](const TypeCouleurRGB& APixel) {
    // SetRGB leaves the reserved byte out, so pixels that differ only there are counted together.
    const Cardinal couleur = Cardinal(SetRGB(APixel));
    const Cardinal compte = comptes->GetValeur(couleur) + 1;
    comptes->SetValeur(couleur, compte);
    // The best is kept up to date during the walk, so no second pass over the counts is needed.
    // For A, B, B, A the result is B, the first to reach 2.
    if (compte > meilleurCompte) {
      meilleurCompte = compte;
      meilleure = TColor(couleur);
    }
  });
  return meilleure;
}
