/*
 * Lets one end of a channel fetch the proxies the other end offers. The offering side declares a
 * bootstrap proxy into its list and answers RecupererProxies from that list and its manager. The
 * asking side builds the same proxy by hand, calls through it, then connects what it receives.
 */
#include "comm/proxies/ServiceGestionProxies.h"

Ref<IInfoServiceInvocable> InfoServiceGestionProxies() {
  Ref<IInfoServiceInvocable> info = TInfoServiceInvocableAuto::Pour<IServiceGestionProxies>();
  // Both ends build the description here, since the caller needs this authorisation before it can
  // receive any description.
  info->GetInfoMethodeDIndice(IServiceGestionProxies::RecupererProxies_Indice)->FAutorisationsSpeciales = AUTORISATION_CLE_FIXE;
  return info;
}

void TServiceInvocable::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  // Called from here because a virtual call made in the base constructor would not reach the
  // subclass's override.
  DefinirProxies();
}

void TServiceInvocable::DeclarerProxy(const Ref<IProxyServiceInvocable>& AProxy) {
  AProxy->SetImplementation(Ref<IInterface>(AsIInterface()));
  FListe->AjouterProxy(AProxy);
}

void TServiceGestionProxies::DefinirProxies() {
  // The bootstrap mask keeps this proxy out of ordinary answers: 0x80000000 & 1 is 0, so
  // TableauProxies skips it for client kind 1.
  DeclarerProxy(Ref<IProxyServiceInvocable>(
      Creer<TProxyGeneriqueServiceInvocable>(InfoServiceGestionProxies(), TYPE_CLIENT_AMORCE, false)));
}

void TServiceGestionProxies::RecupererProxies(Cardinal ATypeDeClient, TypeTableauProxies& ATableauProxies,
                                              Ref<IGestionDonneesAnnexes>& AGestion, TypeTableauProxies& ATableauProxiesNotif) {
  ATableauProxies = Liste()->TableauProxies(ATypeDeClient);
  AGestion = Liste()->GetGestionDonneesAnnexes();
  // Cleared first, so the caller's array does not keep old entries when there is no manager.
  ATableauProxiesNotif.clear();
  if (FGestInvocateursCS) ATableauProxiesNotif = FGestInvocateursCS->TableauProxies(ATypeDeClient);
}

void RecupererProxiesDistants(TListeProxiesServicesInvocables& AListe, const Ref<IInvocateurService>& AInvocateur,
                              TGestionnaireInvocateursMultiplesCS* AGestInvocateursCS) {
  Ref<IProxyServiceInvocable> amorce(Creer<TProxyGeneriqueServiceInvocable>(InfoServiceGestionProxies(), TYPE_CLIENT_AMORCE, false));
  amorce->SetInvocateur(AInvocateur);
  // The query returns the proxy's generated interface, so the call below runs through
  // InvoquerClient and needs the invoker set above.
  Ref<IServiceGestionProxies> service = Supports<IServiceGestionProxies>(amorce);
  TypeTableauProxies proxies, notifications;
  Ref<IGestionDonneesAnnexes> gestion;
  service->RecupererProxies(static_cast<Cardinal>(AInvocateur->GetTypeDeClient()), proxies, gestion, notifications);
  for (const Ref<IProxyServiceInvocable>& proxy : proxies) {
    // AjouterProxy ignores an empty entry, but SetInvocateur would be called through it.
    if (!proxy) continue;
    proxy->SetInvocateur(AInvocateur);
    AListe.AjouterProxy(proxy);
  }
  if (AGestInvocateursCS != nullptr)
    for (const Ref<IProxyServiceInvocable>& proxy : notifications)
      if (proxy) AGestInvocateursCS->AjouterProxy(proxy, apiProxyDelencheInvocateur);
  // Set after the fetch, so the bootstrap call itself does not carry the received annex data; an
  // empty result clears the earlier manager.
  AInvocateur->SetGestionDonneesAnnexes(gestion);
}

void TDeclProxyNotification::DeclarerProxy(const Ref<IProxyServiceInvocable>& AProxy) {
  // The invoker is set before the proxy joins the manager, so a notification never finds it
  // without one.
  AProxy->SetInvocateur(FInvocateurService);
  FGestInvocateursCS.AjouterProxy(AProxy, apiInvocateurDelencheProxy);
}
