#pragma once
// The multicast objects of an end tied to proxies: a call arriving on a proxy reaches every local
// subscriber of the service's multicast, or a local call on the multicast goes out through a
// proxy. Installs itself as the factory of the object store's managers.
#include "comm/proxies/ListeProxies.h"
#include "store/interfaces/GestionnaireInvocateursMultiplesCS.h"

enum TypeAssocProxyInvocateurMultiple { apiProxyDelencheInvocateur = 0, apiInvocateurDelencheProxy = 1 };

class TGestionnaireInvocateursMultiplesCS : public TObjetInterfacable, public IGestionnaireInvocateursMultiplesCS {
  DECLARE_CLASS(TGestionnaireInvocateursMultiplesCS, TObjetInterfacable)
  INTERFACES(TGestionnaireInvocateursMultiplesCS, TObjetInterfacable, IGestionnaireInvocateursMultiplesCS)

 public:
  TGestionnaireInvocateursMultiplesCS();
  // Detaches every proxy from the multicasts first.
  ~TGestionnaireInvocateursMultiplesCS() override;

  // Into the manager's own list, then associated with the service's multicast.
  void AjouterProxy(const Ref<IProxyServiceInvocable>& AProxy, TypeAssocProxyInvocateurMultiple AAssoc);
  TypeTableauProxies TableauProxies(Cardinal ATypeDeClient) const { return FListeProxies->TableauProxies(ATypeDeClient); }
  TListeProxiesServicesInvocables& ListeProxies() { return *FListeProxies; }
  TGUID IdentifiantReseauListeProxies() { return FListeProxies->GetIdentifiantReseau(); }
  // Associates every proxy of another manager's list with this manager's multicasts, without
  // adding them to its own list; DesabonnerProxies undoes it.
  void AbonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre, TypeAssocProxyInvocateurMultiple AAssoc);
  void DesabonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre);

  TGestionnaireInvocateursMultiples& Invocateurs() override { return FInvocateurs; }
  Ref<IListeProxiesServicesInvocables> GetListeProxies() override { return FListeProxies; }
  void InvoquerViaProxy(const TGUID& AService, Integer AMethode, TBytes& AResultat, IInterface* AAnnexe,
                        const TBytes& AParametres, IContexteSerialisation* AContexte) override;
  void ViderListeProxies() override;

  // Makes the object store create its managers from this class (done when this layer is linked).
  static void InstallerFabrique();

 private:
  void Associer(IProxyServiceInvocable* AProxy, TypeAssocProxyInvocateurMultiple AAssoc);
  void Dissocier(IProxyServiceInvocable* AProxy);

  TGestionnaireInvocateursMultiples FInvocateurs;
  Ref<TListeProxiesServicesInvocables> FListeProxies;
};
