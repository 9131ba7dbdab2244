// Putting the controller in service: the publication facade over a real server module and a real
// settings file (TCP on the loopback), and the guard that refuses the server in a user run while
// the service's unit file is installed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "application/information/InformationApplication.h"
#include "application/miseenservice/ControleurServiceNTServeurTCP.h"
#include "application/miseenservice/GestionPublicationControleur.h"
#include "application/servicent/ParametresServiceNT.h"
#include "application/servicent/ServiceNTKelvane.h"
#include "comm/moduleserveur/ModuleServeurControleurSV.h"
#include "platform/service/Service.h"
#include "tests/commun/LimiteTailleFichiers.h"
#include "tests/commun/ParametresConnexionEssai.h"
#include "tests/commun/PortLibre.h"
#include "tests/foundation/parametres/DossierParametres.h"
#include "userbase/parametres/StockageParametresConnexionControleur.h"

namespace {

// True when something accepts a TCP connection on the loopback port.
bool Ecoute(Word APort) {
  // The test connects as a client would, without asking the server for its state. It shows that
  // someone is listening on the port, not who, which is why the tests take the port from the
  // server itself.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(APort);
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
  ::close(s);
  return ok;
}

// Assembles the real chain: settings file, connection settings storage, server module, publication
// facade. Each test gets its own folder and its own port, and starts with the server inactive.
class MiseEnService : public DossierParametres {
 protected:
  // Each object is built on the one before. The storage is also registered in the dictionary
  // before the module is created, and the facade comes last because it takes both the module's
  // server and the storage.
  void SetUp() override {
    DossierParametres::SetUp();
    // TCP on a free loopback port (0, the system's pick, is refused), without UDP.
    Poser("ControleurSV.xcfg", ParametresConnexionLoopback(PortLibre()));
    Fichier = TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr);
    Stockage = Ref<IStockageParametresConnexionServeur>(Creer<TStockageParametresConnexionControleur>(Fichier));
    TSingletonDictionnaireExtensions::AjouterExtension(IStockageParametresConnexionServeur::iid, Stockage.get());
    Module = CreerPossede<TModuleServeurControleurSV>(nullptr, &Evenements, Utf8Decode(FDossier.string() + "/"));
    Publication = Ref<IGestionPublicationControleur>(
        Creer<TGestionPublicationControleur>(Ref<IServeur>(Module->Serveur()), Stockage));
  }
  // Undoes SetUp in reverse. The facade holds a reference to the module's server, so it goes
  // first; the storage leaves the dictionary before its last reference here is dropped.
  void TearDown() override {
    Publication = nullptr;
    Module.reset();
    TSingletonDictionnaireExtensions::SupprimerExtension(IStockageParametresConnexionServeur::iid);
    Stockage = nullptr;
    Fichier = nullptr;
    DossierParametres::TearDown();
  }
  // The file on disk.
  std::string Sauve() { return Octets("ControleurSV.xcfg"); }
  // The port of the server's TCP communication object, and not the text kept in the settings.
  Word PortEcoute() { return Module->Serveur()->CommunicationTcp()->PortNum(); }

  Ref<IPersistanceParametresApplicatif> Fichier;
  Ref<IStockageParametresConnexionServeur> Stockage;
  // Declared before the module, which receives its address, and so destroyed after it.
  TGestionnaireInvocateursMultiples Evenements;
  TPossede<TModuleServeurControleurSV> Module;
  Ref<IGestionPublicationControleur> Publication;
};

// Changes one setting at a time and checks it twice, through the facade and in the file on disk,
// which must be up to date as soon as the call returns.
TEST_F(MiseEnService, ChaqueReglageEstAppliqueAuServeurPuisEnregistre) {
  const struct {
    const char* Nom;
    std::function<void(IGestionPublicationControleur&)> Changer;
    std::function<bool(IGestionPublicationControleur&)> Lu;
    const char* Attendu;
  } cas[] = {
      {"port TCP", [](auto& p) { p.SetPortTcp(u"49555"); }, [](auto& p) { return p.GetPortTcp() == u"49555"; },
       "<PortTCP>49555</PortTCP>"},
      {"port UDP", [](auto& p) { p.SetPortUdp(u"49556"); }, [](auto& p) { return p.GetPortUdp() == u"49556"; },
       "<PortUDP>49556</PortUDP>"},
      {"UDP actif", [](auto& p) { p.SetActiverUdp(true); }, [](auto& p) { return p.GetActiverUdp(); },
       "<ActivationUDP>true</ActivationUDP>"},
      {"UDP inactif", [](auto& p) { p.SetActiverUdp(false); }, [](auto& p) { return !p.GetActiverUdp(); },
       "<ActivationUDP>false</ActivationUDP>"},
      // The remembered ports come back, both of them.
      {"ports par défaut", [](auto& p) { p.InitialiserParametres(); },
       [](auto& p) { return p.GetPortTcp() == u"49300" && p.GetPortUdp() == u"49300"; },
       "<PortUDP>49300</PortUDP><PortTCP>49300</PortTCP>"},
  };
  // The rows share one facade and build on each other: UDP is switched off after having been
  // switched on, and the default ports are restored after both had been changed to 49555 and
  // 49556.
  for (const auto& c : cas) {
    c.Changer(*Publication);
    EXPECT_TRUE(c.Lu(*Publication)) << c.Nom;
    EXPECT_NE(Sauve().find(c.Attendu), std::string::npos) << c.Nom << "\n" << Sauve();
  }
}

