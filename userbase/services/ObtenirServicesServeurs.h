#pragma once
// The data-server, secondary-server and server-state services of a user base, found in its list of
// local service proxies. Calls made through them take the path of any caller of the list. The
// list raises "Service non recensé %s" when the service is not registered; the answer is none when
// the registered proxy does not give the interface.
#include "userbase/base/BaseXiUTI.h"
#include "userbase/services/InterfacesServicesServeurs.h"

class TListeProxiesServicesInvocables;

void ObtenirProxyIServiceServeurDonnees(TListeProxiesServicesInvocables* AListe, Ref<IServiceServeurDonnees>& AService);
void ObtenirIServiceServeurDonnees(TBaseXiUTI* ABase, Ref<IServiceServeurDonnees>& AService);
void ObtenirProxyIServiceServeurSecondaire(TListeProxiesServicesInvocables* AListe, Ref<IServiceServeurSecondaire>& AService);
void ObtenirIServiceServeurSecondaire(TBaseXiUTI* ABase, Ref<IServiceServeurSecondaire>& AService);
void ObtenirIServiceEtatServeurDonnees(TBaseXiUTI* ABase, Ref<IServiceEtatServeurDonnees>& AService);
void ObtenirIServiceEtatServeurSecondaire(TBaseXiUTI* ABase, Ref<IServiceEtatServeurSecondaire>& AService);
