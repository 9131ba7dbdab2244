/*
 * Answers a peer's request for the network identifiers of the user-base services and of their
 * notifications. DeclarerServiceBasePubliee creates the service on the proxy list of a registered
 * interlocutor, and DefinirProxies describes its one call to that list. The identifiers are looked
 * up in the file manager at each call, so declaring the service does not need an open base.
 */
#include "userbase/transfert/ServiceBasePubliee.h"

#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/proxies/ProxyGeneriqueServiceInvocable.h"
#include "comm/proxies/ServicesInvocables.h"
#include "comm/serveur/KvServeur.h"
#include "foundation/support/ResourceString.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"

RESOURCESTRING(ServiceBasePubliee_RS_BasePublieeIntrouvable, u"Base publiée introuvable");

void TServiceBasePubliee::DefinirProxies() {
  Ref<IInfoServiceInvocable> info = TInfoServiceInvocableAuto::Pour<IServiceBasePubliee>();
  // Set before the proxy is built from this same info.
  info->GetInfoMethodeDIndice(IServiceBasePubliee::IdentifiantsReseauxBasePubliee_Indice)->FAutorisationsSpeciales =
      AUTORISATION_CLE_FIXE;
  DeclarerProxy(Ref<IProxyServiceInvocable>(Creer<TProxyGeneriqueServiceInvocable>(info, TYPES_TOUS_CLIENTS, false)));
}

TServiceBasePublieeBaseUtilisateurs::TServiceBasePublieeBaseUtilisateurs(TListeProxiesServicesInvocables* AListe,
                                                                         Ref<IGestionNetBaseUtilisateurs> AGestion)
    : TServiceBasePubliee(AListe), FGestion(std::move(AGestion)) {}

void TServiceBasePublieeBaseUtilisateurs::IdentifiantsReseauxBasePubliee(TGUID& AIdentifiantServices,
                                                                        TGUID& AIdentifiantNotifications) {
  TNetBaseUTI* netBase = FGestion ? FGestion->NetBaseUTI() : nullptr;
  TBaseXiUTI* base = FGestion ? FGestion->BaseXiUTI() : nullptr;
  // A null manager ends here too, since both pointers are then null. Neither output has been
  // written when this throws.
  if (netBase == nullptr || base == nullptr || !netBase->GetListeProxiesLocale())
    throw Exception(ServiceBasePubliee_RS_BasePublieeIntrouvable);
  AIdentifiantServices = netBase->GetListeProxiesLocale()->GetIdentifiantReseau();
  Ref<IListeProxiesServicesInvocables> notifications;
  if (Ref<IGestionnaireInvocateursMultiplesCS> gestionnaire = base->GestionnaireInvocateursMultiples())
    notifications = gestionnaire->GetListeProxies();
  // Without a multi-invoker manager or its proxy list the call still succeeds, and the caller gets
  // an all-zero notification identifier.
  AIdentifiantNotifications = notifications ? notifications->GetIdentifiantReseau() : TGUID{};
}

bool DeclarerServiceBasePubliee(const Ref<IGestionNetBaseUtilisateurs>& AGestion) {
  Ref<IGestionnaireInterlocuteurs> registre;
  Ref<IInterlocuteur> interlocuteur;
  if (!EssayerObtenirIGestionnaireInterlocuteurs(registre) || !registre ||
      !registre->Trouver(IdentifiantInterlocuteurBasePubliee, interlocuteur))
    return false;
  // The list holds the service through its proxy.
  Creer<TServiceBasePublieeBaseUtilisateurs>(&interlocuteur->GetListeProxies(), AGestion);
  // True says only that the interlocutor was found: a null AGestion also gets here, and fails at
  // the first call.
  return true;
}
