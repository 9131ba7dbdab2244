#pragma once
// Services offered through a channel: the base of their implementations, which declare their
// proxies into a list; the bootstrap service through which each end learns the other's services
// and notification proxies; and the one-shot declaration of notification proxies.
#include "comm/proxies/GestionnaireInvocateursMultiplesCS.h"
#include "comm/proxies/ProxyGeneriqueServiceInvocable.h"
#include "foundation/invocation/InterfaceInvocable.h"

#define ISERVICEGESTIONPROXIES_METHODES(M)                                                                   \
  M(void, RecupererProxies,                                                                                \
    (Cardinal ATypeDeClient, TypeTableauProxies & ATableauProxies, Ref<IGestionDonneesAnnexes> & AGestion, \
     TypeTableauProxies & ATableauProxiesNotif),                                                           \
    (ATypeDeClient, SORTIE(ATableauProxies), SORTIE(AGestion), SORTIE(ATableauProxiesNotif)))
DECLARE_INTERFACE_INVOCABLE(IServiceGestionProxies, "{0EC02013-FAA4-4916-BCD2-556B43D6F34E}",
                            ISERVICEGESTIONPROXIES_METHODES)

// The description of the bootstrap service: RecupererProxies travels under the fixed key.
Ref<IInfoServiceInvocable> InfoServiceGestionProxies();

// The base of service implementations: DefinirProxies, run once the object is built, declares
// the object's proxies into the list.
class TServiceInvocable : public TObjetInterfacable {
  DECLARE_CLASS(TServiceInvocable, TObjetInterfacable)

 public:
  explicit TServiceInvocable(TListeProxiesServicesInvocables* AListe) : TObjetInterfacable(true), FListe(AListe) {}
  void AfterConstruction() override;

 protected:
  virtual void DefinirProxies() = 0;
  // Binds the proxy to this object and adds it to the list.
  void DeclarerProxy(const Ref<IProxyServiceInvocable>& AProxy);
  TListeProxiesServicesInvocables* Liste() const { return FListe; }

 private:
  TListeProxiesServicesInvocables* FListe;  // not counted: the list holds this object through its proxies
};

class TServiceGestionProxies : public TServiceInvocable, public IServiceGestionProxies {
  DECLARE_CLASS(TServiceGestionProxies, TServiceInvocable)
  INTERFACES(TServiceGestionProxies, TServiceInvocable, IServiceGestionProxies)

 public:
  // The manager may be none.
  TServiceGestionProxies(TListeProxiesServicesInvocables* AListe, TGestionnaireInvocateursMultiplesCS* AGestInvocateursCS)
      : TServiceInvocable(AListe), FGestInvocateursCS(AGestInvocateursCS) {}

  // The services of the list and the notification proxies of the manager whose client-kind mask
  // shares a bit with ATypeDeClient, and the list's annex data.
  void RecupererProxies(Cardinal ATypeDeClient, TypeTableauProxies& ATableauProxies, Ref<IGestionDonneesAnnexes>& AGestion,
                        TypeTableauProxies& ATableauProxiesNotif) override;

 protected:
  void DefinirProxies() override;

 private:
  Ref<TGestionnaireInvocateursMultiplesCS> FGestInvocateursCS;
};

// The client side of the bootstrap: asks the far side through AInvocateur for its proxies; its
// services get the invoker and join AListe, its notification proxies join AGestInvocateursCS (when
// given) so that its notifications reach the local subscribers; its annex data goes to the invoker.
void RecupererProxiesDistants(TListeProxiesServicesInvocables& AListe, const Ref<IInvocateurService>& AInvocateur,
                              TGestionnaireInvocateursMultiplesCS* AGestInvocateursCS);

// Declares notification proxies, then frees itself: subclasses call DeclarerProxy in
// DefinirProxies for each proxy whose calls go out through the invoker.
class TDeclProxyNotification {
 public:
  virtual ~TDeclProxyNotification() = default;
  // Runs DefinirProxies on a new instance of T.
  template <class T, class... A>
  static void Declarer(TGestionnaireInvocateursMultiplesCS& AGestInvocateursCS, const Ref<IInvocateurService>& AInvocateur,
                       A&&... AArgs) {
    T declaration(AGestInvocateursCS, AInvocateur, std::forward<A>(AArgs)...);
    declaration.DefinirProxies();
  }

 protected:
  TDeclProxyNotification(TGestionnaireInvocateursMultiplesCS& AGestInvocateursCS, Ref<IInvocateurService> AInvocateur)
      : FGestInvocateursCS(AGestInvocateursCS), FInvocateurService(std::move(AInvocateur)) {}
  virtual void DefinirProxies() = 0;
  // Gives the proxy the invoker and subscribes it to the local multicast of its service.
  void DeclarerProxy(const Ref<IProxyServiceInvocable>& AProxy);

 private:
  TGestionnaireInvocateursMultiplesCS& FGestInvocateursCS;
  Ref<IInvocateurService> FInvocateurService;
};
