#pragma once
// Static holders of one service each. The derived holder gives the class operation that creates
// its service (static Ref<IService> CreerService(), which also registers it with the application
// services); the holder unregisters and releases it when the classes are finalised.
#include "foundation/support/ClasseFinalisable.h"
#include "application/services/ServiceObjets.h"
#include "application/services/ServicesApplication.h"

template <class TDerive, class IService>
class TSingletonService : public TClasseFinalisable {
 public:
  // None until created.
  static Ref<IService> Service() { return Instance(); }
  static Ref<IService> ObtenirService() {
    if (!Instance()) {
      Instance() = TDerive::CreerService();
      EnregistrerPourFinalisation(&TSingletonService::Finaliser);
    }
    return Instance();
  }
  static void Finaliser() {
    Ref<IService> service = std::move(Instance());
    if (service) TServicesApplication::Enlever(Supports<IServiceKelvane>(service).get());
  }

 private:
  // A plain pointer, so that it is still there when the class finalisers run at program end.
  static Ref<IService>& Instance() {
    static Ref<IService>* instance = new Ref<IService>();
    return *instance;
  }
};

template <class TDerive>
class TSingletonServiceObjets : public TSingletonService<TDerive, IServiceObjets> {
  using TBase = TSingletonService<TDerive, IServiceObjets>;

 public:
  static bool Ajouter(TObject* AObjet) { return TBase::ObtenirService()->Ajouter(AObjet); }
  static bool Enlever(TObject* AObjet) {
    const Ref<IServiceObjets> service = TBase::Service();
    return service && service->Enlever(AObjet);
  }
};

template <class TDerive>
class TSingletonServiceInterfaces : public TSingletonService<TDerive, IServiceInterfaces> {
  using TBase = TSingletonService<TDerive, IServiceInterfaces>;

 public:
  static bool Ajouter(IInterface* AInterface) { return TBase::ObtenirService()->Ajouter(AInterface); }
  static bool Enlever(IInterface* AInterface) {
    const Ref<IServiceInterfaces> service = TBase::Service();
    return service && service->Enlever(AInterface);
  }
};
