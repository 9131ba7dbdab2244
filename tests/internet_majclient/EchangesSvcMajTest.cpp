// The update client attached to the stand-in service: the requests it forwards and their answers,
// the service's errors, the options the service is told, the proxy changes passed on, the identity
// it gives and the stop for an update.
#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "application/lignecommande/LigneDeCommande.h"
#include "foundation/serialisation/EResultat.h"
#include "internet/http/SessionWinHttp.h"
#include "internet/majclient/ErreursSvcMaj.h"
#include "platform/pipes/Tubes.h"
#include "tests/commun/Leve.h"
#include "tests/internet_majclient/ClientSvcMajEssai.h"

namespace {

struct EchangesSvcMaj : essai::ClientSvcMajEssai {
  Ref<TClientBasNiveauSvcMaj> Client;

  void TearDown() override {
    Client = nullptr;
    DefinirArgumentsProcessus({});
    essai::ClientSvcMajEssai::TearDown();
  }
  // The stand-in up, then the client attached to it.
  void Attacher() {
    Stand.Demarrer();
    Client = CreerClient();
    ASSERT_TRUE(Client->EstConnecte());
  }
  void ArreterPourMaj(const std::vector<String>& AArguments, bool ARelancer);
  TypeParamClientSvcMajV1 Options(bool AAutomatique, Integer AHeure, bool ADemarrage) {
    TypeParamClientSvcMajV1 p = ParamClientSvcMajControleur();
    if (!AAutomatique) p.OptionsMaj.Exclure(osmMajAutomatique);
    p.HeureMaj = AHeure;
    p.MajDemarrage = ADemarrage;
    return p;
  }
};

// What hears the stop: whether the application had been asked to end by then.
class TAbonneArret : public TObjetInterfacable, public IAbonneClientBasNiveauSvcMaj {
  DECLARE_CLASS(TAbonneArret, TObjetInterfacable)
  INTERFACES(TAbonneArret, TObjetInterfacable, IAbonneClientBasNiveauSvcMaj)

 public:
  TAbonneArret() : TObjetInterfacable(true) {}
  void SurArretPourMaj() override { Entendus.push_back(TApplication::Instance()->Terminated()); }
  std::vector<bool> Entendus;
};

const std::string kProcessus = std::to_string(::getpid());

}  // namespace

TEST_F(EchangesSvcMaj, LesDemandesVontAuServiceEtRapportentSesReponses) {
  Attacher();
  Stand.Service->DerniereVersion = TypeVersion{12, 1, 4};
  Stand.Service->Journal = u"<ROOT><EVENTS/></ROOT>";
  Stand.Service->Disponible = true;
  EXPECT_EQ(Client->ChercherDerniereVersionEx(true), (TypeVersion{12, 1, 4}));
  EXPECT_TRUE(Client->VersionDisponible(TypeVersion{12, 1, 4}));
  EXPECT_EQ(Client->GetJournal({u"HIST", u"TRACE"}, 2), u"<ROOT><EVENTS/></ROOT>");
  EXPECT_TRUE(Client->DroitDEcrireDans(u"\\\\hote\\partage"));
  Client->TelechargerVersion(TypeVersion{12, 1, 4});
  Client->InstallerVersion(TypeVersion{12, 1, 4});
  EXPECT_EQ(Client->NombreAutresClientsDeMemeExecutable(), 0);
  EXPECT_FALSE(Client->InstallerVersionAEchoue(TypeVersion{12, 1, 4}, 60));
  Stand.Service->Accessible = false;
  EXPECT_FALSE(Client->ServiceTelechargementAccessible());
  // The process identifier goes with every call bound to the process.
  EXPECT_EQ(Stand.Service->Appels,
            (std::vector<std::string>{"ChercherDerniereVersionEx " + kProcessus + " force",
                                      "VersionDisponible " + kProcessus + " 12.1.4", "GetJournal HIST TRACE 2",
                                      "DroitDEcrireDans \\\\hote\\partage", "TelechargerVersion 12.1.4",
                                      "InstallerVersion 12.1.4", "NombreAutresClientsDeMemeExecutable",
                                      "InstallerVersionAEchoue", "ServiceTelechargementAccessible"}));
  // The facade is a source of the journal viewer: a page of the service's journal as a document,
  // asked with the categories and the page number given; a text that is not XML raises.
  Ref<TClientSvcMajGraphique> facade(Creer<TClientSvcMajGraphique>(Client, false, false, false));
  Ref<ISourceJournalEvenements> source(facade.get());
  const DomDocument document = source->GetPage({u"HIST"}, 3);
  ASSERT_TRUE(document);
  EXPECT_EQ(document.documentElement().nodeName(), u"ROOT");
  EXPECT_EQ(Stand.Service->Appels.back(), "GetJournal HIST 3");
  Stand.Service->Journal = u"<ROOT><EVENTS>";
  try {
    source->GetPage({}, 0);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(u"Journal du service de mise à jour illisible : ", 0), 0u) << Utf8Encode(e.Message());
  }
}

