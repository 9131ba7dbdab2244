/*
 * Checks how a window's placement is saved to the registry and brought back, using a fake window
 * and made-up screen sizes so that no display is needed. SauverPlacementFiche writes one text per
 * window class and suffix; RestaurerPlacementFiche applies that text when it is usable and
 * otherwise moves the window to a default position. The registry root must be set first, which the
 * fixture does.
 */
#include "application/dossiers/PlacementFiche.h"

#include <gtest/gtest.h>

#include "application/dossiers/RegistreApplication.h"
#include "application/information/InformationApplication.h"
#include "platform/registry/Registry.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

// Fake window that records what is done to it. AppliquerPlacement changes both rectangles and
// counts the call, while Deplacer moves only Actuel and keeps its size, so a test can tell a
// restored placement from a default position.
class TFiche final : public IFichePlacement {
 public:
  TFiche(TRectangle ARectangle, bool AMaximisee = false) : Normale(ARectangle), Actuel(ARectangle), Maximisee(AMaximisee) {}
  String NomClasse() const override { return u"TFormEssai"; }
  bool EstMaximisee() const override { return Maximisee; }
  TRectangle PositionNormale() const override { return Normale; }
  void AppliquerPlacement(const TRectangle& APosition, bool AMaximisee) override {
    Normale = Actuel = APosition;
    Maximisee = AMaximisee;
    ++Placements;
  }
  void Deplacer(Integer ALeft, Integer ATop) override {
    Actuel = {ALeft, ATop, ALeft + Actuel.Largeur(), ATop + Actuel.Hauteur()};
  }
  TRectangle Rectangle() const override { return Actuel; }
  IFichePlacement* FicheProprietaire() const override { return Proprietaire; }

  TRectangle Normale;
  TRectangle Actuel;
  bool Maximisee;
  int Placements = 0;
  IFichePlacement* Proprietaire = nullptr;
};

class PlacementFiche : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    RegDefinirDossier((FDossier / "registre").string());
    DefinirRacineRegistre(CreerInformationApplication());
    // The virtual screen starts at -1280, as with a second screen to the left of the main one, and
    // the desktop is 40 lower than the main screen, so a mix-up between the three rectangles
    // changes the results.
    Ecrans.Bureau = {0, 0, 1920, 1040};
    Ecrans.EcranPrincipal = {0, 0, 1920, 1080};
    Ecrans.EcranVirtuel = {-1280, 0, 1920, 1080};
  }
  void TearDown() override {
    LibererRegistreApplication();
    RegDefinirDossier(std::string());
    DossierTemporaire::TearDown();
  }
  void Poser(const String& AValeur) {
    RegistreApplication()->EcrireUserClef(u"Software\\Kelvane\\SOLVARA\\12.0\\Windows\\Admin", u"TFormEssai_1", AValeur);
  }

  TGeometrieEcrans Ecrans;
};

}  // namespace

TEST_F(PlacementFiche, SavedPlacementComesBackWhenItLiesOnTheDesktop) {
  TFiche fiche({100, 50, 900, 650}, true);
  SauverPlacementFiche(fiche, {u"Admin"}, u"_1");
  // The order in the text is maximised flag, top, left, bottom, right, whereas TRectangle is built
  // from left, top, right, bottom.
  EXPECT_EQ(RegistreApplication()->LireUserClef(u"Software\\Kelvane\\SOLVARA\\12.0\\Windows\\Admin", u"TFormEssai_1"),
            u"1;50;100;650;900");
  TFiche autre({0, 0, 300, 200});
  EXPECT_TRUE(RestaurerPlacementFiche(autre, Ecrans, PositionCentreEcran, {u"Admin"}, u"_1"));
  EXPECT_EQ(autre.Normale, (TRectangle{100, 50, 900, 650}));
  EXPECT_TRUE(autre.Maximisee);
}

