/*
 * Recolours a bitmap in place by asking, for each pixel that passes the filters, what its colour
 * becomes. The answer is sought first in a small memo, then in the association of known colours,
 * and is computed from the two curves only when both fail; a computed colour goes back into both.
 * The curves are built once, at the first non-empty image, so pairs must be declared before it to
 * shape them. The options should be set by then too, because memoised answers are not revised when
 * one changes.
 */
#include "ui/controls/skins/BitmapChangeColor.h"

#include <algorithm>

#include "foundation/conteneurs/Association.h"
#include "ui/controls/skins/UtilitairesCouleur.h"

namespace {
// The null value of the association: no colour has its top byte set, so that black (0) can be
// both a declared target and a cached result.
constexpr Cardinal KAucuneCouleur = 0xFFFFFFFFu;
// A colour that keeps its pixel as it is (reserved byte included).
constexpr uint32_t KInchange = 0xFFFFFFFFu;
// Set in the key of a filled slot. An empty slot has key 0, so without this bit black (0) would
// seem to be memoised already.
constexpr uint32_t KMemoValide = 0x80000000u;

// The product wraps at 32 bits and its top 10 bits give a slot from 0 to 1023, so KTailleMemo must
// stay 1024. Two colours may share a slot; the later one then evicts the other.
size_t PlaceMemo(uint32_t AColor) { return ((AColor * 0x9E3779B1u) >> 22) & 1023u; }
}  // namespace

TBitmapChangeColor::TBitmapChangeColor()
    : FMemo(KTailleMemo), FAssociationCouleurs(CreerPossede<TAssociationCardinalCardinal>(KAucuneCouleur, false)) {}

TBitmapChangeColor::~TBitmapChangeColor() = default;

void TBitmapChangeColor::AjouterCouleursEnCorrespondance(TColor AColorSrc, TColor AColorDest) {
  FAssociationCouleurs->SetValeur(Cardinal(AColorSrc), Cardinal(AColorDest));
  // A memoised answer for this source, even KInchange, would hide the new pair, so the memo is
  // emptied.
  std::fill(FMemo.begin(), FMemo.end(), TMemo{});
}

TColor TBitmapChangeColor::TransparentColor() const { return TUtilitairesCouleur::SetRGB(FTransparentColor); }

void TBitmapChangeColor::SetTransparentColor(TColor AColor) { FTransparentColor = TUtilitairesCouleur::GetRGB(AColor); }

// A pair whose value goes from 40 to 60 gives the points (0,0), (40,60), (100,100): a value of 20
// becomes 30, and 70 becomes 80.
bool TBitmapChangeColor::InitialiserCourbes() {
  Cardinal source;
  for (bool encore = FAssociationCouleurs->PremiereCle(source); encore; encore = FAssociationCouleurs->CleSuivante(source)) {
    double hs, ss, vs, ht, st, vt;
    TUtilitairesCouleur::RGBtoHSV(TColor(source), hs, ss, vs);
    TUtilitairesCouleur::RGBtoHSV(TColor(FAssociationCouleurs->GetValeur(source)), ht, st, vt);
    FCourbeValeur.AjoutePoint(vs, vt);
    FCourbeSaturation.AjoutePoint(ss, st);
    // The first non-zero target hue met in the association's order serves for all computed
    // colours.
    if (FTeinte == 0) FTeinte = ht;
  }
  // The end points come last because the first point of an X stays: a pair whose source is at 0 or
  // 100 keeps its own target.
  for (TDroitesParMorceaux* courbe : {&FCourbeValeur, &FCourbeSaturation}) {
    courbe->AjoutePoint(0, 0);
    courbe->AjoutePoint(100, 100);
  }
  return FCourbeValeur.NombrePoints() > 1;
}

uint32_t TBitmapChangeColor::Resultat(TColor AColor) {
  const Cardinal connue = FAssociationCouleurs->GetValeur(Cardinal(AColor));
  if (ChangeSeulementCouleursDuJeuDeCouleur && connue == KAucuneCouleur) return KInchange;
  // Tested before the known result, so a pair whose source is white or black bends the curves but
  // never recolours those pixels.
  if (AColor == clWhite || AColor == clBlack) return KInchange;
  if (connue != KAucuneCouleur) return connue;
  double h, s, v, s2, v2;
  TUtilitairesCouleur::RGBtoHSV(AColor, h, s, v);
  if (!FCourbeValeur.CalculeYFromX(v, v2) || !FCourbeSaturation.CalculeYFromX(s, s2)) return KInchange;
  const TColor nouvelle = TUtilitairesCouleur::HSVtoRGB(FTeinte, s2, v2);
  FAssociationCouleurs->SetValeur(Cardinal(AColor), Cardinal(nouvelle));
  return Cardinal(nouvelle);
}

void TBitmapChangeColor::ChangeCouleur(TypeCouleurRGB& APixel) {
  if (Transparent && TUtilitairesCouleur::CouleursIdentique(APixel, FTransparentColor)) return;
  // Greys leave before the lookup, so a declared pair with a grey source has no effect while this
  // option is on.
  if (IgnoreNiveauxGris && TUtilitairesCouleur::EstUnNiveauDeGris(APixel)) return;
  const uint32_t c = uint32_t(TUtilitairesCouleur::SetRGB(APixel));
  TMemo& memo = FMemo[PlaceMemo(c)];
  if (memo.Cle != (c | KMemoValide)) memo = TMemo{c | KMemoValide, Resultat(TColor(c))};
  if (memo.Resultat == KInchange) return;
  APixel = TUtilitairesCouleur::GetRGB(TColor(memo.Resultat));
  APixel.Reserved = 0;
}

bool TBitmapChangeColor::ChangeImage(TBitmap& ABitmap) {
  if (ABitmap.Width() == 0 || ABitmap.Height() == 0) return false;
  if (FCourbeValeur.NombrePoints() == 0) InitialiserCourbes();
  try {
    ParcourirPixels(ABitmap, [this](TypeCouleurRGB& APixel) { ChangeCouleur(APixel); });
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

std::unique_ptr<TBitmapChangeColor> CreerChangeurJeux(const TJeuxCouleurs& ASource, const TJeuxCouleurs& ACible,
                                                      bool AChangeSeulementCouleursDuJeuDeCouleur) {
  auto changeur = std::make_unique<TBitmapChangeColor>();
  if (TUtilitairesCouleur::EstUnNiveauDeGris(ACible.CouleurSombre)) changeur->IgnoreNiveauxGris = false;
  changeur->ChangeSeulementCouleursDuJeuDeCouleur = AChangeSeulementCouleursDuJeuDeCouleur;
  const TColor TJeuxCouleurs::*nuances[] = {&TJeuxCouleurs::CouleurSombre, &TJeuxCouleurs::CouleurFoncee, &TJeuxCouleurs::CouleurMoyen2,
                                            &TJeuxCouleurs::CouleurMoyen1, &TJeuxCouleurs::CouleurClaire, &TJeuxCouleurs::CouleurLegere,
                                            &TJeuxCouleurs::CouleurLight};
  // If two shades of ASource are equal, the target of the one later in the list wins.
  for (auto nuance : nuances) changeur->AjouterCouleursEnCorrespondance(ASource.*nuance, ACible.*nuance);
  return changeur;
}
