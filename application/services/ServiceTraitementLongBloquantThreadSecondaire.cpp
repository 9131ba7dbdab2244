/*
 * Polls a secondary thread from the idle cycle and runs Terminer once it has ended, or abandons it
 * when the service is deactivated or destroyed first. Both paths finish in LibererThread, which
 * empties FThread and so makes the service inactive.
 */
#include "application/services/ServiceTraitementLongBloquantThreadSecondaire.h"

#include "application/services/JournalApplication.h"
#include "application/services/ServicesApplication.h"

TServiceTraitementLongBloquantThreadSecondaire::TServiceTraitementLongBloquantThreadSecondaire(
    std::shared_ptr<TThreadTraitementLongBloquant> AThread)
    : TObjetInterfacable(true), FThread(std::move(AThread)) {}

TServiceTraitementLongBloquantThreadSecondaire::~TServiceTraitementLongBloquantThreadSecondaire() {
  SetServiceActif(false);
}

void TServiceTraitementLongBloquantThreadSecondaire::Demarrer() {
  TServicesApplication::Ajouter(this, dsiIdle, psiIndifferent, true);
}

void TServiceTraitementLongBloquantThreadSecondaire::SetServiceActif(bool AActif) {
  // Activation has no effect, since being active follows from holding a thread.
  if (AActif || !FThread) return;
  if (!FThread->AttendreFin(FDelaiArretMs)) {
    JournaliserApplication(Format(u"Le traitement secondaire %s ne s'est pas terminé en %d ms : il est abandonné.",
                                  {ClassName(), FDelaiArretMs}));
    FThread->Abandonner();
  }
  LibererThread();
}

bool TServiceTraitementLongBloquantThreadSecondaire::EntrerSiLibre() {
  const bool libre = FCompteurEntrees == 0;
  FCompteurEntrees = 1;
  return libre;
}

bool TServiceTraitementLongBloquantThreadSecondaire::Invoquer() {
  // Answers true while the work still runs, so the round goes on without waiting.
  if (!FThread || !FThread->Termine()) return true;
  // The application services may hold the last reference.
  Ref<IServiceKelvane> garde(this);
  // Leaves before Terminer, so the service is out of the list even if the completion raises.
  TServicesApplication::Enlever(this);
  // Termine is already true, so this waits only for the thread's last steps.
  FThread->AttendreFin(-1);
  try {
    Terminer();
  } catch (...) {
    LibererThread();
    throw;
  }
  LibererThread();
  return true;
}

void TServiceTraitementLongBloquantThreadSecondaire::LibererThread() {
  if (!FThread) return;
  // Empties FThread first, so a later call returns at once.
  std::shared_ptr<TThreadTraitementLongBloquant> thread = std::move(FThread);
  // An abandoned thread still holds its own reference and keeps its exception for nobody.
  if (thread->Termine()) thread->LibererException();
}
