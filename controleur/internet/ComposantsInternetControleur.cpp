#include "controleur/internet/ComposantsInternetControleur.h"

#include "application/dossiers/ListePersistanceParametresApplicatif.h"
#include "application/outils/LancementConfigAdminWindows.h"
#include "application/outils/ReinitialisationProxy.h"
#include "controleur/demarrage/ApplicationControleur.h"
#include "controleur/demarrage/ComposantsControleur.h"
#include "internet/majclient/ClientSvcMajGraphique.h"
#include "internet/majclient/ParamClientSvcMaj.h"
#include "internet/majclient/ecrans/DialoguesClientSvcMaj.h"
#include "internet/acces/VerificationAccesInternet.h"
#include "internet/http/SessionWinHttp.h"
#include "platform/vcl/controles/Form.h"

void EnregistrerComposantsInternetControleur() {
  TComposantsControleur::Enregistrer(u"TClientSvcMajGraphiquePrincipal", [] {
    const bool service = TApplicationCommuneKelvane::ModeService();
    Ref<IEcransClientSvcMaj> dialogues(Creer<TDialoguesClientSvcMaj>());
    Ref<TClientBasNiveauSvcMaj> basNiveau(Creer<TClientBasNiveauSvcMajGraphique>(
        ObtenirIInformationApplication(), !service, ParamClientSvcMajControleur(),
        ObtenirIListePersistanceParametresApplicatif()->Obtenir(NDS_AppliVersionnee), &TicksSysteme, dialogues));
    Ref<TClientSvcMajGraphiquePrincipal> client(
        Creer<TClientSvcMajGraphiquePrincipal>(basNiveau, false, service, false, dialogues));
    // One pointer answers both published interfaces.
    return Ref<IInterface>(static_cast<IClientSvcMajPrincipal*>(client.get()));
  });
  // A request of the administration tool about the proxy: this process's sessions take it at once.
  DefinirReinitialisationProxy([](Integer AGenreConfig, const String& AServeurProxy, const String& APasDeProxyPour) {
    TSingletonSessionWinHttp::Reinitialiser(
        TypeInfoProxyHttp{static_cast<Cardinal>(AGenreConfig), AServeurProxy, APasDeProxyPour});
  });
  // Proxy settings found by the internet-access check and accepted: a request of the
  // administration tool holding them alone, run over the main window, writes them as the
  // machine's (elevated when this process has not the rights); the hook above then hands them
  // to this process's sessions.
  ApplicationProxyTrouve() = [](const TypeInfoProxyHttp& AInfoProxy) {
    TypeParamConfigAdminWindows requete{};
    requete.InfoProxyHttp = AInfoProxy;
    LancerConfigAdminWindows(TCustomForm::MainForm(), requete);
  };
}
