// The class chain's phases, the run-mode choice, the controller's start-up and shutdown order, the
// single-instance lock file and the data-folder rights.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "application/dossiers/ListePersistanceParametresApplicatif.h"
#include "application/messagerie/ServiceProfilsMessagerie.h"
#include "application/messages/GestionMessageJournal.h"
#include "application/messages/PileGestionMessageSimple.h"
#include "application/servicent/ParametresServiceNT.h"
#include "application/servicent/ServiceNTKelvane.h"
#include "application/services/JournalApplication.h"
#include "application/services/ServicesApplication.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/proxies/ListeProxies.h"
#include "controleur/demarrage/ApplicationControleur.h"
#include "controleur/demarrage/ComposantsControleur.h"
#include "controleur/demarrage/DossierDonnees.h"
#include "controleur/demarrage/InstanceUnique.h"
#include "controleur/demarrage/Programme.h"
#include "controleur/demarrage/Publications.h"
#include "controleur/internet/ComposantsInternetControleur.h"
#include "foundation/objets/EcritureJournalEvenements.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/DateCourte.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/OptionsLibrairies.h"
#include "foundation/support/String.h"
#include "internet/majclient/ClientSvcMajGraphique.h"
#include "internet/majclient/ParamClientSvcMaj.h"
#include "platform/pipes/Tubes.h"
#include "store/fichier/NetBaseTrans.h"
#include "store/netbase/AvertissementDeveloppeur.h"
#include "web/journaux/JournalEvenements.h"

namespace fs = std::filesystem;

