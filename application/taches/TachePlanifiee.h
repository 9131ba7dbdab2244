#pragma once
// Scheduled tasks: a piece of work run at a planned date-time, then again every period, or once.
// A task either keeps its own timer (a TTimer of the main loop) or is driven by the scheduled-tasks
// service, which checks its tasks on each pass of the main loop. Runs that were missed (the
// machine slept, the loop was busy) are skipped, never caught up. Times come from
// MaintenantTaches (HorlogeTaches.h). Main thread.
#include <memory>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/Exception.h"
#include "application/taches/Duree.h"

class TTimer;

struct ITachePlanifiee : IInterface {
  DECLARE_IID(ITachePlanifiee, "{F1DF3CB4-DF40-464E-8101-F9A0A39EEBBA}")
  // Runs the work when the task is active and due, then plans the next run.
  virtual void ExecuterSiEcheance() = 0;
  virtual TDateTime DebutPlanification() = 0;
  // Sets both the start of planning and the next planned run.
  virtual void SetDebutPlanification(TDateTime AValeur) = 0;
  virtual bool Active() = 0;
  // True arms the own timer; false stops it.
  virtual void SetActive(bool AValeur) = 0;
  virtual bool ExecuterMaintenant() = 0;
  // True also activates the task, makes it run once and sets the start of planning to now.
  virtual void SetExecuterMaintenant(bool AValeur) = 0;
  virtual bool UneSeuleFois() = 0;
  // True also sets the period to zero and activates the task.
  virtual void SetUneSeuleFois(bool AValeur) = 0;
  virtual TDuree Periode() = 0;
  virtual void SetPeriode(TDuree AValeur) = 0;
  // The work itself.
  virtual void Executer() = 0;
};

// The next planned run after a run at ANow: the planned run moved forward by the whole number of
// periods that puts it just after ANow. APeriode is not zero.
TDateTime ProchaineExecutionApres(TDateTime AProchaine, TDuree APeriode, TDateTime AMaintenant);
// The own timer's margin for a delay: 5 % of it (integer division by 100, times 5), at most 60 s.
Int64 MargeMinuterieMs(Int64 ADelaiMs);
// The own timer's interval: the delay to the next occurrence of ADebut + k x APeriode that is not
// before AMaintenant (1 s when the period is zero, no run is planned yet or the delay is zero),
// plus its margin; an interval beyond what a timer holds is cut to its maximum (the tick only
// checks whether the task is due and arms the timer again).
Integer IntervalleMinuterieTacheMs(TDateTime ADebut, TDateTime AProchaine, TDuree APeriode, TDateTime AMaintenant);

class TCustomTachePlanifiee : public TObjetInterfacable, public ITachePlanifiee {
  DECLARE_CLASS(TCustomTachePlanifiee, TObjetInterfacable)
  INTERFACES(TCustomTachePlanifiee, TObjetInterfacable, ITachePlanifiee)

 public:
  // Counted (freed with its last reference), inactive. Driven by the service: registered with it until destruction; otherwise with its own
  // timer, disabled.
  explicit TCustomTachePlanifiee(bool APiloteeParService);

  void ExecuterSiEcheance() override;
  TDateTime DebutPlanification() override { return FDebutPlanification; }
  void SetDebutPlanification(TDateTime AValeur) override;
  bool Active() override { return FActive; }
  void SetActive(bool AValeur) override;
  bool ExecuterMaintenant() override { return FExecuterMaintenant; }
  void SetExecuterMaintenant(bool AValeur) override;
  bool UneSeuleFois() override { return FUneSeuleFois; }
  void SetUneSeuleFois(bool AValeur) override;
  TDuree Periode() override { return FPeriode; }
  void SetPeriode(TDuree AValeur) override { FPeriode = AValeur; }

  TDateTime ProchaineExecution() const { return FProchaineExecution; }
  bool PiloteeParService() const { return FPiloteeParService; }
  // The own timer (none when driven by the service).
  const TTimer* Minuterie() const { return FMinuterie.get(); }
  // The own timer's tick: ExecuterSiEcheance, then the timer armed again.
  void SurMinuterie();

 protected:
  ~TCustomTachePlanifiee() override;
  // An error of the work; does nothing by default. The task stays scheduled.
  virtual void GererErreur(const Exception& AErreur) { (void)AErreur; }

 private:
  void ArmerMinuterie();

  TDateTime FDebutPlanification = 0;
  TDateTime FProchaineExecution = 0;
  bool FActive = false;
  bool FExecuterMaintenant = false;
  bool FUneSeuleFois = false;
  TDuree FPeriode;
  std::unique_ptr<TTimer> FMinuterie;
  const bool FPiloteeParService;
};
