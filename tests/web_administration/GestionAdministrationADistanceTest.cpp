#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "AdministrationEssai.h"
#include "application/boucle/BouclePrincipale.h"
#include "application/servicent/ServiceNTKelvane.h"
#include "comm/proxies/ServiceGestionProxies.h"
#include "foundation/support/Exception.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "platform/service/Service.h"
#include "platform/vcl/Application.h"
#include "platform/winhttp/SessionCurl.h"
#include "tests/commun/Leve.h"
#include "tests/commun/PompeBoucle.h"
#include "userbase/ServiceASGestionUtilisateurs.h"
#include "web/administration/GestionAdministrationADistance.h"
#include "web/journaux/AdminServeurJournalEvenement.h"

namespace {

using namespace essai;

// The journal of the manager: every line written.
class TJournauxEssai : public TObjetInterfacable, public IJournauxEvenements {
  DECLARE_CLASS(TJournauxEssai, TObjetInterfacable)
  INTERFACES(TJournauxEssai, TObjetInterfacable, IJournauxEvenements)

 public:
  TJournauxEssai() : TObjetInterfacable(true) {}
  void CreerJournaux() override {}
  // Joins category, information and detail with bars and drops the second argument and the level.
  // A failed start thus reads "Application|Echec lancement administration à distance|" followed by
  // the exception's text, which the tests match by prefix.
  void Ecrire(const String& ACategorie, const String&, const String& AInfos, const String& ADetail, Cardinal) override {
    Lignes.push_back(Utf8Encode(ACategorie + u"|" + AInfos + u"|" + ADetail));
  }
  void DeclarerCategorie(const String&, const String&, const String&, Integer, bool, Cardinal, Cardinal) override {}
  void SetNiveauActivation(const String&, Cardinal) override {}
  void SetJournalActif(TypeGenreJournalEvenement, bool) override {}
  // Null here, like the stream below, with an empty file name: the double supports writing only.
  // Code that reads a journal back needs a fuller one.
  Ref<IJournalEvenements> GetJournal(TypeGenreJournalEvenement) override { return nullptr; }
  String GetNomFichier(TypeGenreJournalEvenement) override { return String(); }
  TStream* GetFlux(TypeGenreJournalEvenement) override { return nullptr; }
  void Afficher(TypeGenreJournalEvenement) override {}
  std::vector<std::string> Lignes;
};

// The update-service client as the manager sees it.
class TClientSvcMajEssai : public TObjetInterfacable, public IClientBasNiveauSvcMaj {
  DECLARE_CLASS(TClientSvcMajEssai, TObjetInterfacable)
  INTERFACES(TClientSvcMajEssai, TObjetInterfacable, IClientBasNiveauSvcMaj)

 public:
  TClientSvcMajEssai() : TObjetInterfacable(true) {}
  // No check for duplicates, so a manager subscribing twice would show as two entries and break
  // the test expecting exactly one.
  void AjouterAbonne(IAbonneClientBasNiveauSvcMaj* AAbonne) override { Abonnes.emplace_back(AAbonne); }
  void RetirerAbonne(IAbonneClientBasNiveauSvcMaj* AAbonne) override {
    // Matches by address and removes each matching entry; an unknown subscriber leaves the list as
    // it was.
    std::erase_if(Abonnes, [&](const Ref<IAbonneClientBasNiveauSvcMaj>& a) { return a.get() == AAbonne; });
  }
  std::vector<Ref<IAbonneClientBasNiveauSvcMaj>> Abonnes;
};

// The declaration service of a tool stand-in: counts the announcements; the call may hold.
class TSignalerEssai : public TServiceInvocable, public IServiceSignalerServeurAdministrable {
  DECLARE_CLASS(TSignalerEssai, TServiceInvocable)
  INTERFACES(TSignalerEssai, TServiceInvocable, IServiceSignalerServeurAdministrable)

 public:
  using TServiceInvocable::TServiceInvocable;
  void SignalerDemarrageServeur() override {
    // Counted before the hold, so the announcement is already visible while Pendant is still
    // keeping the call open.
    ++Annonces;
    if (Pendant) Pendant();
  }
  int Annonces = 0;
  // Empty by default, and the call then returns at once. A test that sets it keeps the caller
  // waiting for as long as the function runs.
  std::function<void()> Pendant;

 protected:
  void DefinirProxies() override {
    Ref<IInfoServiceInvocable> info = TInfoServiceInvocableAuto::Pour<IServiceSignalerServeurAdministrable>();
    // The flag goes onto the method's description before the proxy is built from it. It lets the
    // announcement through under the fixed key, which matters because OutilDeclare never gives its
    // server a session key.
    info->GetInfoMethodeDIndice(IServiceSignalerServeurAdministrable::SignalerDemarrageServeur_Indice)
        ->FAutorisationsSpeciales = AUTORISATION_CLE_FIXE;
    DeclarerProxy(Ref<IProxyServiceInvocable>(Creer<TProxyGeneriqueServiceInvocable>(info)));
  }
};

// What the tool hears from the server.
class TAvisOutil : public TObjetInterfacable, public INotifieurCSMiseAJour, public INotificationsProgression {
  DECLARE_CLASS(TAvisOutil, TObjetInterfacable)
  INTERFACES(TAvisOutil, TObjetInterfacable, INotifieurCSMiseAJour, INotificationsProgression)

