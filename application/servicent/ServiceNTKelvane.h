#pragma once
// Service mode: the program started with the switch "svc" (any case, "-" or "/", anywhere on the
// command line) runs the service dispatcher of platform/service on its own thread. The status
// follows START_PENDING (service main) -> RUNNING (end of start-up) -> STOP_PENDING (stop control
// or end of the application) -> STOPPED (program end), and never goes back: the record and the
// reports are guarded by one mutex, since the dispatcher's thread (stop control) and the main
// thread both report. The stop control asks the main loop (platform/vcl) to quit. Outside service
// mode no status handle exists and every report is skipped.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "application/servicent/ParametresServiceNT.h"
#include "foundation/support/ClasseFinalisable.h"
#include "platform/service/Service.h"

enum TypeRaisonArretServiceNT : Byte {
  RA_NonSpecifiee,
  RA_MiseAJour,
  RA_TropInstancesLancees,
  RA_ServeurMemeContexteExecution,
};

// 0, 1000, 1001, 1002.
DWORD CodeSortieRaisonArret(TypeRaisonArretServiceNT ARaison);

class TServiceNTKelvane {
 public:
  TServiceNTKelvane(Ref<IParametresServicesNT> AParametres, Cardinal AEstimationTempsArret);
  // Waits at most 5000 ms for the dispatcher's thread.
  ~TServiceNTKelvane();
  TServiceNTKelvane(const TServiceNTKelvane&) = delete;
  TServiceNTKelvane& operator=(const TServiceNTKelvane&) = delete;

  bool EstLance() const { return FEstLance; }
  // Starts the dispatcher's thread and waits at most 1000 ms for the service main routine;
  // raises "Erreur d'initialisation du service." otherwise (at once when the dispatcher fails).
  void Demarrer();

  void SetStatutDemarre();
  void SetStatutArretEnCours(Cardinal AWaitHint);
  // Reports STOPPED and waits at most 5000 ms for the dispatcher's thread.
  void SetStatutArrete();
  void SignalerRaisonArret(TypeRaisonArretServiceNT ARaison);
  void ResetParametresServiceNT();

  Ref<IParametresServicesNT> Parametres() const { return FParametresServiceNT; }
  TypeRaisonArretServiceNT RaisonArret() const;
  // The state last reported (0 before any).
  DWORD EtatCourant() const;
  DWORD ReturnValue() const;

 private:
  static void ServiceMain(DWORD AArgc, char16_t** AArgv);
  static void ControlHandler(DWORD AControl);
  void Reporter();  // under FVerrou
  void AttendreFinThread(int ADelaiMs);

  bool FEstLance = false;
  Ref<IParametresServicesNT> FParametresServiceNT;
  String FIdentifiant;
  SERVICE_STATUS FServiceStatus{};
  SERVICE_STATUS_HANDLE FHServiceStatus = 0;
  TypeRaisonArretServiceNT FRaisonArret = RA_NonSpecifiee;
  Cardinal FEstimationTempsArret = 0;
  mutable std::mutex FVerrou;
  std::condition_variable FCondition;
  bool FEvenementThreadDemarre = false;
  bool FThreadTermine = false;
  DWORD FReturnValue = 0;
  std::thread FStartThread;
};

class TSingletonServiceNTKelvane : public TClasseFinalisable {
 public:
  // Creates the instance; in service mode starts the dispatcher (raises on failure).
  static void Demarrer(Ref<IParametresServicesNT> AParametres, Cardinal AEstimationTempsArret);
  // The instance's flag, else whether "svc" is on the command line.
  static bool EstLance();
  // The unit of the service is installed / its state (SERVICE_STOPPED when unknown).
  static bool EstInstalle();
  static DWORD Etat();
  static void SetStatutDemarre();
  static void SetStatutArretEnCours(Cardinal AWaitHint);
  static void SignalerFinApplicationAuServiceControlManager();
  static void SignalerRaisonArret(TypeRaisonArretServiceNT ARaison);
  static void ResetParametresServiceNT();
  // The process exit status of a service run (CodeSortieProcessus of the stop reason's code);
  // 0 outside service mode.
  static int CodeSortie();

  static TServiceNTKelvane* Instance();
  // Frees the instance (reporting STOPPED first in service mode); registered for program end.
  static void Finaliser();
};
