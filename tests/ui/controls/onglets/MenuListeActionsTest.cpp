// Menus built from action lists: category sub-menus with their pictures, shared paths, the
// separator, and sub-menus that hide with their items.
#include <gtest/gtest.h>

#include "platform/vcl/graphique/ImageList.h"
#include "ui/controls/onglets/KvMenuItem.h"
#include "ui/controls/onglets/UtilAffichageListeActions.h"

namespace {

// The list takes ownership of the action. The pointer returned is for changing it later and is
// valid only while the list holds it.
TCustomAction* Action(TActionList& AListe, const std::u16string& ACaption, const std::u16string& ACategorie) {
  auto action = std::make_unique<TAction>();
  action->SetCaption(ACaption);
  action->Category = ACategorie;
  return AListe.Ajouter(std::move(action));
}

// Reads the direct children only, in menu order; a nested sub-menu needs its own call.
std::vector<std::u16string> Libelles(const TMenuItem* AItem) {
  std::vector<std::u16string> libelles;
  for (int i = 0; i < AItem->Count(); ++i) libelles.push_back(AItem->Items(i)->Caption());
  return libelles;
}

}  // namespace

TEST(MenuListeActionsTest, CategoryPathsAreReadWithTheirPictureIndexes) {
  using T = TUtilAffichageListeActions::TypeInfoCategorie;
  struct TCas {
    std::u16string Chemin;
    std::vector<T> Niveaux;
  };
  // The first segment is always dropped, so a path without "/" gives no level. Each other segment
  // gives one, even an empty one. The index is -1 when it is absent, not a number or too large for
  // an int, while a missing ">" still lets 12 be read.
  const TCas cas[] = {
      {u"Seul", {}},
      {u"", {}},
      {u"Racine/Outils<3>/Avancé", {{u"Outils", 3}, {u"Avancé", -1}}},
      {u"/Vue<x>", {{u"Vue", -1}}},
      {u"R/Vue<>", {{u"Vue", -1}}},
      {u"R/Vue<12", {{u"Vue", 12}}},
      {u"R/Vue<99999999999>", {{u"Vue", -1}}},
      {u"R//Fin", {{u"", -1}, {u"Fin", -1}}},
  };
  for (const TCas& c : cas) EXPECT_EQ(TUtilAffichageListeActions::LireCategorie(c.Chemin), c.Niveaux);
}

TEST(MenuListeActionsTest, ThreeSegmentsBuildTwoNestedSubMenusSharedByActionsOfThePath) {
  TActionList liste;
  TImageList images(16, 16);
  liste.Images = &images;
  Action(liste, u"Direct", u"Général");
  Action(liste, u"Purger", u"Racine/Outils<3>/Avancé");
  Action(liste, u"Vérifier", u"Racine/Outils<3>/Avancé");
  // The path says "Outils" without "<3>", yet the action must join the sub-menu already made from
  // "Outils<3>": the caption decides, not the raw segment.
  Action(liste, u"Options", u"Racine/Outils");
  TPopupMenu menu;
  TMenuItem* pere = menu.Items();
  pere->Ajouter(u"Existant", [](TMenuItem*) {});
  const int positions = TUtilAffichageListeActions::ConstruireMenu(liste, pere, true);
  EXPECT_EQ(Libelles(pere), (std::vector<std::u16string>{u"Existant", u"-", u"Direct", u"Outils"}));
  // The picture indexes refer to the action list's images, so the menu has to take over that same
  // list.
  EXPECT_EQ(menu.Images, &images);
  TMenuItem* outils = pere->Items(3);
  EXPECT_EQ(outils->ImageIndex(), 3);
  EXPECT_TRUE(outils->Visible());
  EXPECT_EQ(Libelles(outils), (std::vector<std::u16string>{u"Avancé", u"Options"}));
  TMenuItem* avance = outils->Items(0);
  EXPECT_EQ(avance->ImageIndex(), -1);
  EXPECT_EQ(Libelles(avance), (std::vector<std::u16string>{u"Purger", u"Vérifier"}));
  EXPECT_NE(dynamic_cast<TKvMenuItem*>(avance->Items(0)), nullptr);
  // The separator, "Direct", the inner sub-menu, then the outer one again.
  EXPECT_EQ(positions, 4);
  // The sub-menus' actions joined the list: built again, the menu takes the same shape.
  EXPECT_EQ(liste.ActionCount(), 6);
}

