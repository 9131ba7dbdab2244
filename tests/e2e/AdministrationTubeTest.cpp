// The administration pipe of the built controller, as the local administration tool reaches it:
// open from the start in its pipes folder, the session key asked under the fixed key, then the
// supervisor's password set through the supervisor-password service; the password is proved by
// a login over TCP. Without the key, and with a short password, the call is refused. The tool also
// sets the automatic error reports (kept in the settings file) and hears a stop for an update of a
// service run, which then ends with the update's code.
#include <gtest/gtest.h>

#include "application/boucle/BouclePrincipale.h"
#include "application/information/InformationApplication.h"
#include "application/servicent/ParametresServiceNT.h"
#include "comm/canal/InterlocuteurLocalServiceCommunication.h"
#include "comm/canal/PointDAttache.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "platform/pipes/Tubes.h"
#include "platform/vcl/Application.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/commun/Leve.h"
#include "tests/commun/PompeBoucle.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/ServiceMajAcote.h"
#include "userbase/ServiceASGestionUtilisateurs.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"
#include "web/administration/InterfacesAdministrationADistance.h"

using namespace e2e;
using namespace essai;

namespace {

// The remote ends the tool's end announces.
class TConnexionsOutil : public TAbonneInterlocuteurServiceCommunication {
 public:
  void SurConnexion(IInterlocuteur* AInterlocuteur) override { Connectes.emplace_back(AInterlocuteur); }
  std::vector<Ref<IInterlocuteur>> Connectes;
};

// What the tool hears of a stop for an update.
class TAvisArretMaj : public TObjetInterfacable, public INotifieurCSMiseAJour {
  DECLARE_CLASS(TAvisArretMaj, TObjetInterfacable)
  INTERFACES(TAvisArretMaj, TObjetInterfacable, INotifieurCSMiseAJour)

 public:
  TAvisArretMaj() : TObjetInterfacable(true) {}
  void SurArretPourMiseAJour() override { ++Arrets; }
  int Arrets = 0;
};

// Beside a stand-in update service (started by the tests that need it).
class AdministrationTube : public ServiceMajAcote {
 protected:
  void SetUp() override {
    ServiceMajAcote::SetUp();
    DeclarerOrdresLogin();
  }
  void TearDown() override {
    if (FOutil) FOutil->SetActif(false);
    FOutil = nullptr;
    ServiceMajAcote::TearDown();
  }

  // The controller's administration pipe: product, application, country and service identifier.
  static String NomTubeAdministration() {
    Ref<IInformationApplication> information = CreerInformationApplication();
    return Format(u"\\\\.\\pipe\\Kelvane\\%s\\%s\\%s\\%s",
                  {information->GetNomProduit(), information->GetNom(), information->GetLangue(),
                   CreerParametresServicesNT(information)->Identifiant()});
  }
  // The tool's end connected to the pipe and taken in by the controller; the controller's end as
  // the tool sees it.
  Ref<IInterlocuteur> ConnecterOutil() {
    FConnexions = Ref<TConnexionsOutil>(Creer<TConnexionsOutil>());
    FOutil = CreerInterlocuteurLocalServiceCommunication(
        0,
        Ref<IPointDAttacheCanauxCommunication>(Creer<TPointDAttacheClientTubeNomme>(
            NomTubeAdministration(), 0xC0000000u, 0, AccesTubesConfigure())),
        0x80);
    FOutil->GetAbonnes().AjouterAbonne(FConnexions.get());
    FOutil->SetActif(true);
    EXPECT_TRUE(Pomper([&] { return !FConnexions->Connectes.empty(); }));
    if (FConnexions->Connectes.empty()) return nullptr;
    Ref<IInterlocuteur> controleurVu = FConnexions->Connectes.front();
    // Each side asks the other for its services when the channel opens. The tool sees the
    // connection once the controller answered it; the controller counts the tool among those it
    // tells of a stop for an update only once it has the tool's answer, which a loaded machine may
    // still hold back (a stop asked meanwhile ends the controller with the tool's channel cut,
    // untold). The tool answered before it saw the connection, and the controller reads a
    // channel's messages in order: once a call made now is answered, it has the tool's answer too.
    Ref<IServiceCleSessionAdministration> cle =
        controleurVu->GetListeProxies().GetServiceParType<IServiceCleSessionAdministration>();
    EXPECT_TRUE(cle);
    if (!cle) return nullptr;
    EXPECT_FALSE(cle->GetCleSession().empty());
    return controleurVu;
  }
  // A login of SPR with that password over TCP.
  bool SPREntre(const String& AMotDePasse) {
    ClientBloquant client(static_cast<Word>(FPort));
    // The controller under the sanitizers on a loaded machine may take seconds to answer a frame:
    // only a failing login waits the minute out (a refused one is answered at once).
    client.DelaiMs = 60000;
    const auto ident = AnnoncerClient(client);
    if (!ident) return false;
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"SPR", AMotDePasse, u"", u"");
    return SeLoguer(client, *ident, etat, u"SPR");
  }

  Ref<IInterlocuteurLocalServiceCommunication> FOutil;
  Ref<TConnexionsOutil> FConnexions;
};

}  // namespace

