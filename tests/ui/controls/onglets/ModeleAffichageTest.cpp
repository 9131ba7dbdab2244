// The display tree: collections, identifiers, visible indexes, the activation protocol and the
// display bitmap.
#include <gtest/gtest.h>

#include "platform/vcl/controles/Control.h"
#include "ui/controls/onglets/GroupeDeTravail.h"
#include "ui/controls/onglets/KvOnglet.h"
#include "tests/ui/controls/onglets/GroupeEssai.h"

TEST(ModeleAffichageTest, IdentifiersAreUniqueIgnoringCaseAndFoundInListOrder) {
  TCollectionAffichage collection(nullptr);
  TObjetAffichage* liste = Creer<TObjetAffichage>(&collection, u"LISTE");
  EXPECT_EQ(collection.Nombre(), 1);
  // Refused: the caller keeps it.
  TPossede<TObjetAffichage> double_(Creer<TObjetAffichage>(u"liste"));
  EXPECT_EQ(collection.Ajouter(double_.get()), -1);
  EXPECT_EQ(double_->Collection(), nullptr);
  // Creating an object straight into a collection can be refused as well. The object still exists,
  // with a null Collection(), so the test has to own it.
  TPossede<TObjetAffichage> refuse(Creer<TObjetAffichage>(&collection, u"Liste"));
  EXPECT_EQ(refuse->Collection(), nullptr);
  EXPECT_EQ(collection.Nombre(), 1);
  EXPECT_EQ(collection.GetItemFromID(u"Liste"), liste);
  EXPECT_EQ(collection.GetItemFromID(u"autre"), nullptr);
  // With one object in the collection, index 1 is just past the end and gives null, like an
  // unknown identifier.
  EXPECT_EQ(collection.GetItemFromIndex(1), nullptr);
  TObjetAffichage* second = Creer<TObjetAffichage>(u"Été");
  // A successful addition returns the position taken, here 1, where a refusal returned -1. From
  // then on the collection holds the object, so no owner is kept here.
  EXPECT_EQ(collection.Ajouter(second), 1);
  // Case mapping beyond ASCII.
  EXPECT_EQ(collection.GetItemFromID(u"ÉTÉ"), second);
  EXPECT_EQ(second->Collection(), &collection);
}

TEST(ModeleAffichageTest, VisibleIndexesParentsAndRoots) {
  TGroupeEssai g;
  g.Onglets[0]->Visible = false;
  struct TCas {
    TObjetAffichage* Objet;
    int Index, IndexVisible;
    TObjetAffichage *Parent, *Racine, *SousRacine;
  };
  // IndexVisible counts only the visible objects that come before: tab 3 has index 2, and with tab
  // 1 hidden its visible index is 1. The hidden tab itself still gets 0, not -1. The group is in
  // no collection, hence -1 twice; it is its own root and has no ancestor below the root. For
  // "A3.2" that ancestor is its tab "O3".
  const TCas cas[] = {
      {g.Groupe.get(), -1, -1, nullptr, g.Groupe.get(), nullptr},
      {g.Onglets[0], 0, 0, g.Groupe.get(), g.Groupe.get(), g.Onglets[0]},
      {g.Onglets[2], 2, 1, g.Groupe.get(), g.Groupe.get(), g.Onglets[2]},
      {g.Affichages[2][1], 1, 1, g.Onglets[2], g.Groupe.get(), g.Onglets[2]},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(std::string(c.Objet->ID().begin(), c.Objet->ID().end()));
    EXPECT_EQ(c.Objet->IndexDansCollection(), c.Index);
    EXPECT_EQ(c.Objet->IndexVisible(), c.IndexVisible);
    EXPECT_EQ(c.Objet->GetParent(), c.Parent);
    EXPECT_EQ(c.Objet->GetRacine(), c.Racine);
    EXPECT_EQ(c.Objet->GetAncetreSousRacine(), c.SousRacine);
  }
  EXPECT_EQ(g.Groupe->Onglets()->NombreVisibles(), 2);
}

