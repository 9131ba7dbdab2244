// The update service asks the program to stop for an installation: refused during an in-place
// entry (asked or not), otherwise the user is asked when the client asks before a stop, and may
// cancel; the question, left unanswered, allows the stop after 5000 ms of the test clock.
#include <gtest/gtest.h>

#include "internet/majclient/ecrans/FrameConfigMaj.h"
#include "tests/internet_majclient_ecrans/EcransSvcMajEssai.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/controls/messages/KvMessagesNCheckBox.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/lists/grille/RoutinesSaisie.h"

namespace {

const String kQuestion =
    u"Le service de mise à jour demande l'arrêt de l'application pour installer une version plus récente. "
    u"Cliquez sur \"Annuler\" si vous souhaitez annuler cette installation.";

struct ConfirmationArret : essai::EcransSvcMajEssai {
  Ref<TClientBasNiveauSvcMajGraphique> Client;
  std::unique_ptr<THorlogeTest> Horloge;

  void TearDown() override {
    if (Horloge) Application->SetOnIdle(std::move(FIdleBoucle));
    Horloge.reset();
    Client = nullptr;
    essai::EcransSvcMajEssai::TearDown();
  }
  void Attacher(bool ADemanderAvantArret) {
    Stand.Demarrer();
    Client = CreerClientGraphique(ADemanderAvantArret);
    ASSERT_TRUE(Client->EstConnecte());
  }
  // From here on the timers made count on a test clock that each idle pass moves by 100 ms while a
  // box shows.
  void HorlogeDEssai() {
    Horloge = std::make_unique<THorlogeTest>();
    FIdleBoucle = Application->OnIdle();
    Application->SetOnIdle([this](bool& ADone) {
      if (FIdleBoucle) FIdleBoucle(ADone);
      if (BoiteAffichee() == nullptr) return;
      Horloge->Avancer(100);
      ADone = false;
    });
  }
  // The loop's own idle handler, run before the clock moves.
  TApplication::TIdleEvent FIdleBoucle;
};

TEST_F(ConfirmationArret, LaQuestionAnnuleeRefuseLArretEtLeProgrammeContinue) {
  Attacher(true);
  String texte;
  bool ok = false, annuler = false, oui = false;
  QuandBoite([&](TKvCustomBoiteDeDialogue& ABoite) {
    void* n = nullptr;
    if (ABoite.QueryInterface(INCheckBoxable::iid, &n) == S_OK) texte = static_cast<INCheckBoxable*>(n)->GetTexteMessage();
    ok = ABoite.Bouton(KvBOK) != nullptr;
    annuler = ABoite.Bouton(KvBCancel) != nullptr;
    oui = ABoite.Bouton(KvBYes) != nullptr;
    ABoite.Bouton(KvBCancel)->ExecuterClic();
  });
  bool relancer = false;
  String raison;
  EXPECT_FALSE(Stand.ArreterPourMaj(relancer, raison));
  EXPECT_EQ(raison, u"L'installation a été annulée par l'utilisateur.");
  EXPECT_EQ(texte, kQuestion);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(annuler);
  EXPECT_FALSE(oui);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(Client->EstConnecte());
}

TEST_F(ConfirmationArret, OKAutoriseLArretQuiTermineLApplication) {
  Attacher(true);
  std::string ecart = "not grabbed";
  QuandBoite([&](TKvCustomBoiteDeDialogue& ABoite) {
    ecart = ComparerAReference(ABoite.Capturer(), "majclient-confirmation-arret.png");
    ABoite.Bouton(KvBOK)->ExecuterClic();
  });
  bool relancer = false;
  String raison = u"x";
  ASSERT_TRUE(Stand.ArreterPourMaj(relancer, raison));
  EXPECT_TRUE(raison.empty());
  EXPECT_TRUE(relancer);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(ecart, "");
}

TEST_F(ConfirmationArret, SansReponseLArretEstAutoriseApres5000ms) {
  Attacher(true);
  HorlogeDEssai();
  bool affichee = false;
  QuandBoite([&](TKvCustomBoiteDeDialogue&) { affichee = true; });
  bool relancer = false;
  String raison = u"x";
  ASSERT_TRUE(Stand.ArreterPourMaj(relancer, raison));
  EXPECT_TRUE(affichee);
  EXPECT_TRUE(raison.empty());
  EXPECT_TRUE(Application->Terminated());
  EXPECT_GE(Horloge->Maintenant(), 5000);
  EXPECT_LT(Horloge->Maintenant(), 5400);
}

TEST_F(ConfirmationArret, SansDemandeAvantArretLArretEstAutoriseSansQuestion) {
  Attacher(false);
  bool affichee = false;
  QuandBoite([&](TKvCustomBoiteDeDialogue& ABoite) {
    affichee = true;
    ABoite.Bouton(KvBCancel)->ExecuterClic();
  });
  bool relancer = false;
  String raison;
  ASSERT_TRUE(Stand.ArreterPourMaj(relancer, raison));
  EXPECT_FALSE(affichee);
  EXPECT_TRUE(Application->Terminated());
}

// A real entry of the time of the settings frame runs when the service asks: refused, without a
// question, whether the client asks before a stop or not (a controller run as a service).
TEST_F(ConfirmationArret, UneSaisieEnCoursRefuseLArretSansQuestion) {
  for (const bool demander : {true, false}) {
    SCOPED_TRACE(demander ? "asking" : "as a service");
    Stand.Arreter();
    Client = nullptr;
    Attacher(demander);
    std::unique_ptr<TFrameConfigMaj> frame = CreerKvFrame<TFrameConfigMaj>();
    frame->Show();
    bool accorde = true, boite = false;
    String raison;
    TTimer pendantSaisie;
    pendantSaisie.SetInterval(50);
    pendantSaisie.SetOnTimer([&] {
      pendantSaisie.SetEnabled(false);
      EXPECT_TRUE(TSingletonGestionSaisies::EstEnSaisie());
      QuandBoite([&](TKvCustomBoiteDeDialogue& ABoite) {
        boite = true;
        ABoite.Bouton(KvBOK)->ExecuterClic();
      });
      bool relancer = false;
      accorde = Stand.ArreterPourMaj(relancer, raison);
      TSingletonGestionSaisies::SortirSiEnSaisie(true);
    });
    TDateTime heure = 0;
    TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
    std::u16string texte;
    EXPECT_FALSE(SaisirHeureDansControle(frame->edHeureMaj, u':', true, true, nullptr, touche, heure, texte));
    EXPECT_FALSE(accorde);
    EXPECT_EQ(raison, u"Une saisie est en cours.");
    EXPECT_FALSE(boite);
    EXPECT_FALSE(Application->Terminated());
    Minuteries.clear();
  }
}

}  // namespace
