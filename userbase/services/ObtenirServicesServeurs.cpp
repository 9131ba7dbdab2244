/*
 * Finds service interfaces in the list of proxies attached to a user base. The functions that take
 * a base first extract its concrete list, raising an exception if there is none, and then look the
 * service up by interface type. The Proxy variants start from a list the caller already has.
 */
#include "userbase/services/ObtenirServicesServeurs.h"

#include "comm/proxies/ListeProxies.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(ObtenirServicesServeurs_RS_PasDeListe, u"La base n'a pas de liste de services");

namespace {

// The base's list of local service proxies.
TListeProxiesServicesInvocables* ListeDe(TBaseXiUTI* ABase) {
  // A null base and a list of another class both end as a null pointer here, and so raise the same
  // exception. The pointer returned is not counted: it is valid only while something else, such as
  // the base, holds the list.
  auto* liste = ABase ? dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(ABase->GetListeProxies().get())) : nullptr;
  if (!liste) throw Exception(ObtenirServicesServeurs_RS_PasDeListe);
  return liste;
}

// The interface type is deduced from the caller's reference, and the result replaces whatever that
// reference held.
template <class I>
void Obtenir(TListeProxiesServicesInvocables* AListe, Ref<I>& AService) {
  AService = AListe->GetServiceParType<I>();
}

}  // namespace

// The list is used without a test, so the caller must pass one that is not null.
void ObtenirProxyIServiceServeurDonnees(TListeProxiesServicesInvocables* AListe, Ref<IServiceServeurDonnees>& AService) {
  Obtenir(AListe, AService);
}

void ObtenirIServiceServeurDonnees(TBaseXiUTI* ABase, Ref<IServiceServeurDonnees>& AService) {
  ObtenirProxyIServiceServeurDonnees(ListeDe(ABase), AService);
}

void ObtenirProxyIServiceServeurSecondaire(TListeProxiesServicesInvocables* AListe, Ref<IServiceServeurSecondaire>& AService) {
  Obtenir(AListe, AService);
}

void ObtenirIServiceServeurSecondaire(TBaseXiUTI* ABase, Ref<IServiceServeurSecondaire>& AService) {
  ObtenirProxyIServiceServeurSecondaire(ListeDe(ABase), AService);
}

// The run-state services are reached from a base only; they have no variant that takes a list.
void ObtenirIServiceEtatServeurDonnees(TBaseXiUTI* ABase, Ref<IServiceEtatServeurDonnees>& AService) {
  Obtenir(ListeDe(ABase), AService);
}

void ObtenirIServiceEtatServeurSecondaire(TBaseXiUTI* ABase, Ref<IServiceEtatServeurSecondaire>& AService) {
  Obtenir(ListeDe(ABase), AService);
}