// The file is deleted between two identical settings. If the facade skipped the save because the
// value had not changed, the file would not come back.
TEST_F(MiseEnService, UnReglageInchangeEstEnregistreQuandMeme) {
  Publication->SetPortTcp(u"49555");
  std::filesystem::remove(FDossier / "ControleurSV.xcfg");
  Publication->SetPortTcp(Publication->GetPortTcp());
  EXPECT_NE(Sauve().find("<PortTCP>49555</PortTCP>"), std::string::npos);
}

// The three values of one call reach the file in one save, or none of them does: a save that fails
// (the file may not grow: a full disk) raises, and the server and the file keep the values before.
TEST_F(MiseEnService, LesTroisReglagesDUnAppelSontEnregistresEnsembleOuPasDuTout) {
  // Sets a known starting point different from the values tried later, so that a partial change of
  // any of the three would show.
  Publication->SetParametres(false, u"49556", u"49555");
  const std::string avant = Sauve();
  EXPECT_NE(avant.find("<PortUDP>49556</PortUDP><PortTCP>49555</PortTCP>"), std::string::npos) << avant;
  // The three entry points that save: all the settings at once, a single one, and the return to
  // the defaults. They must behave alike when the disk refuses.
  for (const auto& changer : std::vector<std::function<void()>>{
           [&] { Publication->SetParametres(true, u"49566", u"49565"); }, [&] { Publication->SetPortTcp(u"49575"); },
           [&] { Publication->InitialiserParametres(); }}) {
    {
      // The limit lasts only for this inner block; it is lifted before the checks and before the
      // last save. If it could not be set, the test stops, because the expected exception would
      // then mean nothing.
      const essai::TLimiteTailleFichiers disquePlein(16);
      ASSERT_TRUE(disquePlein.Active());
      EXPECT_THROW(changer(), EWriteError);
    }
    EXPECT_EQ(Sauve(), avant);
    // The values are read back through the facade as well: after the failure, what it reports must
    // agree with the file, and the caller must not see settings that were never saved.
    EXPECT_FALSE(Publication->GetActiverUdp());
    EXPECT_EQ(Publication->GetPortUdp(), u"49556");
    EXPECT_EQ(Publication->GetPortTcp(), u"49555");
  }
  // The values refused in the first failure are accepted now, which shows that a failed save does
  // not block the following ones.
  Publication->SetParametres(true, u"49566", u"49565");
  EXPECT_NE(Sauve().find("<ActivationUDP>true</ActivationUDP><PortUDP>49566</PortUDP><PortTCP>49565</PortTCP>"),
            std::string::npos)
      << Sauve();
}

// Judges the start and the stop from outside, by connecting. The port is remembered before the
// stop so that the same one can be tried again afterwards.
TEST_F(MiseEnService, MiseEnServiceEtArretOuvrentEtFermentLePortTcp) {
  TypeContexteActivation activation;
  EXPECT_TRUE(Publication->MettreEnService(activation));
  ASSERT_TRUE(Module->Serveur()->TcpActif());
  const Word port = PortEcoute();
  ASSERT_NE(port, 0);
  EXPECT_TRUE(Ecoute(port));
  TypeContexteDesactivation desactivation;
  desactivation.VerifierClients = false;
  EXPECT_TRUE(Publication->ArreterMiseEnService(desactivation));
  EXPECT_FALSE(Module->Serveur()->EstActif());
  EXPECT_FALSE(Ecoute(port));
}