TEST_F(AdministrationTube, LOutilDonneAuSuperviseurSonMotDePasseParLeTubeDAdministration) {
  PoserParametres(false);
  const pid_t controleur =
      Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", "Ancien mot de passe\n");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  // The pipe is a socket of the test's pipes folder, closed to other accounts.
  struct stat etat {};
  ASSERT_EQ(::stat(CheminTube(Utf8Encode(NomTubeAdministration())).c_str(), &etat), 0) << Lire(FRacine + "/erreurs");
  EXPECT_TRUE(S_ISSOCK(etat.st_mode));
  EXPECT_EQ(etat.st_mode & 0007, 0u);

  Ref<IInterlocuteur> controleurVu = ConnecterOutil();
  ASSERT_TRUE(controleurVu);
  Ref<IServiceASGestionUtilisateurs> motDePasse =
      controleurVu->GetListeProxies().GetServiceParType<IServiceASGestionUtilisateurs>();
  Ref<IServiceCleSessionAdministration> cle =
      controleurVu->GetListeProxies().GetServiceParType<IServiceCleSessionAdministration>();
  ASSERT_TRUE(motDePasse && cle);
  const String nouveau = TypeMotDePasseChiffre::DepuisTexte(u"Nouveau mot de passe").EnHexa();
  // Without the session key the call does not leave the tool.
  EXPECT_EQ(Leve([&] { motDePasse->AffecterMotDePasseSPR(nouveau); }), "Clé de chiffrement non définie.");
  FOutil->SetCle(TGUID::FromString(cle->GetCleSession()));
  EXPECT_EQ(Leve([&] { motDePasse->AffecterMotDePasseSPR(TypeMotDePasseChiffre::DepuisTexte(u"court").EnHexa()); }),
            "Le mot de passe doit comprendre au moins 8 caractères");
  EXPECT_TRUE(SPREntre(u"Ancien mot de passe"));

  EXPECT_EQ(Leve([&] { motDePasse->AffecterMotDePasseSPR(nouveau); }), "rien");
  EXPECT_TRUE(SPREntre(u"Nouveau mot de passe"));
  EXPECT_FALSE(SPREntre(u"Ancien mot de passe"));

  FOutil->SetActif(false);
  FOutil = nullptr;
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
  // The pipe went with the program.
  EXPECT_NE(::stat(CheminTube(Utf8Encode(NomTubeAdministration())).c_str(), &etat), 0);
}

// The tool turns the automatic error reports on through the pipe; the setting is kept in the
// settings file and read again by the next run.
TEST_F(AdministrationTube, LOutilActiveLesRapportsDErreurEtLeReglageResteAuFichierDeParametres) {
  PoserParametres(false);
  const fs::path fichier = DossierApplication(false) / "ControleurSV.xcfg";
  for (const bool actif : {false, true}) {
    const pid_t controleur = Lancer({}, FRacine + "/erreurs");
    ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
    Ref<IInterlocuteur> controleurVu = ConnecterOutil();
    ASSERT_TRUE(controleurVu) << Lire(FRacine + "/erreurs");
    Ref<IServiceAdministrationApplicatifServeur> administration =
        controleurVu->GetListeProxies().GetServiceParType<IServiceAdministrationApplicatifServeur>();
    Ref<IServiceCleSessionAdministration> cle =
        controleurVu->GetListeProxies().GetServiceParType<IServiceCleSessionAdministration>();
    ASSERT_TRUE(administration && cle);
    FOutil->SetCle(TGUID::FromString(cle->GetCleSession()));
    EXPECT_EQ(administration->GetConfigRapportErreur(), actif);
    if (!actif) {
      administration->SetConfigRapportErreur(true);
      EXPECT_TRUE(administration->GetConfigRapportErreur());
      EXPECT_NE(Lire(fichier).find("<PARAMETRESRAPPORTERREUR VERSION=\"1\"><ACTIVATIONAUTO>1</ACTIVATIONAUTO>"),
                std::string::npos)
          << Lire(fichier);
    } else {
      administration->SetConfigRapportErreur(false);
      EXPECT_FALSE(administration->GetConfigRapportErreur());
      EXPECT_EQ(Lire(fichier).find("ACTIVATIONAUTO"), std::string::npos) << Lire(fichier);
    }
    FOutil->SetActif(false);
    FOutil = nullptr;
    ASSERT_EQ(::kill(controleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
  }
}

// A service run that the update service stops for an installation tells the connected tools and
// ends with the update's stop code (1000, status 100).
TEST_F(AdministrationTube, UnArretPourMiseAJourEstRelayeAuxOutilsEtLeServiceSortAvecSonCode) {
  FStand.Demarrer();
  FStand.Service->DerniereVersion = TypeVersion{12, 0, 2};
  PoserParametres(true);
  const pid_t controleur = Lancer({"-svc"}, FRacine + "/erreurs");
  ASSERT_TRUE(Pomper([&] { return FStand.Service->Compte("ChercherDerniereVersionEx") == 1; }, 60000))
      << Lire(FRacine + "/erreurs");
  ASSERT_TRUE(Pomper([&] { return Repond(FPort, FAdresseEcoute.c_str()); }, 60000)) << Lire(FRacine + "/erreurs");
  ASSERT_TRUE(ConnecterOutil()) << Lire(FRacine + "/erreurs");
  Ref<TAvisArretMaj> avis(Creer<TAvisArretMaj>());
  FOutil->GetInterlocuteur()
      ->GetGestionnaireInvocateursMultiplesCS()
      .Invocateurs()
      .GetInvocateur<INotifieurCSMiseAJour>()
      ->AjouterAbonne(avis.get());

  bool relancer = false;
  String raison;
  ASSERT_TRUE(FStand.ArreterPourMaj(relancer, raison));
  EXPECT_TRUE(Pomper([&] { return avis->Arrets == 1; }, 30000)) << Lire(FRacine + "/erreurs");
  EXPECT_EQ(Attendre(controleur), 100) << Lire(FRacine + "/erreurs");
  EXPECT_EQ(avis->Arrets, 1);
}