 public:
  TAvisOutil() : TObjetInterfacable(true) {}
  // The stop, the creation of a progress and its values are the only calls recorded; the others
  // stay silent so that the expected lists remain short.
  void SurArretPourMiseAJour() override { Recus.push_back("arret"); }
  void Instancier(const TGUID&, const String& ACaption, Integer) override { Recus.push_back("instancier " + Utf8Encode(ACaption)); }
  void Liberer(const TGUID&) override {}
  void Afficher(const TGUID&) override {}
  void Masquer(const TGUID&) override {}
  void SetChangeTitre(const TGUID&, const String&) override {}
  void SetTexteInfo(const TGUID&, const String&) override {}
  void SetValeur(const TGUID&, Integer AValeur) override { Recus.push_back("valeur " + std::to_string(AValeur)); }
  void SetValeurMin(const TGUID&, Integer) override {}
  void SetValeurMax(const TGUID&, Integer) override {}
  void Progresser(const TGUID&, Integer) override {}
  void SetOptions(const TGUID&, Integer) override {}
  // One list for both interfaces, so a test can check the order in which a stop and a progress
  // arrive, not just their presence.
  std::vector<std::string> Recus;
};

// Every event of a channel service, as text.
class TEspionService : public TAbonneServiceCommunication {
 public:
  // The thirty-second test uses this count as its signal that the interruption request has gone
  // out on the channel.
  void SurDiffusionParametre(TCanal, IInterface*) override { ++Diffusions; }
  void SurErreur(TCanal, const String& AMessage) override { Erreurs.push_back(Utf8Encode(AMessage)); }
  int Diffusions = 0;
  std::vector<std::string> Erreurs;
};

// Serves on either end of a pipe. On the tool's end the first entry of Connectes is the server,
// whose proxies the tests call; on the server's end Connectes lists accepted peers and Erreurs
// tells of refused ones.
class TConnexionsEssai : public TAbonneInterlocuteurServiceCommunication {
 public:
  void SurConnexion(IInterlocuteur* AInterlocuteur) override { Connectes.emplace_back(AInterlocuteur); }
  void SurErreur(IInterlocuteur* AInterlocuteur, const String& AMessage) override {
    Erreurs.push_back(Utf8Encode(AMessage));
  }
  std::vector<Ref<IInterlocuteur>> Connectes;
  std::vector<std::string> Erreurs;
};

// Keeps the activation flag in a plain field, so a test can see that a change made through the
// manager reached this object.
class TRapportsEssai : public TObjetInterfacable, public IParametresRapportErreur {
  DECLARE_CLASS(TRapportsEssai, TObjetInterfacable)
  INTERFACES(TRapportsEssai, TObjetInterfacable, IParametresRapportErreur)

 public:
  TRapportsEssai() : TObjetInterfacable(true) {}
  bool GetActivationAuto() override { return Active; }
  void SetActivationAuto(bool AActive) override { Active = AActive; }
  bool Active = false;
};

// Holds both sides of the conversation. Manager, settings and loop are members so that a test can
// destroy the manager and build another on the same settings.
struct AdministrationADistance : DossierEssai {
  std::unique_ptr<TApplication> Application;
  std::unique_ptr<TBouclePrincipale> Boucle;
  Ref<IPersistanceParametresApplicatif> Parametres;
  Ref<IParametresServicesNT> ServiceNT;
  Ref<TJournauxEssai> Journal;
  Ref<TGestionAdministrationADistance> Gestion;
  String Exe;
  // The tool stand-in: its declaration servers and its end on the administration pipe.
  std::vector<Ref<IInterlocuteurLocalServiceCommunication>> Declarations;
  // Entry i is the service registered on server i of Declarations. The Refs keep the services in
  // place when the vector grows, so a reference returned by OutilDeclare stays usable after a
  // second call.
  std::vector<Ref<TSignalerEssai>> Signaleurs;
  Ref<IInterlocuteurLocalServiceCommunication> Outil;
  Ref<TConnexionsEssai> ConnexionsOutil;

  void SetUp() override {
    DossierEssai::SetUp();
    std::filesystem::create_directories(Racine / "tubes");
    std::filesystem::create_directories(Racine / "unites");
    // The redirections come before anything that opens a pipe or writes a unit, otherwise names
    // would resolve outside the test root.
    DefinirDossierTubes((Racine / "tubes").string());
    ServiceDefinirDossierUnites((Racine / "unites").string());
    Exe = Executable("ServeurHeberge");
    DefinirCheminExecutable(Exe);
    Application = std::make_unique<TApplication>();
    Boucle = std::make_unique<TBouclePrincipale>(*Application);
    // Shared by successive managers of one test: names set through the first are found again by
    // the second.
    Parametres = TPersistanceParametresApplicatif::Creer(Utf8Decode((Racine / "serveur.xcfg").string()), nullptr);
    // The identifier SVCESSAI becomes the last part of the administration pipe's name and the name
    // of the unit file, so the expected strings in the tests depend on it.
    ServiceNT = Ref<IParametresServicesNT>(
        Creer<TParametresServiceNT>(u"SVCESSAI", u"Serveur hébergé", Exe, String(), String(), std::vector<String>{}));
    Journal = Ref<TJournauxEssai>(Creer<TJournauxEssai>());
  }
  // Goes from the outside in: tools, declaration servers, manager, and only then the loop and the
  // application that served them all. Destroying the loop earlier would leave channels open with
  // nothing to run them.
  void TearDown() override {
    // Null when the test never connected a tool, or has closed it itself.
    if (Outil) Outil->SetActif(false);
    Outil = nullptr;
    for (auto& d : Declarations) d->SetActif(false);
    Declarations.clear();
    Signaleurs.clear();
    Gestion = nullptr;
    Boucle.reset();
    Application.reset();
    // These three settings are made through free functions and do not belong to the fixture, so
    // they would carry over to the next test if left in place.
    DefinirDossierTubes(std::string());
    ServiceDefinirDossierUnites(std::string());
    DefinirCheminExecutable(String());
    DossierEssai::TearDown();
  }