// Start-up's activation against an administrator's stop acknowledged before it, or inside it (the
// loop turns in a subscriber's wait) while the ports are still closed or once they are open: the
// stop stands, until the administrator puts the controller back in service himself.
TEST_F(MiseEnService, UnArretAcquitteTientFaceALaMiseEnServiceDuDemarrage) {
  // The moment of the stop relative to the start-up activation. Jamais and Avant need no
  // subscriber; PortsFermes and PortsOuverts make the subscriber below act from inside the
  // activation.
  enum TMoment { Jamais, Avant, PortsFermes, PortsOuverts, AvantPuisRemisEnService };
  const struct {
    const char* Nom;
    TMoment Arret;
    bool Actif;
  } cas[] = {{"sans arrêt", Jamais, true},
             {"arrêt avant", Avant, false},
             {"arrêt pendant, ports encore fermés", PortsFermes, false},
             {"arrêt pendant, ports ouverts", PortsOuverts, false},
             {"arrêt puis remise en service", AvantPuisRemisEnService, true}};
  // A subscriber that stops the controller through the facade once, at the moment asked.
  struct TArretPendant {
    IGestionPublicationControleur* Publication = nullptr;
    TMoment Moment = Jamais;
    // Holds the answer to the stop and also prevents a second one: once a stop is acknowledged,
    // later events no longer trigger anything.
    bool Acquitte = false;
    void Arreter(TMoment AMoment) {
      if (AMoment != Moment || Acquitte) return;
      TypeContexteDesactivation desactivation = TypeContexteDesactivation::Creer({}, MDA_ArretFonctionServeur, false);
      Acquitte = Publication->ArreterMiseEnService(desactivation);
    }
    // The query is sent before the ports open, so stopping here interrupts an activation that has
    // not yet taken effect.
    void SurQuery(const TEvenementQueryActivation_Marque*, TypeContexteActivation&) { Arreter(PortsFermes); }
    void SurChangement(const TEvenementChangementActivation_Marque*, TypeEtapeChangementActivation AEtape, bool,
                       bool AActif) {
      // Only the step after an activation counts. The stop itself also causes changes, but with
      // AActif false, and these must not start another one.
      if (AEtape == ECA_Post && AActif) Arreter(PortsOuverts);
    }
  };
  TGestionnaireInvocateursMultiples& evenements = Module->Serveur()->GestionnaireEvenements();
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Each case is a start-up of its own: a new facade over the inactive server.
    Publication = Ref<IGestionPublicationControleur>(
        Creer<TGestionPublicationControleur>(Ref<IServeur>(Module->Serveur()), Stockage));
    TArretPendant arret{Publication.get(), c.Arret};
    evenements.GetInvocateur<TEvenementQueryActivation>()->AjouterAbonne(
        TEvenementQueryActivation::De<&TArretPendant::SurQuery>(&arret));
    evenements.GetInvocateur<TEvenementChangementActivation>()->AjouterAbonne(
        TEvenementChangementActivation::De<&TArretPendant::SurChangement>(&arret));
    // Here the stop precedes the start-up call, on a server that is still inactive. It must be
    // acknowledged all the same, and remembered.
    if (c.Arret == Avant || c.Arret == AvantPuisRemisEnService) {
      TypeContexteDesactivation desactivation = TypeContexteDesactivation::Creer({}, MDA_ArretFonctionServeur, true);
      EXPECT_TRUE(Publication->ArreterMiseEnService(desactivation));
    }
    if (c.Arret == AvantPuisRemisEnService) {
      TypeContexteActivation activation;
      EXPECT_TRUE(Publication->MettreEnService(activation));
    }
    TypeContexteActivation demarrage;
    // The return value tells the caller whether the controller is in service. A stop, whether
    // earlier or in the middle, gives false and not an exception, and the server's own state must
    // agree.
    EXPECT_EQ(Publication->MettreEnServiceAuDemarrage(demarrage), c.Actif);
    EXPECT_EQ(Module->Serveur()->EstActif(), c.Actif);
    if (c.Arret == PortsFermes || c.Arret == PortsOuverts) { EXPECT_TRUE(arret.Acquitte); }
    const Word port = PortEcoute();
    if (c.Actif) { EXPECT_TRUE(port != 0 && Ecoute(port)); }
    // Both subscriptions point to a local object of this iteration, so they are withdrawn before
    // it disappears.
    evenements.GetInvocateur<TEvenementChangementActivation>()->RetirerAbonne(
        TEvenementChangementActivation::De<&TArretPendant::SurChangement>(&arret));
    evenements.GetInvocateur<TEvenementQueryActivation>()->RetirerAbonne(
        TEvenementQueryActivation::De<&TArretPendant::SurQuery>(&arret));
    TypeContexteDesactivation fin = TypeContexteDesactivation::Creer({}, MDA_ArretFonctionServeur, false);
    // Addresses the server directly, without the facade, to bring every case back to an inactive
    // server. The following ASSERT stops the test if that fails, since the next case relies on it.
    Module->Serveur()->Desactiver(fin, true);
    ASSERT_FALSE(Module->Serveur()->EstActif());
  }
}

