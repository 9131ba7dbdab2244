/*
 * Reports the life of a service process to the service control manager and turns its stop control
 * into a normal end of the application. Demarrer runs the dispatcher on its own thread; the
 * dispatcher calls ServiceMain and ControlHandler, static functions that find their object through
 * InstanceDispatcher. FVerrou guards the status record, the stop reason and the two flags that
 * FCondition signals. The SetStatut methods return at once while FHServiceStatus is zero.
 * TSingletonServiceNTKelvane holds the one instance and, in Finaliser, has STOPPED reported before
 * freeing it.
 */
#include "application/servicent/ServiceNTKelvane.h"

#include <atomic>
#include <chrono>

#include "application/lignecommande/LigneDeCommande.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/Application.h"

RESOURCESTRING(ServiceNTKelvane_RS_EchecInitialisationThread, u"Erreur d'initialisation du service.");

namespace {

constexpr int DelaiDemarrageMs = 1000;
constexpr int DelaiArretMs = 5000;

// The instance the dispatcher's callbacks reach.
std::atomic<TServiceNTKelvane*> InstanceDispatcher{nullptr};

// Freed by Finaliser (the program's end, or the class finalisers), never by the static objects'
// destruction: an exit from under the loop would otherwise free it there, and the finalisers
// after it would reach it again.
std::unique_ptr<TServiceNTKelvane>& Singleton() {
  static auto* instance = new std::unique_ptr<TServiceNTKelvane>;
  return *instance;
}

// States that SetStatutDemarre and SetStatutArretEnCours must not overwrite; START_PENDING and
// RUNNING give false.
bool EstArreteOuEnArret(DWORD AEtat) { return AEtat == SERVICE_STOPPED || AEtat == SERVICE_STOP_PENDING; }

}  // namespace

// A reason without a case, RA_NonSpecifiee included, gives 0, which SetStatutArrete reports as an
// exit without error.
DWORD CodeSortieRaisonArret(TypeRaisonArretServiceNT ARaison) {
  switch (ARaison) {
    case RA_MiseAJour: return 1000;
    case RA_TropInstancesLancees: return 1001;
    case RA_ServeurMemeContexteExecution: return 1002;
    default: return 0;
  }
}

TServiceNTKelvane::TServiceNTKelvane(Ref<IParametresServicesNT> AParametres, Cardinal AEstimationTempsArret)
    : FEstLance(CommutateurPresentPartout(u"svc")),
      FParametresServiceNT(std::move(AParametres)),
      FEstimationTempsArret(AEstimationTempsArret) {
  // The name is copied so that it outlives ResetParametresServiceNT; without parameters it stays
  // empty.
  if (FParametresServiceNT) FIdentifiant = FParametresServiceNT->Identifiant();
}

TServiceNTKelvane::~TServiceNTKelvane() {
  // Waits before the members go away, since the dispatcher's thread uses FVerrou and FCondition.
  AttendreFinThread(DelaiArretMs);
  TServiceNTKelvane* moi = this;
  // Clears the pointer only if it still designates this object. A failed exchange writes the
  // current value into its first argument, hence the local copy of this.
  InstanceDispatcher.compare_exchange_strong(moi, nullptr);
}

void TServiceNTKelvane::Demarrer() {
  {
    std::lock_guard<std::mutex> verrou(FVerrou);
    FEvenementThreadDemarre = false;
    FThreadTermine = false;
  }
  // Set before the thread starts, because ServiceMain gives up when it finds no instance.
  InstanceDispatcher = this;
  FStartThread = std::thread([this] {
    // The table keeps only a pointer to the characters, so this copy must live until the
    // dispatcher returns.
    std::u16string nom = FIdentifiant;
    const SERVICE_TABLE_ENTRYW table[] = {{nom.c_str(), &TServiceNTKelvane::ServiceMain}, {nullptr, nullptr}};
    const DWORD resultat = StartServiceCtrlDispatcherW(table);
    std::lock_guard<std::mutex> verrou(FVerrou);
    FReturnValue = resultat;
    FThreadTermine = true;
    FCondition.notify_all();
  });
  // The flags are tested under the mutex, so a signal sent before this wait begins is not lost.
  std::unique_lock<std::mutex> verrou(FVerrou);
  // The dispatcher that fails ends its thread at once: no need to wait the whole delay for it.
  const bool pret = FCondition.wait_for(verrou, std::chrono::milliseconds(DelaiDemarrageMs),
                                        [this] { return FEvenementThreadDemarre || FThreadTermine; }) &&
                    FEvenementThreadDemarre;
  if (!pret) throw Exception(ServiceNTKelvane_RS_EchecInitialisationThread);
}

