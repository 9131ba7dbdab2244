// The skinned list panel's answers around its grid: the hint cleared when the mouse comes over the
// grid, the drag ghost's default colours, the skin background of a list by its owning panel (and
// the colour its skinned columns take from it), the creation row's colours taken at skin time, and the pointer hidden while a sort cursor is dragged.
#include <gtest/gtest.h>

#include <QCursor>

#include "platform/vcl/controles/Curseurs.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/lists/skinliste/SkinListeEssai.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/lists/grille/KvInfoColonneClientGraphique.h"

namespace {

TEST(KvSkinListeEvenements, TheMouseComingOverTheGridClearsItsHintAfterThePanelsEvent) {
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  std::u16string hintVu;
  p.OnMouseEnter = [&](TWinControl* ASender) {
    EXPECT_EQ(ASender, &p);
    hintVu = p.Liste().Hint();
  };
  p.Liste().SetHint(u"ancienne bulle");
  p.Liste().Perform(CM_MOUSEENTER);
  EXPECT_EQ(hintVu, u"ancienne bulle");
  EXPECT_EQ(p.Liste().Hint(), u"");
}

TEST(KvSkinListeEvenements, TheDragGhostTakesTheSelectionColourOverTheGridAndGreenElsewhere) {
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  e.Montrer();
  TQuilloStringList& l = p.Liste();
  struct TCas {
    TPoint Ecran;
    TColor Fond;
  };
  const TPoint dedans = l.ClientToScreen({l.ClientRect().Width() / 2, l.ClientRect().Height() / 2});
  for (const TCas& c : {TCas{dedans, l.CouleurSelection()}, TCas{l.ClientToScreen({-40, -40}), TColor(0x008000)}}) {
    QCursor::setPos(c.Ecran.X, c.Ecran.Y);
    if (PositionCurseur().X != c.Ecran.X) GTEST_SKIP() << "the platform does not move the pointer";
    TColor fond = 0, forme = 0;
    l.SurAccederCouleursFantome(&l, fond, forme);
    EXPECT_EQ(fond, c.Fond);
    EXPECT_EQ(forme, clWhite);
  }
  // The panel's handler replaces the defaults, with the panel as sender.
  p.SurAccederCouleursFantome = [&](TWinControl* ASender, TColor& AFond, TColor& AForme) {
    EXPECT_EQ(ASender, &p);
    AFond = 1;
    AForme = 2;
  };
  TColor fond = 0, forme = 0;
  l.SurAccederCouleursFantome(&l, fond, forme);
  EXPECT_EQ(fond, TColor(1));
  EXPECT_EQ(forme, TColor(2));
}

TEST(KvSkinListeEvenements, TheSkinBackgroundOfAListIsItsPanelsAndWhiteForAnyOther) {
  TSkinListeEssai e;
  EXPECT_EQ(TKvSkinListe::CouleurFondSkinDeListe(&e.Panneau->Liste()), e.Panneau->CouleurFondSkin());
  EXPECT_EQ(e.Panneau->CouleurFondSkin(), TColor(0x808080)) << "grey until the skin comes";
  TQuilloStringList seule;
  EXPECT_EQ(TKvSkinListe::CouleurFondSkinDeListe(&seule), clWhite);
  TQuilloStringList skinnee(e.Panneau);
  skinnee.SetSkinnee(true);
  EXPECT_EQ(TKvSkinListe::CouleurFondSkinDeListe(&skinnee), clWhite) << "skinned, but not the panel's own list";
  EXPECT_EQ(TKvSkinListe::CouleurFondSkinDeListe(nullptr), clWhite);
}

// Nothing set by the test: the panel's module gives the skinned columns of its list the panel's
// skin background as their colour of cells that cannot be edited, and white to those of a list
// that no panel holds (never the plain grey of an unskinned column).
TEST(KvSkinListeEvenements, TheSkinnedColumnsOfAPanelsListTakeThePanelsColour) {
  InstallerModuleRessources();
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  TJeuxCouleurs azur;
  ASSERT_TRUE(gestion->ChercherJeuCouleurs(u"Azur", azur));
  ASSERT_NE(azur.CouleurLegere, TColor(0x808080));
  gestion->SetJeuCouleurs(1, azur);
  TSkinListeEssai e(3, 0);
  gestion->AppliquerSkin(&e.Fiche, 1);
  e.Panneau->KvSkinInformations().InitSiNecessaire();
  ASSERT_TRUE(e.Panneau->KvSkinInformations().IsInitialized());
  TQuilloStringList seule;
  seule.SetSkinnee(true);
  struct TCas {
    TQuilloStringList* Liste;
    TColor Attendue;
  };
  for (const TCas& c : {TCas{&e.Panneau->Liste(), azur.CouleurLegere}, TCas{&seule, clWhite}}) {
    const int numero = c.Liste->AjouterInfoColonne(std::make_unique<TKvInfoColonneSkinnee>(u"Gris", 60, u""));
    const auto* colonne = dynamic_cast<const TKvInfoColonneSkinnee*>(c.Liste->Colonne(numero));
    ASSERT_NE(colonne, nullptr);
    EXPECT_EQ(colonne->CouleurNonEditable(), c.Attendue);
  }
}

class TPanneauCreationOrange : public TKvSkinListe {
 public:
  using TKvSkinListe::TKvSkinListe;
  TColor GetCouleurCreation() override { return 0x00A5FF; }
  TColor GetCouleurTexteCreation() override { return 0x400000; }
};

TEST(KvSkinListeEvenements, TheCreationRowTakesThePanelsColoursWhenTheSkinComes) {
  InstallerModuleRessources();
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  TJeuxCouleurs azur;
  ASSERT_TRUE(gestion->ChercherJeuCouleurs(u"Azur", azur));
  gestion->SetJeuCouleurs(1, azur);
  TFicheKv fiche;
  auto* base = Enfant<TKvSkinListe>(&fiche);
  auto* orange = Enfant<TPanneauCreationOrange>(&fiche);
  base->Liste().SetCouleurTexteCreation(0x000080);
  base->Liste().SetCreateColor(0x123456);
  gestion->AppliquerSkin(&fiche, 1);
  base->KvSkinInformations().InitSiNecessaire();
  orange->KvSkinInformations().InitSiNecessaire();
  ASSERT_TRUE(base->KvSkinInformations().IsInitialized());
  EXPECT_EQ(base->Liste().CreateColor(), clWhite);
  EXPECT_EQ(base->Liste().CouleurTexteCreation(), TColor(0x000080));
  EXPECT_EQ(orange->Liste().CreateColor(), TColor(0x00A5FF));
  EXPECT_EQ(orange->Liste().CouleurTexteCreation(), TColor(0x400000));
}

TEST(KvSkinListeEvenements, ThePointerHidesWhileASortCursorIsDragged) {
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  e.Montrer();
  p.SetNombreTris(1);
  p.SetNomColParNumTri(1, u"B");
  TCurseurTri& c = *p.CurseurTri(1);
  c.SetCursor(crHandPoint);
  c.Presser(2);
  EXPECT_EQ(c.Cursor(), crNone);
  c.Deplacer(4);
  EXPECT_EQ(c.Cursor(), crNone);
  c.Relacher(4);
  EXPECT_EQ(c.Cursor(), crHandPoint);
}

}  // namespace
