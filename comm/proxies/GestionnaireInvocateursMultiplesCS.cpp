/*
 * Links proxies to the multicasts of their services in one of two directions: the multicast
 * becomes the proxy's implementation, or the proxy's service interface subscribes to the
 * multicast. Associer makes the link and Dissocier undoes it, telling the direction from whether
 * the proxy has an implementation. The manager links the proxies of its own list and, on request,
 * those of another manager.
 */
#include "comm/proxies/GestionnaireInvocateursMultiplesCS.h"

#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/serialisation/FormatSerialisation.h"

namespace {
// The multicast of the proxy's service; none for a proxy without a service description.
TObjInvocateurMultipleInterface* Multicast(TGestionnaireInvocateursMultiples& AInvocateurs, IProxyServiceInvocable* AProxy) {
  // The pointer returned holds no reference of its own; callers use it at once and do not keep it.
  Ref<IAvecInfoServiceInvocable> avecInfo = Supports<IAvecInfoServiceInvocable>(AProxy);
  Ref<IInfoServiceInvocable> info = avecInfo ? avecInfo->GetInfoServiceInvocable() : nullptr;
  if (!info) return nullptr;
  Ref<IInterface> multicast = AInvocateurs.GetInvocateurParInfoService(info);
  return dynamic_cast<TObjInvocateurMultipleInterface*>(ObjetDeInterface(multicast.get()));
}

Ref<IInterface> InterfaceService(IProxyServiceInvocable* AProxy) {
  void* obtenu = nullptr;
  if (AProxy->QueryInterface(AProxy->GetGuidService(), &obtenu) != S_OK || obtenu == nullptr) return nullptr;
  // QueryInterface has already counted this reference, so it is adopted; counting it again would
  // keep the proxy alive for good.
  return Ref<IInterface>::Adopt(static_cast<IInterface*>(obtenu));
}
}  // namespace

TGestionnaireInvocateursMultiplesCS::TGestionnaireInvocateursMultiplesCS()
    : TObjetInterfacable(true), FListeProxies(Creer<TListeProxiesServicesInvocables>()) {}

TGestionnaireInvocateursMultiplesCS::~TGestionnaireInvocateursMultiplesCS() {
  // An exception leaving a destructor would end the program, so a failing detachment is swallowed.
  try {
    ViderListeProxies();
  } catch (...) {
  }
}

void TGestionnaireInvocateursMultiplesCS::Associer(IProxyServiceInvocable* AProxy, TypeAssocProxyInvocateurMultiple AAssoc) {
  TObjInvocateurMultipleInterface* multicast = Multicast(FInvocateurs, AProxy);
  if (multicast == nullptr) return;
  if (AAssoc == apiProxyDelencheInvocateur) {
    AProxy->SetImplementation(multicast->InstanceInterface());
  } else {
    Ref<IInterface> service = InterfaceService(AProxy);
    if (service) multicast->AjouterAbonneInterface(service.get());
  }
}

void TGestionnaireInvocateursMultiplesCS::Dissocier(IProxyServiceInvocable* AProxy) {
  // An implementation means the proxy was feeding the multicast, and clearing it is enough.
  // Otherwise the proxy is treated as a subscriber and withdrawn.
  if (AProxy->GetImplementation()) {
    AProxy->SetImplementation(nullptr);
    return;
  }
  Ref<IInterface> service = InterfaceService(AProxy);
  TObjInvocateurMultipleInterface* multicast = service ? Multicast(FInvocateurs, AProxy) : nullptr;
  if (multicast != nullptr) multicast->RetirerAbonneInterface(service.get());
}

void TGestionnaireInvocateursMultiplesCS::AjouterProxy(const Ref<IProxyServiceInvocable>& AProxy,
                                                       TypeAssocProxyInvocateurMultiple AAssoc) {
  // The proxy joins the list even when Associer finds no multicast for its service and links
  // nothing.
  FListeProxies->AjouterProxy(AProxy);
  Associer(AProxy.get(), AAssoc);
}

void TGestionnaireInvocateursMultiplesCS::AbonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre,
                                                         TypeAssocProxyInvocateurMultiple AAssoc) {
  for (const Ref<IProxyServiceInvocable>& proxy : AAutre.TableauProxies(TYPES_TOUS_CLIENTS)) Associer(proxy.get(), AAssoc);
}

// Works from the other manager's list as it stands now: if three proxies were linked and one has
// since left that list, only two are unlinked. ViderListeProxies does not cover these borrowed
// proxies.
void TGestionnaireInvocateursMultiplesCS::DesabonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre) {
  for (const Ref<IProxyServiceInvocable>& proxy : AAutre.TableauProxies(TYPES_TOUS_CLIENTS)) Dissocier(proxy.get());
}

void TGestionnaireInvocateursMultiplesCS::InvoquerViaProxy(const TGUID& AService, Integer AMethode, TBytes& AResultat,
                                                           IInterface*, const TBytes& AParametres,
                                                           IContexteSerialisation* AContexte) {
  // The call goes to this manager's own list; the interface argument is ignored and AResultat is
  // replaced.
  AResultat = FListeProxies->InvoquerViaProxy(AService, AMethode, AContexte, AParametres, {});
}

void TGestionnaireInvocateursMultiplesCS::ViderListeProxies() {
  // Unlinking comes first, because once the list is emptied it can no longer supply the proxies to
  // unlink.
  for (const Ref<IProxyServiceInvocable>& proxy : FListeProxies->TableauProxies(TYPES_TOUS_CLIENTS)) Dissocier(proxy.get());
  FListeProxies->Vider();
}

void TGestionnaireInvocateursMultiplesCS::InstallerFabrique() {
  // Replaces the factory in force; each call of the new one creates a separate manager with its
  // own list and multicasts.
  FabriqueGestionnaireInvocateursMultiplesCS() = [] {
    return Ref<IGestionnaireInvocateursMultiplesCS>(Creer<TGestionnaireInvocateursMultiplesCS>());
  };
}

namespace {
// The object store creates its managers from this layer once it is linked in.
[[maybe_unused]] const bool gFabriqueInstallee = (TGestionnaireInvocateursMultiplesCS::InstallerFabrique(), true);
}  // namespace
