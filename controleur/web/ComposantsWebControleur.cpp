#include "controleur/web/ComposantsWebControleur.h"

#include <memory>

#include "application/differes/GestionTraitementDiffere.h"
#include "application/dossiers/DossierSpecial.h"
#include "application/dossiers/ListePersistanceParametresApplicatif.h"
#include "application/servicent/ParametresServiceNT.h"
#include "application/servicent/ServiceNTKelvane.h"
#include "controleur/demarrage/ApplicationControleur.h"
#include "controleur/demarrage/ComposantsControleur.h"
#include "controleur/demarrage/Publications.h"
#include "web/administration/GestionAdministrationADistance.h"
#include "web/administration/ParametresServiceWebAdmin.h"
#include "web/console/AdministrationHttpControleurSV.h"
#include "web/servicesadmin/FichierMDPSPRPourServiceNT.h"
#include "web/servicesadmin/InfosHebergement.h"

// The start-up's publications name these interfaces by copies of their identifiers
// (Publications.h sits below their declarations): each copy stays the identifier it stands for.
static_assert(GuidsControleur::IGestionParametresServiceWebAdmin == IGestionParametresServiceWebAdmin::iid);
static_assert(GuidsControleur::IInfosHebergement == IInfosHebergement::iid);
static_assert(GuidsControleur::IFichierMDPSPRPourServiceNT == IFichierMDPSPRPourServiceNT::iid);
static_assert(GuidsControleur::IGestionAdministrationADistance == IGestionAdministrationADistance::iid);

namespace {

// The controller's console behind the interface start-up keeps; stopped when freed.
class TConsoleHttpControleur : public TObjetInterfacable, public IDemarrageConsoleHttp {
  DECLARE_CLASS(TConsoleHttpControleur, TObjetInterfacable)
  INTERFACES(TConsoleHttpControleur, TObjetInterfacable, IDemarrageConsoleHttp)

 public:
  TConsoleHttpControleur(const String& ADossierDonnees, Ref<IPersistanceParametresApplicatif> AParametres)
      : TObjetInterfacable(true),
        FConsole(std::make_unique<TAdministrationHttpControleurSV>(ADossierDonnees, std::move(AParametres))) {
    FConsole->DefinirSourceParametres(&ParametresConsolePublies);
  }
  void Start(bool ARpcLitteral, const String& APortDefaut) override { FConsole->Start(ARpcLitteral, APortDefaut); }
  void Stop() override { FConsole->Stop(); }

 protected:
  ~TConsoleHttpControleur() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  std::unique_ptr<TAdministrationHttpControleurSV> FConsole;
};

Ref<IPersistanceParametresApplicatif> ParametresApplication() {
  Ref<IListePersistanceParametresApplicatif> liste;
  if (!EssayerObtenirIListePersistanceParametresApplicatif(liste)) return nullptr;
  return liste->Obtenir(NDS_Application);
}

// The administration pipe of the local administration tool, open: every run offers its services
// there (to the accounts the pipes admit); a service run also records itself in the
// administered-servers list and announces its start to the running tools. The tool reads and sets
// the error-report settings and hears the update client's stop for an update.
Ref<IInterface> CreerAdministrationADistance() {
  Ref<IContexteExecution> contexte;
  EssayerObtenirIContexteExecution(contexte);
  Ref<IParametresServicesNT> parametresNT;
  EssayerObtenirIParametresServicesNT(parametresNT);
  Ref<IGestionTraitementDiffere> differes;
  EssayerObtenirIGestionTraitementDiffere(differes);
  Ref<IJournauxEvenements> journaux;
  EssayerObtenirIJournauxEvenements(journaux);
  Ref<IParametresRapportErreur> rapports;
  EssayerObtenirIParametresRapportErreur(rapports);
  // The update client published at start-up: a stop for an update is relayed to the tools.
  Ref<IInterface> clientMaj;
  if (TDictionnaireExtensions* dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions())
    dictionnaire->TryGetNonType(GuidsControleur::IClientSvcMaj, clientMaj);
  Ref<IGestionAdministrationADistance> gestion(Creer<TGestionAdministrationADistance>(
      ObtenirIInformationApplication(), Supports<IClientBasNiveauSvcMaj>(clientMaj.get()), nullptr, nullptr,
      u"ADMINCONTROLEUR", parametresNT, ParametresApplication(), ObtenirIDossierSpecial(), contexte, rapports,
      differes, journaux));
  gestion->Lancer(TSingletonServiceNTKelvane::EstLance()
                      ? ADMIN_DISTANCE_ACTIVER | ADMIN_DISTANCE_ENREGISTRER | ADMIN_DISTANCE_ANNONCER
                      : ADMIN_DISTANCE_ACTIVER);
  return Ref<IInterface>(static_cast<IInterface*>(gestion.get()));
}

}  // namespace

std::optional<TParametresConsoleHttp> ParametresConsolePublies() {
  Ref<IGestionParametresServiceWebAdmin> source;
  if (!EssayerObtenirIGestionParametresServiceWebAdmin(source)) return std::nullopt;
  TParametresConsoleHttp parametres;
  parametres.Administrable = source->GetAdministrable();
  parametres.PortTcp = source->GetPortTcp();
  parametres.AdresseEcoute = source->GetAdresseEcoute();
  parametres.ProxiesAutorises = source->GetProxiesAutorises();
  parametres.NomsHote = source->GetNomsHote();
  return parametres;
}

void EnregistrerComposantsWebControleur() {
  TComposantsControleur::Enregistrer(u"TParametresServiceWebAdmin", [] {
    return Ref<IInterface>(
        static_cast<IGestionParametresServiceWebAdmin*>(Creer<TParametresServiceWebAdmin>(ParametresApplication())));
  });
  TComposantsControleur::Enregistrer(u"TInfosHebergement", [] {
    return Ref<IInterface>(static_cast<IInfosHebergement*>(Creer<TInfosHebergement>(ParametresApplication())));
  });
  TComposantsControleur::Enregistrer(u"TFichierMDPSPRPourServiceNT", [] {
    return Ref<IInterface>(static_cast<IFichierMDPSPRPourServiceNT*>(
        Creer<TFichierMDPSPRPourServiceNT>(ObtenirIDossierSpecial()->GetDossierDonnees())));
  });
  TComposantsControleur::Enregistrer(u"TGestionAdministrationADistance", &CreerAdministrationADistance);
  TComposantsControleur::Enregistrer(u"TAdministrationHttpControleurSV", [] {
    return Ref<IInterface>(static_cast<IDemarrageConsoleHttp*>(
        Creer<TConsoleHttpControleur>(ObtenirIDossierSpecial()->GetDossierDonnees(), ParametresApplication())));
  });
}
