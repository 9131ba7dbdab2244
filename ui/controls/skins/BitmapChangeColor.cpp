#include "ui/controls/skins/BitmapChangeColor.h"

#include "foundation/conteneurs/Association.h"
#include "ui/controls/skins/UtilitairesCouleur.h"

namespace {
// The null value of the association: no colour has its top byte set, so that black (0) can be
// both a declared target and a cached result.
constexpr Cardinal KAucuneCouleur = 0xFFFFFFFFu;
}  // namespace

TBitmapChangeColor::TBitmapChangeColor()
    : FAssociationCouleurs(CreerPossede<TAssociationCardinalCardinal>(KAucuneCouleur, false)) {}

TBitmapChangeColor::~TBitmapChangeColor() = default;

void TBitmapChangeColor::AjouterCouleursEnCorrespondance(TColor AColorSrc, TColor AColorDest) {
  FAssociationCouleurs->SetValeur(Cardinal(AColorSrc), Cardinal(AColorDest));
}

TColor TBitmapChangeColor::TransparentColor() const { return TUtilitairesCouleur::SetRGB(FTransparentColor); }

void TBitmapChangeColor::SetTransparentColor(TColor AColor) { FTransparentColor = TUtilitairesCouleur::GetRGB(AColor); }

bool TBitmapChangeColor::InitialiserCourbes() {
  Cardinal source;
  for (bool encore = FAssociationCouleurs->PremiereCle(source); encore; encore = FAssociationCouleurs->CleSuivante(source)) {
    double hs, ss, vs, ht, st, vt;
    TUtilitairesCouleur::RGBtoHSV(TColor(source), hs, ss, vs);
    TUtilitairesCouleur::RGBtoHSV(TColor(FAssociationCouleurs->GetValeur(source)), ht, st, vt);
    FCourbeValeur.AjoutePoint(vs, vt);
    FCourbeSaturation.AjoutePoint(ss, st);
    if (FTeinte == 0) FTeinte = ht;
  }
  for (TDroitesParMorceaux* courbe : {&FCourbeValeur, &FCourbeSaturation}) {
    courbe->AjoutePoint(0, 0);
    courbe->AjoutePoint(100, 100);
  }
  return FCourbeValeur.NombrePoints() > 1;
}

void TBitmapChangeColor::ChangeCouleur(TypeCouleurRGB& APixel) {
  if (Transparent && TUtilitairesCouleur::CouleursIdentique(APixel, FTransparentColor)) return;
  if (IgnoreNiveauxGris && TUtilitairesCouleur::EstUnNiveauDeGris(APixel)) return;
  const TColor c = TUtilitairesCouleur::SetRGB(APixel);
  const Cardinal connue = FAssociationCouleurs->GetValeur(Cardinal(c));
  if (ChangeSeulementCouleursDuJeuDeCouleur && connue == KAucuneCouleur) return;
  if (c == clWhite || c == clBlack) return;
  TColor nouvelle;
  if (connue != KAucuneCouleur) {
    nouvelle = TColor(connue);
  } else {
    double h, s, v, s2, v2;
    TUtilitairesCouleur::RGBtoHSV(c, h, s, v);
    if (!FCourbeValeur.CalculeYFromX(v, v2) || !FCourbeSaturation.CalculeYFromX(s, s2)) return;
    nouvelle = TUtilitairesCouleur::HSVtoRGB(FTeinte, s2, v2);
    FAssociationCouleurs->SetValeur(Cardinal(c), Cardinal(nouvelle));
  }
  APixel = TUtilitairesCouleur::GetRGB(nouvelle);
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
  for (auto nuance : nuances) changeur->AjouterCouleursEnCorrespondance(ASource.*nuance, ACible.*nuance);
  return changeur;
}
