#include "controleur/interface/ComposantsInterfaceControleur.h"

#include "admin/apparence/GestionSkinSV.h"
#include "admin/apparence/OptionsApplicationSV.h"
#include "admin/principale/FormServeurLicences.h"
#include "admin/profils/FicheProfilsUtilisateurs.h"
#include "admin/publication/FicheParametresControleur.h"
#include "application/boucle/AttendreEnTraitantMessages.h"
#include "application/outils/ServiceControlManager.h"
#include "controleur/demarrage/ApplicationControleur.h"
#include "controleur/demarrage/ComposantsControleur.h"
#include "controleur/demarrage/FichePrincipale.h"
#include "controleur/demarrage/Programme.h"
#include "controleur/demarrage/Publications.h"
#include "platform/vcl/controles/Interface.h"
#include "ui/controls/dialogues/FicheConfigAdminWindowsSkinnee.h"
#include "ui/controls/messages/GestionMessageSimpleSkin.h"
#include "ui/controls/messages/KvCadreTraductionEditeur.h"
#include "ui/controls/patience/ExecuterEnPatientant.h"
#include "ui/controls/patience/ImplPimbolt.h"
#include "ui/controls/patience/KvEcranPatience.h"
#include "ui/controls/patience/KvFichePatience.h"
#include "ui/controls/skins/GestionCacheImages.h"

// Start-up publishes the cache under a copy of its identifier (Publications.h sits below it).
static_assert(GuidsControleur::IGestionCacheImages == IGestionCacheImages::iid);
static_assert(GuidsControleur::IPimbolt == IPimbolt::iid);
static_assert(GuidsControleur::IGestionSkin == IGestionSkin::iid);

namespace {
TInitialisationInterface gInitialisationAvantPatience = nullptr;

// With the widget application: the skinned wait windows for the layers below the windows (the
// pipe channel's patience watchdog) and for work run behind a wait window, and the service
// control's waits handling the loop's messages.
void InitialiserPatience() {
  if (gInitialisationAvantPatience != nullptr) gInitialisationAvantPatience();
  InstallerFenetrePatienceSkin();
  ProcedureExecuterEnPatientant() = &ExecuterAvecFenetrePatience;
  // The mascot help service shows its texts through the translation editor's box.
  AfficheurTexteAide() = &AfficherTexteAideTraduit;
  TServiceControlManager::DefinirAttente(&AttendreEnTraitantMessages);
  TApplicationCommuneGraphique::DefinirAfficheurMessage([](const String& ACaption, const String& ATitre, const String& AMessage) {
    AfficherMessageTrace(SkinFenetresPatience(), ACaption, ATitre, AMessage);
  });
}
// The main window as start-up drives it; freed with the component.
class TFichePrincipaleSV : public TObjetInterfacable, public IFichePrincipaleControleur {
  DECLARE_CLASS(TFichePrincipaleSV, TObjetInterfacable)
  INTERFACES(TFichePrincipaleSV, TObjetInterfacable, IFichePrincipaleControleur)

 public:
  explicit TFichePrincipaleSV(std::unique_ptr<TFormServeurLicences> AFenetre)
      : TObjetInterfacable(true), FFenetre(std::move(AFenetre)) {}
  void AttacherServeur(IInterface* AServeur) override { FFenetre->AttacherServeur(Supports<IServeur>(AServeur)); }
  void Montrer() override { FFenetre->Show(); }
  void TerminerDemarrage() override { FFenetre->TerminerDemarrage(); }

 protected:
  ~TFichePrincipaleSV() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  std::unique_ptr<TFormServeurLicences> FFenetre;
};

}  // namespace

void EnregistrerComposantsInterfaceControleur() {
  // The controller's print and debug options, in every run mode.
  AjouterChargementOptions(&ChargerOptionsApplicationSV);
  // The screens the main window's views show.
  EnregistrerFichesPublication();
  TComposantsControleur::Enregistrer(u"TGestionCacheImages", [] {
    Ref<IGestionCacheImages> cache(Creer<TGestionCacheImages>());
    return Ref<IInterface>(cache.get());
  });
  TComposantsControleur::Enregistrer(u"TPimbolt", [] {
    Ref<IPimbolt> pimbolt(Creer<TPimbolt>());
    return Ref<IInterface>(pimbolt.get());
  });
  TComposantsControleur::Enregistrer(u"TGestionSkinSV", [] {
    // Its skins are pictures: made only once the widget application exists.
    if (!InterfaceActive()) return Ref<IInterface>();
    Ref<IGestionSkin> gestion = CreerGestionSkinSV();
    return Ref<IInterface>(gestion.get());
  });
  if (gInitialisationAvantPatience == nullptr) gInitialisationAvantPatience = InstallerInitialisationInterface(&InitialiserPatience);
  // The screens of the main window's views.
  EnregistrerFicheProfilsUtilisateurs();
  TComposantsControleur::Enregistrer(u"TFormServeurLicences", [] {
    if (!InterfaceActive()) return Ref<IInterface>();
    Ref<IFichePrincipaleControleur> fiche(Creer<TFichePrincipaleSV>(CreerFormServeurLicences()));
    return Ref<IInterface>(fiche.get());
  });
  TComposantsControleur::Enregistrer(u"TGestionMessageSimpleSkin", [] {
    // A display named but out of reach left the run without widgets: the journal keeps the messages.
    if (!InterfaceActive()) return Ref<IInterface>();
    Ref<IGestionMessageSimple> gestionnaire(Creer<TGestionMessageSimpleSkin>(true));
    return Ref<IInterface>(gestionnaire.get());
  });
}

void EnregistrerFenetresOutilsControleur() { EnregistrerFenetreConfigAdminWindowsSkinnee(); }
