// The skin manager: the catalogue sorted in the user's locale, skins by number, chosen sets, the
// window colour notification, skinned forms and recoloured resource bitmaps.
#include <gtest/gtest.h>

#include "controleur/demarrage/Publications.h"
#include "foundation/support/Exception.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/ControlesTest.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/ImagesRessources.h"

namespace {

// A manager whose skin 1 stays in "Olive", the set it is drawn in.
class TGestionSkinOlive : public TGestionSkin {
 public:
  using TGestionSkin::TGestionSkin;

 protected:
  // Only skin 1 is filled, so GetSkinData(0) answers null for this manager. Skin 1 keeps the set
  // its pictures were drawn in, so recolouring has nothing to change.
  void InitialiserSkins() override { SetSkinData(1, CreerSkinDataCommun()); }
};

// A manager whose skins can be made again.
class TGestionSkinRemplacable : public TGestionSkinOutils {
 public:
  using TGestionSkinOutils::TGestionSkinOutils;
  // Stores a newly made skin under a number that already has one, while a control may still hold
  // the earlier one.
  void Remplacer(int ANumero) { SetSkinData(ANumero, CreerSkinDataCommun()); }
};

class GestionSkin : public ::testing::Test {
 protected:
  // Runs before each test, so the module is in place before a manager makes its skins or loads a
  // picture.
  void SetUp() override { InstallerModuleRessources(); }
  // A test that passes its own invokers declares them before the manager: locals are destroyed in
  // reverse order, so the invokers outlive it.
  Ref<IGestionSkin> Outils(TGestionnaireInvocateursMultiples* AInvocateurs = nullptr) {
    return Ref<IGestionSkin>(Creer<TGestionSkinOutils>(AInvocateurs));
  }
};

TEST_F(GestionSkin, TheCatalogueIsSortedByNameAndItsLookupsNeverFail) {
  Ref<IGestionSkin> gestion = Outils();
  EXPECT_EQ(IGestionSkin::iid, GuidsControleur::IGestionSkin);
  ASSERT_EQ(gestion->NombreJeuxCouleurs(), 22);
  EXPECT_EQ(gestion->GetNomJeuCouleurs(0), u"Amande");
  EXPECT_EQ(gestion->GetNomJeuCouleurs(11), u"Givré");
  EXPECT_EQ(gestion->GetNomJeuCouleurs(21), u"Violette");
  // Valid positions run from 0 to 21. One step outside at either end gives an empty name instead
  // of an exception.
  EXPECT_EQ(gestion->GetNomJeuCouleurs(22), u"");
  EXPECT_EQ(gestion->GetNomJeuCouleurs(-1), u"");
  // Position 22 is one past the last set and falls back to Souris, the set that
  // KPremierJeuCouleursPredefini also designates.
  EXPECT_EQ(gestion->GetJeuCouleursPredefini(22).Nom, u"Souris");
  EXPECT_EQ(gestion->GetJeuCouleursPredefini(9).Nom, u"Dauphin");
  TJeuxCouleurs jeu;
  // The search ignores case, so "olive" finds "Olive", but it needs the whole name: "Olives" finds
  // nothing.
  ASSERT_TRUE(gestion->ChercherJeuCouleurs(u"olive", jeu));
  EXPECT_EQ(jeu.Nom, u"Olive");
  EXPECT_EQ(jeu.CouleurFoncee, 0x1C8C89);
  EXPECT_FALSE(gestion->ChercherJeuCouleurs(u"Olives", jeu));
  EXPECT_EQ(JeuCouleursPredefini(KPremierJeuCouleursPredefini).Nom, u"Souris");
}

TEST_F(GestionSkin, TheToolsManagerHasTwoCommonSkinsWithTheStandardPictures) {
  Ref<IGestionSkin> gestion = Outils();
  EXPECT_EQ(gestion->GetJeuCouleursCourant(0).Nom, u"Caramel");
  EXPECT_EQ(gestion->GetJeuCouleursCourant(1).Nom, u"Souris");
  EXPECT_EQ(gestion->GetSkinDataParDefaut(), gestion->GetSkinData(1));
  EXPECT_FALSE(gestion->GetSkinData(1)->EnableSkinEffects);
  // The reference set stays Olive although skin 1 now shows Souris. It records the colours the
  // pictures were drawn in, from which each recolouring starts.
  EXPECT_EQ(gestion->GetSkinData(1)->JeuReference().Nom, u"Olive");
  // The title band's ten, the journal viewer's two navigation and three level pictures.
  EXPECT_EQ(gestion->GetSkinData(1)->NombreImages(), 15);
  EXPECT_NE(gestion->ChercherImage(u"pimbolt", 1), nullptr);
  EXPECT_NE(gestion->ChercherImage(u"EvenementErreur", 1), nullptr);
  // A picture search in a skin that does not exist answers null, whereas asking for the skin or
  // its chosen set throws, each with its own exception type.
  EXPECT_EQ(gestion->ChercherImage(u"Pimbolt", 7), nullptr);
  EXPECT_THROW(gestion->GetSkinData(2), EArgumentOutOfRangeException);
  EXPECT_THROW(gestion->GetJeuCouleurs(2), EListError);
  const TJeuxCouleurs azur = gestion->GetJeuCouleursPredefini(2);
  // Choosing a set changes both the chosen and the current one. The window colour notification, by
  // contrast, changes only the current one.
  gestion->SetJeuCouleurs(1, azur);
  EXPECT_EQ(gestion->GetJeuCouleurs(1), azur);
  EXPECT_EQ(gestion->GetJeuCouleursCourant(1), azur);
  TCouleursMenu menu;
  gestion->InitialiserCouleursMenuDegrade(menu, 1);
  EXPECT_FALSE(menu.Degrade);
  EXPECT_EQ(menu.Color, azur.CouleurClaire);
  EXPECT_EQ(menu.SelectedColor, azur.CouleurFoncee);
  EXPECT_EQ(menu.SelectedBorderColor, azur.CouleurMoyen1);
  TCouleursMenu inchange;
  // There is no skin 5: the call must not throw and must leave Degrade true.
  gestion->InitialiserCouleursMenu(inchange, 5);
  EXPECT_TRUE(inchange.Degrade);
}

TEST_F(GestionSkin, TheWindowColourNotificationRecoloursSkinOneAndLeavesTheChosenSets) {
  TGestionnaireInvocateursMultiples invocateurs;
  Ref<IGestionSkin> gestion = Outils(&invocateurs);
  TJeuxCouleurs menthe;
  ASSERT_TRUE(gestion->ChercherJeuCouleurs(u"Menthe", menthe));
  // Fires the event by hand. From here the current set (Menthe) and the chosen set (Souris) of
  // skin 1 differ, and skin 0 is not touched.
  invocateurs.GetInvocateur<TJeuCouleursFenetreChangeEvent>()->Instance()(menthe);
  EXPECT_EQ(gestion->GetJeuCouleursCourant(1), menthe);
  EXPECT_EQ(gestion->GetJeuCouleurs(1).Nom, u"Souris");
  EXPECT_EQ(gestion->GetJeuCouleursCourant(0).Nom, u"Caramel");
  // Dropping the reference destroys the manager while the invokers live on, so the next call would
  // reach a dead object if its handler were still registered.
  gestion = nullptr;
  // Freed, the manager no longer hears it.
  invocateurs.GetInvocateur<TJeuCouleursFenetreChangeEvent>()->Instance()(menthe);
}

TEST_F(GestionSkin, AFormGetsSkinOneAndAComponentTheSkinAsked) {
  Ref<IGestionSkin> gestion = Outils();
  std::unique_ptr<TWinControl> fiche = gestion->CreerFiche([](TWinControl* AOwner) { return std::make_unique<TControleKv>(AOwner); });
  EXPECT_EQ(dynamic_cast<TControleKv&>(*fiche).GetKvSkinData(), gestion->GetSkinData(1));
  // Skin 0 is asked for because a form gets skin 1 by default: a component that ignored the number
  // would show up here.
  std::unique_ptr<TWinControl> composant =
      gestion->CreerComposant([](TWinControl* AOwner) { return std::make_unique<TControleKv>(AOwner); }, nullptr, 0);
  EXPECT_EQ(dynamic_cast<TControleKv&>(*composant).GetKvSkinData(), gestion->GetSkinData(0));
  TWinControl simple;
  // A plain TWinControl does not offer the skin interface, so applying a skin to it throws instead
  // of being silently ignored.
  EXPECT_THROW(gestion->AppliquerSkin(&simple, 1), EIntfCastError);
}

TEST_F(GestionSkin, AReplacedSkinStaysForTheControlsThatUseIt) {
  Ref<TGestionSkinRemplacable> gestion(Creer<TGestionSkinRemplacable>(nullptr));
  std::unique_ptr<TWinControl> fiche = gestion->CreerFiche([](TWinControl* AOwner) { return std::make_unique<TControleKv>(AOwner); });
  TKvbsSkinData* ancien = dynamic_cast<TControleKv&>(*fiche).GetKvSkinData();
  ASSERT_EQ(ancien, gestion->GetSkinData(1));
  // The raw pointer in ancien owns nothing. The reads and the repaint after this line hold only if
  // the replaced skin is kept alive for the form.
  gestion->Remplacer(1);
  EXPECT_NE(gestion->GetSkinData(1), ancien);
  // The form still draws with the skin it was given.
  EXPECT_EQ(ancien->JeuReference().Nom, u"Olive");
  EXPECT_NE(ancien->ChercherImage(u"pimbolt"), nullptr);
  fiche->Repaint();
}

TEST_F(GestionSkin, RecolouredBitmapsFollowTheSkinsSet) {
  Ref<IGestionSkin> olive(Creer<TGestionSkinOlive>(nullptr));
  const TBitmap source = ChargerImageRessource(TClasseGraphique::Bitmap, u"Pimbolt");
  EXPECT_EQ(olive->GetSkinData(0), nullptr);
  // Current set and reference set are both Olive, so the result must equal the picture as loaded.
  // Skin 0 of the tools manager is in Caramel, so there the same picture must differ.
  EXPECT_EQ(Couleurs(*olive->CreerBitmapRecolore(u"Pimbolt", 1, false)), Couleurs(source));
  Ref<IGestionSkin> outils = Outils();
  const std::vector<TColor> recolore = Couleurs(*outils->CreerBitmapRecolore(u"Pimbolt", 0, false));
  EXPECT_NE(recolore, Couleurs(source));
  // The picture named in the skin went the same way.
  EXPECT_EQ(Couleurs(*outils->ChercherImage(u"Pimbolt", 0)), recolore);
}

}  // namespace