void TServiceNTKelvane::ServiceMain(DWORD, char16_t**) {
  TServiceNTKelvane* moi = InstanceDispatcher.load();
  if (moi == nullptr) return;
  // Held until the end of the routine: a stop control arriving just after the registration waits
  // in SetStatutArretEnCours until START_PENDING has been reported.
  std::lock_guard<std::mutex> verrou(moi->FVerrou);
  moi->FServiceStatus.dwServiceType = SERVICE_WIN32;
  moi->FServiceStatus.dwCurrentState = SERVICE_START_PENDING;
  moi->FServiceStatus.dwControlsAccepted = SERVICE_ACCEPT_STOP;
  SERVICE_STATUS_HANDLE poignee = 0;
  // On failure FEvenementThreadDemarre stays false, so Demarrer raises its exception.
  if (RegisterServiceCtrlHandlerW(moi->FIdentifiant.c_str(), &TServiceNTKelvane::ControlHandler, &poignee) !=
      ERROR_SUCCESS)
    return;
  // From here on the handle is nonzero and the SetStatut methods really report.
  moi->FHServiceStatus = poignee;
  moi->FServiceStatus.dwCheckPoint = 0;
  moi->FServiceStatus.dwWaitHint = 0;
  moi->Reporter();
  moi->FEvenementThreadDemarre = true;
  moi->FCondition.notify_all();
}

void TServiceNTKelvane::ControlHandler(DWORD AControl) {
  if (AControl != SERVICE_CONTROL_STOP) return;
  TServiceNTKelvane* moi = InstanceDispatcher.load();
  if (moi == nullptr) return;
  // STOP_PENDING is reported before the application is asked to end, so it precedes the STOPPED of
  // the shutdown.
  moi->SetStatutArretEnCours(moi->FEstimationTempsArret);
  // The call captures nothing and looks the application up when it runs; if none exists by then,
  // it does nothing.
  TApplication::PosterAppel([] {
    if (TApplication* application = TApplication::Instance()) application->Terminate();
  });
}

void TServiceNTKelvane::Reporter() { SetServiceStatus(FHServiceStatus, &FServiceStatus); }

void TServiceNTKelvane::SetStatutDemarre() {
  std::lock_guard<std::mutex> verrou(FVerrou);
  // A stop control may arrive during start-up; RUNNING must not then replace STOP_PENDING.
  if (FHServiceStatus == 0 || EstArreteOuEnArret(FServiceStatus.dwCurrentState)) return;
  FServiceStatus.dwCurrentState = SERVICE_RUNNING;
  FServiceStatus.dwWin32ExitCode = 0;
  FServiceStatus.dwCheckPoint = 0;
  FServiceStatus.dwWaitHint = 0;
  Reporter();
}

void TServiceNTKelvane::SetStatutArretEnCours(Cardinal AWaitHint) {
  std::lock_guard<std::mutex> verrou(FVerrou);
  if (FHServiceStatus == 0) return;
  // Zero means the estimate given at construction: with an estimate of 30000, a hint of 0 reports
  // 30000 and a hint of 8000 stays 8000.
  if (AWaitHint == 0 && FEstimationTempsArret != 0) AWaitHint = FEstimationTempsArret;
  // A second request, such as the application's end after a stop control, keeps the first report
  // and its wait hint.
  if (EstArreteOuEnArret(FServiceStatus.dwCurrentState)) return;
  FServiceStatus.dwCurrentState = SERVICE_STOP_PENDING;
  FServiceStatus.dwWin32ExitCode = 0;
  FServiceStatus.dwServiceSpecificExitCode = CodeSortieRaisonArret(FRaisonArret);
  FServiceStatus.dwCheckPoint = 0;
  FServiceStatus.dwWaitHint = AWaitHint;
  Reporter();
}

void TServiceNTKelvane::SetStatutArrete() {
  {
    // The block releases FVerrou before AttendreFinThread, which locks the same non-recursive
    // mutex.
    std::lock_guard<std::mutex> verrou(FVerrou);
    if (FHServiceStatus == 0 || FServiceStatus.dwCurrentState == SERVICE_STOPPED) return;
    FServiceStatus.dwCurrentState = SERVICE_STOPPED;
    FServiceStatus.dwServiceSpecificExitCode = CodeSortieRaisonArret(FRaisonArret);
    // The specific code counts only beside ERROR_SERVICE_SPECIFIC_ERROR: RA_MiseAJour reports that
    // error with 1000, RA_NonSpecifiee reports 0 in both fields.
    FServiceStatus.dwWin32ExitCode = FServiceStatus.dwServiceSpecificExitCode != 0 ? ERROR_SERVICE_SPECIFIC_ERROR : 0;
    FServiceStatus.dwCheckPoint = 0;
    FServiceStatus.dwWaitHint = 0;
    Reporter();
  }
  AttendreFinThread(DelaiArretMs);
}

