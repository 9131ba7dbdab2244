#include "controleur/internet/ComposantsInternetControleur.h"

#include "application/dossiers/ListePersistanceParametresApplicatif.h"
#include "controleur/demarrage/ApplicationControleur.h"
#include "controleur/demarrage/ComposantsControleur.h"
#include "internet/majclient/ClientSvcMajGraphique.h"
#include "internet/majclient/ParamClientSvcMaj.h"

void EnregistrerComposantsInternetControleur() {
  TComposantsControleur::Enregistrer(u"TClientSvcMajGraphiquePrincipal", [] {
    const bool service = TApplicationCommuneKelvane::ModeService();
    Ref<TClientBasNiveauSvcMaj> basNiveau(Creer<TClientBasNiveauSvcMajGraphique>(
        ObtenirIInformationApplication(), !service, ParamClientSvcMajControleur(),
        ObtenirIListePersistanceParametresApplicatif()->Obtenir(NDS_AppliVersionnee)));
    Ref<TClientSvcMajGraphiquePrincipal> client(
        Creer<TClientSvcMajGraphiquePrincipal>(basNiveau, false, service, false));
    // One pointer answers both published interfaces.
    return Ref<IInterface>(static_cast<IClientSvcMajPrincipal*>(client.get()));
  });
}