TEST(MenuListeActionsTest, NoSecondSeparatorFollowsOneAndAnEmptyParentGetsNone) {
  struct TCas {
    std::vector<std::u16string> Avant;
    bool Separateur;
    std::vector<std::u16string> Apres;
    int Positions;
  };
  // The count returned includes the separator when one is added: 2 for the last case, 1 for the
  // others. None is added after an existing "-", in an empty parent, or when the caller does not
  // ask.
  const TCas cas[] = {
      {{u"Un", u"-"}, true, {u"Un", u"-", u"Action"}, 1},
      {{}, true, {u"Action"}, 1},
      {{u"Un"}, false, {u"Un", u"Action"}, 1},
      {{u"Un"}, true, {u"Un", u"-", u"Action"}, 2},
  };
  for (const TCas& c : cas) {
    TActionList liste;
    Action(liste, u"Action", u"");
    TPopupMenu menu;
    for (const auto& libelle : c.Avant) menu.Items()->Ajouter(libelle);
    EXPECT_EQ(TUtilAffichageListeActions::ConstruireMenu(liste, menu.Items(), c.Separateur), c.Positions);
    EXPECT_EQ(Libelles(menu.Items()), c.Apres);
  }
}

TEST(MenuListeActionsTest, ASubMenuWhoseActionsAreAllInvisibleHidesAndShowsAgainWithOne) {
  TActionList liste;
  // "R" is dropped, which leaves two nested sub-menus: "Menu" outside and "Sous" inside, holding
  // both actions.
  TCustomAction* a = Action(liste, u"A", u"R/Menu/Sous");
  TCustomAction* b = Action(liste, u"B", u"R/Menu/Sous");
  a->SetVisible(false);
  b->SetVisible(false);
  TPopupMenu menu;
  // The actions are already invisible here, so the sub-menus must come out hidden from the
  // construction itself, before any update.
  TUtilAffichageListeActions::ConstruireMenu(liste, menu.Items(), false);
  TMenuItem* externe = menu.Items()->Items(0);
  TMenuItem* interne = externe->Items(0);
  EXPECT_FALSE(interne->Visible());
  EXPECT_FALSE(externe->Visible());
  b->SetVisible(true);
  // A single update has to settle both levels: the inner sub-menu shows because of "B", and the
  // outer one because of the inner.
  liste.UpdateActions();
  EXPECT_TRUE(interne->Visible());
  EXPECT_TRUE(externe->Visible());
  // And hides again when its last visible action goes.
  b->SetVisible(false);
  liste.UpdateActions();
  EXPECT_FALSE(interne->Visible());
  EXPECT_FALSE(externe->Visible());
}

TEST(MenuListeActionsTest, ASubMenuFreedBeforeItsActionListLeavesTheListUpdatable) {
  TActionList liste;
  Action(liste, u"A", u"R/Menu");
  {
    // The inner scope destroys the menu and its items while the list, declared outside, lives on
    // with the sub-menu's action.
    TPopupMenu menu;
    TUtilAffichageListeActions::ConstruireMenu(liste, menu.Items(), false);
  }
  // The sub-menu's action forgot its item: updating touches nothing freed.
  liste.UpdateActions();
  // Index 0 is "A"; the action made for the sub-menu was appended after it, at 1.
  auto* hacked = dynamic_cast<THackedAction*>(liste.Actions(1));
  ASSERT_NE(hacked, nullptr);
  EXPECT_EQ(hacked->Item(), nullptr);
}
