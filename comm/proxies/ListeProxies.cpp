/*
 * Keeps one proxy per service GUID and uses it in two directions: InvoquerViaProxy replays
 * received bytes on the proxy, while GetServiceParGuid gives local code an interface to call. Both
 * go through GetProxy, which raises for an unknown service.
 */
#include "comm/proxies/ListeProxies.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(ProxyServiceInvocable_RS_ProxyIntrouvable_S, u"Service non recensé %s");

TListeProxiesServicesInvocables::TListeProxiesServicesInvocables()
    : TObjetInterfacable(true), FIdentifiantReseau(TGUID::NewGuid()) {}

void TListeProxiesServicesInvocables::AjouterProxy(const Ref<IProxyServiceInvocable>& AProxy) {
  if (AProxy) FProxies[AProxy->GetGuidService()] = AProxy;
}

void TListeProxiesServicesInvocables::SetProxy(const TGUID& AGuidService, const Ref<IProxyServiceInvocable>& AProxy) {
  if (AProxy) FProxies[AGuidService] = AProxy;
  else FProxies.erase(AGuidService);
}

Ref<IProxyServiceInvocable> TListeProxiesServicesInvocables::GetProxy(const TGUID& AGuidService) const {
  auto it = FProxies.find(AGuidService);
  if (it == FProxies.end()) throw Exception(ProxyServiceInvocable_RS_ProxyIntrouvable_S, {AGuidService.ToString()});
  return it->second;
}

TypeTableauProxies TListeProxiesServicesInvocables::TableauProxies(Cardinal ATypeDeClient) const {
  TypeTableauProxies resultat;
  // A proxy is kept when the masks overlap: with ATypeDeClient 6, a mask of 4 gives 4 and is kept,
  // a mask of 1 gives 0 and is not. The order of the result is that of the hash map, so it is
  // unspecified.
  for (const auto& [guid, proxy] : FProxies)
    if ((proxy->GetTypesDeClient() & ATypeDeClient) != 0) resultat.push_back(proxy);
  return resultat;
}

TBytes TListeProxiesServicesInvocables::InvoquerViaProxy(const TGUID& AGuidService, Integer AIndiceMethode,
                                                        IContexteSerialisation* AContexte, const TBytes& AParametres,
                                                        const TBytes& ADonneesAnnexes) {
  // Looked up before the annex data is opened, so an unknown service raises with nothing to close.
  Ref<IProxyServiceInvocable> proxy = GetProxy(AGuidService);
  // The local reference makes the closing go to the manager that did the opening, even if another
  // is set during the call.
  Ref<IGestionDonneesAnnexes> gestion = FGestionDonneesAnnexes;
  Ref<IInterface> contexte;
  if (gestion) contexte = gestion->OuvrirDonneesAnnexes(ADonneesAnnexes);
  TBytes reponse;
  try {
    proxy->Invoquer(AIndiceMethode, AContexte, reponse, AParametres);
  } catch (...) {
    if (gestion) gestion->FermerDonneesAnnexes(contexte.get(), false);
    throw;
  }
  // Kept outside the try block, so that a raise from this closing does not lead to a second one.
  if (gestion) gestion->FermerDonneesAnnexes(contexte.get(), true);
  return reponse;
}

Ref<IInterface> TListeProxiesServicesInvocables::GetServiceParGuid(const TGUID& AGuidService) const {
  Ref<IProxyServiceInvocable> proxy = GetProxy(AGuidService);
  Ref<IInterface> cible = proxy->GetImplementation();
  // Without a local implementation the proxy itself is queried, and a generic proxy answers its
  // service GUID with its generated interface.
  if (!cible) cible = Ref<IInterface>(proxy);
  void* obtenu = nullptr;
  if (cible->QueryInterface(AGuidService, &obtenu) != S_OK || obtenu == nullptr) return nullptr;
  // QueryInterface already counted this reference, so it is adopted rather than counted again.
  return Ref<IInterface>::Adopt(static_cast<IInterface*>(obtenu));
}
