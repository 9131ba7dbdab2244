// The publication service through the console, over the publication facade of a real server
// module (TCP on the loopback) and its real settings file.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "application/miseenservice/GestionPublicationControleur.h"
#include "comm/moduleserveur/ModuleServeurControleurSV.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "comm/trame/CommunicationIp.h"
#include "comm/trame/InfosEchange.h"
#include "controleur/demarrage/ControleurClientsConnectesAvantDesactivation.h"
#include "platform/vcl/Application.h"
#include "tests/commun/ParametresConnexionEssai.h"
#include "tests/commun/PortLibre.h"
#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"
#include "tests/web_servicesadmin/ServicesAdminEssai.h"
#include "userbase/parametres/StockageParametresConnexionControleur.h"

using namespace essai;

namespace {

constexpr char16_t kPublication[] = u"ISWPublicationControleur";

// Debian's interpreter, where python3-suds lives.
const std::string kPython = "/usr/bin/python3";

// Runs a command with a time limit, its standard output and error as text; AStatut its exit status
// (-1 when it ran late).
std::string Executer(const std::string& ACommande, int& AStatut) {
  essai::TResultatProgramme r = essai::ExecuterCommande(ACommande, std::chrono::seconds(120), true);
  AStatut = r.Statut;
  // The member is moved out explicitly because returning a member of a local object would
  // otherwise copy it. AStatut has already been set from the same result, so r is finished with
  // here.
  return std::move(r.Sortie);
}

// A TCP client of the controller's port, connected while it lives. It sends a whole first frame (a
// heartbeat): a connection that has not sent one stays with the server's intake and is not in its
// table.
class TClientTcp {
 public:
  // The socket is opened in the initialiser and everything else happens in the body, so a failure
  // shows only through Connecte. Tests must assert Connecte before relying on the connection.
  explicit TClientTcp(Word APort) : FSocket(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(APort);
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    TBytes battement;
    TCommunicationIp::TTrameCourte trame;
    // The three steps are chained so that each runs only if the one before succeeded: build the
    // frame, connect, send. A send that takes only part of the frame counts as a failure, since
    // the server would still be waiting for the rest. MSG_NOSIGNAL turns a connection closed by
    // the peer into an error instead of a SIGPIPE that would end the test program.
    Connecte = trame.Faire(TypeInfosEchange{}, OrdreBattementCoeur, nullptr, 0, battement) &&
               ::connect(FSocket, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0 &&
               ::send(FSocket, battement.data(), battement.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(battement.size());
  }
  ~TClientTcp() { ::close(FSocket); }
  bool Connecte = false;

 private:
  int FSocket;
};

// Adds a real server module to the console fixture. The settings file feeds the storage, the
// storage and the module's server feed the publication facade, and the facade is published for the
// SOAP service to find. Calls thus go from the console through the facade to the server, while the
// tests check the other end: the server's state, the bytes of the file and the journal.
class PublicationControleur : public ServicesAdmin {
 protected:
  void SetUp() override {
    // The base fixture comes first: it creates the temporary folder that Poser and Chemin work in,
    // and the console that the calls go through.
    ServicesAdmin::SetUp();
    // TCP on a free loopback port (0, the system's pick, is refused), without UDP.
    Poser("Connexion.xcfg", ParametresConnexionLoopback(FPortTcp));
    Fichier = TPersistanceParametresApplicatif::Creer(Chemin("Connexion.xcfg"), nullptr);
    Stockage = Ref<IStockageParametresConnexionServeur>(Creer<TStockageParametresConnexionControleur>(Fichier));
    Publier(IStockageParametresConnexionServeur::iid, Stockage.get());
    // Must come before the module is built: the module publishes its own security parameters,
    // under the identifier that the base fixture's object holds until now.
    RetirerSecurite();
    Module = CreerPossede<TModuleServeurControleurSV>(nullptr, &EvenementsServeur, DossierDonnees());
    Publier(IServeur::iid, static_cast<IServeur*>(Module->Serveur()));
    Publication = Ref<IGestionPublicationControleur>(
        Creer<TGestionPublicationControleur>(Ref<IServeur>(Module->Serveur()), Stockage));
    Publier(IGestionPublicationControleur::iid, Publication.get());
    // The controller's own refusal while clients are connected, counting the TCP connections.
    Clients = Ref<IControleurClientsConnectesAvantDesactivation>(Creer<TControleurClientsConnectesAvantDesactivationSVControleur>(
        Module->Serveur(), [this] {
          // The braces set each slot to zero and only slot 0 is then filled, so the refusal sees
          // one kind of client. The table is counted again at each call, which is why the lambda
          // goes through Module and why Clients is released before Module in TearDown.
          TypeNombresClientsConnectes n{};
          n[0] = static_cast<Integer>(Module->Serveur()->TableClientsConnectes().Count());
          return n;
        }));
  }
  void TearDown() override {
    // The teardown goes from the users to what they use: the console, the client check, the
    // published entries, the facade, the module, then the storage and its file. The base TearDown
    // repeats the console reset and the withdrawal, which find a null pointer and an empty list.
    Console.reset();
    Clients = nullptr;
    RetirerPublications();
    Publication = nullptr;
    Module.reset();
    Stockage = nullptr;
    Fichier = nullptr;
    ServicesAdmin::TearDown();
  }

  bool Actif() { return Module->Serveur()->EstActif(); }
  Word PortTcp() { return Module->Serveur()->CommunicationTcp()->PortNum(); }
  std::string Sauve() { return Octets("Connexion.xcfg"); }

  // From the client thread: the number of connections the server has recorded, read on the main
  // thread.
  std::size_t ConnexionsEnregistrees() {
    // The promise is shared with the posted closure because the wait below can give up first. The
    // closure may then still run later, and it needs a live promise to write to.
    auto promesse = std::make_shared<std::promise<std::size_t>>();
    std::future<std::size_t> resultat = promesse->get_future();
    TApplication::PosterAppel([this, promesse] { promesse->set_value(Module->Serveur()->TableClientsConnectes().Count()); });
    // A wait that runs out gives 0, the same answer as a server with no connection, so the polling
    // loop that calls this simply tries again.
    return resultat.wait_for(std::chrono::seconds(10)) == std::future_status::ready ? resultat.get() : 0;
  }

  // Fields are filled by position: the UDP switch, the UDP port, the TCP port. Ports travel as
  // text, which lets a test send values such as "80a" or an empty one. The blank comes from the
  // console's type registry, so this is called while the console runs.
  soap::SoapValue Infos(bool AUdp, const char16_t* APortUdp, const char16_t* APortTcp) {
    soap::SoapValue v = Vide(u"TInfosPublication");
    v.Items[0] = Booleen(AUdp);
    v.Items[1] = Texte(APortUdp);
    v.Items[2] = Texte(APortTcp);
    return v;
  }
  soap::SoapValue Contexte(bool AForcer) {
    soap::SoapValue v = Vide(u"TContexteArretMiseEnService");
    v.Items[0] = Booleen(AForcer);
    return v;
  }

  Ref<IPersistanceParametresApplicatif> Fichier;
  Ref<IStockageParametresConnexionServeur> Stockage;
  // Declared before Module, which is given its address: members are destroyed in reverse order, so
  // it outlives the module even without TearDown.
  TGestionnaireInvocateursMultiples EvenementsServeur;
  TPossede<TModuleServeurControleurSV> Module;
  Ref<IGestionPublicationControleur> Publication;
  Ref<IControleurClientsConnectesAvantDesactivation> Clients;
  // Chosen once when the fixture is built, before SetUp writes it to the settings file, and
  // constant afterwards so that the tests can compare against it. FTexteport is initialised from
  // it and must stay declared after it.
  const int FPortTcp = PortLibre();
  const String FTexteport = IntToStr(FPortTcp);
};

}  // namespace

TEST_F(PublicationControleur, SettingsChangeOnlyWhileStoppedAndOnlyWhenTheyDiffer) {
  // The lambda runs on a second thread while the services run on this one. An ASSERT inside it
  // leaves only the lambda, so whatever follows AvecConsole still runs.
  AvecConsole([&](int APort) {
    const soap::SoapValue lu = Appeler(APort, kPublication, u"GetParametresPublication").Resultat;
    ASSERT_EQ(lu.Items.size(), 3u);
    EXPECT_FALSE(lu.Items[0].Boolean);
    EXPECT_EQ(lu.Items[2].Text, FTexteport);
    // The same values: nothing is saved (the file removed stays absent).
    std::filesystem::remove(FDossier / "Connexion.xcfg");
    // The UDP port just read is sent back unchanged with the same switch and TCP port, so the
    // three fields equal the current ones. With the file removed beforehand, any save would show
    // as a new file.
    EXPECT_FALSE(
        Appeler(APort, kPublication, u"SetParametresPublication", {Infos(false, lu.Items[1].Text.c_str(), FTexteport.c_str())}).Faute);
    EXPECT_FALSE(std::filesystem::exists(FDossier / "Connexion.xcfg"));
    // New values: applied and saved.
    EXPECT_FALSE(Appeler(APort, kPublication, u"SetParametresPublication", {Infos(true, u"49601", u"49602")}).Faute);
    EXPECT_NE(Sauve().find("<ActivationUDP>true</ActivationUDP>"), std::string::npos) << Sauve();
    EXPECT_NE(Sauve().find("<PortUDP>49601</PortUDP>"), std::string::npos);
    EXPECT_NE(Sauve().find("<PortTCP>49602</PortTCP>"), std::string::npos);
    const soap::SoapValue relu = Appeler(APort, kPublication, u"GetParametresPublication").Resultat;
    EXPECT_TRUE(relu.Items[0].Boolean);
    EXPECT_EQ(relu.Items[1].Text, u"49601");
    EXPECT_EQ(relu.Items[2].Text, u"49602");
    // The default ports come back, and are saved.
    EXPECT_FALSE(Appeler(APort, kPublication, u"InitialiserParametres").Faute);
    EXPECT_EQ(Appeler(APort, kPublication, u"GetParametresPublication").Resultat.Items[2].Text, u"49300");
    EXPECT_NE(Sauve().find("<PortTCP>49300</PortTCP>"), std::string::npos);
  });
}

// A port is a number from 1 to 65535: "0" would have the system pick one at each start.
TEST_F(PublicationControleur, APortOutsideOneTo65535IsAFaultAndNothingChanges) {
  AvecConsole([&](int APort) {
    // Each pair has a single bad port next to a valid one, so the fault can come only from that
    // one. 65536 is one past the top, "00" is zero in another spelling, "80a" starts like a
    // number, and the last two are empty and negative. Both the UDP and the TCP position are
    // tried.
    for (const auto& [udp, tcp] : std::initializer_list<std::pair<const char16_t*, const char16_t*>>{
             {u"49601", u"65536"}, {u"49601", u"00"}, {u"0", u"49602"}, {u"49601", u"80a"}, {u"49601", u""}, {u"-1", u"49602"}}) {
      const TAppelSoap r = Appeler(APort, kPublication, u"SetParametresPublication", {Infos(true, udp, tcp)});
      ASSERT_TRUE(r.Faute.has_value()) << Utf8Encode(udp) << " " << Utf8Encode(tcp);
      EXPECT_NE(r.Faute->Message().find(u"incorrect"), String::npos) << Utf8Encode(r.Faute->Message());
      EXPECT_NE(r.Faute->Message().find(u"de 1 à 65535"), String::npos) << Utf8Encode(r.Faute->Message());
    }
    // The refused calls all asked for UDP on. Finding it off and the port unchanged shows that no
    // part of a refused request was applied, not even its valid fields.
    const soap::SoapValue lu = Appeler(APort, kPublication, u"GetParametresPublication").Resultat;
    EXPECT_FALSE(lu.Items[0].Boolean);
    EXPECT_EQ(lu.Items[2].Text, FTexteport);
    // Both ends of the range are accepted, 1 for UDP and 65535 for TCP. These values are the ones
    // looked for in the journal below.
    EXPECT_FALSE(Appeler(APort, kPublication, u"SetParametresPublication", {Infos(false, u"1", u"65535")}).Faute);
    EXPECT_FALSE(Appeler(APort, kPublication, u"InitialiserParametres").Faute);
  });
  EXPECT_EQ(Sauve().find("<PortTCP>65536</PortTCP>"), std::string::npos);
  const String historique = Historique();
  // The searches are exact, accents included: this failure is journaled as "Echec", whereas a
  // failed start or stop is written "Échec". Status 2 marks a failure and status 0 a success.
  EXPECT_NE(historique.find(u"<STATUT>2</STATUT><MESSAGE>Echec de la modification des paramètres de publication" + AppelantEssai()),
            String::npos);
  EXPECT_NE(historique.find(u"<STATUT>0</STATUT><MESSAGE>Modification des paramètres de publication : UDP désactivé, port UDP 1, "
                            u"port TCP 65535" + AppelantEssai()),
            String::npos)
      << Utf8Encode(historique);
  EXPECT_NE(historique.find(u"<STATUT>0</STATUT><MESSAGE>Réinitialisation des paramètres de publication" + AppelantEssai()),
            String::npos);
}

TEST_F(PublicationControleur, StartStopAndTheRefusalsWhileActiveOrWithClientsConnected) {
  AvecConsole([&](int APort) {
    EXPECT_FALSE(Appeler(APort, kPublication, u"MettreEnService").Faute);
    // The port is read from the running server rather than from the settings, so the client below
    // connects to what is really listening.
    const Word port = PortTcp();
    ASSERT_NE(port, 0);
    // Active: the settings stay as they are.
    const std::string avant = Sauve();
    const TAppelSoap refus = Appeler(APort, kPublication, u"SetParametresPublication", {Infos(true, u"49601", u"49602")});
    ASSERT_TRUE(refus.Faute.has_value());
    EXPECT_EQ(refus.Faute->Code(), soap::SoapFaultCode::Server);
    EXPECT_EQ(refus.Faute->Message(), u"Modification impossible : le contrôleur est actif");
    // The requested values are valid and differ from the current ones, so an unchanged file comes
    // from the refusal and not from the rule that equal values are not saved.
    EXPECT_EQ(Sauve(), avant);
    EXPECT_FALSE(Appeler(APort, kPublication, u"GetParametresPublication").Resultat.Items[0].Boolean);

    // A client connected: the stop is refused unless forced.
    TClientTcp client(port);
    ASSERT_TRUE(client.Connecte);
    // Until the server has registered it, however loaded the machine (a minute at most).
    for (int i = 0; i < 6000 && ConnexionsEnregistrees() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Exactly one connection is needed: the refusal checked below is worded in the singular.
    ASSERT_EQ(ConnexionsEnregistrees(), 1u);
    const TAppelSoap occupe = Appeler(APort, kPublication, u"ArreterMiseEnService", {Contexte(false)});
    ASSERT_TRUE(occupe.Faute.has_value());
    // The fault carries the exception's class name, by which a caller can tell this refusal, which
    // forcing overcomes, from other failures. A stop refused for another reason comes back with an
    // empty class name.
    EXPECT_EQ(occupe.Faute->ClassName(), u"REDesactivationImpossibleClientsConnectes");
    EXPECT_NE(occupe.Faute->Message().find(u"Un Serveur SOLVARA est connecté."), String::npos)
        << Utf8Encode(occupe.Faute->Message());
    // Ports 1 and 2 are within the range, so this fault can come only from the server being
    // active. It shows that the refused stop did not half stop it.
    EXPECT_TRUE(Appeler(APort, kPublication, u"SetParametresPublication", {Infos(true, u"1", u"2")}).Faute.has_value())
        << "still active";
    EXPECT_FALSE(Appeler(APort, kPublication, u"ArreterMiseEnService", {Contexte(true)}).Faute);
  });
  EXPECT_FALSE(Actif());
  const String historique = Historique();
  EXPECT_NE(historique.find(u"<STATUT>0</STATUT><MESSAGE>Mise en service du contrôleur" + AppelantEssai() + u"</MESSAGE>"), String::npos)
      << Utf8Encode(historique);
  EXPECT_NE(historique.find(u"<STATUT>0</STATUT><MESSAGE>Arrêt de la mise en service" + AppelantEssai() + u"</MESSAGE>"), String::npos);
  // With its accent, this is the spelling of failed starts and stops. The unforced stop refused
  // because of the client therefore leaves no failure entry of that kind.
  EXPECT_EQ(historique.find(u"Échec"), String::npos);
}

TEST_F(PublicationControleur, AStartRefusedByTheServerIsJournaledAndReturnedAsAFault) {
  // Stands in for a component that vetoes the start: it subscribes to the activation query and
  // throws. The exception must come out of the server's start, be journaled by the facade's caller
  // and reach the client as a fault.
  struct Refus {
    void Sur(const TEvenementQueryActivation_Marque*, TypeContexteActivation&) {
      throw EErreurMiseEnServiceBaseNonChargee(u"Base", u"La base n'est pas chargée");
    }
  } refus;
  auto invocateur = Module->Serveur()->GestionnaireEvenements().GetInvocateur<TEvenementQueryActivation>();
  // The subscription holds the address of a local object, while the module lives until TearDown.
  // It must be withdrawn before the test body ends, with the same method and the same address.
  invocateur->AjouterAbonne(TEvenementQueryActivation::De<&Refus::Sur>(&refus));
  AvecConsole([&](int APort) {
    const TAppelSoap r = Appeler(APort, kPublication, u"MettreEnService");
    ASSERT_TRUE(r.Faute.has_value());
    EXPECT_EQ(r.Faute->Code(), soap::SoapFaultCode::Server);
    EXPECT_NE(r.Faute->Message().find(u"La base n'est pas chargée"), String::npos) << Utf8Encode(r.Faute->Message());
  });
  invocateur->RetirerAbonne(TEvenementQueryActivation::De<&Refus::Sur>(&refus));
  EXPECT_FALSE(Actif());
  EXPECT_NE(Historique().find(u"<STATUT>2</STATUT><MESSAGE>Échec lors de la mise en service du contrôleur" + AppelantEssai() + u"</MESSAGE>"),
            String::npos);
}

// A client that shares nothing with ours builds itself from the served WSDL alone and calls every
// service through the console's checks (SOAP 1.1 with its SOAPAction, its own host), both ways the
// console can speak: rpc/encoded, and document/literal when started so; the WSDL says which.
TEST_F(PublicationControleur, AnIndependentClientBuildsItselfFromTheServedWsdl) {
  int statut = -1;
  Executer(kPython + " -c 'import suds.client'", statut);
  // The probe above only imports the module, so its exit status tells whether the library is there
  // before any console is started.
  EXIGER(statut == 0, essai::kManqueSuds);
  const std::string script = SOLVARA_RACINE_SOURCES "/tests/web_servicesadmin/client_suds.py";
  // Both rounds use the same fixture, so the script's changes in the first round are still there
  // in the second. The same answers are expected of both.
  for (bool litteral : {false, true}) {
    SCOPED_TRACE(litteral ? "document/literal" : "rpc/encoded");
    std::string sortie, wsdl;
    AvecConsole(
        [&](int APort) {
          const std::string adresse =
              "http://127.0.0.1:" + std::to_string(APort) + "/sv/administration/controleur/AdminControleurSV.wsdl";
          wsdl = RequeteCurl(APort, "GET", "/sv/administration/controleur/AdminControleurSV.wsdl", {}).Corps;
          sortie = Executer(kPython + " " + script + " " + adresse, statut);
        },
        litteral);
    // The condition picks the opposite style: in document/literal the WSDL must not contain
    // "encoded" anywhere as a use, and in rpc/encoded it must not contain "literal". One operation
    // left in the other style is enough to fail.
    EXPECT_EQ(wsdl.find(litteral ? "use=\"encoded\"" : "use=\"literal\""), std::string::npos);
    EXPECT_NE(wsdl.find(litteral ? "<soap:binding style=\"document\"" : "<soap:binding style=\"rpc\""), std::string::npos);
    EXPECT_EQ(statut, 0) << sortie;
    EXPECT_NE(sortie.find("GetParametres: version 1.0;NiveauSecurite:3;"), std::string::npos) << sortie;
    EXPECT_NE(sortie.find("SetMotDePasseSPR: fault REMotDePasseNonValide"), std::string::npos) << sortie;
    EXPECT_NE(sortie.find("GetListeServeurDonnees: 0"), std::string::npos) << sortie;
    EXPECT_NE(sortie.find("GetParametresPublication: False 49300 " + std::to_string(FPortTcp)), std::string::npos) << sortie;
    EXPECT_NE(sortie.find("SetNumeroHeberge: ok"), std::string::npos) << sortie;
    // No update client is published in this fixture, so the expected answer is the service's own
    // fault. It shows that the independent client can read faults as well as results.
    EXPECT_NE(
        sortie.find("SetParametresMiseAJourAutomatique: fault SetParametresMiseAJourAutomatique GetClientSvcMaj = NIL"),
        std::string::npos)
        << sortie;
  }
}

TEST_F(PublicationControleur, TheServerLosesItsBlacklistAndItsDataServerWithTheProfileFile) {
  TClassBlackListageClientServeur& liste = *Module->Serveur()->BlackListe();
  liste.DeclarerEvenement(u"Gros", false, true, 1000, 0);
  liste.EnregistrerResultatEvenement(u"Gros", u"10.1.1.1", String(), true, u"essai");
  ASSERT_EQ(liste.NombreEntrees(), 1u);
  // Any value other than zero would do: the check at the end looks for the return to 0.
  Module->Serveur()->SetIdentServeurDonnees(7);
  // The imported file is a copy of the current one, so the identifier is reset by the replacement
  // itself and not by a difference in content.
  std::filesystem::copy_file(FDossier / "SrvLicSV.profils", FDossier / "Import" / "copie.profils");
  AvecConsole([&](int APort) {
    EXPECT_FALSE(Appeler(APort, u"ISWParametresSecurite", u"EffacerBlackList").Faute);
    EXPECT_FALSE(Appeler(APort, u"ISWGestionUtilisateurs", u"RemplacerFichierProfils",
                         {Texte(DossierDonnees() + u"Import/copie.profils")})
                     .Faute);
  });
  EXPECT_EQ(liste.NombreEntrees(), 0u);
  EXPECT_EQ(Module->Serveur()->GetIdentServeurDonnees(), 0u);
  EXPECT_NE(Historique().find(u"<STATUT>0</STATUT><MESSAGE>Déblocage des IP suspendues" + AppelantEssai() + u"</MESSAGE>"), String::npos);
}

TEST_F(PublicationControleur, AStopRefusedForAnotherReasonIsJournaledWithItsMessageAndReturnedAsAFault) {
  struct Refus {
    void Sur(const TEvenementQueryDesactivation_Marque*, TypeContexteDesactivation&) {
      throw EErreurArretMiseEnServiceClientEnModeExclusif(u"Exclusif", u"Un client travaille en mode exclusif");
    }
  } refus;
  auto invocateur = Module->Serveur()->GestionnaireEvenements().GetInvocateur<TEvenementQueryDesactivation>();
  // As for the start, the subscriber is a local object and has to be withdrawn before the test
  // returns. It is added before the start, but answers only the query made when stopping.
  invocateur->AjouterAbonne(TEvenementQueryDesactivation::De<&Refus::Sur>(&refus));
  AvecConsole([&](int APort) {
    EXPECT_FALSE(Appeler(APort, kPublication, u"MettreEnService").Faute);
    // The stop is forced, which rules out the refusal for connected clients: forcing does not
    // override a subscriber that throws.
    const TAppelSoap r = Appeler(APort, kPublication, u"ArreterMiseEnService", {Contexte(true)});
    ASSERT_TRUE(r.Faute.has_value());
    EXPECT_EQ(r.Faute->Code(), soap::SoapFaultCode::Server);
    EXPECT_EQ(r.Faute->ClassName(), u"");
    EXPECT_NE(r.Faute->Message().find(u"Un client travaille en mode exclusif"), String::npos) << Utf8Encode(r.Faute->Message());
  });
  invocateur->RetirerAbonne(TEvenementQueryDesactivation::De<&Refus::Sur>(&refus));
  // The veto left the server running; the module is released later by TearDown.
  EXPECT_TRUE(Actif());
  EXPECT_NE(Historique().find(u"<STATUT>2</STATUT><MESSAGE>Échec lors de l'arrêt de la mise en service" + AppelantEssai() + u"</MESSAGE>"),
            String::npos);
  // The two journals share the work: the "HIST" entry says who asked and that the stop failed,
  // while the "TRACE" entry keeps the exception's own message.
  const String traces = Journal->GetPageXml({u"TRACE"}, 0);
  EXPECT_NE(traces.find(u"<STATUT>2</STATUT><MESSAGE>Un client travaille en mode exclusif"), String::npos)
      << Utf8Encode(traces);
}