TEST_F(EchangesSvcMaj, LesErreursDuServiceArriventTellesQuellesAvecLeurMessage) {
  Attacher();
  Stand.Service->Lever = [] {
    throw EResultat(CreerResultat<TSvcMajErreurPlaceDisqueInsuffisante>(12, u"C:"));
  };
  std::string message;
  Integer place = -1;
  try {
    Client->TelechargerVersion(TypeVersion{12, 1});
  } catch (EResultat& e) {
    message = Utf8Encode(e.Message());
    // Recreated as the service's own error.
    if (auto* erreur = dynamic_cast<TSvcMajErreurPlaceDisqueInsuffisante*>(e.GetResultat().get()))
      place = erreur->PlaceLibreMo();
  }
  EXPECT_EQ(place, 12);
  EXPECT_EQ(message,
            "Le téléchargement a été annulé. La place disponible sur le lecteur C: est insuffisante (12 Mo restants).");
  // The client stays attached.
  EXPECT_TRUE(Client->EstConnecte());
  EXPECT_TRUE(Client->ServiceTelechargementAccessible());
}

TEST_F(EchangesSvcMaj, LeServiceApprendLesOptionsQuIlVoitQuandEllesChangent) {
  Attacher();
  const struct {
    bool Automatique;
    Integer Heure;
    bool Demarrage;
    const char* Appel;  // what the service is told, or nothing
  } cas[] = {
      {true, 0, false, ""},       // only the update at start: the service does not see it
      {true, 545, false, "7 545"},  // the hour
      {true, 545, true, ""},
      {false, 545, true, "0 0"},  // automatic update off: no options, hour 0
      {false, 600, true, ""},     // the hour while it is off
      {true, 600, true, "7 600"},
  };
  for (const auto& c : cas) {
    Stand.Service->Appels.clear();
    Client->SetParametres(Options(c.Automatique, c.Heure, c.Demarrage));
    const std::vector<std::string> attendu =
        *c.Appel ? std::vector<std::string>{"ChangerOptionsMaj " + kProcessus + " " + c.Appel} : std::vector<std::string>{};
    EXPECT_EQ(Stand.Service->Appels, attendu) << c.Heure << " " << c.Automatique << c.Demarrage;
  }
  // What the service reads of the client agrees.
  Client->SetParametres(Options(false, 720, true));
  const TypeInfoMajSvcMaj info = Stand.DernierClient()->GetInfoMaj();
  EXPECT_TRUE(info.OptionsMaj.Vide());
  EXPECT_EQ(info.HeureMaj, 0);
  // Detached, a change is only stored.
  Stand.Arreter();
  ASSERT_TRUE(Pomper([&] { return !Client->EstConnecte(); }));
  Client->SetParametres(Options(true, 60, true));
  EXPECT_EQ(Client->GetParametres().HeureMaj, 60);
}

TEST_F(EchangesSvcMaj, LeServiceLitLIdentiteDuClient) {
  Attacher();
  const TypeInfoMajSvcMaj info = Stand.DernierClient()->GetInfoMaj();
  EXPECT_EQ(info.IdProcessus, static_cast<Cardinal>(::getpid()));
  EXPECT_EQ(info.NomProduit, u"SLV");
  EXPECT_EQ(info.NomComposant, u"controleur");
  EXPECT_EQ(info.Version, VersionControleur());
  EXPECT_FALSE(info.NomExecutable.empty());
  EXPECT_FALSE(info.CheminDemarrage.empty());
  EXPECT_TRUE(info.NomServiceNT.empty());
  // The controller's defaults: automatic update at the fixed hour 0, the latest version.
  EXPECT_TRUE(info.OptionsMaj == ParamClientSvcMajControleur().OptionsMaj);
}