void TServiceNTKelvane::AttendreFinThread(int ADelaiMs) {
  // True when no thread was started or an earlier call already joined or detached it, so
  // SetStatutArrete and the destructor can both call this.
  if (!FStartThread.joinable()) return;
  bool termine;
  {
    std::unique_lock<std::mutex> verrou(FVerrou);
    termine = FCondition.wait_for(verrou, std::chrono::milliseconds(ADelaiMs), [this] { return FThreadTermine; });
  }
  if (termine) {
    FStartThread.join();
  } else {
    // The dispatcher did not end in time; the program ends without it.
    FStartThread.detach();
  }
}

// Call it before the stop is reported: the reason is read when STOP_PENDING and STOPPED are built,
// and a later change affects only RaisonArret and CodeSortie.
void TServiceNTKelvane::SignalerRaisonArret(TypeRaisonArretServiceNT ARaison) {
  std::lock_guard<std::mutex> verrou(FVerrou);
  FRaisonArret = ARaison;
}

// Afterwards EstInstalle answers false and Etat answers SERVICE_STOPPED, whatever the service
// manager knows.
void TServiceNTKelvane::ResetParametresServiceNT() { FParametresServiceNT = nullptr; }

TypeRaisonArretServiceNT TServiceNTKelvane::RaisonArret() const {
  std::lock_guard<std::mutex> verrou(FVerrou);
  return FRaisonArret;
}

DWORD TServiceNTKelvane::EtatCourant() const {
  std::lock_guard<std::mutex> verrou(FVerrou);
  return FServiceStatus.dwCurrentState;
}

// Holds 0 until the dispatcher returns, then its result.
DWORD TServiceNTKelvane::ReturnValue() const {
  std::lock_guard<std::mutex> verrou(FVerrou);
  return FReturnValue;
}

void TSingletonServiceNTKelvane::Demarrer(Ref<IParametresServicesNT> AParametres, Cardinal AEstimationTempsArret) {
  // The static initialiser registers Finaliser once, however many times Demarrer is called.
  static const bool enregistre = [] {
    EnregistrerPourFinalisation(&TSingletonServiceNTKelvane::Finaliser);
    return true;
  }();
  (void)enregistre;
  // Ends the former instance before the new one is built, so the two never coexist.
  Finaliser();
  Singleton() = std::make_unique<TServiceNTKelvane>(std::move(AParametres), AEstimationTempsArret);
  // The instance is stored first: if its start raises, it remains in place until Finaliser frees
  // it.
  if (Singleton()->EstLance()) Singleton()->Demarrer();
}

bool TSingletonServiceNTKelvane::EstLance() {
  return Instance() ? Instance()->EstLance() : CommutateurPresentPartout(u"svc");
}

bool TSingletonServiceNTKelvane::EstInstalle() {
  if (!Instance() || !Instance()->Parametres()) return false;
  bool installe = false;
  const String nom = Instance()->Parametres()->Identifiant();
  // A failed query counts as not installed.
  return ServiceEstInstalle(nom.c_str(), &installe) == ERROR_SUCCESS && installe;
}

DWORD TSingletonServiceNTKelvane::Etat() {
  if (!Instance() || !Instance()->Parametres()) return SERVICE_STOPPED;
  DWORD etat = SERVICE_STOPPED;
  const String nom = Instance()->Parametres()->Identifiant();
  return QueryServiceState(nom.c_str(), &etat) == ERROR_SUCCESS ? etat : SERVICE_STOPPED;
}

void TSingletonServiceNTKelvane::SetStatutDemarre() {
  if (Instance()) Instance()->SetStatutDemarre();
}

void TSingletonServiceNTKelvane::SetStatutArretEnCours(Cardinal AWaitHint) {
  if (Instance()) Instance()->SetStatutArretEnCours(AWaitHint);
}

// Keeps the instance, so that CodeSortie can still read the stop reason afterwards; once Finaliser
// has run, CodeSortie gives 0.
void TSingletonServiceNTKelvane::SignalerFinApplicationAuServiceControlManager() {
  if (Instance()) Instance()->SetStatutArrete();
}

void TSingletonServiceNTKelvane::SignalerRaisonArret(TypeRaisonArretServiceNT ARaison) {
  if (Instance()) Instance()->SignalerRaisonArret(ARaison);
}

void TSingletonServiceNTKelvane::ResetParametresServiceNT() {
  if (Instance()) Instance()->ResetParametresServiceNT();
}

int TSingletonServiceNTKelvane::CodeSortie() {
  if (!Instance() || !Instance()->EstLance()) return 0;
  return CodeSortieProcessus(CodeSortieRaisonArret(Instance()->RaisonArret()));
}

TServiceNTKelvane* TSingletonServiceNTKelvane::Instance() { return Singleton().get(); }

// Can be called repeatedly: without an instance it does nothing.
void TSingletonServiceNTKelvane::Finaliser() {
  if (!Singleton()) return;
  Singleton()->SetStatutArrete();
  Singleton().reset();
}