TEST(ModeleAffichageTest, ActivationConsultsThenSwitchesTopDownAndDeactivatesDownwards) {
  TGroupeEssai g;
  TJournalEvenements journal(g);
  // Tab 1 with its display 1 current.
  ASSERT_TRUE(g.Affichages[0][0]->Activer(true, false));
  journal.Entrees.clear();
  // Activating display 2 of tab 2 from tab 1.
  ASSERT_TRUE(g.Affichages[1][1]->Activer(true, true));
  // Everyone on the path is consulted from the root down before anything changes. Then the old
  // branch is deactivated, tab before display, and the new one activated in the same order. The
  // group stays current, so it is consulted but gets neither "-" nor "+", and only the object
  // asked for is marked as the target.
  EXPECT_EQ(journal.Entrees, (std::vector<std::string>{"?G", "?O2", "?A2.2", "-O1", "-A1.1", "+O2", "+A2.2*"}));
  EXPECT_EQ(g.Groupe->Onglets()->OngletCourant(), g.Onglets[1]);
  // Re-activating the current tab, without parents.
  journal.Entrees.clear();
  ASSERT_TRUE(g.Onglets[1]->Activer(false, true));
  // The group is not consulted without parents, but the tab's current display is. That display is
  // told of its deactivation twice, once with its tab and once just before it comes back, so a
  // handler must bear the repetition.
  EXPECT_EQ(journal.Entrees, (std::vector<std::string>{"?O2", "?A2.2", "-O2", "-A2.2", "+O2*", "-A2.2", "+A2.2"}));
  // Back to tab 1: it comes back with the display that was current there.
  journal.Entrees.clear();
  ASSERT_TRUE(g.Onglets[0]->Activer(false, true));
  // "A1.1" was already deactivated when tab 1 was left, and it still gets a "-" before its "+".
  EXPECT_EQ(journal.Entrees, (std::vector<std::string>{"?O1", "?A1.1", "-O2", "-A2.2", "+O1*", "-A1.1", "+A1.1"}));
}

TEST(ModeleAffichageTest, WithoutParentsTheAncestorsKeepTheirCurrentObjects) {
  TGroupeEssai g;
  ASSERT_TRUE(g.Affichages[0][0]->Activer(true, false));
  // The journal is attached after the first activation, so it starts empty and holds only what
  // follows.
  TJournalEvenements journal(g);
  // A display of another tab, without parents: its tab stays behind.
  ASSERT_TRUE(g.Affichages[2][1]->Activer(false, true));
  EXPECT_EQ(journal.Entrees, (std::vector<std::string>{"?A3.2", "+A3.2*"}));
  EXPECT_EQ(g.Groupe->Onglets()->OngletCourant(), g.Onglets[0]);
  // The display becomes current in its own collection although its tab is not the current one: the
  // two levels keep their current objects independently.
  EXPECT_EQ(g.Onglets[2]->GetAffichages()->AffichageCourant(), g.Affichages[2][1]);
}

TEST(ModeleAffichageTest, ARefusalStopsEverythingAndLaterHandlersAreNotAsked) {
  TGroupeEssai g;
  ASSERT_TRUE(g.Affichages[0][0]->Activer(true, false));
  TJournalEvenements journal(g);
  journal.Refus = "O2";
  EXPECT_FALSE(g.Affichages[1][1]->Activer(true, true));
  // The refusal comes during the consultation, before the first "-", so there is nothing to undo:
  // "A2.2" is not asked and tab 1 stays current.
  EXPECT_EQ(journal.Entrees, (std::vector<std::string>{"?G", "?O2"}));
  EXPECT_EQ(g.Groupe->Onglets()->OngletCourant(), g.Onglets[0]);
  EXPECT_EQ(g.Onglets[1]->GetAffichages()->AffichageCourant(), nullptr);
}

TEST(ModeleAffichageTest, ColoursComeFromTheGroupSetOrTheDefaults) {
  TGroupeEssai g;
  // Eight different numbers, so that each value read back tells which field of the set it came
  // from.
  const TJeuxCouleurs jeu{1, 2, 3, 4, 5, 6, 7, 8, u"Essai"};
  g.Groupe->SetJeuxCouleurs(jeu);
  TOnglets sansGroupe(nullptr);
  TOnglet* seul = Creer<TOnglet>(&sansGroupe, u"Seul");
  TAffichage* affichageSeul = Creer<TAffichage>(seul->GetAffichages(), u"D");
  struct TCas {
    const char* Nom;
    TObjetAffichage* Objet;
    TColor Selection, Fond, Surbrillance, Bordure;
  };
  // Group and tab differ only in their selection colour, 5 against 8. A display takes just the
  // selection from the set; its other three colours are fixed. Without a group the selection is 0
  // and the tab's border falls back to clHighlight, while a display's stays clBlack.
  const TCas cas[] = {
      {"groupe", g.Groupe.get(), 5, 4, 7, 1},
      {"onglet", g.Onglets[0], 8, 4, 7, 1},
      {"affichage", g.Affichages[0][0], 5, clBtnFace, clHighlight, clBlack},
      {"onglet sans groupe", seul, 0, clBtnFace, clHighlight, clHighlight},
      {"affichage sans groupe", affichageSeul, 0, clBtnFace, clHighlight, clBlack},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(c.Objet->GetCouleurSelection(), c.Selection);
    EXPECT_EQ(c.Objet->GetCouleurFond(), c.Fond);
    EXPECT_EQ(c.Objet->GetCouleurSurbrillance(), c.Surbrillance);
    EXPECT_EQ(c.Objet->GetCouleurBordure(), c.Bordure);
  }
}

