#pragma once
// The scheduled-tasks service: a main-loop service holding, per thread, the tasks driven by it
// (objects implementing ITachePlanifiee, not owned); each pass runs ExecuterSiEcheance of the
// calling thread's tasks in registration order. TSingletonTachesPlanifiees creates it on first
// use and registers it with the application services (dsiBouclePrincApp, psiIndifferent,
// active); the class finalisation unregisters and frees it.
#include "application/services/SingletonService.h"
#include "application/services/StockageParThreadEnCache.h"

// The per-thread lists, with the calling thread's list kept in a thread-local slot.
class TStockageTachesPlanifieesParThread : public TStockageParThreadEnCache<TStockageObjetsParThread> {
  DECLARE_CLASS(TStockageTachesPlanifieesParThread, TStockageObjetsParThread)

 public:
  explicit TStockageTachesPlanifieesParThread(TObject* AProprietaire)
      : TStockageParThreadEnCache(AProprietaire, false) {}
};

class TServiceTachesPlanifiees : public TServiceObjets {
  DECLARE_CLASS(TServiceTachesPlanifiees, TServiceObjets)

 public:
  TServiceTachesPlanifiees();
  // Refuses an object that does not implement ITachePlanifiee.
  bool Ajouter(TObject* AObjet) override;

 protected:
  // The pass: the error "Erreur de TServiceTachesPlanifiees" holding one sub-error per object
  // that is not a task, or none.
  Ref<IResultat> ElementEnErreur() override;
};

class TSingletonTachesPlanifiees : public TSingletonServiceObjets<TSingletonTachesPlanifiees> {
 public:
  static Ref<IServiceObjets> CreerService();
};