namespace {

// A temporary data root, per-user folders and run folder below it.
class RacineTemporaire : public ::testing::Test {
 protected:
  // Redirects the paths, display and service units the code reads from the environment, so a test
  // touches only its own temporary tree. The variables must be set before an application object is
  // built, because its constructor already looks up folders and publishes services.
  void SetUp() override {
    // mkdtemp rewrites the six X characters in place, so the template has to be a writable array
    // and not a string literal.
    char modele[] = "/tmp/demarrageXXXXXX";
    FRacine = ::mkdtemp(modele);
    ::setenv("SOLVARA_RACINE", FRacine.c_str(), 1);
    ::setenv("HOME", "/home/essai", 1);
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("XDG_RUNTIME_DIR", "/run/essai", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("TEMP", (FRacine + "/temp").c_str(), 1);
    // The service units of the test, never the machine's.
    ::setenv("SOLVARA_UNITES_SYSTEMD", (FRacine + "/unites").c_str(), 1);
    // Journal lines are diverted into the Journal vector as UTF-8. The previous sink is kept
    // because the lambda captures this fixture and must not stay installed once the fixture is
    // gone.
    FAncienJournal = DefinirSortieJournal([this](const String& l) { Journal.push_back(Utf8Encode(l)); });
  }
  void TearDown() override {
    ::unsetenv("SOLVARA_UNITES_SYSTEMD");
    // The sink goes back before the fixture's members are destroyed; a later journal line would
    // otherwise write into a dead vector.
    DefinirSortieJournal(FAncienJournal);
    fs::remove_all(FRacine);
  }
  // With XDG_DATA_HOME unset the data folder falls back to HOME plus .local/share, all placed
  // under FRacine. The literal starts with "home" and not "/home" because joining an absolute path
  // with the / operator would discard the root.
  fs::path DossierApplication() const {
    return fs::path(FRacine) / "home/essai/.local/share/Kelvane/SOLVARA/CONTROLEUR";
  }
  // The settings file with the TCP port 0 (any free one) on the loopback, without UDP.
  void PoserParametres() {
    // An output stream does not create missing folders, so they come first. The stream is a
    // temporary that closes at the end of its statement, which leaves the file complete on disk
    // when the method returns.
    fs::create_directories(DossierApplication());
    // The settings file is named after the running executable, so the name follows the test binary
    // and cannot be written here as a constant.
    std::ofstream(DossierApplication() / (Utf8Encode(NomExecutableSansExtension()) + ".xcfg"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT><ParametresConnexionServeur VERSION=\"1\">"
           "<ActivationUDP>false</ActivationUDP><PortTCP>0</PortTCP><AdresseEcoute>127.0.0.1</AdresseEcoute>"
           "</ParametresConnexionServeur></ROOT>";
  }
  // Looks for the text inside one journal line at a time; a text spread over two lines is not
  // found.
  bool JournalContient(const std::string& ATexte) const {
    for (const std::string& l : Journal)
      if (l.find(ATexte) != std::string::npos) return true;
    return false;
  }

  // Path without a trailing slash, so each concatenation above and below adds its own.
  std::string FRacine;
  std::vector<std::string> Journal;
  TSortieJournal FAncienJournal;
};

// Watches publications and withdrawals.
struct Espion {
  // In order of arrival; the first member is true for a publication and false for a withdrawal.
  std::vector<std::pair<bool, TGUID>> Vus;
  TObservateurPublications Ancien;
  Espion() {
    // The observer holds a pointer to this object, so an Espion is declared outside the block of
    // the application it watches: it then sees the constructor's publications as well as the last
    // withdrawals.
    Ancien = DefinirObservateurPublications([this](bool p, const TGUID& g) { Vus.emplace_back(p, g); });
  }
  // Puts back the observer found at construction, so nothing calls into this object after its
  // lifetime.
  ~Espion() { DefinirObservateurPublications(Ancien); }
  // Keeps order and repetitions, which the tests rely on: a GUID withdrawn twice during one
  // shutdown appears twice in the result.
  std::vector<TGUID> Liste(bool APublication) const {
    std::vector<TGUID> r;
    for (const auto& [p, g] : Vus)
      if (p == APublication) r.push_back(g);
    return r;
  }
};

// Turns GUID text into a value, for the interfaces that the expected lists identify by text and
// not by a named constant.
TGUID G(const char* AGuid) { return TGUID::FromString(Utf8Decode(AGuid)); }

// An application whose phases are recorded, Initialize failing on demand.
class TApplicationEssai : public TApplicationKelvaneVcl {
 public:
  // APhases is kept by reference, so the vector must be declared before the application and
  // outlive it.
  TApplicationEssai(bool AEchecInitialize, std::vector<std::string>& APhases)
      : TApplicationKelvaneVcl(CreerInformationApplication(), nullptr), FEchec(AEchecInitialize), FPhases(APhases) {}
  // The base work is completed before the exception is thrown. The failing case therefore leaves
  // everything Initialize set up in place, and Finalize has real work to undo.
  void Initialize() override {
    FPhases.push_back("Initialize");
    TApplicationKelvaneVcl::Initialize();
    if (FEchec) throw Exception(u"échec");
  }
  // Does not call the base Run, so LancerApplication and TerminerApplication are not reached
  // through it. Test classes that need the launch override Run again and call the base directly.
  void Run() override { FPhases.push_back("Run"); }
  void Finalize() override {
    FPhases.push_back("Finalize");
    TApplicationKelvaneVcl::Finalize();
  }
  // Records the exception's message as a phase of its own, which shows where the error was handled
  // relative to Initialize and Finalize.
  void SurExceptionInitialize(TClass, const String& AMessage) override { FPhases.push_back(Utf8Encode(AMessage)); }

 private:
  bool FEchec;
  std::vector<std::string>& FPhases;
};

// The user-base manager as start-up sees it, answering a chosen open code.
class TBaseEssai : public TObjetInterfacable, public IDemarrageBaseUtilisateurs {
  DECLARE_CLASS(TBaseEssai, TObjetInterfacable)
  INTERFACES(TBaseEssai, TObjetInterfacable, IDemarrageBaseUtilisateurs)

 public:
  // AReponse is the open code start-up will receive. The tests below use 1, then 2, which brings
  // the repaired-file message and lets start-up go on, and 3, which makes the launch throw.
  explicit TBaseEssai(Byte AReponse) : TObjetInterfacable(true), FReponse(AReponse) {}
  void Preparer() override { ++Preparations; }
  // The chosen code comes back only when creation is requested; a call with false gets 0, so a
  // test expecting the effect of code 2 or 3 also proves that start-up asked for creation.
  Byte Ouvrir(bool ACreer) override { return ACreer ? FReponse : 0; }
  void Liberer() override { ++Liberations; }
  // The counters are static because start-up creates the object itself through the registered
  // factory and the test holds no pointer to it. A test that reads them has to reset them first.
  static inline int Preparations = 0;
  static inline int Liberations = 0;

 protected:
  // With a protected destructor the object cannot live on the stack or be deleted from outside;
  // the befriended Creer is the way to build one.
  ~TBaseEssai() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  Byte FReponse;
};

}  // namespace

// The comparison is exact, including case: "INSTALLATION_HB" selects its tool while
// "Installation_HB", an empty argument and an unrelated switch such as "-svc" all fall back to the
// controller.
TEST(ModeExecution, SeulsLesNomsExactsChoisissentUnOutil) {
  const struct {
    const char16_t* Argument;
    TypeModeExecution Mode;
  } cas[] = {{u"CONFIG_ADMIN_WINDOWS", ME_ConfigAdminWindows},
             {u"INSTALLATION_HB", ME_InstallationHebergee},
             {u"config_admin_windows", ME_Controleur},
             {u"Installation_HB", ME_Controleur},
             {u"", ME_Controleur},
             {u"-svc", ME_Controleur}};
  // The argument is added to the message because a failure inside the loop would not otherwise
  // tell which case it was.
  for (const auto& c : cas) EXPECT_EQ(ModeExecution(c.Argument), c.Mode) << Utf8Encode(c.Argument);
}

// Execute must absorb an exception from Initialize, skip Run and still call Finalize. The observer
// is created before the application so that the withdrawals are seen up to the end of the block.
TEST_F(RacineTemporaire, UnInitializeEnEchecSauteRunEtFinalizeRetireToutSansErreur) {
  std::vector<std::string> phases;
  Espion espion;
  {
    TApplicationEssai application(true, phases);
    application.Execute();
    // The count is back to zero although Initialize threw after its base part had finished, so the
    // Finalize that followed balanced it.
    EXPECT_EQ(application.CompteurInitialisations(), 0);
  }
  EXPECT_EQ(phases, (std::vector<std::string>{"Initialize", "échec", "Finalize"}));
  // The four base publications withdrawn in order, the execution context (never published) too.
  EXPECT_EQ(espion.Liste(false), (std::vector<TGUID>{IListePersistanceParametresApplicatif::iid, IDossierSpecial::iid,
                                                     IContexteExecution::iid, IInformationApplication::iid}));
  // Once the application is gone the lookup has to report failure and not hand out a service left
  // over from it.
  Ref<IDossierSpecial> dossiers;
  EXPECT_FALSE(EssayerObtenirIDossierSpecial(dossiers));
}

TEST_F(RacineTemporaire, LaFermetureEstAnnonceeApresLeDernierFinalize) {
  std::vector<std::string> phases;
  int fermetures = 0;
  // The subscriber reaches the count through a pointer. Both are declared before the application
  // and so are destroyed after it, which keeps them valid for a notification sent late in its
  // life.
  struct Abonne {
    int* N;
    void Fermer(const TNotifFermetureApplication_Marque*) { ++*N; }
  } abonne{&fermetures};
  TApplicationEssai application(false, phases);
  application.EvenementFermetureApplication()->AjouterAbonne(TNotifFermetureApplication::De<&Abonne::Fermer>(&abonne));
  application.Execute();
  EXPECT_EQ(phases, (std::vector<std::string>{"Initialize", "Run", "Finalize"}));
  // One Execute gives exactly one closing notification, whatever number of phases it went through.
  EXPECT_EQ(fermetures, 1);
}

TEST_F(RacineTemporaire, UneAssertionVaAuJournalSansDialogueEtSansSuspendre) {
  // The option is process-wide, so its value is saved here and put back at the end for the tests
  // that follow.
  const TypeOptionAssert ancienne = OptionsLibrairies().Assertions.Asm_Int_3;
  // Both options must give the same result here: the dialogue variant also ends in the journal, as
  // the fixture has removed both display variables.
  for (TypeOptionAssert option : {cAssertStd, cAssertDialogue}) {
    OptionsLibrairies().Assertions.Asm_Int_3 = option;
    // Lines from the previous round would satisfy the checks below, so each option starts with an
    // empty journal.
    Journal.clear();
    std::vector<std::string> phases;
    TApplicationEssai application(false, phases);
    // The phases are called by hand, since the assertion has to fail between Initialize and
    // Finalize, in the body of the test.
    application.Initialize();
    // Another thread goes on while the failure is handled.
    std::atomic<bool> fin{false};
    std::atomic<long> tours{0};
    // The thread does nothing but count, so a change in the counter proves that it is running.
    std::thread autre([&] {
      while (!fin) ++tours;
    });
    // Reference value taken just before the failure. The wait after the assertion ends as soon as
    // the other thread has counted past it; a thread that stayed suspended at this value would
    // leave the test waiting.
    const long avant = tours.load();
    KV_ASSERT(1 + 1 == 3, u"calcul faux");
    while (tours.load() == avant) std::this_thread::yield();
    // The flag must be set before the join, otherwise the counting loop never ends and the join
    // blocks.
    fin = true;
    autre.join();
    application.Finalize();
    // Only the file name is expected, without its folder. The text is cut before the line number,
    // which changes with each edit of the file, and the next check resumes after it.
    EXPECT_TRUE(JournalContient("Assertion non valide : DemarrageTest.cpp (ligne ")) << option;
    EXPECT_TRUE(JournalContient(") : calcul faux")) << option;
  }
  OptionsLibrairies().Assertions.Asm_Int_3 = ancienne;
}

// An EAbort thrown by the launch counts as a voluntary stop: the end of the launch still runs
// once, the application is not marked as failed and the journal stays empty.
TEST_F(RacineTemporaire, UnAbandonAuLancementNAfficheRienEtTermine) {
  struct TApplicationAbandon : TApplicationEssai {
    using TApplicationEssai::TApplicationEssai;
    // Restores the real Run that the parent class replaced by a mere record; without this
    // LancerApplication would not be called.
    void Run() override { TApplicationKelvaneVcl::Run(); }
    void LancerApplication() override { throw EAbort(u"abandon"); }
    void TerminerApplication() override {
      // The count proves that the closing step is reached even though the launch was left by an
      // exception, and that it is not run a second time.
      ++Terminaisons;
      TApplicationEssai::TerminerApplication();
    }
    int Terminaisons = 0;
  };
  std::vector<std::string> phases;
  TApplicationAbandon application(false, phases);
  application.Execute();
  EXPECT_EQ(application.Terminaisons, 1);
  EXPECT_FALSE(application.Echec());
  EXPECT_TRUE(Journal.empty());
}

TEST_F(RacineTemporaire, DossierTemporaireUtilisateur) {
  // The temporary folder takes its name from the executable, so a fixed path is set to make "Ctrl"
  // predictable in the result.
  DefinirCheminExecutable(u"/opt/solvara/Ctrl");
  {
    std::vector<std::string> phases;
    TApplicationEssai application(false, phases);
    const String dossier = application.RepertoireUserTemp();
    // The path is built from TEMP, the company folder, then the executable name, the version and
    // the class name joined by dashes. It ends with a slash.
    EXPECT_EQ(Utf8Encode(dossier), FRacine + "/temp/Kelvane/Ctrl-12.0-" + Utf8Encode(application.ClassName()) + "/");
    // Asking for the path also creates the folder; nothing else in this test does.
    EXPECT_TRUE(fs::is_directory(Utf8Encode(dossier)));
    // Withdraws what the constructor published, even though Initialize was not called, so that the
    // second application below starts from a clean state.
    application.Finalize();
  }
  // An empty path removes the override, which is global to the process.
  DefinirCheminExecutable(String());
  ::setenv("TEMP", "", 1);
  std::vector<std::string> phases;
  TApplicationEssai application(false, phases);
  // With an empty TEMP the result is reduced to the final separator; no folder name is appended to
  // it.
  EXPECT_EQ(application.RepertoireUserTemp(), u"/");
  application.Finalize();
}

TEST_F(RacineTemporaire, UneSecondeInstanceEstRefuseeEtLeFichierDisparaitALaFin) {
  // XDG_RUNTIME_DIR is "/run/essai", and the result shows it placed under the temporary root with
  // "solvara/" added.
  const String dossier = DossierExecution(false);
  EXPECT_EQ(Utf8Encode(dossier), FRacine + "/run/essai/solvara/");
  String fichier;
  {
    // The three holders live in this block, so their locks are released together at its end,
    // before the checks that follow.
    TInstanceUnique premiere;
    ASSERT_TRUE(premiere.Acquerir(dossier, u"Contrôleur SV 12"));
    // The path is copied now because the object that knows it is destroyed before the file's
    // absence is checked.
    fichier = premiere.Fichier();
    TInstanceUnique seconde;
    // The refusal also applies between two objects of the same process, which lets the test do
    // without a second process.
    EXPECT_FALSE(seconde.Acquerir(dossier, u"Contrôleur SV 12"));
    TInstanceUnique autre;
    // The lock depends on the name: version 13 can start in the same folder while version 12 is
    // held.
    EXPECT_TRUE(autre.Acquerir(dossier, u"Contrôleur SV 13"));
    struct stat etat {};
    ASSERT_EQ(::stat(Utf8Encode(dossier).c_str(), &etat), 0);
    // The mask 07777 keeps the setuid, setgid and sticky bits along with the permissions, so the
    // comparison also shows that none of them is set. Only the owner has access to the folder.
    EXPECT_EQ(etat.st_mode & 07777, 0700u);
  }
  EXPECT_FALSE(fs::exists(Utf8Encode(fichier)));
  // Asks for the same name again after the release: an earlier holder must not prevent a later
  // start.
  TInstanceUnique apres;
  EXPECT_TRUE(apres.Acquerir(dossier, u"Contrôleur SV 12"));
}

TEST_F(RacineTemporaire, LeDossierDeDonneesNestJamaisOuvertAuxAutres) {
  // Access for others is removed in each case. A service folder is opened to its group, so 0700
  // becomes 0770, while an ordinary one is closed to it, so 0755 becomes 0700. A setgid bit
  // already there is kept: 02750 for a service becomes 02770.
  const struct {
    mode_t Avant;
    bool Service;
    mode_t Apres;
  } cas[] = {{0777, false, 0700}, {0755, false, 0700}, {0777, true, 0770}, {0700, true, 0770},
             {02777, false, 02770}, {02750, true, 02770}};
  for (const auto& c : cas) {
    const fs::path dossier = fs::path(FRacine) / "donnees";
    // The folder is created first and its mode set separately, because the mode given at creation
    // is filtered by the process umask whereas chmod applies exactly what it is given.
    fs::create_directories(dossier);
    ::chmod(dossier.c_str(), c.Avant);
    EXPECT_TRUE(SecuriserDossierDonnees(Utf8Decode(dossier.string()), c.Service));
    struct stat etat {};
    ASSERT_EQ(::stat(dossier.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, c.Apres);
    EXPECT_TRUE(DroitEcritureDossier(Utf8Decode(dossier.string())));
    // Each case needs a new folder; otherwise it would start from what the previous one left.
    fs::remove_all(dossier);
  }
  // Not a folder: refused.
  std::ofstream(fs::path(FRacine) / "fichier") << "x";
  // The path exists but is a regular file, and the function must answer false and not change its
  // mode as if it were a folder.
  EXPECT_FALSE(SecuriserDossierDonnees(Utf8Decode(FRacine + "/fichier"), false));
}

// The common level's check of the short date form, as Initialize runs it: the user's locale when
// its dates read back, else "dd/MM/yyyy".
TEST_F(RacineTemporaire, LaDateCourteEstCelleDuPosteOuSinonJourMoisAnnee) {
  const char* avant = std::getenv("LC_ALL");
  // The text is copied because the pointer returned by getenv may no longer be valid after setenv.
  // The pointer itself is used afterwards only to know whether the variable existed.
  const std::string ancienne = avant != nullptr ? avant : "";
  const String formatAvant = FormatDateCourt();
  // A day above 12 makes the order of day and month unmistakable: 12/16/26 can only be month first
  // and 16/12/2026 only day first.
  const TDateTime jour = EncodeDate(2026, 12, 16);
  {
    TApplicationControleur application(CreerInformationApplication(), nullptr);
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    // The check is called directly, without Initialize, so each locale can be tried in turn on the
    // same object.
    application.VerifierFormatDateCourt();
    EXPECT_EQ(FormatDateTime(u"ddddd", jour), u"12/16/26");
    // A form whose dates do not read back (no year), and no locale to replace it.
    DefinirFormatDateCourt(u"dddd d mmmm");
    ::setenv("LC_ALL", "C.UTF-8", 1);
    application.VerifierFormatDateCourt();
    EXPECT_EQ(FormatDateTime(u"ddddd", jour), u"16/12/2026");
    // What the constructor published goes as after a start that failed.
    application.Finalize();
  }
  if (avant != nullptr) ::setenv("LC_ALL", ancienne.c_str(), 1);
  else ::unsetenv("LC_ALL");
  // The short form is global, so the one found at the start is restored for the other tests.
  DefinirFormatDateCourt(formatAvant);
}

// Runs the phases by hand, in the order Initialize, LancerApplication, TerminerApplication,
// Finalize, so that the state can be examined between two of them. The publications and files are
// compared after the application has been destroyed.
TEST_F(RacineTemporaire, DemarrageEtArretDansLOrdre) {
  PoserParametres();
  // The counters are static and may hold values from another test of the same binary.
  TBaseEssai::Preparations = TBaseEssai::Liberations = 0;
  // Start-up obtains its user base by this name, so registering a factory under it substitutes the
  // test double without changing the controller. Code 2 leads to the repaired-file message checked
  // below.
  TComposantsControleur::Enregistrer(u"TGestionBaseUtilisateurs", [] {
    return Ref<IInterface>(static_cast<IDemarrageBaseUtilisateurs*>(Creer<TBaseEssai>(Byte(2))));
  });
  // The update client the program registers, with no update service on the machine.
  EnregistrerComposantsInternetControleur();
  // Puts the pipes in the temporary tree, away from those of a controller that may be running on
  // the machine.
  DefinirDossierTubes(FRacine + "/tubes");
  // Starting count of idle services. It must be exceeded while the controller runs and found again
  // exactly after the shutdown.
  const int servicesAvant = TServicesApplication::Nombre(dsiIdle);
  Espion espion;
  {
    TApplicationControleur application(CreerInformationApplication(), nullptr);
    application.Initialize();
    application.LancerApplication();
    // ASSERT and not EXPECT, since the checks that follow are meaningless without a running
    // server.
    ASSERT_NE(application.Serveur(), nullptr);
    // The update client tries again at idle while the controller runs.
    EXPECT_GT(TServicesApplication::Nombre(dsiIdle), servicesAvant);
    // The repaired file: the message, then start-up goes on to the end.
    EXPECT_TRUE(JournalContient("Suite à une erreur, vos utilisateurs administratifs ont dû être supprimés."));
    EXPECT_EQ(TBaseEssai::Preparations, 1);
    // Interlocutor 8 offers the messaging profiles to connected processes.
    Ref<IInterlocuteur> huit;
    // A missing interlocutor ends the test here, because the next line dereferences the reference.
    ASSERT_TRUE(ObtenirIGestionnaireInterlocuteurs()->Trouver(8, huit));
    EXPECT_TRUE(huit->GetListeProxies().GetProxy(IServiceProfilsMessagerie::iid));
    // The end of start-up leaves the administration locked.
    EXPECT_TRUE(ObtenirIVerrouillageAdministrationAuthentification()->EstVerrouille());
    // The store's developer warnings, once switched on, reach the journal: no box without a display.
    AvertirDeveloppeur(KAvertissementTransactionClient);
    // The warning was raised with its option off and must leave no trace. This has to be checked
    // before the option is turned on, as the journal keeps all its lines.
    EXPECT_FALSE(JournalContient("Il faut toujours"));
    OptionsLibrairies().NetBase.BoiteCheckTransactionClient = true;
    AvertirDeveloppeur(KAvertissementTransactionClient);
    OptionsLibrairies().NetBase.BoiteCheckTransactionClient = false;
    EXPECT_TRUE(JournalContient("[Erreur] Il faut toujours créer des transactions en simulation côté client"));
    // The end of the launch comes before Finalize: the user base is released here, while the
    // services that Finalize withdraws are still published.
    application.TerminerApplication();
    EXPECT_EQ(TBaseEssai::Liberations, 1);
    application.Finalize();
    // As the entry does: the service machinery ends before the program's static objects.
    TSingletonServiceNTKelvane::Finaliser();
  }
  // Registrations are global and outlive the application, so they are removed to keep the next
  // tests from receiving these factories.
  TComposantsControleur::Retirer(u"TGestionBaseUtilisateurs");
  TComposantsControleur::Retirer(u"TClientSvcMajGraphiquePrincipal");
  DefinirDossierTubes(std::string());
  // Everything withdrawn is freed: no idle service is left behind.
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), servicesAvant);
  EXPECT_FALSE(JournalContient("Composant absent de cette version : TClientSvcMajGraphiquePrincipal"));
  // The order is part of the contract, so whole lists are compared. The withdrawals are not simply
  // the publications reversed: they include interfaces that were not published during this run,
  // and IGestionUtilisateurConnecte appears in them twice.
  EXPECT_EQ(
      espion.Liste(true),
      (std::vector<TGUID>{
          IInformationApplication::iid, IDossierSpecial::iid, IPileGestionMessageSimple::iid,
          IListePersistanceParametresApplicatif::iid, GuidsControleur::IGestionnaireInterlocuteurs,
          IJournauxEvenements::iid, IEcritureJournalEvenements::iid, IParametresServicesNT::iid,
          G("{BEC5A417-8DAE-4EAB-A8CE-B08970416D00}"),
          GuidsControleur::IServeur, GuidsControleur::IGestionPublicationControleur,
          GuidsControleur::IControleurServiceNT, GuidsControleur::IVerrouillageAdministrationAuthentification,
          GuidsControleur::IUtilisateurConnecte, GuidsControleur::IGestionProfilsMessagerie,
          G("{24A6FF4A-5EB8-4B68-8A9A-7972CABB2CAF}"), G("{E8540033-B8D2-47A6-96C8-0DF357408A50}"),
          GuidsControleur::IClientSvcMaj, GuidsControleur::IClientSvcMajPrincipal,
          G("{8E4B2D71-6F0A-4C39-B5E8-1A97D3C60F24}"), G("{7910B3FD-17AA-4BCD-8508-0893E635466F}"), IModeCommit::iid,
          IAvertissementDeveloppeur::iid, GuidsControleur::IGestionBaseUtilisateurs,
          GuidsControleur::IGestionNetBaseUtilisateurs, GuidsControleur::IControleurClientsConnectesAvantDesactivation,
          GuidsControleur::ITraceurEvenementsTcp}));
  // The error report's comment window (published only with windows) goes first.
  EXPECT_EQ(espion.Liste(false), (std::vector<TGUID>{G("{6D0E39E2-5A8B-4C4B-9C0A-2F4E8B7D1A53}"),
                                                     G("{7910B3FD-17AA-4BCD-8508-0893E635466F}"),
                                                     G("{8E4B2D71-6F0A-4C39-B5E8-1A97D3C60F24}"),
                                                     GuidsControleur::IClientSvcMaj,
                                                     G("{E8540033-B8D2-47A6-96C8-0DF357408A50}"),
                                                     G("{24A6FF4A-5EB8-4B68-8A9A-7972CABB2CAF}"),
                                                     GuidsControleur::IFichierMDPSPRPourServiceNT,
                                                     GuidsControleur::IInfosHebergement,
                                                     GuidsControleur::IGestionParametresServiceWebAdmin,
                                                     GuidsControleur::IGestionProfilsMessagerie,
                                                     GuidsControleur::IGestionSkin,
                                                     GuidsControleur::ITraceurEvenementsTcp,
                                                     GuidsControleur::IControleurServiceNT,
                                                     GuidsControleur::IControleurClientsConnectesAvantDesactivation,
                                                     GuidsControleur::IGestionnaireLoginServeur,
                                                     GuidsControleur::IGestionUtilisateurConnecte,
                                                     GuidsControleur::IAccesBaseUtilisateurs,
                                                     GuidsControleur::IGestionBaseUtilisateurs,
                                                     GuidsControleur::IGestionNetBaseUtilisateurs,
                                                     GuidsControleur::IGestionPublicationControleur,
                                                     GuidsControleur::IServeur,
                                                     G("{BEC5A417-8DAE-4EAB-A8CE-B08970416D00}"),
                                                     GuidsControleur::IVerrouillageAdministrationAuthentification,
                                                     GuidsControleur::IUtilisateurConnecte,
                                                     GuidsControleur::IPersistanceParametresApplicatif,
                                                     IParametresServicesNT::iid,
                                                     GuidsControleur::IGestionCacheImages,
                                                     GuidsControleur::IGestionUtilisateurConnecte,
                                                     GuidsControleur::IPimbolt,
                                                     IEcritureJournalEvenements::iid,
                                                     IJournauxEvenements::iid,
                                                     IPileGestionMessageSimple::iid,
                                                     GuidsControleur::IGestionnaireInterlocuteurs,
                                                     IModeCommit::iid,
                                                     IAvertissementDeveloppeur::iid,
                                                     IListePersistanceParametresApplicatif::iid,
                                                     IDossierSpecial::iid,
                                                     IContexteExecution::iid,
                                                     IInformationApplication::iid}));
  // The start and the stop in the event journal: the short text as infos, the sentence as detail.
  std::string evenements;
  // Searches the whole temporary tree for files named Journal.log and joins their contents, so the
  // check does not depend on the subfolder the journal uses.
  for (const auto& f : fs::recursive_directory_iterator(FRacine)) {
    if (f.path().filename() != "Journal.log") continue;
    std::ifstream journal(f.path());
    evenements.append(std::istreambuf_iterator<char>(journal), {});
  }
  // The journal writes an apostrophe with a backslash before it, hence the doubled backslash in
  // the literal. On failure at most the last 2000 characters are shown, to keep the report
  // readable.
  EXPECT_NE(evenements.find("\"Lancement application\", \"Lancement de l\\'application\""), std::string::npos)
      << evenements.substr(evenements.size() > 2000 ? evenements.size() - 2000 : 0);
  EXPECT_NE(evenements.find("\"Arrêt application\", \"Arrêt de l\\'application\""), std::string::npos);
  // The data folder is the account's own.
  struct stat etat {};
  // The versioned folder was created by start-up itself; the test only made its parent. Its mode
  // therefore comes from the program.
  ASSERT_EQ(::stat((DossierApplication() / "VERSION 12-0 (2014)/FR").c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 07777, 0700u);
  // The update client's options are kept in "config.xcfg" of the versioned folder.
  std::ifstream config(DossierApplication() / "VERSION 12-0 (2014)/FR/config.xcfg");
  // The additional parentheses around the first iterator keep this line from being parsed as a
  // function declaration.
  const std::string texte((std::istreambuf_iterator<char>(config)), {});
  EXPECT_NE(texte.find("<TypeParamClientSvcMajV1 MajAutomatique=\"-1\" MajHeureFixe=\"-1\" MajDerniereVersion=\"-1\" "
                       "HeureMaj=\"0\" MajDemarrage=\"-1\"/>"),
            std::string::npos)
      << texte;
}

// The main update client, whose look for an update ends with the update service stopping the
// program to install it.
class TClientSvcMajEssai : public TClientSvcMajGraphiquePrincipal {
  DECLARE_CLASS(TClientSvcMajEssai, TClientSvcMajGraphiquePrincipal)

 public:
  using TClientSvcMajGraphiquePrincipal::TClientSvcMajGraphiquePrincipal;
  // Static because the object is created by the factory during start-up. Each entry is the flag
  // received by one look for an update, so the size gives the number of looks.
  static inline std::vector<bool> Questions;

 protected:
  // Replaces the real look, so no update service is needed, and leaves the application in the
  // state the test wants: asked to terminate while its launch is still in progress.
  void VerifierEtProposerMiseAJour(bool AAutomatique) override {
    Questions.push_back(AAutomatique);
    TApplication::Instance()->Terminate();
  }
};

TEST_F(RacineTemporaire, UneMiseAJourEnAttenteArreteLeLancementAvantLaBase) {
  PoserParametres();
  // Emptied first because the list belongs to the class and is shared by all its instances.
  TClientSvcMajEssai::Questions.clear();
  // The factory builds the low-level client first, as the main client takes it as its first
  // argument. It runs during start-up, when the application information it asks for has been
  // published.
  TComposantsControleur::Enregistrer(u"TClientSvcMajGraphiquePrincipal", [] {
    Ref<TClientBasNiveauSvcMaj> basNiveau(Creer<TClientBasNiveauSvcMaj>(
        ObtenirIInformationApplication(), nullptr, ParamClientSvcMajControleur(), false));
    return Ref<IInterface>(
        static_cast<IClientSvcMajPrincipal*>(Creer<TClientSvcMajEssai>(basNiveau, false, false, false)));
  });
  // The user base is registered even though it must not be used: its absence from the publications
  // then proves that the launch stopped, and not that the component was missing.
  TComposantsControleur::Enregistrer(u"TGestionBaseUtilisateurs", [] {
    return Ref<IInterface>(static_cast<IDemarrageBaseUtilisateurs*>(Creer<TBaseEssai>(Byte(1))));
  });
  Espion espion;
  // Declared outside the block because the terminated state can only be read while the application
  // exists, and is checked after its destruction.
  bool termine = false;
  {
    TApplicationControleur application(CreerInformationApplication(), nullptr);
    application.Initialize();
    application.LancerApplication();
    // The instance is tested before it is used; a missing one gives false and a failed check, not
    // a crash.
    termine = TApplication::Instance() != nullptr && TApplication::Instance()->Terminated();
    // A launch that stopped early still goes through the complete end sequence, in the same order
    // as a normal run.
    application.TerminerApplication();
    application.Finalize();
    TSingletonServiceNTKelvane::Finaliser();
  }
  TComposantsControleur::Retirer(u"TClientSvcMajGraphiquePrincipal");
  TComposantsControleur::Retirer(u"TGestionBaseUtilisateurs");
  // One entry, true: the look was made once only and as an automatic one.
  EXPECT_EQ(TClientSvcMajEssai::Questions, std::vector<bool>{true});
  EXPECT_TRUE(termine);
  // Nothing of the launch after the question: no user base, no tracer.
  const std::vector<TGUID> publies = espion.Liste(true);
  // In a complete start the user base is published immediately after this interface, so finding it
  // last places the stop just before the base is opened.
  EXPECT_EQ(publies.back(), IAvertissementDeveloppeur::iid);
  EXPECT_EQ(std::count(publies.begin(), publies.end(), GuidsControleur::IGestionBaseUtilisateurs), 0);
}

// Open code 3 must end the launch with an exception carrying the message expected below, unlike
// code 2, which only reports and goes on.
TEST_F(RacineTemporaire, UnFichierDeBaseIllisibleArreteLeDemarrage) {
  PoserParametres();
  TComposantsControleur::Enregistrer(u"TGestionBaseUtilisateurs", [] {
    return Ref<IInterface>(static_cast<IDemarrageBaseUtilisateurs*>(Creer<TBaseEssai>(Byte(3))));
  });
  {
    TApplicationControleur application(CreerInformationApplication(), nullptr);
    application.Initialize();
    try {
      application.LancerApplication();
      // Reached only if the launch returned normally, which would mean that the unreadable file
      // had been accepted.
      ADD_FAILURE() << "start-up went on";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"problème fichier profils");
    }
    // The phases are driven by hand, so the test itself must run the end of the launch and
    // Finalize after the exception; Execute is not there to do it.
    application.TerminerApplication();
    application.Finalize();
    // As the entry does: the service machinery ends before the program's static objects.
    TSingletonServiceNTKelvane::Finaliser();
  }
  TComposantsControleur::Retirer(u"TGestionBaseUtilisateurs");
}

namespace {

// The skinned messages as seen by a user who answers every question with AReponse.
class TReponsesEssai : public TGestionMessageJournal {
 public:
  // AQuestions is held by reference and must outlive the object, which start-up creates and owns
  // through the registered factory.
  TReponsesEssai(Integer AReponse, std::vector<String>& AQuestions) : FReponse(AReponse), FQuestions(AQuestions) {}
  Integer AfficherMessage(bool, const String& AMessage, const String&, Byte AGenre, TBoutonsMessage, TObject*, bool, bool,
                          Byte) override {
    // Only confirmations are recorded and given the chosen answer. Other messages get mrOk and
    // leave no trace, so the list compared later holds questions alone.
    if (AGenre != kGenreConfirmation) return mrOk;
    FQuestions.push_back(AMessage);
    return FReponse;
  }