TEST(ModeleAffichageTest, TheDisplayBitmapIsTheFifthStateImageWithAlphaZeroTransparent) {
  TOnglets onglets(nullptr);
  TOnglet* onglet = Creer<TOnglet>(&onglets, u"O");
  TAffichage* affichage = Creer<TAffichage>(onglet->GetAffichages(), u"A");
  // True here although there is no picture yet, and false below once the caller's picture is set:
  // this is no test for the presence of a picture.
  EXPECT_TRUE(affichage->PossedeImage());
  EXPECT_EQ(affichage->GetBitmap(), nullptr);
  // Six 16 × 16 states; each column holds its own x as red, the row as green; alpha 0 at (70, 3).
  TBitmap bande(96, 16);
  bande.SetAlphaFormat(true);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 96; ++x) bande.ScanLine(y)[x] = TypeCouleurRGB{0x10, uint8_t(y), uint8_t(x), 0xFF};
  // The fifth state starts at column 4 × 16 = 64, so column 70 becomes column 6 of the display
  // bitmap, checked below at (6, 3).
  bande.ScanLine(3)[70].Reserved = 0;
  affichage->SetImage(&bande);
  EXPECT_FALSE(affichage->PossedeImage());
  const TBitmap* bitmap = affichage->GetBitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 16);
  EXPECT_EQ(bitmap->Height(), 16);
  EXPECT_TRUE(bitmap->Transparent);
  EXPECT_EQ(bitmap->TransparentColor, clFuchsia);
  EXPECT_EQ(bitmap->Pixel(0, 0), RGB(64, 0, 0x10));
  EXPECT_EQ(bitmap->Pixel(15, 9), RGB(79, 9, 0x10));
  EXPECT_EQ(bitmap->Pixel(6, 3), clFuchsia);
  // Kept once made.
  EXPECT_EQ(affichage->GetBitmap(), bitmap);
  // A picture narrower than its five states: the missing columns stay transparent.
  TBitmap etroite(70, 16);
  // Setting a picture must drop the bitmap kept from the previous one. Here columns 64 to 69 exist
  // and fill 0 to 5; column 10 would need 74, past the width of 70.
  affichage->SetImage(&etroite);
  EXPECT_EQ(affichage->GetBitmap()->Pixel(10, 0), clFuchsia);
}

TEST(ModeleAffichageTest, MainWindowTabsAndDisplaysTakeTheRootHandlerOrTheGroupsCollectionOne) {
  struct TGroupesEssai : TGroupesDeTravail {
    using TGroupesDeTravail::TGroupesDeTravail;
    int Appels = 0;
    void AvantActivation(TObjetAffichage*, bool, bool& AActivate) override {
      ++Appels;
      AActivate = false;
    }
  };
  // Root alone: its own handler is copied.
  TPossede<TGroupeDeTravail> groupe(Creer<TGroupeDeTravail>(u"G"));
  int appelsRacine = 0;
  // The handler is set before the tab and display are created, since they copy it. It leaves
  // AActivate untouched, and the activation still succeeds: the default answer is yes.
  groupe->OnAvantActivation = [&](TObjetAffichage*, bool, bool&) { ++appelsRacine; };
  TKvOnglet* onglet = Creer<TKvOnglet>(groupe->Onglets(), u"O");
  TKvAffichage* affichage = Creer<TKvAffichage>(onglet->GetAffichages(), u"A");
  EXPECT_FALSE(affichage->PossedeImage());
  // Without parents neither the tab nor the root is consulted, so the single call counted comes
  // from the display's own copy.
  ASSERT_TRUE(affichage->Activer(false, true));
  EXPECT_EQ(appelsRacine, 1);
  // Root in a groups' collection: that collection's handler.
  TGroupesEssai groupes(nullptr);
  TGroupeDeTravail* g2 = Creer<TGroupeDeTravail>(&groupes, u"G2");
  TKvOnglet* o2 = Creer<TKvOnglet>(g2->Onglets(), u"O2");
  // The collection's override refuses, which shows that its answer counts and that it is not
  // merely called.
  EXPECT_FALSE(o2->Activer(false, true));
  EXPECT_EQ(groupes.Appels, 1);
  // The frame of a display, from its class.
  TPossede<TAffichageSV> sv(Creer<TAffichageSV>(nullptr, u"SV"));
  // No frame class has been set yet, so there is nothing to create and the result is null.
  EXPECT_EQ(sv->CreerFiche(nullptr, sv->ClasseFiche()), nullptr);
  // The class is a function that makes the control for a given owner; CreerFiche hands the new
  // control to its caller.
  sv->SetClasseFiche([](TWinControl* AOwner) { return std::make_unique<TWinControl>(AOwner); });
  EXPECT_NE(sv->CreerFiche(nullptr, sv->ClasseFiche()), nullptr);
}
