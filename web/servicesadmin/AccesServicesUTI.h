#pragma once
// The live user base of the registered file manager and its services, for the administration
// services. Both raise when there is none, so a call reaches its caller as a server fault.
#include "comm/proxies/ListeProxies.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "userbase/base/BaseXiUTI.h"

// The live base; raises when no manager is registered or no base is instantiated.
TBaseXiUTI* BaseUTIVivante();
// The local proxy list of the live base's network database.
TListeProxiesServicesInvocables& ListeServicesUTI();

// A service of the live base, called locally (changes are validated, saved and broadcast as any
// other); raises when the base has none.
template <class I>
Ref<I> ServiceUTI() {
  Ref<I> service = ListeServicesUTI().GetServiceParType<I>();
  if (!service) throw EInvalidOperation(u"Service non recensé");
  return service;
}

// While it lives, the calls of the user-base services run as the built-in supervisor with no
// connection (the administration console acts for the controller's administrator); the former
// context comes back at its end. Nothing when no connected-user context is published.
class TContexteAdministration {
 public:
  TContexteAdministration();
  ~TContexteAdministration();
  TContexteAdministration(const TContexteAdministration&) = delete;
  TContexteAdministration& operator=(const TContexteAdministration&) = delete;

 private:
  Ref<IGestionUtilisateurConnecte> FUtilisateur;
  TypeContexteUtilisateurConnecte FAncien;
};
