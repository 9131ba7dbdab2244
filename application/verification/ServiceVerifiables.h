#pragma once
// The registry of checkable objects (IVerifiable) of the main loop: TServiceVerifiables keeps one
// list per thread and, on each pass, checks every object of the calling thread with no options;
// the errors, gathered under "TServiceVerifiables.Verifier", go to the service's error event.
// TSingletonVerifiables creates the service on first use and registers it with the application
// services (main loop, last priority, not active until switched on); the network bases register
// their verification objects through it (it installs itself as the store's registration at
// start-up) and the Control key of the keyboard is what the after-read check consults.
#include "application/services/SingletonService.h"
#include "application/services/StockageParThreadEnCache.h"

class TStockageVerifiablesParThread : public TStockageParThreadEnCache<TStockageInterfacesParThread> {
  DECLARE_CLASS(TStockageVerifiablesParThread, TStockageInterfacesParThread)

 public:
  explicit TStockageVerifiablesParThread(TObject* AProprietaire) : TStockageParThreadEnCache(AProprietaire) {}
};

class TServiceVerifiables : public TServiceInterfaces {
  DECLARE_CLASS(TServiceVerifiables, TServiceInterfaces)

 public:
  TServiceVerifiables();
  // Only objects that answer IVerifiable (kept as that interface, so that the object is known
  // whatever interface of it is given).
  bool Ajouter(IInterface* AInterface) override;
  bool Enlever(IInterface* AInterface) override;

 protected:
  Ref<IResultat> ElementEnErreur() override;
};

class TSingletonVerifiables : public TSingletonServiceInterfaces<TSingletonVerifiables> {
 public:
  static Ref<IServiceInterfaces> CreerService();
  // The service's error event (the service is created when there is none yet).
  static IInvocateurMultiple<TypeProcSurErreurService>* GetSurErreurService();
};