  // Gives the manager a journal but no server messages, error-report settings, deferred queue or
  // supervisor password service. Tests that need one of these call the constructor directly, while
  // the tool test relies on their absence to check the failure texts.
  void CreerGestion(Ref<IClientBasNiveauSvcMaj> AClient = nullptr,
                    Ref<IInvocateurMultiple<INotificationsProgression>> AProgression = nullptr) {
    Gestion = Ref<TGestionAdministrationADistance>(Creer<TGestionAdministrationADistance>(
        CreerInformationApplication(), AClient, AProgression, nullptr, u"ADMINCONTROLEUR", ServiceNT, Parametres, Dossiers,
        nullptr, nullptr, nullptr, Journal));
  }
  // The result tells whether the condition was reached, so callers wrap it in ASSERT_TRUE wherever
  // the following lines depend on it.
  bool Pomper(const std::function<bool()>& ACondition) { return PomperBoucle(*Application, ACondition); }
  // A tool listening on the declaration pipe of a version.
  TSignalerEssai& OutilDeclare(const TypeVersion& AVersion) {
    Ref<IInterlocuteurLocalServiceCommunication> serveur = CreerInterlocuteurLocalServiceCommunication(
        0,
        Ref<IPointDAttacheCanauxCommunication>(Creer<TPointDAttacheServeurTubesNommes>(
            Gestion->NomTubeDeclaration(AVersion), 0x40080003, 0, 255, 0x10000, 0x10000, 50, TAccesTube{})),
        0x80);
    // Registered before the server is activated, so that a call arriving as soon as the pipe opens
    // finds its service.
    Signaleurs.emplace_back(Creer<TSignalerEssai>(&serveur->GetInterlocuteur()->GetListeProxies()));
    serveur->SetActif(true);
    Declarations.push_back(serveur);
    return *Signaleurs.back();
  }
  // The tool connected to the administration pipe, speaking the session key of the server.
  void ConnecterOutil() {
    ConnexionsOutil = Ref<TConnexionsEssai>(Creer<TConnexionsEssai>());
    Outil = CreerInterlocuteurLocalServiceCommunication(
        0,
        Ref<IPointDAttacheCanauxCommunication>(
            Creer<TPointDAttacheClientTubeNomme>(Gestion->NomTube(), 0xC0000000u, 0, TAccesTube{})),
        0x80);
    // Subscribed before activation so that the connection event cannot be missed.
    Outil->GetAbonnes().AjouterAbonne(ConnexionsOutil.get());
    Outil->SetActif(true);
    // Waits for both ends: the tool must know the server to reach its proxies, and the server must
    // list the tool to notify it. A failed assertion leaves this function only, so the test goes
    // on without a session key and without a peer.
    ASSERT_TRUE(Pomper([&] {
      return !ConnexionsOutil->Connectes.empty() && !Gestion->GetInterlocuteurLocal()->GetInterlocuteursDistants().empty();
    }));
    // Read straight from the manager, which is possible because both ends are in one process. The
    // route a separate tool takes, through the key service, is covered further down.
    Outil->SetCle(Gestion->GetInterlocuteurLocal()->GetCle());
  }
  // Call after ConnecterOutil; at(0) throws if no connection was made. The proxy belongs to the
  // remote peer, so calls on it really cross the pipe.
  Ref<IServiceAdministrationApplicatifServeur> Administration() {
    return ConnexionsOutil->Connectes.at(0)->GetListeProxies().GetServiceParType<IServiceAdministrationApplicatifServeur>();
  }
  // Returns the text between "X-Description=" (14 characters) and the end of its line. Without a
  // final newline the length becomes huge and substr stops at the end of the file. The marker
  // "<aucune>" tells a missing line from an empty description.
  std::string DescriptionUnite() {
    const std::string unite = Lire(Racine / "unites" / "SVCESSAI.service");
    const std::size_t debut = unite.find("X-Description=");
    if (debut == std::string::npos) return "<aucune>";
    return unite.substr(debut + 14, unite.find('\n', debut) - debut - 14);
  }
};

TEST_F(AdministrationADistance, NamesComeFromTheApplicationAndTheSettings) {
  CreerGestion();
  EXPECT_EQ(Gestion->NomTube(), u"\\\\.\\pipe\\Kelvane\\SOLVARA\\SOLVARA\\fr\\SVCESSAI");
  // A short version is padded to four numbers in the pipe name: {12, 1} gives 12.1.0.0. Server and
  // tool must agree on this form to meet.
  EXPECT_EQ(Gestion->NomTubeDeclaration({12, 1}), u"\\\\.\\pipe\\Kelvane\\SOLVARA\\ADMINCONTROLEUR\\fr\\12.1.0.0\\Declaration");
  EXPECT_FALSE(Gestion->GetInterlocuteurLocal()->GetActif()) << "created inactive";
  EXPECT_EQ(Gestion->Descriptif(), u"");
  // With no name stored, the manager still offers a default title; only its being non-empty is
  // checked.
  const String titre = Gestion->Nom();
  EXPECT_FALSE(titre.empty());
  Gestion->AffecterLibelles(u"Nord", u"Site principal");
  // Dropped first, so the names read next come from the settings and not from the object that set
  // them.
  Gestion = nullptr;
  CreerGestion();
  EXPECT_EQ(Gestion->Nom(), u"Nord");
  EXPECT_EQ(Gestion->Descriptif(), u"Site principal");
}

TEST_F(AdministrationADistance, TheServiceDescriptionCarriesTheNames) {
  // The unit must exist beforehand, as the manager edits the description of an installed service.
  ASSERT_EQ(CreateServiceW(u"SVCESSAI", u"Essai", u"Serveur hébergé", Exe.c_str(), u"", {}), ERROR_SUCCESS);
  CreerGestion();
  // The rows run in sequence on one unit file, so each also checks that the previous suffix was
  // replaced: after "(X)" comes "(X - Y)", not both. Names are trimmed, and " " counts as empty,
  // which brings back the bare title.
  struct Cas {
    const char16_t* Nom;
    const char16_t* Descriptif;
    std::string Attendu;
  } cas[] = {
      {u"X", u"", "Serveur hébergé (X)"},
      {u"  X ", u" Y ", "Serveur hébergé (X - Y)"},
      {u"", u"Y", "Serveur hébergé (Y)"},
      {u" ", u"", "Serveur hébergé"},
  };
  for (const Cas& c : cas) {
    Gestion->AffecterLibelles(c.Nom, c.Descriptif);
    EXPECT_EQ(DescriptionUnite(), c.Attendu) << Utf8Encode(c.Nom) << "/" << Utf8Encode(c.Descriptif);
  }
  EXPECT_NE(Lire(Racine / "unites" / "SVCESSAI.service").find("ExecStart="), std::string::npos) << "the rest is kept";
}

TEST_F(AdministrationADistance, LancerRegistersThenAnnouncesOnThePreviousAndTheRunningVersion) {
  CreerGestion();
  // The three flags are independent bits: announce to tools, enter the server in the shared list,
  // open the administration pipe. Other tests pass only those they need.
  Gestion->Lancer(ADMIN_DISTANCE_ANNONCER | ADMIN_DISTANCE_ENREGISTRER | ADMIN_DISTANCE_ACTIVER);
  EXPECT_TRUE(Gestion->GetInterlocuteurLocal()->GetActif());
  // A second object on the same folder and installation name, so the check reads what was stored
  // and not the manager's memory.
  TPersistanceInfosServeursAdministres liste(CreerInformationApplication(), Dossiers, u"ADMINCONTROLEUR");
  std::vector<TypeInfosServeurAdministre> entrees = liste.LireInfosServeurs();
  ASSERT_EQ(entrees.size(), 1u);
  EXPECT_EQ(entrees[0].NomTubeNomme, Gestion->NomTube());
  EXPECT_EQ(entrees[0].IdentifiantServiceWindows, u"SVCESSAI");
  EXPECT_EQ(entrees[0].CheminCompletExe, Exe) << "the path keeps its case";
  EXPECT_EQ(entrees[0].Version, (TypeVersion{12, 0, 2}));
  EXPECT_TRUE(Journal->Lignes.empty());
  // No tool runs: each announcement ends by itself, nothing is reported.
  EXPECT_TRUE(Pomper([&] { return Gestion->AnnoncesEnCours().empty(); }));
  EXPECT_TRUE(Journal->Lignes.empty());
  // Frees the administration pipe before another manager of the same name is created.
  Gestion = nullptr;

  // An older version was registered: both versions' tools hear of the start.
  TypeInfosServeurAdministre ancienne = entrees[0];
  // Only the version differs from the stored entry, so this replaces it. The next Lancer then
  // finds 11.5 where it registers 12.0.2.
  ancienne.Version = {11, 5};
  TypeVersion v;
  ASSERT_TRUE(liste.AjouterInfosServeur(ancienne, v));
  CreerGestion();
  TSignalerEssai& outil12 = OutilDeclare({12, 0, 2});
  TSignalerEssai& outil11 = OutilDeclare({11, 5});
  // The pipe is not activated this time: announcements travel over the tools' own declaration
  // pipes. Registration yields the previous version 11.5, hence one announcement there and one for
  // 12.0.2.
  Gestion->Lancer(ADMIN_DISTANCE_ANNONCER | ADMIN_DISTANCE_ENREGISTRER);
  EXPECT_EQ(Gestion->VersionPrecedente(), (TypeVersion{11, 5}));
  ASSERT_TRUE(Pomper([&] { return Gestion->AnnoncesEnCours().empty(); }));
  EXPECT_EQ(outil12.Annonces, 1);
  EXPECT_EQ(outil11.Annonces, 1);
  EXPECT_EQ(Gestion->ErreurDerniereAnnonce(), u"");

  // What the hosted-installation mode calls: the running version recorded for this executable.
  ancienne.Version = {12, 0, 1};
  ASSERT_TRUE(liste.AjouterInfosServeur(ancienne, v));
  Gestion->MettreAJourVersionInstallation();
  EXPECT_EQ(liste.LireInfosServeurs().at(0).Version, (TypeVersion{12, 0, 2}));
}

TEST_F(AdministrationADistance, WithoutAPreviousVersionOnlyTheRunningVersionsToolHears) {
  CreerGestion();
  TSignalerEssai& outil12 = OutilDeclare({12, 0, 2});
  // This tool listens as well, so its count of zero shows that it was not called, rather than that
  // it was absent.
  TSignalerEssai& outil11 = OutilDeclare({11, 5});
  Gestion->Lancer(ADMIN_DISTANCE_ANNONCER);
  // Lancer returns with the announcement still pending; it completes while the loop is pumped.
  EXPECT_EQ(Gestion->AnnoncesEnCours().size(), 1u);
  ASSERT_TRUE(Pomper([&] { return Gestion->AnnoncesEnCours().empty(); }));
  EXPECT_EQ(outil12.Annonces, 1);
  EXPECT_EQ(outil11.Annonces, 0);
}

TEST_F(AdministrationADistance, AnUnansweredAnnouncementIsCutAfterThirtySeconds) {
  CreerGestion();
  // The clock stands still until the tool holds the call, then jumps past the limit.
  bool tient = false;
  // Reads 1000 until the tool holds the call, then 31001. The elapsed 30001 ms is just past thirty
  // seconds, and the test does not have to wait for real.
  Gestion->DefinirHorloge([&]() -> Cardinal { return tient ? 1000u + 30001u : 1000u; });
  TSignalerEssai& outil = OutilDeclare({12, 0, 2});
  TEspionService espion;
  // Runs inside the Pomper call further down and pumps the same loop again from within, which lets
  // the watchdog act while the call is still open.
  outil.Pendant = [&] {
    tient = true;
    // The tool holds the call until the server's watchdog has asked to interrupt it.
    ASSERT_TRUE(Pomper([&] { return espion.Diffusions > 0; }));
  };
  Gestion->Lancer(ADMIN_DISTANCE_ANNONCER);
  ASSERT_EQ(Gestion->AnnoncesEnCours().size(), 1u);
  // Keeps its own Ref because the manager drops the announcement from its list once it is over,
  // and the lines below still use it.
  Ref<IInterlocuteurLocalServiceCommunication> annonce = Gestion->AnnoncesEnCours()[0];
  // Subscribed before the first pump, so no event has been delivered yet. The spy is a local
  // object and must be removed before the test returns.
  annonce->AjouterAbonneService(&espion);
  ASSERT_TRUE(Pomper([&] { return Gestion->AnnoncesEnCours().empty(); }));
  annonce->RetirerAbonneService(&espion);
  EXPECT_EQ(outil.Annonces, 1);
  EXPECT_EQ(Gestion->ErreurDerniereAnnonce(), u"La durée d'exécution maximale est dépassée.");
  EXPECT_FALSE(annonce->GetActif()) << "that end is closed";
}

TEST_F(AdministrationADistance, AFailingLancerIsJournaledAndRaisesNothing) {
  CreerGestion();
  // Another server already holds the administration pipe.
  Ref<IInterlocuteurLocalServiceCommunication> squatteur = CreerInterlocuteurLocalServiceCommunication(
      0,
      Ref<IPointDAttacheCanauxCommunication>(Creer<TPointDAttacheServeurTubesNommes>(
          Gestion->NomTube(), 0x40080003, 0, 255, 0x10000, 0x10000, 50, TAccesTube{})),
      0x800);
  // Must be active before Lancer, so that the manager is the one that fails to open the pipe.
  squatteur->SetActif(true);
  EXPECT_NO_THROW(Gestion->Lancer(ADMIN_DISTANCE_ACTIVER | ADMIN_DISTANCE_ENREGISTRER));
  // Exactly one line: the failure is reported once, whatever the number of steps asked for.
  ASSERT_EQ(Journal->Lignes.size(), 1u);
  // A search for the prefix from position 0 returning 0 means that the line begins with it.
  EXPECT_EQ(Journal->Lignes[0].rfind("Application|Echec lancement administration à distance|", 0), 0u) << Journal->Lignes[0];
  EXPECT_GT(Journal->Lignes[0].size(), std::string("Application|Echec lancement administration à distance|").size())
      << "with the exception's text";
  squatteur->SetActif(false);
}

TEST_F(AdministrationADistance, TheToolCallsTheServiceOverTheAdministrationPipe) {
  CreerGestion();
  Gestion->Lancer(ADMIN_DISTANCE_ACTIVER);
  ConnecterOutil();
  Ref<IServiceAdministrationApplicatifServeur> admin = Administration();
  ASSERT_TRUE(admin);
  // Goes through the pipe under the session key; reading the names back checks the whole round
  // trip, accents and case included.
  admin->AffecterLibelles(u"Sud", u"Annexe");
  String nom, descriptif;
  admin->GetLibelles(nom, descriptif);
  EXPECT_EQ(nom, u"Sud");
  EXPECT_EQ(descriptif, u"Annexe");
  // The shared HTTP sessions are re-initialised by their owner, under the fixed key too.
  static int reinitialisations = 0;
  // The hook is shared by the process, so it is removed right after the single call it has to
  // observe. The counter is static because the lambda captures nothing.
  WinHttpDefinirReinitialisationSessions([] { ++reinitialisations; });
  admin->ReinitParamWinhttp();
  WinHttpDefinirReinitialisationSessions(nullptr);
  EXPECT_EQ(reinitialisations, 1);
  // Read from disk to show that the new names are saved during the call and not at shutdown.
  const std::string xcfg = Lire(Racine / "serveur.xcfg");
  EXPECT_NE(xcfg.find("<PARAMETRESADMINISTRATIONADISTANCE VERSION=\"1\"><NOM>Sud</NOM><DESCRIPTIF>Annexe</DESCRIPTIF>"),
            std::string::npos)
      << xcfg;
  // Lancer was given only the activation flag, so it was not asked to register anything; changing
  // the names is what puts the entry in the list.
  TPersistanceInfosServeursAdministres liste(CreerInformationApplication(), Dossiers, u"ADMINCONTROLEUR");
  EXPECT_EQ(liste.LireInfosServeurs().at(0).Nom, u"Sud") << "registered again";

  // The administration journal's page, as the journal gives it.
  EXPECT_EQ(Leve([&] { admin->GetJournal({u"HIST"}, 0); }),
            "Opération impossible : le journal d'administration n'est pas disponible dans ce processus.");
  // The same call that has just failed now succeeds without a new manager: the journal is looked
  // up among the process's extensions when the call is made.
  Ref<TAdminServeurJournalEvenement> journal(
      Creer<TAdminServeurJournalEvenement>(Utf8Decode((Racine / "").string())));
  journal->AjouterEvenement(u"HIST", 0, u"Action");
  TSingletonDictionnaireExtensions::AjouterExtension(IAdminJournalEvenement::iid, static_cast<IAdminJournalEvenement*>(journal.get()));
  const String page = admin->GetJournal({u"HIST"}, 0);
  // Comparing with the page taken directly from the journal shows that the pipe changes nothing in
  // the text.
  EXPECT_EQ(page, journal->GetPageXml({u"HIST"}, 0));
  EXPECT_NE(page.find(u"Action"), String::npos);
  // A page beyond the last one gives empty text, not an error, so a tool can read pages until it
  // gets nothing.
  EXPECT_EQ(admin->GetJournal({u"HIST"}, 5), u"") << "no such page";
  // Taken out while the journal object is still alive, as the dictionary is shared and would
  // otherwise keep an entry from this test.
  TSingletonDictionnaireExtensions::SupprimerExtension(IAdminJournalEvenement::iid);

  // Objects the manager was created without: a clear failure.
  EXPECT_EQ(Leve([&] { admin->GetConfigRapportErreur(); }),
            "Opération impossible : le paramétrage des rapports d'erreur n'est pas disponible dans ce processus.");
  EXPECT_EQ(Leve([&] { admin->GenererException(); }),
            "Opération impossible : la file des traitements différés n'est pas disponible dans ce processus.");
  Ref<IServiceASGestionUtilisateurs> motDePasse =
      ConnexionsOutil->Connectes.at(0)->GetListeProxies().GetServiceParType<IServiceASGestionUtilisateurs>();
  // The proxy is there even though the manager has no password service behind it; the failure
  // comes at the call, with a text the tool can show.
  ASSERT_TRUE(motDePasse);
  EXPECT_EQ(Leve([&] { motDePasse->AffecterMotDePasseSPR(u"00"); }),
            "Opération impossible : le service du mot de passe du superviseur n'est pas disponible dans ce processus.");

  // Without the session key only the calls flagged for the fixed key go through.
  Outil->OublierCle();
  EXPECT_EQ(Leve([&] { admin->AffecterLibelles(u"a", u"b"); }), "Clé de chiffrement non définie.");
  // Reading is allowed under the fixed key, and the name is still "Sud", so the refused change had
  // no effect.
  admin->GetLibelles(nom, descriptif);
  EXPECT_EQ(nom, u"Sud");

  // The key as a tool of another process gets it: asked under the fixed key, the same for every
  // tool, and the calls under the session key go through again.
  Ref<IServiceCleSessionAdministration> cle =
      ConnexionsOutil->Connectes.at(0)->GetListeProxies().GetServiceParType<IServiceCleSessionAdministration>();
  ASSERT_TRUE(cle);
  // The key travels as text and is parsed back into a GUID before being given to the channel.
  const String texteCle = cle->GetCleSession();
  EXPECT_EQ(TGUID::FromString(texteCle), Gestion->GetInterlocuteurLocal()->GetCle());
  Outil->SetCle(TGUID::FromString(texteCle));
  // Succeeds again now that the key is restored, and an empty description clears the stored
  // "Annexe".
  admin->AffecterLibelles(u"Sud", String());
  admin->GetLibelles(nom, descriptif);
  EXPECT_EQ(descriptif, u"");
  // Tool and server share this loop here: the tool's wait may end with the loop, before the reply.
  const std::string arret = Leve([&] { admin->StopperApplication(); });
  // "rien" is what Leve returns when nothing was raised, so this accepts either a reply in time or
  // an interrupted wait, and no other failure.
  EXPECT_TRUE(arret == "rien" || arret == "L'attente a été interrompue avant que le processus distant réponde.") << arret;
  // Comes last because the loop is ending: steps that need pumping cannot be added after it.
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(AdministrationADistance, TheStopForAnUpdateAndTheProgressReachEveryTool) {
  Ref<TClientSvcMajEssai> client(Creer<TClientSvcMajEssai>());
  Ref<IInvocateurMultiple<INotificationsProgression>> progression =
      TGestionnaireInvocateursMultiples().GetInvocateur<INotificationsProgression>();
  CreerGestion(client, progression);
  // The manager subscribes in its constructor, before any Lancer.
  ASSERT_EQ(client->Abonnes.size(), 1u);
  Gestion->Lancer(ADMIN_DISTANCE_ACTIVER);
  ConnecterOutil();
  Ref<TAvisOutil> avis(Creer<TAvisOutil>());
  // Belongs to the tool's end of the pipe. Subscribers added here receive what the server sends to
  // its remote peers.
  TGestionnaireInvocateursMultiplesCS& gestionOutil = Outil->GetInterlocuteur()->GetGestionnaireInvocateursMultiplesCS();
  gestionOutil.Invocateurs().GetInvocateur<INotifieurCSMiseAJour>()->AjouterAbonne(avis.get());
  gestionOutil.Invocateurs().GetInvocateur<INotificationsProgression>()->AjouterAbonne(avis.get());
  Outil->OublierCle();  // the notifications travel under the fixed key
  // A second tool.
  Ref<TConnexionsEssai> connexions2(Creer<TConnexionsEssai>());
  Ref<IInterlocuteurLocalServiceCommunication> outil2 = CreerInterlocuteurLocalServiceCommunication(
      0,
      Ref<IPointDAttacheCanauxCommunication>(
          Creer<TPointDAttacheClientTubeNomme>(Gestion->NomTube(), 0xC0000000u, 0, TAccesTube{})),
      0x80);
  outil2->GetAbonnes().AjouterAbonne(connexions2.get());
  outil2->SetActif(true);
  // Two remote peers must be listed before anything is sent, otherwise the second tool would miss
  // the stop.
  ASSERT_TRUE(Pomper([&] { return Gestion->GetInterlocuteurLocal()->GetInterlocuteursDistants().size() == 2; }));
  Ref<TAvisOutil> avis2(Creer<TAvisOutil>());
  // Subscribed to the stop only, so the progress sent below must not show up in its list.
  outil2->GetInterlocuteur()->GetGestionnaireInvocateursMultiplesCS().Invocateurs().GetInvocateur<INotifieurCSMiseAJour>()->AjouterAbonne(
      avis2.get());

  // The service singleton must be running for the stop to leave a reason that can be read back. It
  // is finalised just after, since it is shared by the process.
  TSingletonServiceNTKelvane::Demarrer(ServiceNT, 0);
  // Plays the update service: calls the subscriber directly, as the real client would on an
  // update.
  client->Abonnes[0]->SurArretPourMaj();
  EXPECT_EQ(TSingletonServiceNTKelvane::Instance()->RaisonArret(), RA_MiseAJour);
  TSingletonServiceNTKelvane::Finaliser();
  progression->Instance()->Instancier(TGUID::Parse("{11111111-2222-3333-4444-555555555555}"), u"Import", 0);
  progression->Instance()->SetValeur(TGUID::Parse("{11111111-2222-3333-4444-555555555555}"), 40);
  // Three entries: one stop and two progress steps. The comparison that follows also fixes their
  // order.
  ASSERT_TRUE(Pomper([&] { return avis->Recus.size() == 3; }));
  EXPECT_EQ(avis->Recus, (std::vector<std::string>{"arret", "instancier Import", "valeur 40"}));
  ASSERT_TRUE(Pomper([&] { return avis2->Recus.size() == 1; }));
  EXPECT_EQ(avis2->Recus, (std::vector<std::string>{"arret"}));
  outil2->GetInterlocuteur()->GetGestionnaireInvocateursMultiplesCS().Invocateurs().GetInvocateur<INotifieurCSMiseAJour>()->RetirerAbonne(
      avis2.get());
  // This second tool is local to the test and TearDown does not know it, so it has to be closed
  // here.
  outil2->SetActif(false);

  gestionOutil.Invocateurs().GetInvocateur<INotifieurCSMiseAJour>()->RetirerAbonne(avis.get());
  gestionOutil.Invocateurs().GetInvocateur<INotificationsProgression>()->RetirerAbonne(avis.get());
  // Destroyed here, ahead of TearDown, to check that the destructor leaves the update client's
  // list.
  Gestion = nullptr;
  EXPECT_TRUE(client->Abonnes.empty()) << "unsubscribed at destruction";
}

TEST_F(AdministrationADistance, TheErrorReportOperationsUseTheObjectsGiven) {
  Ref<TRapportsEssai> rapports(Creer<TRapportsEssai>());
  Ref<TGestionTraitementDiffere> file(Creer<TGestionTraitementDiffere>());
  // Built directly because CreerGestion passes null for the report settings and the queue. No pipe
  // is involved: the operations are called on the manager itself.
  Gestion = Ref<TGestionAdministrationADistance>(Creer<TGestionAdministrationADistance>(
      CreerInformationApplication(), nullptr, nullptr, nullptr, u"ADMINCONTROLEUR", ServiceNT, Parametres, Dossiers,
      nullptr, rapports, file, nullptr));
  Gestion->SetConfigRapportErreur(true);
  EXPECT_TRUE(rapports->Active);
  EXPECT_TRUE(Gestion->GetConfigRapportErreur());
  Gestion->GenererException();
  ASSERT_TRUE(file->TraitementsEnAttente()) << "queued, not raised at once";
  // The exception surfaces when the queue is run, in the place where a deferred task would
  // normally fail, and not in the caller of GenererException.
  EXPECT_EQ(Leve([&] { file->ExecuterPassage(); }), "Exception de test du rapport d'erreur (MenuKelvane)");
}

class TMessagesEssai : public TObjetInterfacable, public INotificationMessagesServeur {
  DECLARE_CLASS(TMessagesEssai, TObjetInterfacable)
  INTERFACES(TMessagesEssai, TObjetInterfacable, INotificationMessagesServeur)

 public:
  TMessagesEssai() : TObjetInterfacable(true) {}
  void SurAjoutMessage(const String& AMessage, const String& ATitre) override {
    // Puts the title first, the reverse of the parameter order: message "Base chargée" with title
    // "Info" is stored as "Info: Base chargée".
    Recus.push_back(Utf8Encode(ATitre + u": " + AMessage));
  }
  std::vector<std::string> Recus;
};

TEST_F(AdministrationADistance, ServerMessagesStayInsideTheProcessAndSourcesAreLeftAtDestruction) {
  Ref<IInvocateurMultiple<INotificationMessagesServeur>> messages =
      TGestionnaireInvocateursMultiples().GetInvocateur<INotificationMessagesServeur>();
  Ref<IInvocateurMultiple<INotificationsProgression>> progression =
      TGestionnaireInvocateursMultiples().GetInvocateur<INotificationsProgression>();
  Gestion = Ref<TGestionAdministrationADistance>(Creer<TGestionAdministrationADistance>(
      CreerInformationApplication(), nullptr, progression, messages, u"ADMINCONTROLEUR", ServiceNT, Parametres, Dossiers,
      nullptr, nullptr, nullptr, nullptr));
  Gestion->Lancer(ADMIN_DISTANCE_ACTIVER);
  ConnecterOutil();
  // One listener goes on the server's own end and the other on the tool's end, to show which side
  // a server message reaches.
  Ref<TMessagesEssai> local(Creer<TMessagesEssai>()), outil(Creer<TMessagesEssai>());
  Gestion->GetInterlocuteurLocal()
      ->GetInterlocuteur()
      ->GetGestionnaireInvocateursMultiplesCS()
      .Invocateurs()
      .GetInvocateur<INotificationMessagesServeur>()
      ->AjouterAbonne(local.get());
  Outil->GetInterlocuteur()->GetGestionnaireInvocateursMultiplesCS().Invocateurs().GetInvocateur<INotificationMessagesServeur>()->AjouterAbonne(
      outil.get());
  messages->Instance()->SurAjoutMessage(u"Base chargée", u"Info");
  // Checked without pumping: delivery inside the process happens during the call.
  EXPECT_EQ(local->Recus, (std::vector<std::string>{"Info: Base chargée"}));
  // Gives a message wrongly sent to the tool a chance to arrive, so that the empty list below
  // means something.
  Application->ProcessMessages();
  EXPECT_TRUE(outil->Recus.empty()) << "no notification proxy of server messages goes to the tools";
  Outil->GetInterlocuteur()->GetGestionnaireInvocateursMultiplesCS().Invocateurs().GetInvocateur<INotificationMessagesServeur>()->RetirerAbonne(
      outil.get());
  // The tool goes before the manager, and Outil is cleared so that TearDown does not close it
  // again.
  Outil->SetActif(false);
  Outil = nullptr;
  Gestion = nullptr;
  // Nobody listens any more; the sources still work.
  messages->Instance()->SurAjoutMessage(u"x", u"y");
  progression->Instance()->SetValeur(TGUID::Parse("{11111111-2222-3333-4444-555555555555}"), 1);
  // Still one entry: once the manager is gone, messages from the source no longer reach the
  // listener on its channel.
  EXPECT_EQ(local->Recus.size(), 1u);
}

TEST_F(AdministrationADistance, APeerOfAnotherAccountIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "running a peer under another uid needs root";
  CreerGestion();
  Ref<TConnexionsEssai> connexions(Creer<TConnexionsEssai>());
  Gestion->GetInterlocuteurLocal()->GetAbonnes().AjouterAbonne(connexions.get());
  Gestion->Lancer(ADMIN_DISTANCE_ACTIVER);
  // The other account must be able to cross these folders to reach the socket. Otherwise the
  // connection itself would fail and the credential check would never be exercised.
  std::filesystem::permissions(Racine, std::filesystem::perms(0755));
  std::filesystem::permissions(Racine / "tubes", std::filesystem::perms(0755));
  const std::string chemin = CheminTube(Utf8Encode(Gestion->NomTube()));
  // Even with the socket file opened to everybody, the credentials refuse the peer.
  ::chmod(chemin.c_str(), 0666);
  const pid_t enfant = ::fork();
  if (enfant == 0) {
    // Groups first, then gid, then uid: after giving up root the process could no longer change
    // the other two. The child leaves by _exit on every path, so it never runs the rest of the
    // test program.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
    int d = -1;
    // Exit code 2 means the connection could not be made. Being refused is different: the
    // connection opens, then the server closes it, recv returns 0 and the child exits with 0. Data
    // or an error gives 3.
    if (ConnecterTube(chemin, TModeTube::Octets, {}, d) != 0) ::_exit(2);
    pollfd p{d, POLLIN, 0};
    ::poll(&p, 1, 10000);
    char c;
    ::_exit(::recv(d, &c, 1, 0) == 0 ? 0 : 3);
  }
  // Pump before waiting for the child: the server works on this loop, so calling waitpid first
  // would stop it from refusing the peer.
  ASSERT_TRUE(Pomper([&] { return !connexions->Erreurs.empty(); }));
  int etat = 0;
  ::waitpid(enfant, &etat, 0);
  EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << WEXITSTATUS(etat);
  EXPECT_TRUE(connexions->Connectes.empty());
  EXPECT_TRUE(Gestion->GetInterlocuteurLocal()->GetInterlocuteursDistants().empty());
  // The subscriber is local to the test while the manager lives until TearDown.
  Gestion->GetInterlocuteurLocal()->GetAbonnes().RetirerAbonne(connexions.get());
  // The tool of the same account still gets in.
  ConnecterOutil();
}

}  // namespace
