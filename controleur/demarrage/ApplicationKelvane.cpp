/*
 * Runs a program through three phases, Initialize, Run and Finalize, with the errors of each phase
 * handed to its own handler. Execute drives the phases and FPhase records the current one, so that
 * TerminerPhasesInterrompues, called from under Initialize or Run, can bring them to their end
 * without Execute repeating them. The first class publishes the shared interfaces and withdraws
 * them; the second adds the application object, the main loop and an assertion handler. One
 * registered instance serves the whole process, and DefinirInstance must come before
 * GetApplicationKelvane.
 */
#include "controleur/demarrage/ApplicationKelvane.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "application/boucle/BouclePrincipale.h"
#include "application/dossiers/ListePersistanceParametresApplicatif.h"
#include "application/lignecommande/LigneDeCommande.h"
#include "application/messages/MessagesSimples.h"
#include "application/services/JournalApplication.h"
#include "application/services/ServicesApplication.h"
#include "controleur/demarrage/Publications.h"
#include "foundation/fichiers/Directory.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/OptionsLibrairies.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/Application.h"

RESOURCESTRING(ApplicationKelvane_RS_NonInitialisee, u"Kelvane : Application non initialisée");
RESOURCESTRING(ApplicationKelvane_RS_AssertionNonValide, u"Assertion non valide : ");
RESOURCESTRING(ApplicationKelvane_RS_Ligne_D, u" (ligne %d)");
RESOURCESTRING(ApplicationKelvane_RS_AucunMessage, u"(Aucun message)");
RESOURCESTRING(ApplicationKelvaneVcl_RS_EchecLancement, u"Échec du lancement");
RESOURCESTRING(ApplicationKelvaneVcl_RS_ArretSurErreur, u"Arrêt sur erreur");