TEST_F(EchangesSvcMaj, UnChangementDeProxyEstTransmisAuServiceQuandLeClientEstConnecte) {
  Attacher();
  TSingletonSessionWinHttp::Reinitialiser(TSingletonSessionWinHttp::InfoProxyCourante());
  EXPECT_EQ(Stand.Service->Appels, std::vector<std::string>{"ValiderParametresWinhttp"});
  Stand.Arreter();
  ASSERT_TRUE(Pomper([&] { return !Client->EstConnecte(); }));
  Stand.Service->Appels.clear();
  TSingletonSessionWinHttp::Reinitialiser(TSingletonSessionWinHttp::InfoProxyCourante());
  EXPECT_TRUE(Stand.Service->Appels.empty());
  // A client gone hears nothing more.
  Client = nullptr;
  TSingletonSessionWinHttp::Reinitialiser(TSingletonSessionWinHttp::InfoProxyCourante());
}

TEST_F(EchangesSvcMaj, SansPretAServirLeClientNEstPasConnecteEtNAppellePasLeService) {
  Stand.Demarrer(false);
  Client = CreerClient();
  ASSERT_EQ(Stand.Clients->Connectes.size(), 1u);
  EXPECT_FALSE(Client->EstConnecte());
  EXPECT_EQ(LeveAvecClasse([&] { Client->ServiceTelechargementAccessible(); }),
            "EAbort: La connexion avec le service de mise à jour n'est pas établie.");
  EXPECT_TRUE(Stand.Service->Appels.empty());
  // Ready later: the client is connected from then on.
  Stand.Clients->Connectes.back()->GetListeProxies().GetServiceParType<INotifClientSvcMaj>()->PretAServir();
  EXPECT_TRUE(Client->EstConnecte());
}

// Each run ends the application: one run a test.
void EchangesSvcMaj::ArreterPourMaj(const std::vector<String>& AArguments, bool ARelancer) {
  DefinirArgumentsProcessus(AArguments);
  Attacher();
  EXPECT_EQ(Client->EstLancePourMaj(), !ARelancer);
  Ref<TAbonneArret> abonne(Creer<TAbonneArret>());
  Client->AjouterAbonne(abonne.get());
  bool relancer = !ARelancer;
  String raison = u"x";
  ASSERT_TRUE(Stand.ArreterPourMaj(relancer, raison));
  EXPECT_TRUE(raison.empty());
  EXPECT_EQ(relancer, ARelancer);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(Client->EstConnecte());
  // The subscribers hear it once the application has been asked to end.
  EXPECT_EQ(abonne->Entendus, std::vector<bool>{true});
}

TEST_F(EchangesSvcMaj, UnArretPourMiseAJourDemandeLaRelanceSansCommutateur) { ArreterPourMaj({u"ControleurSV"}, true); }

TEST_F(EchangesSvcMaj, UnArretPourMiseAJourSansRelanceAvecTestmaj) {
  ArreterPourMaj({u"ControleurSV", u"-testmaj"}, false);
}

TEST_F(EchangesSvcMaj, UnArretPourMiseAJourSansRelanceAvecMaj) { ArreterPourMaj({u"ControleurSV", u"/maj"}, false); }

TEST_F(EchangesSvcMaj, UnServiceDUnAutreCompteNEstPasAppele) {
  if (::geteuid() != 0) GTEST_SKIP() << "running a service under another uid needs root";
  // Another local account listens on the service's pipe: it never hears a byte of the client,
  // so it can neither question it nor stop the program.
  std::filesystem::permissions(Dossier, std::filesystem::perms::all);
  int signal[2];
  ASSERT_EQ(::pipe(signal), 0);
  const pid_t usurpateur = ::fork();
  if (usurpateur == 0) {
    ::close(signal[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
    TEcouteTube ecoute;
    if (ecoute.Ouvrir(CheminTube(Utf8Encode(NOM_TUBE_SERVICE_MISE_A_JOUR)), TModeTube::Messages, {}) != 0) ::_exit(91);
    ::close(signal[1]);  // listening
    pollfd p{ecoute.Descripteur(), POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1) ::_exit(92);
    int client = -1;
    if (ecoute.Accepter(client) != 0) ::_exit(93);
    // The client closes at once, before a byte.
    pollfd c{client, POLLIN, 0};
    char octet;
    ::_exit(::poll(&c, 1, 10000) == 1 && ::recv(client, &octet, 1, 0) == 0 ? 0 : 94);
  }
  ::close(signal[1]);
  char rien;
  ASSERT_EQ(::read(signal[0], &rien, 1), 0);
  ::close(signal[0]);
  Client = CreerClient();
  EXPECT_FALSE(Client->EstConnecte());
  EXPECT_FALSE(Client->Interlocuteur()->GetActif());
  int etat = 0;
  ::waitpid(usurpateur, &etat, 0);
  EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << etat;
}
