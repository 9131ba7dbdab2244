/*
 * Tests a queue of deferred treatments that runs at most one of them per pass, in order of
 * arrival. TGestionTraitementDiffere registers a service under dsiIdle, so a pass comes either
 * from TServicesApplication::Invoquer or straight from ExecuterPassage; both answer false while
 * work is left. The queue also carries notify events, with or without ownership of their sender,
 * and menu clicks looked up by item name. The fixture creates a new queue for each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "foundation/support/Exception.h"
#include "application/differes/GestionTraitementDiffere.h"
#include "application/services/ServicesApplication.h"

namespace {

using V = std::vector<std::string>;

class TTraitementEssai : public TTraitementDiffere {
 public:
  TTraitementEssai(std::string ANom, V* AJournal) : FNom(std::move(ANom)), FJournal(AJournal) {}
  bool Pret = true;
  std::function<void()> Action;
  bool PeutEtreExecute() override { return Pret; }
  bool Executer() override {
    // Logged before Action runs, so a treatment that raises still leaves its name.
    FJournal->push_back(FNom);
    if (Action) Action();
    return true;
  }

 private:
  std::string FNom;
  V* FJournal;
};

struct TraitementDiffere : ::testing::Test {
  Ref<IGestionTraitementDiffere> Gestion{Creer<TGestionTraitementDiffere>()};
  TGestionTraitementDiffere* Objet() { return static_cast<TGestionTraitementDiffere*>(Gestion.get()); }
  // The pointer returned serves to set Pret or Action before the treatment runs; the fixture holds
  // no reference to keep it alive afterwards.
  TTraitementEssai* Ajouter(const std::string& ANom) {
    auto* t = Creer<TTraitementEssai>(ANom, &Journal);
    Gestion->AjouterTraitement(t);
    return t;
  }
  V Journal;
};

TEST_F(TraitementDiffere, OnePerIdlePassInOrderThroughTheApplicationServices) {
  Ajouter("a");
  Ajouter("b");
  EXPECT_FALSE(TServicesApplication::Invoquer(dsiIdle)) << "more work left";
  EXPECT_EQ(Journal, V{"a"});
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(Journal, (V{"a", "b"}));
  EXPECT_FALSE(Gestion->TraitementsEnAttente());
}

TEST_F(TraitementDiffere, HeadNotReadyBlocksTheLaterOnesUntilReady) {
  TTraitementEssai* tete = Ajouter("tete");
  Ajouter("suivant");
  tete->Pret = false;
  // The head refuses three times, and "suivant", though ready, must not overtake it. Each pass
  // answers false since both are still waiting.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Objet()->ExecuterPassage());
  EXPECT_TRUE(Journal.empty());
  tete->Pret = true;
  Objet()->ExecuterPassage();
  Objet()->ExecuterPassage();
  EXPECT_EQ(Journal, (V{"tete", "suivant"}));
}

TEST_F(TraitementDiffere, TreatmentQueuedFromInsideExecuterRunsOnALaterPassAfterThoseAlreadyQueued) {
  TTraitementEssai* a = Ajouter("a");
  Ajouter("b");
  a->Action = [this] { Ajouter("depuis-a"); };
  // The queue goes from {a, b} to {b, depuis-a}, then {depuis-a}; the third pass empties it and so
  // answers true.
  EXPECT_FALSE(Objet()->ExecuterPassage());
  EXPECT_EQ(Journal, V{"a"});
  Objet()->ExecuterPassage();
  EXPECT_TRUE(Objet()->ExecuterPassage());
  EXPECT_EQ(Journal, (V{"a", "b", "depuis-a"}));
}

TEST_F(TraitementDiffere, RaisingTreatmentHasLeftTheQueueAndTheExceptionLeavesThePass) {
  TTraitementEssai* a = Ajouter("a");
  Ajouter("b");
  a->Action = [] { throw std::runtime_error("panne"); };
  EXPECT_THROW(TServicesApplication::Invoquer(dsiIdle), std::runtime_error);
  // The raising treatment left the queue before it ran, so this pass goes to b and does not raise
  // again.
  Objet()->ExecuterPassage();
  EXPECT_EQ(Journal, (V{"a", "b"})) << "never run twice";
}

struct TCompte : TObject {
  static inline int Vivants = 0;
  TCompte() { ++Vivants; }
  ~TCompte() override { --Vivants; }
};

struct TCible {
  int Appels = 0;
  TObject* Dernier = nullptr;
  bool Lever = false;
  void Clic(TObject* ASender) {
    ++Appels;
    // Good for comparison only: an owned sender is deleted once its event has run.
    Dernier = ASender;
    if (Lever) throw std::runtime_error("gestionnaire en panne");
  }
};

TEST_F(TraitementDiffere, OwnedSenderIsFreedEvenWhenItsHandlerRaised) {
  TCompte::Vivants = 0;
  TCible cible;
  cible.Lever = true;
  Gestion->AjouterNotifyEvent(new TCompte, true, TNotifyEvent::De<&TCible::Clic>(&cible));
  TCompte nonPossede;
  Gestion->AjouterNotifyEvent(&nonPossede, false, TNotifyEvent::De<&TCible::Clic>(&cible));
  EXPECT_EQ(TCompte::Vivants, 2);
  // The handler raises, yet nothing comes out of the pass, unlike with a raising TTraitementEssai.
  // The count drops from 2 to 1 as the owned sender is deleted.
  Objet()->ExecuterPassage();
  EXPECT_EQ(cible.Appels, 1);
  EXPECT_EQ(TCompte::Vivants, 1);
  Objet()->ExecuterPassage();
  EXPECT_EQ(cible.Dernier, &nonPossede);
  EXPECT_EQ(TCompte::Vivants, 1) << "a sender not owned is left alone";
  // One dropped before it ran is freed as well.
  Gestion->AjouterNotifyEvent(new TCompte, true, TNotifyEvent::De<&TCible::Clic>(&cible));
  // Dropping the queue destroys the pending event and its owned sender; the one still alive is
  // nonPossede.
  Gestion = nullptr;
  EXPECT_EQ(TCompte::Vivants, 1);
}

// A sub-item of that name under AParent; its click handler, when given, records the item told.
TMenuItem* Item(TMenuItem* AParent, const char16_t* ANom, std::vector<TMenuItem*>* AClics = nullptr) {
  TMenuItem* item = AParent->Add(std::make_unique<TMenuItem>());
  item->Name = ANom;
  if (AClics != nullptr) item->OnClick = [AClics](TMenuItem* ASender) { AClics->push_back(ASender); };
  return item;
}

TEST_F(TraitementDiffere, ExecuterMenuRunsEnabledItemsWithAHandlerOnly) {
  std::vector<TMenuItem*> clics;
  TMenu menu;
  TMenuItem* fichier = Item(menu.Items(), u"Fichier");
  TMenuItem* ouvrir = Item(fichier, u"Ouvrir", &clics);
  TMenuItem* fermer = Item(fichier, u"Fermer", &clics);
  Item(menu.Items(), u"Aide");
  fermer->SetEnabled(false);
  Gestion->RecenserMenu(menu.Items());

  EXPECT_FALSE(Gestion->ExecuterMenu(u"Inconnu", nullptr, true));
  EXPECT_FALSE(Gestion->ExecuterMenu(u"Fermer", nullptr, false)) << "disabled";
  EXPECT_FALSE(Gestion->ExecuterMenu(u"Aide", nullptr, false)) << "no click handler";
  EXPECT_FALSE(Gestion->ExecuterMenu(u"ouvrir", nullptr, true)) << "names are case-sensitive";
  EXPECT_FALSE(Gestion->TraitementsEnAttente());

  // The last argument chooses between running the click at once (true) and queuing it for a later
  // pass (false).
  EXPECT_TRUE(Gestion->ExecuterMenu(u"Ouvrir", nullptr, true));
  EXPECT_EQ(clics, std::vector<TMenuItem*>{ouvrir}) << "the handler is told its item";
  TCompte sender;
  EXPECT_TRUE(Gestion->ExecuterMenu(u"Ouvrir", &sender, false));
  EXPECT_EQ(clics.size(), 1u) << "queued, not run";
  Objet()->ExecuterPassage();
  // The queued click also gives the handler its item, not the sender passed to ExecuterMenu.
  EXPECT_EQ(clics, (std::vector<TMenuItem*>{ouvrir, ouvrir}));
  ouvrir->OnClick = [](TMenuItem*) { throw std::runtime_error("gestionnaire en panne"); };
  // When the handler raises, the exception stays inside and the answer is false.
  EXPECT_FALSE(Gestion->ExecuterMenu(u"Ouvrir", nullptr, true));
}

TEST_F(TraitementDiffere, DuplicateNameStopsThatLevelAndKeepsWhatWasRegistered) {
  std::vector<TMenuItem*> clics;
  TMenu menu;
  TMenuItem* a = Item(menu.Items(), u"A");
  Item(a, u"A1", &clics);
  Item(a, u"A");  // duplicate: A's level stops here
  Item(a, u"A3", &clics);
  TMenuItem* b = Item(menu.Items(), u"B", &clics);
  // The first A and A1 are registered, the second A stops that sub-menu before A3, then B is
  // registered at the upper level.
  Gestion->RecenserMenu(menu.Items());
  EXPECT_TRUE(Gestion->ExecuterMenu(u"A1", nullptr, true));
  EXPECT_FALSE(Gestion->ExecuterMenu(u"A3", nullptr, true));
  EXPECT_TRUE(Gestion->ExecuterMenu(u"B", nullptr, true)) << "the upper level goes on";
  // B is already registered. Called directly, RecenserItemMenu lets the duplicate error out,
  // whereas RecenserMenu above kept it in.
  EXPECT_THROW(Gestion->RecenserItemMenu(b), EListError);
}

TEST_F(TraitementDiffere, DestructionRemovesItsService) {
  // The fixture's queue registers its service on creation, before any treatment is added.
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), 1);
  Gestion = nullptr;
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), 0);
}

}  // namespace
