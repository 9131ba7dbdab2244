#pragma once
// The published-base service: tells a connected process the network identifiers under which the
// user-base services (the base's list of local proxies) and their notifications (the proxy list
// of the base's multi-invoker manager) are reached. Offered to every client kind; its call is
// enciphered under the fixed key (special authorisation 256), since a peer asks before it knows
// where the base's services are. Declared on the list of interlocutor 8 at start-up.
#include "comm/proxies/ServiceGestionProxies.h"
#include "foundation/invocation/InterfaceInvocable.h"

struct IGestionNetBaseUtilisateurs;

#define ISERVICEBASEPUBLIEE_METHODES(M)                                                          \
  M(void, IdentifiantsReseauxBasePubliee, (TGUID & AIdentifiantServices, TGUID & AIdentifiantNotifications), \
    (SORTIE(AIdentifiantServices), SORTIE(AIdentifiantNotifications)))
DECLARE_INTERFACE_INVOCABLE(IServiceBasePubliee, "{988F0D37-21DE-4D17-BADE-3E2A30EE991B}", ISERVICEBASEPUBLIEE_METHODES)

// The declaration of the service: every client kind, synchronous, the fixed-key flag on its call.
class TServiceBasePubliee : public TServiceInvocable, public IServiceBasePubliee {
  DECLARE_CLASS(TServiceBasePubliee, TServiceInvocable)
  INTERFACES(TServiceBasePubliee, TServiceInvocable, IServiceBasePubliee)

 public:
  using TServiceInvocable::TServiceInvocable;

 protected:
  void DefinirProxies() override;
};

// The service over the user base of a file manager (kept); "Base publiée introuvable" while the
// manager has no network base.
class TServiceBasePublieeBaseUtilisateurs : public TServiceBasePubliee {
  DECLARE_CLASS(TServiceBasePublieeBaseUtilisateurs, TServiceBasePubliee)

 public:
  TServiceBasePublieeBaseUtilisateurs(TListeProxiesServicesInvocables* AListe, Ref<IGestionNetBaseUtilisateurs> AGestion);
  void IdentifiantsReseauxBasePubliee(TGUID& AIdentifiantServices, TGUID& AIdentifiantNotifications) override;

 private:
  Ref<IGestionNetBaseUtilisateurs> FGestion;
};

// Declares the service of AGestion on the list of interlocutor 8 (the published user base); false
// when that interlocutor is not registered.
bool DeclarerServiceBasePubliee(const Ref<IGestionNetBaseUtilisateurs>& AGestion);
