// Outlines: the radius and corners inherited and passed down, the border and its colour by the
// enabled state, the region rebuilt after a resize; the rounded panels, and one skinned in a real
// form with the pack's controls, against reference pictures.
#include <gtest/gtest.h>

#include "platform/skinpack/SkinGauge.h"
#include "platform/skinpack/SkinScrollBar.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/ControlesTest.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/PanelArrondi.h"

namespace {

TEST(Arrondi, ARadiusGoesDownThroughControlsWithoutOutlineUntilAChildHasItsOwn) {
  TKvPanelArrondi haut;
  auto* simple = Enfant<TPanel>(&haut);
  auto* milieu = Enfant<TKvPanelArrondi>(simple);
  auto* bas = Enfant<TKvPanelArrondi>(milieu);
  IArrondissable& h = haut;
  IArrondissable& m = *milieu;
  IArrondissable& b = *bas;
  for (int rayon : {10, 12}) {
    h.SetRayonCourbure(rayon);
    EXPECT_EQ(m.GetRayonCourbure(), rayon);
    EXPECT_EQ(b.GetRayonCourbure(), rayon);
    EXPECT_TRUE(m.GetParentRayonCourbure());
  }
  EXPECT_FALSE(h.GetParentRayonCourbure());
  m.SetRayonCourbure(5);
  EXPECT_FALSE(m.GetParentRayonCourbure());
  EXPECT_EQ(b.GetRayonCourbure(), 5);
  h.SetRayonCourbure(14);
  EXPECT_EQ(m.GetRayonCourbure(), 5);
  EXPECT_EQ(b.GetRayonCourbure(), 5);
  // The same value again changes nothing, the flag included.
  b.SetRayonCourbure(5);
  EXPECT_TRUE(b.GetParentRayonCourbure());
  // Following again copies the nearest outline's radius.
  m.SetParentRayonCourbure(true);
  EXPECT_EQ(m.GetRayonCourbure(), 14);
}

TEST(Arrondi, CornersDifferentFromTheAncestorsDetachTheChild) {
  TKvPanelArrondi haut;
  auto* enfant = Enfant<TKvPanelArrondi>(&haut);
  IArrondissable& h = haut;
  IArrondissable& e = *enfant;
  EXPECT_EQ(e.GetCoinsArrondis(), KCoinsArrondisDefaut);
  h.SetCoinsArrondis(Coin(akHautGauche));
  EXPECT_EQ(e.GetCoinsArrondis(), Coin(akHautGauche));
  EXPECT_TRUE(e.GetParentCoinsArrondis());
  e.SetCoinsArrondis(Coin(akBasDroit));
  EXPECT_FALSE(e.GetParentCoinsArrondis());
  h.SetCoinsArrondis(KCoinsArrondisDefaut);
  EXPECT_EQ(e.GetCoinsArrondis(), Coin(akBasDroit));
  // The colour object is edited in place; setting another changes nothing.
  TKvCouleurActive autre(nullptr);
  autre.CouleurActive = clRed;
  e.SetCouleurBordure(&autre);
  EXPECT_EQ(e.GetCouleurBordure()->CouleurActive, KGrisBordureDefaut);
}

TEST(Arrondi, TheBorderFollowsEnabledAndAWidthOfZeroDrawsNone) {
  TCustomForm fiche;
  fiche.SetBounds(0, 0, 60, 40);
  auto* panneau = Enfant<TKvPanelArrondi>(&fiche);
  panneau->SetBounds(5, 5, 40, 20);
  IArrondissable& a = *panneau;
  a.SetBordure(true);
  a.SetLargeurBordure(2);
  a.GetCouleurBordure()->SetCouleur(true, clRed);
  struct TCas {
    bool Enabled;
    unsigned Largeur;
    TColor Bord;
  };
  for (const TCas& cas : {TCas{true, 2, clRed}, TCas{false, 2, KGrisBordureDefaut}, TCas{true, 0, 0xF0F0F0}}) {
    panneau->SetEnabled(cas.Enabled);
    a.SetLargeurBordure(cas.Largeur);
    fiche.Capturer();
    const TBitmap image = fiche.Capturer();
    EXPECT_EQ(image.Pixel(5, 5), cas.Bord) << cas.Enabled << cas.Largeur;
    EXPECT_EQ(image.Pixel(6, 6), cas.Bord) << cas.Enabled << cas.Largeur;
    EXPECT_EQ(image.Pixel(7, 7), 0xF0F0F0);
  }
  // The region is the client rectangle, rebuilt at the paint after a resize.
  ASSERT_NE(panneau->WindowRgn(), nullptr);
  EXPECT_EQ(panneau->WindowRgn()->BoundingBox(), Rect(0, 0, 40, 20));
  panneau->SetBounds(5, 5, 30, 25);
  fiche.Capturer();
  EXPECT_EQ(panneau->WindowRgn()->BoundingBox(), Rect(0, 0, 30, 25));
  EXPECT_FALSE(a.GetMAJRegion());
}

// A form holding a rounded skin panel (radius 8, border 2) with the pack's panel, scroll bar and
// gauge, skinned through the manager in the given set.
TBitmap FormeArrondieSkinnee(IGestionSkin& AGestion, const std::u16string& AJeu) {
  TJeuxCouleurs jeu;
  EXPECT_TRUE(AGestion.ChercherJeuCouleurs(AJeu, jeu));
  AGestion.SetJeuCouleurs(1, jeu);
  TFicheKv fiche;
  fiche.SetBounds(0, 0, 220, 140);
  AGestion.AppliquerSkin(&fiche, 1);
  // Made after the skin was given, the panel and its controls take it when the panel is first
  // painted.
  auto* panneau = Enfant<TKvSkinPanelArrondi>(&fiche);
  panneau->SetBounds(10, 10, 200, 120);
  IArrondissable& a = *panneau;
  a.SetRayonCourbure(8);
  a.SetBordure(true);
  a.SetLargeurBordure(2);
  auto* pack = Enfant<TPanneauPack>(panneau);
  pack->SetBounds(10, 10, 120, 40);
  pack->SetCaption(u"Panneau");
  auto* barre = Enfant<TPackSkinnable<TbsSkinScrollBar>>(panneau);
  barre->SetKind(TScrollBarKind::sbVertical);
  barre->SetBounds(170, 10, 17, 100);
  auto* jauge = Enfant<TPackSkinnable<TbsSkinGauge>>(panneau);
  jauge->SetBounds(10, 70, 120, 17);
  jauge->SetValue(40);
  EXPECT_FALSE(panneau->IsInitialized());
  EXPECT_EQ(jauge->GetKvSkinData(), nullptr);
  fiche.Capturer();
  EXPECT_TRUE(panneau->IsInitialized());
  EXPECT_EQ(jauge->GetKvSkinData(), AGestion.GetSkinData(1));
  EXPECT_EQ(panneau->Color(), jeu.CouleurLight);
  return fiche.Capturer();
}

TEST(Arrondi, ARoundedSkinPanelInAFormMatchesItsReferenceInEachSet) {
  InstallerModuleRessources();
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  for (const auto& [jeu, reference] : {std::pair{u"Azur", "skins-panneau-arrondi-azur.png"},
                                       std::pair{u"Souris", "skins-panneau-arrondi-souris.png"}}) {
    const TBitmap image = FormeArrondieSkinnee(*gestion, jeu);
    EXPECT_EQ(ComparerAReference(image, reference), "");
  }
}

}  // namespace
