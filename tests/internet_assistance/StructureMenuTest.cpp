// The menu structure over real menu items and actions: the order of the places in a sector, the
// separators between sectors, and rebuilds that keep the items they made.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "internet/assistance/StructureMenu.h"
#include "platform/vcl/actions/Action.h"
#include "platform/vcl/menus/Menu.h"

namespace {

using P = TypePositionDansSecteur;

class StructureMenu : public ::testing::Test {
 protected:
  TCustomAction* Action(const String& ANom) {
    auto& action = FActions[ANom];
    if (!action) {
      action = std::make_unique<TAction>();
      action->SetCaption(ANom);
    }
    return action.get();
  }
  // The captions of the top menu's children, "-" for a separator, joined by blanks.
  String Menu() const {
    String texte;
    for (int i = 0; i < Racine->Count(); ++i) texte += (i > 0 ? u" " : u"") + Racine->Items(i)->Caption();
    return texte;
  }
  void Construire() { Structure->MettreAJourMenu(Racine.get()); }

  std::map<String, std::unique_ptr<TAction>> FActions;
  // The menu is destroyed after the structure (declared first).
  std::unique_ptr<TMenuItem> Racine = std::make_unique<TMenuItem>();
  std::unique_ptr<TStructureMenu> Structure = std::make_unique<TStructureMenu>();
};

TEST_F(StructureMenu, LesPlacesDemandeesOrdonnentLeSecteur) {
  struct TCas {
    const char* Nom;
    std::vector<std::pair<String, P>> Ajouts;
    String Attendu;
  };
  const std::vector<TCas> cas{
      {"two at the beginning end reversed", {{u"B", P::auDebut}, {u"A", P::auDebut}}, u"A B"},
      {"in the middle goes before the end", {{u"X", P::aLaFin}, {u"Y", P::aLaFin}, {u"Z", P::aLaSuite}}, u"Z X Y"},
      {"in the middle keeps its order", {{u"A", P::aLaSuite}, {u"B", P::aLaSuite}, {u"C", P::auDebut}}, u"C A B"},
      {"the end stays last", {{u"F", P::aLaFin}, {u"D", P::auDebut}, {u"M", P::aLaSuite}}, u"D M F"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Structure = std::make_unique<TStructureMenu>();
    Structure->AjouterSecteurs(u"Menu", {u"S"});
    for (const auto& [nom, position] : c.Ajouts) Structure->AjouterActionMenu(u"S", Action(nom), position);
    Construire();
    EXPECT_EQ(Menu(), c.Attendu);
  }
}

TEST_F(StructureMenu, LesSecteursSeSuiventDansLOrdreDAffichageAvecLeursSeparateurs) {
  Structure->AjouterSecteurs(u"Menu", {u"S1", u"S2", u"S3"});
  Structure->SetSeparateur(u"s2", false);  // names compare without case
  // Added out of order: the sectors decide.
  Structure->AjouterActionMenu(u"S3", Action(u"C"), P::aLaSuite);
  Structure->AjouterActionMenu(u"S1", Action(u"A"), P::aLaSuite);
  Structure->AjouterActionMenu(u"S2", Action(u"B"), P::aLaSuite);
  Structure->AjouterActionMenu(u"Inconnu", Action(u"Perdu"), P::aLaSuite);
  Construire();
  EXPECT_EQ(Menu(), u"A B - C");
  // A sub-sector added later shows right after its parent's own subtree.
  Structure->AjouterSecteurs(u"S1", {u"S1bis"});
  Structure->AjouterActionMenu(u"S1bis", Action(u"A2"), P::aLaSuite);
  Construire();
  EXPECT_EQ(Menu(), u"A - A2 B - C");
  // Only the part from a sector on (the menu declared first: the structure goes before it).
  TMenuItem partie;
  TStructureMenu seule;
  seule.AjouterSecteurs(u"Menu", {u"S1", u"S2"});
  seule.AjouterSecteurs(u"S1", {u"S1bis"});
  seule.AjouterActionMenu(u"S2", Action(u"B"), P::aLaSuite);
  seule.AjouterActionMenu(u"S1bis", Action(u"A2"), P::aLaSuite);
  seule.AjouterActionMenu(u"S1", Action(u"A"), P::aLaSuite);
  seule.MettreAJourMenu(&partie, u"S1");
  ASSERT_EQ(partie.Count(), 3);
  EXPECT_EQ(partie.Items(0)->Caption(), u"A");
  EXPECT_TRUE(partie.Items(1)->IsLine());
  EXPECT_EQ(partie.Items(2)->Caption(), u"A2");
}

TEST_F(StructureMenu, UnSecteurRecreeGardeSonPremierPereSaufSIlEtaitRacine) {
  Structure->AjouterSecteurs(u"Menu", {u"S1"});
  Structure->AjouterSecteurs(u"Autre", {u"S1"});
  EXPECT_EQ(Structure->Secteurs()[size_t(Structure->ChercherSecteur(u"S1"))].pere, Structure->ChercherSecteur(u"Menu"));
  Structure->AjouterSecteurs(u"Autre", {u"Menu"});
  EXPECT_EQ(Structure->Secteurs()[size_t(Structure->ChercherSecteur(u"Menu"))].pere, Structure->ChercherSecteur(u"Autre"));
}

TEST_F(StructureMenu, UneReconstructionGardeLesItemsEtRetireCeQuElleNeConnaitPas) {
  Structure->AjouterSecteurs(u"Menu", {u"S1", u"S2"});
  Structure->AjouterActionMenu(u"S1", Action(u"A"), P::aLaSuite);
  Structure->AjouterActionMenu(u"S2", Action(u"C"), P::aLaSuite);
  Racine->Ajouter(u"Etranger");
  Construire();
  ASSERT_EQ(Menu(), u"A - C");
  TMenuItem* a = Racine->Items(0);
  TMenuItem* ligne = Racine->Items(1);
  TMenuItem* c = Racine->Items(2);
  Structure->AjouterActionMenu(u"S1", Action(u"B"), P::aLaSuite);
  Construire();
  ASSERT_EQ(Menu(), u"A B - C");
  EXPECT_EQ(Racine->Items(0), a);
  EXPECT_EQ(Racine->Items(2), ligne);
  EXPECT_EQ(Racine->Items(3), c);
  // The items follow their actions.
  Action(u"C")->SetCaption(u"C2");
  Action(u"C")->SetEnabled(false);
  EXPECT_EQ(c->Caption(), u"C2");
  EXPECT_FALSE(c->Enabled());
  // A separator switched off goes at the next build.
  Structure->SetSeparateur(u"S2", false);
  Construire();
  EXPECT_EQ(Menu(), u"A B C2");
  Structure->SetSeparateur(u"S2", true);
  Construire();
  EXPECT_EQ(Menu(), u"A B - C2");
  EXPECT_EQ(Racine->Items(3), c);
  // Freed with the structure.
  Structure.reset();
  EXPECT_EQ(Racine->Count(), 1);
  EXPECT_TRUE(Racine->Items(0)->IsLine());
}

TEST_F(StructureMenu, SansElementLeMenuSeVide) {
  Racine->Ajouter(u"X");
  Racine->Ajouter(u"-");
  Structure->AjouterSecteurs(u"Menu", {u"S1"});
  Construire();
  EXPECT_EQ(Racine->Count(), 0);
}

}  // namespace
