/*
 * Hooks the application services into the loop's idle and empty-queue events on construction, and
 * puts the former handlers back on destruction.
 */
#include "application/boucle/BouclePrincipale.h"

#include "application/services/ReveilBoucle.h"
#include "application/services/ServicesApplication.h"

TBouclePrincipale::TBouclePrincipale(TApplication& AApplication) : FApplication(AApplication) {
  FAncienOnIdleProc = FApplication.OnIdle();
  FApplication.SetOnIdle([this](bool& ADone) { Idle(ADone); });
  FAncienOnQueueVide = FApplication.OnQueueVide();
  FApplication.SetOnQueueVide([this] {
    if (FAncienOnQueueVide) FAncienOnQueueVide();
    TServicesApplication::Invoquer(dsiBouclePrincApp);
  });
  // An empty posted call is enough: the loop's next round runs the idle cycle.
  FAncienReveil = DefinirReveilBouclePrincipale([] { TApplication::PosterAppel([] {}); });
}

TBouclePrincipale::~TBouclePrincipale() {
  DefinirReveilBouclePrincipale(std::move(FAncienReveil));
  FApplication.SetOnQueueVide(std::move(FAncienOnQueueVide));
  FApplication.SetOnIdle(std::move(FAncienOnIdleProc));
}

// While FOnIdleActif is false, neither the former handler nor the services run and ADone keeps its
// value. Otherwise the services are invoked before ADone is tested, so they run even when the
// former handler asked for another cycle, and that request survives.
void TBouclePrincipale::Idle(bool& ADone) {
  if (!FOnIdleActif) return;
  if (FAncienOnIdleProc) FAncienOnIdleProc(ADone);
  ADone = TServicesApplication::Invoquer(dsiIdle) && ADone;
}

void TBouclePrincipale::Executer() {
  FApplication.Run();
  try {
    TServicesApplication::Invoquer(dsiBouclePrincApp);
  } catch (...) {
    FApplication.HandleException(std::current_exception());
  }
}
