#include <gtest/gtest.h>

#include <stdexcept>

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
  Objet()->ExecuterPassage();
  EXPECT_EQ(cible.Appels, 1);
  EXPECT_EQ(TCompte::Vivants, 1);
  Objet()->ExecuterPassage();
  EXPECT_EQ(cible.Dernier, &nonPossede);
  EXPECT_EQ(TCompte::Vivants, 1) << "a sender not owned is left alone";
  // One dropped before it ran is freed as well.
  Gestion->AjouterNotifyEvent(new TCompte, true, TNotifyEvent::De<&TCible::Clic>(&cible));
  Gestion = nullptr;
  EXPECT_EQ(TCompte::Vivants, 1);
}

TEST_F(TraitementDiffere, ExecuterMenuRunsEnabledItemsWithAHandlerOnly) {
  TCible cible;
  TMenu menu(u"Principal");
  TMenuItem* fichier = menu.Add(std::make_unique<TMenuItem>(u"Fichier"));
  TMenuItem* ouvrir = fichier->Add(std::make_unique<TMenuItem>(u"Ouvrir"));
  TMenuItem* fermer = fichier->Add(std::make_unique<TMenuItem>(u"Fermer"));
  menu.Add(std::make_unique<TMenuItem>(u"Aide"));
  ouvrir->SetOnClick(TNotifyEvent::De<&TCible::Clic>(&cible));
  fermer->SetOnClick(TNotifyEvent::De<&TCible::Clic>(&cible));
  fermer->SetEnabled(false);
  Gestion->RecenserMenu(&menu);

  EXPECT_FALSE(Gestion->ExecuterMenu(u"Inconnu", nullptr, true));
  EXPECT_FALSE(Gestion->ExecuterMenu(u"Fermer", nullptr, false)) << "disabled";
  EXPECT_FALSE(Gestion->ExecuterMenu(u"Aide", nullptr, false)) << "no click handler";
  EXPECT_FALSE(Gestion->ExecuterMenu(u"ouvrir", nullptr, true)) << "names are case-sensitive";
  EXPECT_FALSE(Gestion->TraitementsEnAttente());

  EXPECT_TRUE(Gestion->ExecuterMenu(u"Ouvrir", nullptr, true));
  EXPECT_EQ(cible.Appels, 1);
  EXPECT_EQ(cible.Dernier, ouvrir) << "a missing sender becomes the item";
  TCompte sender;
  EXPECT_TRUE(Gestion->ExecuterMenu(u"Ouvrir", &sender, false));
  EXPECT_EQ(cible.Appels, 1);
  Objet()->ExecuterPassage();
  EXPECT_EQ(cible.Appels, 2);
  EXPECT_EQ(cible.Dernier, &sender);
  cible.Lever = true;
  EXPECT_FALSE(Gestion->ExecuterMenu(u"Ouvrir", nullptr, true));
}

TEST_F(TraitementDiffere, DuplicateNameStopsThatLevelAndKeepsWhatWasRegistered) {
  TCible cible;
  TMenu menu;
  TMenuItem* a = menu.Add(std::make_unique<TMenuItem>(u"A"));
  a->Add(std::make_unique<TMenuItem>(u"A1"));
  a->Add(std::make_unique<TMenuItem>(u"A"));  // duplicate: A's level stops here
  a->Add(std::make_unique<TMenuItem>(u"A3"));
  menu.Add(std::make_unique<TMenuItem>(u"B"));
  a->Items(0)->SetOnClick(TNotifyEvent::De<&TCible::Clic>(&cible));
  a->Items(2)->SetOnClick(TNotifyEvent::De<&TCible::Clic>(&cible));
  menu.Items(1)->SetOnClick(TNotifyEvent::De<&TCible::Clic>(&cible));
  Gestion->RecenserMenu(&menu);
  EXPECT_TRUE(Gestion->ExecuterMenu(u"A1", nullptr, true));
  EXPECT_FALSE(Gestion->ExecuterMenu(u"A3", nullptr, true));
  EXPECT_TRUE(Gestion->ExecuterMenu(u"B", nullptr, true)) << "the upper level goes on";
  EXPECT_THROW(Gestion->RecenserItemMenu(menu.Items(1)), EListError);
}

TEST_F(TraitementDiffere, DestructionRemovesItsService) {
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), 1);
  Gestion = nullptr;
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), 0);
}

}  // namespace