TEST_F(PlacementFiche, SavedTextsThatAreNotAppliedGiveTheDefaultPosition) {
  const std::pair<const char16_t*, bool> cas[] = {
      {u"0;50;100;650;900", true},     {u"0;-10;100;650;900", false},  // partly off the desktop
      {u"1;-10;-500;650;900", true},   // maximised: always
      {u"0;50;100;650", false},        {u"0;50;100;650;900;1", false}, {u"0,50,100,650,900", false},
      {u"0;50;x;650;900", false},      {u"", false}};
  for (auto [texte, attendu] : cas) {
    Poser(texte);
    TFiche fiche({0, 0, 400, 300});
    EXPECT_EQ(RestaurerPlacementFiche(fiche, Ecrans, PositionCentreEcran, {u"Admin"}, u"_1"), attendu)
        << Utf8Encode(texte);
    EXPECT_EQ(fiche.Placements, attendu ? 1 : 0);
    if (!attendu) {
      // The rejected text leads to the centre of the main screen: (1920 - 400) / 2 = 760 and (1080
      // - 300) / 2 = 390. The window is moved there without AppliquerPlacement.
      EXPECT_EQ(fiche.Actuel, (TRectangle{760, 390, 1160, 690})) << Utf8Encode(texte);
    }
  }
}

TEST_F(PlacementFiche, DefaultPositions) {
  TFiche principale({100, 100, 501, 301});
  TGeometrieEcrans ecrans = Ecrans;
  TFiche proprietaire({-1200, 10, -1000, 110});
  struct Cas {
    Integer Position;
    bool AvecProprietaire;
    bool AvecPrincipale;
    TRectangle Attendu;
  };
  // Centring on the desktop uses the virtual screen: -1280 + (3200 - 400) / 2 = 120. A missing
  // owner falls back to the main window, and a missing main window to the main screen. For the
  // owner, -1200 + (200 - 400) / 2 = -1300 is raised to -1280, and 10 + (100 - 300) / 2 = -90 to
  // 0. Position 2 moves to the origin and 0 leaves the window alone.
  const Cas cas[] = {
      {PositionCentreEcran, false, true, {760, 390, 1160, 690}},
      {PositionCentreBureau, false, true, {120, 390, 520, 690}},
      // Halves rounded towards zero: 100 + (201 - 300) / 2 is 51.
      {PositionCentreFichePrincipale, false, true, {100, 51, 500, 351}},
      {PositionCentreFichePrincipale, false, false, {760, 390, 1160, 690}},
      {PositionCentreProprietaire, true, true, {-1280, 0, -880, 300}},      // raised to the virtual screen
      {PositionCentreProprietaire, false, true, {100, 51, 500, 351}},
      {2, false, true, {0, 0, 400, 300}},
      {0, false, true, {33, 44, 433, 344}},
  };
  for (const Cas& c : cas) {
    TFiche fiche({33, 44, 433, 344});
    if (c.AvecProprietaire) fiche.Proprietaire = &proprietaire;
    ecrans.FichePrincipale = c.AvecPrincipale ? &principale : nullptr;
    EXPECT_FALSE(RestaurerPlacementFiche(fiche, ecrans, c.Position, {u"Aucune"}, u""));
    EXPECT_EQ(fiche.Actuel, c.Attendu) << c.Position;
  }
}

TEST_F(PlacementFiche, NothingWithoutTheRegistryRoot) {
  // Drops the root set by SetUp. Saving then does nothing, and restoring does not even apply the
  // default position: the window stays at 0, 0 instead of going to 760, 390.
  LibererRegistreApplication();
  TFiche fiche({0, 0, 400, 300});
  SauverPlacementFiche(fiche, {}, u"");
  EXPECT_FALSE(RestaurerPlacementFiche(fiche, Ecrans, PositionCentreEcran, {}, u""));
  EXPECT_EQ(fiche.Actuel, (TRectangle{0, 0, 400, 300}));
}
