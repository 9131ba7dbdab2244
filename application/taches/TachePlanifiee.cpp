/*
 * Runs a task once its due time has passed, then moves that time on by whole periods or, without a
 * period, deactivates the task. The ticks come either from the service the constructor registers
 * with, or from the task's own timer, armed again after each tick. Both paths end in
 * ExecuterSiEcheance, which decides by the clock, so an early tick runs nothing.
 */
#include "application/taches/TachePlanifiee.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/vcl/Timer.h"
#include "application/taches/HorlogeTaches.h"
#include "application/taches/ServiceTachesPlanifiees.h"

namespace {
// How late a run may be before it counts as due (about 86 ms).
constexpr double kToleranceEcheanceJours = 1E-6;
constexpr Int64 kDelaiParDefautMs = 1000;
constexpr Int64 kMargeMaximaleMs = 60000;
}  // namespace

TDateTime ProchaineExecutionApres(TDateTime AProchaine, TDuree APeriode, TDateTime AMaintenant) {
  // Needs a non-zero period. Due at 10, period 1, now 12.5: trunc(2.5 + 1) = 3 gives 13, so the
  // occurrences at 11 and 12 are skipped, not caught up.
  const double periodes = std::trunc((AMaintenant - AProchaine) / APeriode.Jours() + 1);
  return AProchaine + periodes * APeriode;
}

// The integer division comes first: 1000 gives 50, a delay under 100 gives 0, and the cap is
// reached from 1200000.
Int64 MargeMinuterieMs(Int64 ADelaiMs) { return std::min(ADelaiMs / 100 * 5, kMargeMaximaleMs); }

// Occurrences are counted from ADebut; AProchaine is only tested for being set. Start 10, period
// 0.5, now 10.75: the occurrence is 11, the delay 21600000 ms, the result 21660000 with the
// margin.
Integer IntervalleMinuterieTacheMs(TDateTime ADebut, TDateTime AProchaine, TDuree APeriode, TDateTime AMaintenant) {
  Int64 delai = kDelaiParDefautMs;
  if (!APeriode.EstNulle() && AProchaine > 0) {
    TDateTime occurrence = ADebut;
    if (ADebut < AMaintenant)
      occurrence = ADebut + std::trunc((AMaintenant - ADebut) / APeriode.Jours() + 1) * APeriode;
    delai = TDuree::EnJours(occurrence - AMaintenant).EnUnites(TDuree::UnitesMillisecondes);
    if (delai <= 0) delai = kDelaiParDefautMs;
  }
  // A delay cut to INT_MAX only causes an early tick, which runs nothing and arms the timer again.
  return static_cast<Integer>(std::min<Int64>(delai + MargeMinuterieMs(delai), INT_MAX));
}

TCustomTachePlanifiee::TCustomTachePlanifiee(bool APiloteeParService)
    : TObjetInterfacable(true), FPiloteeParService(APiloteeParService) {
  if (FPiloteeParService) {
    TSingletonTachesPlanifiees::Ajouter(this);
  } else {
    FMinuterie = std::make_unique<TTimer>();
    FMinuterie->SetEnabled(false);
    FMinuterie->SetOnTimer([this] { SurMinuterie(); });
  }
}

TCustomTachePlanifiee::~TCustomTachePlanifiee() {
  if (FPiloteeParService) TSingletonTachesPlanifiees::Enlever(this);
}

void TCustomTachePlanifiee::ExecuterSiEcheance() {
  if (!FActive) return;
  FProchaineExecution = std::max(FDebutPlanification, FProchaineExecution);
  if (MaintenantTaches() - FProchaineExecution <= kToleranceEcheanceJours) return;
  // The task is held for the run: the work may drop the last outside reference to it.
  const Ref<ITachePlanifiee> garde(this);
  try {
    Executer();
  } catch (const Exception& e) {
    // Once the error is handled, the schedule still advances below, so a failing periodic task
    // stays active.
    GererErreur(e);
  }
  if (FPeriode.EstNulle())
    SetActive(false);
  else  // the clock is read again: the work may have lasted longer than a period
    FProchaineExecution = ProchaineExecutionApres(FProchaineExecution, FPeriode, MaintenantTaches());
}

void TCustomTachePlanifiee::SetDebutPlanification(TDateTime AValeur) {
  FDebutPlanification = AValeur;
  FProchaineExecution = AValeur;
}

void TCustomTachePlanifiee::SetActive(bool AValeur) {
  FActive = AValeur;
  if (AValeur)
    ArmerMinuterie();
  else if (FMinuterie)
    FMinuterie->SetEnabled(false);
}

void TCustomTachePlanifiee::SetExecuterMaintenant(bool AValeur) {
  FExecuterMaintenant = AValeur;
  if (!AValeur) return;
  // The start is set first because ArmerMinuterie, reached through SetActive, does nothing while
  // it is 0 or less.
  SetDebutPlanification(MaintenantTaches());
  SetUneSeuleFois(true);
  SetActive(true);
}

void TCustomTachePlanifiee::SetUneSeuleFois(bool AValeur) {
  FUneSeuleFois = AValeur;
  if (!AValeur) return;
  // The null period is what makes ExecuterSiEcheance deactivate the task after its run.
  FPeriode = TDuree();
  SetActive(true);
}

void TCustomTachePlanifiee::SurMinuterie() {
  ExecuterSiEcheance();
  ArmerMinuterie();
}

void TCustomTachePlanifiee::ArmerMinuterie() {
  if (!FMinuterie || !FActive || FDebutPlanification <= 0) return;
  FMinuterie->SetEnabled(false);
  FMinuterie->SetInterval(
      IntervalleMinuterieTacheMs(FDebutPlanification, FProchaineExecution, FPeriode, MaintenantTaches()));
  FMinuterie->SetEnabled(true);
}
