#include "userbase/services/ProxiesServicesLocauxUTI.h"

#include "foundation/support/ResourceString.h"
#include "store/modele/GestionDonneesAnnexesBaseXi.h"
#include "userbase/services/ServiceImportBaseUtilisateurs.h"
#include "userbase/services/ServicesUTI.h"

RESOURCESTRING(ProxyServiceLocal_RS_InvocationDistante, u"L'invocation à distance n'est pas autorisée pour ce type de service");

TProxiesServicesLocauxUTI::TProxiesServicesLocauxUTI(TBaseXiUTI* ABaseXiUTI) : FBase(ABaseXiUTI) {
  SetGestionDonneesAnnexes(Ref<IGestionDonneesAnnexes>(Creer<TGestionDonneesAnnexesBaseXi>(ABaseXiUTI)));
  Ref<IGestionnaireInvocateursMultiplesCS> gestionnaire = ABaseXiUTI->GestionnaireInvocateursMultiples();
  auto* gestionnaireCS = dynamic_cast<TGestionnaireInvocateursMultiplesCS*>(ObjetDeInterface(gestionnaire.get()));
  Creer<TServiceGestionProxies>(this, gestionnaireCS);
  // The services in their fixed order; the data-server, secondary-server and server-state
  // services take their places between them as they come.
  Creer<TServiceAffectationUtilisateur>(this, ABaseXiUTI);
  Creer<TServiceGroupeUtilisateurs>(this, ABaseXiUTI);
  Creer<TServiceImportBaseUtilisateurs>(this, ABaseXiUTI);
  Creer<TServiceUtilisateur>(this, ABaseXiUTI);
  Creer<TServiceBrisquel>(this, ABaseXiUTI->XiBrisquel(), ABaseXiUTI);
}

void TProxyServiceLocal::Invoquer(Integer, IContexteSerialisation*, TBytes&, const TBytes&) {
  throw Exception(ProxyServiceLocal_RS_InvocationDistante);
}
