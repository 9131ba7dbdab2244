#pragma once
// The proxies of the services offered through a channel or by a base, by service GUID, with the
// network identifier by which the far end addresses the list.
#include <unordered_map>

#include "comm/proxies/ServicesInvocables.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "store/interfaces/ListeProxiesServicesInvocables.h"

class TListeProxiesServicesInvocables : public TObjetInterfacable, public IListeProxiesServicesInvocables {
  DECLARE_CLASS(TListeProxiesServicesInvocables, TObjetInterfacable)
  INTERFACES(TListeProxiesServicesInvocables, TObjetInterfacable, IListeProxiesServicesInvocables)

 public:
  // A fresh network identifier.
  TListeProxiesServicesInvocables();

  // Stored under the proxy's own service GUID, replacing an earlier one.
  void AjouterProxy(const Ref<IProxyServiceInvocable>& AProxy);
  // None removes.
  void SetProxy(const TGUID& AGuidService, const Ref<IProxyServiceInvocable>& AProxy);
  // Raises "Service non recensé %s" when absent.
  Ref<IProxyServiceInvocable> GetProxy(const TGUID& AGuidService) const;
  bool Contient(const TGUID& AGuidService) const { return FProxies.count(AGuidService) != 0; }
  // The proxies whose client-kind mask shares a bit with ATypeDeClient.
  TypeTableauProxies TableauProxies(Cardinal ATypeDeClient) const;
  // Executes a received call; the annex context is closed in every case (False when it raised).
  TBytes InvoquerViaProxy(const TGUID& AGuidService, Integer AIndiceMethode, IContexteSerialisation* AContexte,
                          const TBytes& AParametres, const TBytes& ADonneesAnnexes);
  // A callable interface of the service, local or remote; none when the proxy does not serve it.
  Ref<IInterface> GetServiceParGuid(const TGUID& AGuidService) const;
  template <class I>
  Ref<I> GetServiceParType() const {
    return Ref<I>::Adopt(static_cast<I*>(GetServiceParGuid(I::iid).Detach()));
  }

  void Vider() override { FProxies.clear(); }
  TGUID GetIdentifiantReseau() override { return FIdentifiantReseau; }
  Ref<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() const { return FGestionDonneesAnnexes; }
  void SetGestionDonneesAnnexes(const Ref<IGestionDonneesAnnexes>& AGestion) { FGestionDonneesAnnexes = AGestion; }

 private:
  std::unordered_map<TGUID, Ref<IProxyServiceInvocable>> FProxies;
  Ref<IGestionDonneesAnnexes> FGestionDonneesAnnexes;
  TGUID FIdentifiantReseau;
};
