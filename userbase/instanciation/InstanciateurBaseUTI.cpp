/*
 * Supplies the parts specific to the user base: a new file object for each call, and one formatter
 * list made at construction and lent out while the instanciator lives.
 */
#include "userbase/instanciation/InstanciateurBaseUTI.h"

TInstanciateurBaseUTI::TInstanciateurBaseUTI(Byte AOptionModele, bool AGereProxies)
    : TCustomInstanciateurBase(AGereProxies),
      FOptionModele(AOptionModele),
      FFormateurs(::Creer<TListeNetFormatterClassBaseUtilisateurs>()) {}

std::unique_ptr<TFichierNetBase> TInstanciateurBaseUTI::CreerFichierNetBase(TNetBase* ABase) {
  return std::make_unique<TNetFichierParametresUtilisateurs>(ABase);
}

// A base without a model, or a model without a manager, just skips the emptying; the invoker is
// made in either case.
Ref<TNetInvocateurNotifications> InstallerNotificationsBaseUtilisateurs(TNetBaseTrans* ABase) {
  if (ABase->GetBaseXi() != nullptr)
    if (Ref<IGestionnaireInvocateursMultiplesCS> gestionnaire = ABase->GetBaseXi()->GestionnaireInvocateursMultiples())
      gestionnaire->ViderListeProxies();
  return Ref<TNetInvocateurNotifications>(::Creer<TNetInvocateurNotifications>(ABase, kTypeClientNotificationsBaseUtilisateurs));
}