// A guard refuses by raising from the query event. The exception must reach the caller with its
// exact type, because the type tells why the activation was refused, and the server must stay
// closed.
TEST_F(MiseEnService, UneActivationRefuseeParUnGardeArriveTelleQuelleAuDemandeur) {
  struct Refus {
    void Sur(const TEvenementQueryActivation_Marque*, TypeContexteActivation&) {
      throw EErreurMiseEnServiceBaseNonChargee(u"titre", u"refusée");
    }
  } refus;
  auto invocateur = Module->Serveur()->GestionnaireEvenements().GetInvocateur<TEvenementQueryActivation>();
  invocateur->AjouterAbonne(TEvenementQueryActivation::De<&Refus::Sur>(&refus));
  TypeContexteActivation activation;
  EXPECT_THROW(Publication->MettreEnService(activation), EErreurMiseEnServiceBaseNonChargee);
  EXPECT_FALSE(Module->Serveur()->EstActif());
  invocateur->RetirerAbonne(TEvenementQueryActivation::De<&Refus::Sur>(&refus));
}

// The facade refuses to be built without its collaborators, so its methods need not deal with
// their absence.
TEST(GestionPublicationControleur, SansServeurNiParametresLaFacadeEstRefusee) {
  EXPECT_THROW(Creer<TGestionPublicationControleur>(nullptr, nullptr), EArgumentException);
}

// Covers the four combinations of "run as a service" and "service installed". Only one is refused:
// a user run while the service is installed, where the service is the one that should be started.
TEST_F(MiseEnService, LeGardeNeRefuseQuUnLancementHorsServiceAvecLeServiceInstalle) {
  const struct {
    bool Lance, Installe, Refuse;
  } cas[] = {{false, true, true}, {false, false, false}, {true, true, false}, {true, false, false}};
  for (const auto& c : cas) {
    // The two states are supplied as functions, so no real service is needed. The guard subscribes
    // to the server's events and lives for one iteration only; otherwise the guards of earlier
    // rows would also answer in the later ones.
    Ref<IControleurServiceNT> garde(Creer<TControleurServiceNTServeurTCP>(
        Module->Serveur()->GestionnaireEvenements(),
        TControleurServiceNTServeurTCP::TEtatService{[&] { return c.Lance; }, [&] { return c.Installe; }}));
    TypeContexteActivation activation;
    if (c.Refuse) {
      try {
        Publication->MettreEnService(activation);
        ADD_FAILURE() << "activation accepted";
      } catch (const EErreurMiseEnServiceServiceNTPresent& e) {
        EXPECT_EQ(e.Message(), u"Un service NT est déclaré pour ce Serveur. Démarrer le Service NT !");
        // The refusal is marked as not recoverable, and its text tells the user to start the
        // service instead.
        EXPECT_FALSE(e.Recuperable());
      }
      EXPECT_FALSE(Module->Serveur()->EstActif());
    } else {
      EXPECT_TRUE(Publication->MettreEnService(activation)) << c.Lance << c.Installe;
      TypeContexteDesactivation desactivation;
      desactivation.VerifierClients = false;
      Publication->ArreterMiseEnService(desactivation);
    }
  }
  // Freed, the guard no longer refuses anything.
  TypeContexteActivation activation;
  EXPECT_TRUE(Publication->MettreEnService(activation));
}

// The same guard as in the previous test, but with its real sources of information: the start mode
// of the process and the unit files, here redirected to a folder of the test.
TEST_F(MiseEnService, LeGardeLitLeFichierDUniteDuServiceDuControleur) {
  const std::filesystem::path unites = FDossier / "unites";
  std::filesystem::create_directory(unites);
  ServiceDefinirDossierUnites(unites.string());
  Ref<IParametresServicesNT> parametres = CreerParametresServicesNT(CreerInformationApplication());
  // A user run: no "svc" on the command line.
  TSingletonServiceNTKelvane::Demarrer(parametres, 0);
  Ref<IControleurServiceNT> garde(Creer<TControleurServiceNTServeurTCP>(Module->Serveur()->GestionnaireEvenements()));
  TypeContexteActivation activation;
  // The service is installed and later removed while the guard already exists. The refusal, then
  // the acceptance, show that the state is looked up at each activation and not once when the
  // guard is created.
  ASSERT_EQ(CreateServiceW(u"CTRLSV120Service", u"Ctrl SV 120", u"", u"/bin/true", u"SOLVARA", {}), DWORD(ERROR_SUCCESS));
  EXPECT_THROW(Publication->MettreEnService(activation), EErreurMiseEnServiceServiceNTPresent);
  ASSERT_EQ(DeleteService(u"CTRLSV120Service"), DWORD(ERROR_SUCCESS));
  EXPECT_TRUE(Publication->MettreEnService(activation));
  // The guard is released before the service singleton is finalised, in the reverse order of their
  // creation.
  garde = nullptr;
  TSingletonServiceNTKelvane::Finaliser();
  ServiceDefinirDossierUnites(std::string());
}

}  // namespace
