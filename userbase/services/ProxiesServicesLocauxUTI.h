#pragma once
// The list of local service proxies of one user base: the base's annex data (so that a call from
// another process runs in a transaction of the base, a simulation one for "SIMULATION"), the
// bootstrap service, then the services of the base in their fixed order. Also the proxy of a
// service that must never be called from another process.
#include "comm/proxies/ListeProxies.h"
#include "userbase/base/BaseXiUTI.h"

class TProxiesServicesLocauxUTI : public TListeProxiesServicesInvocables {
  DECLARE_CLASS(TProxiesServicesLocauxUTI, TListeProxiesServicesInvocables)

 public:
  // The base outlives the list.
  explicit TProxiesServicesLocauxUTI(TBaseXiUTI* ABaseXiUTI);

  TBaseXiUTI* Base() const { return FBase; }
  // The invoker of the base's notifications, kept as long as the base (see the instanciator).
  void SetInvocateurNotifications(const Ref<IInvocateurService>& AInvocateur) { FInvocateurNotifications = AInvocateur; }
  const Ref<IInvocateurService>& InvocateurNotifications() const { return FInvocateurNotifications; }

 private:
  TBaseXiUTI* FBase;
  Ref<IInvocateurService> FInvocateurNotifications;
};

// A proxy for a service of this process only: offered to the bootstrap kind alone, never
// asynchronous; a call received from another process raises "L'invocation à distance n'est pas
// autorisée pour ce type de service".
class TProxyServiceLocal : public TObjetInterfacable, public IProxyServiceInvocable {
  DECLARE_CLASS(TProxyServiceLocal, TObjetInterfacable)
  INTERFACES(TProxyServiceLocal, TObjetInterfacable, IProxyServiceInvocable)

 public:
  explicit TProxyServiceLocal(const TGUID& AGuidService) : TObjetInterfacable(true), FGuidService(AGuidService) {}

  TGUID GetGuidService() override { return FGuidService; }
  Ref<IInterface> GetImplementation() override { return FImplementation; }
  void SetImplementation(const Ref<IInterface>& AImplementation) override { FImplementation = AImplementation; }
  Cardinal GetTypesDeClient() override { return 0x80000000u; }
  bool GetAsynchronePossible() override { return false; }
  Ref<IInvocateurService> GetInvocateur() override { return nullptr; }
  void SetInvocateur(const Ref<IInvocateurService>&) override {}
  [[noreturn]] void Invoquer(Integer AIndiceMethode, IContexteSerialisation* AContexte, TBytes& AReponse,
                             const TBytes& AParametres) override;

 private:
  TGUID FGuidService;
  Ref<IInterface> FImplementation;
};
