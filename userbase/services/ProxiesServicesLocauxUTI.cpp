/*
 * Populates a user base's proxy list and refuses remote calls to process-only services. The
 * constructor installs the annex data first, then creates the bootstrap service and the base's
 * services one after another; each receives the list, and nothing here keeps the objects returned.
 * The proxy's one method defined here simply raises.
 */
#include "userbase/services/ProxiesServicesLocauxUTI.h"

#include "foundation/support/ResourceString.h"
#include "store/modele/GestionDonneesAnnexesBaseXi.h"
#include "userbase/services/ServiceImportBaseUtilisateurs.h"
#include "userbase/services/ServicesEtatServeursUTI.h"
#include "userbase/services/ServicesServeursUTI.h"
#include "userbase/services/ServicesUTI.h"

RESOURCESTRING(ProxyServiceLocal_RS_InvocationDistante, u"L'invocation à distance n'est pas autorisée pour ce type de service");

TProxiesServicesLocauxUTI::TProxiesServicesLocauxUTI(TBaseXiUTI* ABaseXiUTI) : FBase(ABaseXiUTI) {
  SetGestionDonneesAnnexes(Ref<IGestionDonneesAnnexes>(Creer<TGestionDonneesAnnexesBaseXi>(ABaseXiUTI)));
  Ref<IGestionnaireInvocateursMultiplesCS> gestionnaire = ABaseXiUTI->GestionnaireInvocateursMultiples();
  // The bootstrap service takes the concrete manager class, so the object behind the interface is
  // recovered before the cast.
  auto* gestionnaireCS = dynamic_cast<TGestionnaireInvocateursMultiplesCS*>(ObjetDeInterface(gestionnaire.get()));
  Creer<TServiceGestionProxies>(this, gestionnaireCS);
  // The services in their fixed order.
  Creer<TServiceAffectationUtilisateur>(this, ABaseXiUTI);
  Creer<TServiceGroupeUtilisateurs>(this, ABaseXiUTI);
  Creer<TServiceImportBaseUtilisateurs>(this, ABaseXiUTI);
  Creer<TServiceUtilisateur>(this, ABaseXiUTI);
  Creer<TServiceServeurDonnees>(this, ABaseXiUTI);
  Creer<TServiceServeurSecondaire>(this, ABaseXiUTI);
  Creer<TServiceEtatServeurDonnees>(this, ABaseXiUTI);
  Creer<TServiceEtatServeurSecondaire>(this, ABaseXiUTI);
  Creer<TServiceBrisquel>(this, ABaseXiUTI->XiBrisquel(), ABaseXiUTI);
}

// The parameters are unnamed because none is read: the refusal comes before any decoding, and the
// reply buffer stays as it was.
void TProxyServiceLocal::Invoquer(Integer, IContexteSerialisation*, TBytes&, const TBytes&) {
  throw Exception(ProxyServiceLocal_RS_InvocationDistante);
}