namespace {

// Not owned: nothing of the application is destroyed with the static objects.
TApplicationKelvane* gInstance = nullptr;

// Keeps what follows the last slash: "a/b/X.cpp" gives "X.cpp", and a path without a slash comes
// back whole.
String NomFichier(const String& AChemin) {
  const std::size_t barre = AChemin.rfind(u'/');
  return barre == String::npos ? AChemin : AChemin.substr(barre + 1);
}

void AssertionAuJournal(const String& AMessage, const String& AFichier, Integer ALigne, void*) {
  const String place = NomFichier(AFichier) + Format(ApplicationKelvane_RS_Ligne_D.Texte(), {ALigne});
  const String message = Trim(AMessage);
  JournaliserApplication(ApplicationKelvane_RS_AssertionNonValide.Texte() + place + u" : " +
                         (message.empty() ? ApplicationKelvane_RS_AucunMessage.Texte() : message));
}

// Hands out a reference, so the same function serves to read and to replace the handler. Null
// means that failures go to the journal.
TGestionnaireAssertion& GestionnaireCourant() {
  static TGestionnaireAssertion gestionnaire = nullptr;
  return gestionnaire;
}

// A debugger is attached when the process has a tracer.
bool DebuggerPresent() {
  std::ifstream statut("/proc/self/status");
  std::string ligne;
  // The prefix is 10 characters long and atoi skips the blanks after it: "TracerPid: 0" gives
  // false, a tracer's process number gives true. When the file cannot be opened the loop ends at
  // once and the answer is false.
  while (std::getline(statut, ligne))
    if (ligne.rfind("TracerPid:", 0) == 0) return std::atoi(ligne.c_str() + 10) != 0;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Single instance

void DefinirInstance(TApplicationKelvane* AApplication) {
  // The first application registered stays; a later call changes nothing until that one is
  // destroyed.
  if (gInstance == nullptr) gInstance = AApplication;
}

// Throws when no application is registered, so code that may run before or after its life tests
// ApplicationDefinie first.
TApplicationKelvane* GetApplicationKelvane() {
  if (gInstance == nullptr) throw Exception(ApplicationKelvane_RS_NonInitialisee);
  return gInstance;
}

bool ApplicationDefinie() { return gInstance != nullptr; }

// ---------------------------------------------------------------------------------------------
// Assertions

TGestionnaireAssertion DefinirGestionnaireAssertion(TGestionnaireAssertion AGestionnaire) {
  // The former handler, possibly null, goes back to the caller, who needs it to restore the chain.
  TGestionnaireAssertion ancien = GestionnaireCourant();
  GestionnaireCourant() = AGestionnaire;
  return ancien;
}

void AssertionEchouee(const String& AMessage, const String& AFichier, Integer ALigne, void* AAdresse) {
  if (TGestionnaireAssertion g = GestionnaireCourant()) {
    g(AMessage, AFichier, ALigne, AAdresse);
  } else {
    AssertionAuJournal(AMessage, AFichier, ALigne, AAdresse);
  }
}

// ---------------------------------------------------------------------------------------------
// TApplicationKelvane

TApplicationKelvane::TApplicationKelvane(Ref<IInformationApplication> AInformationApplication,
                                         Ref<IContexteExecution> AContexteExecution)
    : FMulticastEventsManager(std::make_unique<TGestionnaireInvocateursMultiples>()),
      FNom(NomExecutableSansExtension()) {
  // Without the information object neither the context nor the special folders are published; only
  // FNom and the event manager are ready.
  if (!AInformationApplication) return;
  Publier({IInformationApplication::iid}, AInformationApplication.get());
  if (AContexteExecution) Publier({IContexteExecution::iid}, AContexteExecution.get());
  // A user run that cannot write the common folders (those of the service) keeps that data in its own.
  Ref<IDossierSpecial> dossiers(
      Creer<TDossierSpecial>(AInformationApplication, AContexteExecution, !CommutateurPresentPartout(u"svc")));
  Publier({IDossierSpecial::iid}, dossiers.get());
}

TApplicationKelvane::~TApplicationKelvane() {
  // Another instance, not registered, must leave the pointer of the registered one alone.
  if (gInstance == this) gInstance = nullptr;
}

void TApplicationKelvane::Execute() {
  // Stays false when Initialize throws: Run is then skipped, but Finaliser still runs to undo what
  // Initialize had already done.
  bool initialise = false;
  FPhase = TPhase::Initialize;
  try {
    Initialize();
    initialise = true;
  } catch (const Exception& e) {
    SurExceptionInitialize(e.ClassType(), e.Message());
  }
  // Phases already brought to their end under Initialize or Run (TerminerPhasesInterrompues) do
  // not run again.
  if (initialise && FPhase == TPhase::Initialize) {
    FPhase = TPhase::Run;
    try {
      Run();
    } catch (const Exception& e) {
      SurExceptionRun(e.ClassType(), e.Message());
    }
  }
  // TerminerPhasesInterrompues has already run Finaliser; a second pass would lower
  // FCompteurInitialisations twice.
  if (FPhase == TPhase::Terminee) return;
  Finaliser();
}

void TApplicationKelvane::Finaliser() {
  // Set before Finalize is called, so that TerminerPhasesInterrompues does nothing if it is
  // reached from inside Finalize.
  FPhase = TPhase::Finalize;
  try {
    Finalize();
  } catch (const Exception& e) {
    SurExceptionFinalize(e.ClassType(), e.Message());
  }
  // Reached after a failed Finalize too, once its handler returns: the phase is not tried again.
  FPhase = TPhase::Terminee;
}

void TApplicationKelvane::TerminerPhasesInterrompues() {
  if (FPhase != TPhase::Initialize && FPhase != TPhase::Run) return;
  // Initialize interrupted is a failed one: Run is skipped, as Execute skips it.
  if (FPhase == TPhase::Run) {
    // An error while Run is being interrupted is reported here, so that Finaliser still follows.
    try {
      InterrompreRun();
    } catch (const Exception& e) {
      SurExceptionRun(e.ClassType(), e.Message());
    }
  }
  Finaliser();
}

void TApplicationKelvane::Initialize() {
  // Raised before anything that can throw, so that the decrement in Finalize balances it even
  // after a failed Initialize.
  ++FCompteurInitialisations;
  Ref<IListePersistanceParametresApplicatif> liste(Creer<TListePersistanceParametresApplicatif>());
  Publier({IListePersistanceParametresApplicatif::iid}, liste.get());
}

void TApplicationKelvane::Finalize() {
  // Withdrawing what was never published changes nothing.
  Retirer(IListePersistanceParametresApplicatif::iid);
  // The interfaces are withdrawn in the reverse order of their publication, the information object
  // last.
  Retirer(IDossierSpecial::iid);
  Retirer(IContexteExecution::iid);
  Retirer(IInformationApplication::iid);
  --FCompteurInitialisations;
  // Only the outermost Finalize announces the closing: after two Initialize calls the first
  // Finalize leaves 1 and stays silent, the second reaches 0. The four interfaces above are
  // already withdrawn when subscribers are called.
  if (FCompteurInitialisations == 0) EvenementFermetureApplication()->Instance()(nullptr);
}

String TApplicationKelvane::RepertoireUserTemp() {
  const char* temp = std::getenv("TEMP");
  // With TEMP unset or empty the root is returned and no folder is created. Past this test the
  // string has at least one character, which back() below requires.
  if (temp == nullptr || temp[0] == '\0') return u"/";
  String dossier = Utf8Decode(temp);
  if (dossier.back() != u'/') dossier += u'/';
  dossier += u"Kelvane/";
  TDirectory::CreateDirectory(dossier);
  // Stays empty when no information object is published; the folder name then has two dashes in a
  // row, as in "Nom--Classe/".
  String version;
  Ref<IInformationApplication> information;
  if (EssayerObtenirIInformationApplication(information))
    version = TypeVersion::Create(information->GetVersion(), 2).EnChaine(u".");
  dossier += FNom + u"-" + version + u"-" + ClassName() + u"/";
  TDirectory::CreateDirectory(dossier);
  return dossier;
}

Ref<IInvocateurMultiple<TNotifFermetureApplication>> TApplicationKelvane::EvenementFermetureApplication() {
  return FMulticastEventsManager->GetInvocateur<TNotifFermetureApplication>();
}

// ---------------------------------------------------------------------------------------------
// TApplicationKelvaneVcl

TApplicationKelvaneVcl::~TApplicationKelvaneVcl() {
  // The loop was built on a reference to the application object, so it must go first.
  FBoucle.reset();
  FApplication.reset();
}

void TApplicationKelvaneVcl::JournaliserEchecLancement(const String& AMessage) {
  JournaliserEchec(ApplicationKelvaneVcl_RS_EchecLancement.Texte(), AMessage);
}

void TApplicationKelvaneVcl::SurExceptionInitialize(TClass, const String& AMessage) {
  // Marked before the test on the message: an error with an empty text shows and journals nothing,
  // but still counts as a failure.
  FEchec = true;
  if (AMessage.empty()) return;
  AfficherErreur(AMessage);
  JournaliserEchecLancement(AMessage);
}

// Errors of LancerApplication are caught in Run and journalled as launch failures; what arrives
// here comes from the loop or from the closing steps.
void TApplicationKelvaneVcl::SurExceptionRun(TClass, const String& AMessage) {
  FEchec = true;
  if (AMessage.empty()) return;
  AfficherErreur(AMessage);
  JournaliserEchec(ApplicationKelvaneVcl_RS_ArretSurErreur.Texte(), AMessage);
}

void TApplicationKelvaneVcl::Initialize() {
  TApplicationKelvane::Initialize();
  // A nested Initialize keeps the application object and the loop of the first one.
  if (FCompteurInitialisations != 1) return;
  // An application object that already exists is used but not owned: FApplication stays empty, and
  // Finalize will not destroy it.
  if (TApplication::Instance() == nullptr) FApplication = std::make_unique<TApplication>();
  if (TApplication* application = TApplication::Instance()) {
    // The idle handler installed before runs first; the application services follow.
    FBoucle = std::make_unique<TBouclePrincipale>(*application);
  }
}

bool TApplicationKelvaneVcl::OnIdleActif() const { return FBoucle && FBoucle->OnIdleActif(); }

void TApplicationKelvaneVcl::SetOnIdleActif(bool AValeur) {
  if (FBoucle) FBoucle->SetOnIdleActif(AValeur);
}

void TApplicationKelvaneVcl::Run() {
  TApplication* application = TApplication::Instance();
  try {
    // EAbort is a silent stop: nothing is shown and FEchec keeps its value. Its handler must stay
    // ahead of the one for Exception, which would otherwise take it and report a failure.
    LancerApplication();
  } catch (const EAbort&) {
    if (application) application->Terminate();
    TerminerRun();
    return;
  } catch (const Exception& e) {
    // A start that fails is an error, for whoever reads the standard error or the journals.
    FEchec = true;
    if (!e.Message().empty()) {
      AfficherErreur(e.Message());
      JournaliserEchecLancement(e.Message());
    }
    if (application) application->Terminate();
    TerminerRun();
    return;
  } catch (...) {
    // Execute catches only Exception, so the closing steps are done here before an error of
    // another type goes on.
    TerminerRun();
    throw;
  }
  // Ended under the launch (TerminerPhasesInterrompues): the loop is gone with Finalize.
  if (FRunTermine) return;
  // Recorded before the loop starts, because InterrompreRun may be called from under it and must
  // know whether AvantTerminerApplication is due.
  FBoucleLancee = application != nullptr;
  // A launch that already asked for termination skips the loop, yet still goes through both
  // closing steps.
  if (application && FBoucle && !application->Terminated()) FBoucle->Executer();
  // Phases ended from under the loop have also run Finalize, which may have destroyed the
  // application object; the local pointer must not be used after that.
  if (FRunTermine) return;
  if (application) AvantTerminerApplication();
  TerminerRun();
}

void TApplicationKelvaneVcl::TerminerRun() {
  if (FRunTermine) return;
  // Set before the call, so that TerminerApplication is not entered again if it leads back here or
  // throws.
  FRunTermine = true;
  TerminerApplication();
}

void TApplicationKelvaneVcl::InterrompreRun() {
  if (FRunTermine) return;
  if (TApplication* application = TApplication::Instance()) application->Terminate();
  // If the launch had not finished, this step is left out, as Run does when LancerApplication
  // fails.
  if (FBoucleLancee) AvantTerminerApplication();
  TerminerRun();
}

void TApplicationKelvaneVcl::TerminerApplication() { TServicesApplication::Arreter(); }

void TApplicationKelvaneVcl::Finalize() {
  // Tested before the base class lowers the counter: 1 means that this is the outermost Finalize,
  // the counterpart of the test in Initialize.
  if (FCompteurInitialisations == 1) {
    FBoucle.reset();
    FApplication.reset();
  }
  TApplicationKelvane::Finalize();
}

void TApplicationKelvaneVcl::AfficherMessage(const String& ATitre, const String& AMessage) {
  AfficherInformationAvecTitre(AMessage, ATitre);
}

void TApplicationKelvaneVcl::InstallerGestionnaireAssertion() {
  // A second installation would save GestionAssertion as its own predecessor and lose the real
  // one.
  if (FGestionnaireAssertionInstalle) return;
  FAncienGestionnaireAssertion = DefinirGestionnaireAssertion(&GestionAssertion);
  FGestionnaireAssertionInstalle = true;
}

void TApplicationKelvaneVcl::RestaurerGestionnaireAssertion() {
  if (!FGestionnaireAssertionInstalle) return;
  // A null predecessor is put back as it is, and AssertionEchouee then writes to the journal
  // again.
  DefinirGestionnaireAssertion(FAncienGestionnaireAssertion);
  FGestionnaireAssertionInstalle = false;
}

void TApplicationKelvaneVcl::GestionAssertion(const String& AMessage, const String& AFichier, Integer ALigne,
                                              void* AAdresse) {
  switch (OptionsLibrairies().Assertions.Asm_Int_3) {
    case cAssertAsmInt3:
      // Without a debugger SIGTRAP would by default end the process, hence the test; in this mode
      // the failure is then passed over without a journal line.
      if (DebuggerPresent()) std::raise(SIGTRAP);
      return;
    case cAssertDialogue:
      // The box of the windowed program would suspend the other threads: a controller without
      // windows writes the failure to its journal instead, and every thread goes on.
      if (DebuggerPresent()) std::raise(SIGTRAP);
      AssertionAuJournal(AMessage, AFichier, ALigne, AAdresse);
      return;
    case cAssertStd:
    default: {
      // This handler is static and must look up the application. ApplicationDefinie comes first
      // because GetApplicationKelvane throws when there is none, and an application of another
      // class gives null.
      TApplicationKelvaneVcl* application =
          ApplicationDefinie() ? dynamic_cast<TApplicationKelvaneVcl*>(GetApplicationKelvane()) : nullptr;
      TGestionnaireAssertion ancien = application ? application->FAncienGestionnaireAssertion : nullptr;
      // Calling itself as predecessor would recurse without end; in that case, or with no
      // predecessor, the journal takes the failure.
      if (ancien != nullptr && ancien != &GestionAssertion) {
        ancien(AMessage, AFichier, ALigne, AAdresse);
      } else {
        AssertionAuJournal(AMessage, AFichier, ALigne, AAdresse);
      }
      return;
    }
  }
}