 private:
  Integer FReponse;
  std::vector<String>& FQuestions;
};

}  // namespace

// A company folder of another account: a user who sees the question is offered the correction of
// its rights; accepted, the correction runs on that folder and the folders are checked again.
TEST_F(RacineTemporaire, UnDossierInutilisableEstProposeALaCorrectionDesDroitsPuisVerifieDeNouveau) {
  // Changing a folder's owner with chown requires root, so the test is skipped for an ordinary
  // account.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder to another account";
  PoserParametres();
  // Two levels above CONTROLEUR, past SOLVARA, which gives the Kelvane folder.
  const fs::path societe = DossierApplication().parent_path().parent_path();
  const String attendu = Utf8Decode("Vous devez avoir les droits en écriture sur le dossier \"" + societe.string() +
                                    "/\" pour continuer.\r\nVoulez-vous corriger les droits sur ce dossier en "
                                    "tant qu'administrateur Windows ?");
  ::setenv("DISPLAY", ":0", 1);
  // Three paths: a refusal stops the start without a correction; an accepted correction that
  // changes nothing stops it after the second check; an accepted correction that restores the
  // owner lets it go on.
  const struct {
    Integer Reponse;
    bool Corrige;  // the correction gives the folder back
    bool Demarre;
  } cas[] = {{mrNo, true, false}, {mrYes, false, false}, {mrYes, true, true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Reponse == mrYes ? (c.Corrige ? "corrigé" : "non corrigé") : "refusé");
    // Repeated in each round, because a successful correction returns the folder to the current
    // account.
    ASSERT_EQ(::chown(societe.c_str(), 65534, 65534), 0);
    std::vector<String> questions, corriges;
    // The factory captures this round's answer and list by reference, so it is registered anew in
    // each round.
    TComposantsControleur::Enregistrer(u"TGestionMessageSimpleSkin", [&] {
      return Ref<IInterface>(static_cast<IGestionMessageSimple*>(Creer<TReponsesEssai>(c.Reponse, questions)));
    });
    // Stands in for the real correction: it notes the folder it is given and restores the owner
    // only when the case says so, which separates a correction that ran from one that worked.
    TApplicationCommuneGraphique::DefinirCorrectionDroitsDossier([&](const String& ADossier) {
      corriges.push_back(ADossier);
      if (c.Corrige) ::chown(Utf8Encode(ADossier).c_str(), ::geteuid(), ::getegid());
    });
    // Stays empty when Initialize succeeds, so one comparison covers both outcomes.
    String erreur;
    {
      TApplicationCommuneGraphique application(CreerInformationApplication(), nullptr);
      try {
        application.Initialize();
      } catch (const Exception& e) {
        erreur = e.Message();
      }
      // Called whether or not Initialize threw, so the next round finds nothing still published.
      application.Finalize();
    }
    // Exactly one question in all three cases: when the correction changes nothing, the second
    // check fails without asking again.
    EXPECT_EQ(questions, std::vector<String>{attendu});
    // The correction runs only after a yes and receives the company folder with its trailing
    // slash, not the deeper data folder.
    EXPECT_EQ(corriges, c.Reponse == mrYes ? std::vector<String>{Utf8Decode(societe.string() + "/")} : std::vector<String>{});
    EXPECT_EQ(erreur, c.Demarre ? String() : String(u"Droits insuffisants"));
  }
  ::unsetenv("DISPLAY");
  // Both hooks refer to variables of a finished loop round, so they must be removed before another
  // test can trigger them.
  TComposantsControleur::Retirer(u"TGestionMessageSimpleSkin");
  TApplicationCommuneGraphique::DefinirCorrectionDroitsDossier(nullptr);
}

TEST_F(RacineTemporaire, DesPhasesInterrompuesAuLancementSeTerminentUneSeuleFoisCommeUnArret) {
  // The process ending under the launch (the identification's dialog when the display goes away):
  // the launch's end and Finalize run there, once, and nothing runs again after.
  struct TApplicationInterrompue : TApplicationEssai {
    using TApplicationEssai::TApplicationEssai;
    // Brings back the real Run so that the launch is reached. As it bypasses the recording
    // version, "Run" does not appear in the expected phases.
    void Run() override { TApplicationKelvaneVcl::Run(); }
    // Simulates the interruption from inside the launch, where the end of the launch and Finalize
    // are both still to come.
    void LancerApplication() override { TerminerPhasesInterrompues(); }
    void AvantTerminerApplication() override { ++AvantTerminaisons; }
    void TerminerApplication() override {
      ++Terminaisons;
      TApplicationEssai::TerminerApplication();
    }
    int AvantTerminaisons = 0;
    int Terminaisons = 0;
  };
  std::vector<std::string> phases;
  TApplicationInterrompue application(false, phases);
  // Before Execute there is no phase to end, so the call must do nothing and must not use up the
  // single closing.
  application.TerminerPhasesInterrompues();
  EXPECT_TRUE(phases.empty()) << "nothing before Execute";
  application.Execute();
  // Finalize appears once although two paths lead to it: the interruption and then the normal
  // continuation of Execute.
  EXPECT_EQ(phases, (std::vector<std::string>{"Initialize", "Finalize"}));
  EXPECT_EQ(application.Terminaisons, 1);
  EXPECT_EQ(application.AvantTerminaisons, 0) << "the loop never ran";
  // The single Finalize has balanced the single Initialize; a second one would have upset this
  // count.
  EXPECT_EQ(application.CompteurInitialisations(), 0);
  EXPECT_FALSE(application.Echec());
  // A late call, after everything has ended, must again have no effect.
  application.TerminerPhasesInterrompues();
  EXPECT_EQ(phases.size(), 2u) << "nothing after Finalize";
}
