#include "controleur/interface/ComposantsInterfaceControleur.h"

#include <sys/stat.h>

#include <optional>

#include "admin/apercubase/FicheBaseXiOverview.h"
#include "admin/apparence/GestionSkinSV.h"
#include "admin/apparence/OptionsApplicationSV.h"
#include "admin/configadmin/FrameConfigAdminWindows.h"
#include "admin/principale/CommandesInternet.h"
#include "admin/principale/FormServeurLicences.h"
#include "admin/principale/OngletsSV.h"
#include "admin/profils/FicheProfilsUtilisateurs.h"
#include "admin/publication/FicheParametresControleur.h"
#include "admin/securite/FichesSecurite.h"
#include "application/boucle/AttendreEnTraitantMessages.h"
#include "application/information/GenreApplication.h"
#include "application/messages/PileGestionMessageSimple.h"
#include "application/dossiers/DossierSpecial.h"
#include "application/information/InformationApplication.h"
#include "application/outils/JournalActionsServices.h"
#include "application/outils/LancementConfigAdminWindows.h"
#include "application/outils/ServiceControlManager.h"
#include "controleur/demarrage/ApplicationControleur.h"
#include "controleur/demarrage/ComposantsControleur.h"
#include "controleur/demarrage/FichePrincipale.h"
#include "controleur/images/TraitementsImageSV.h"
#include "controleur/demarrage/Programme.h"
#include "controleur/demarrage/Publications.h"
#include "controleur/interface/BullesAideControleur.h"
#include "foundation/parametres/OptionsWrapper.h"
#include "foundation/support/ResourceString.h"
#include "internet/acces/TestParametresAffiches.h"
#include "internet/assistance/GestionMenuAssistance.h"
#include "internet/courrier/ecrans/FicheGestionProfilsMessagerie.h"
#include "internet/courrier/ecrans/FicheParametresInternet.h"
#include "platform/commun/Utf.h"
#include "platform/vcl/controles/Interface.h"
#include "ui/controls/dialogues/FicheConfigAdminWindowsSkinnee.h"
#include "ui/controls/dialogues/FicheSaisieMemo.h"
#include "ui/controls/messages/GestionMessageSimpleSkin.h"
#include "ui/controls/messages/KvCadreTraductionEditeur.h"
#include "ui/controls/messages/QuestionErreur.h"
#include "ui/controls/patience/ExecuterEnPatientant.h"
#include "ui/controls/patience/ImplPimbolt.h"
#include "ui/controls/patience/KvEcranPatience.h"
#include "ui/controls/patience/KvFichePatience.h"
#include "ui/controls/skins/GestionCacheImages.h"
#include "web/journaux/AdminServeurJournalEvenement.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(ComposantsInterfaceControleur_RS_AttributionDroits, u"Attribution des droits");

// Start-up publishes the cache under a copy of its identifier (Publications.h sits below it).
static_assert(GuidsControleur::IGestionCacheImages == IGestionCacheImages::iid);
static_assert(GuidsControleur::IPimbolt == IPimbolt::iid);
static_assert(GuidsControleur::IGestionSkin == IGestionSkin::iid);

namespace {
TInitialisationInterface gInitialisationAvantPatience = nullptr;

// With the widget application: Qt's texts in the program's language, the skinned wait windows for the layers below the windows (the
// pipe channel's patience watchdog) and for work run behind a wait window, and the service
// control's waits handling the loop's messages.
void InitialiserPatience() {
  if (gInitialisationAvantPatience != nullptr) gInitialisationAvantPatience();
  // Qt's own dialogs (file dialogs, their buttons) speak the program's language.
  ChargerTraductionsQt(Utf8(CodeLangue(PaysCourant())));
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
  void TerminerDemarrage(bool AActiver) override { FFenetre->TerminerDemarrage(AActiver); }

 protected:
  ~TFichePrincipaleSV() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  std::unique_ptr<TFormServeurLicences> FFenetre;
};

}  // namespace

void EnregistrerComposantsInterfaceControleur() {
  // An option file found beside the program started without an argument is read only when the
  // user answers yes, in a skinned box when a display is there; without one the question cannot
  // be asked and the file is not read (the journal says so).
  TOptionsWrapper::DefinirQuestion([](const String& AQuestion) -> std::optional<bool> {
    if (TApplicationCommuneGraphique::SansAffichage() || !AffichageJoignable() || !InitialiserInterface()) return std::nullopt;
    const Ref<IGestionSkin> skin = CreerGestionSkinSV();
    return PoserQuestionErreur(AQuestion, skin ? skin->GetSkinData(1) : nullptr);
  });
  // The window's actions on the services go to its administration journal, with its user.
  DefinirJournalActionsServices([](bool AReussi, const String& AAction) { JournaliserActionFenetre(AReussi, AAction); });
  // The screens the main window's views show.
  EnregistrerFichesPublication();
  TComposantsControleur::Enregistrer(u"TGestionCacheImages", [] {
    Ref<IGestionCacheImages> cache(Creer<TGestionCacheImages>());
    EnregistrerImagesDaltoniennesSV();
    InitTraitementsImage(*cache);
    return Ref<IInterface>(cache.get());
  });
  EnregistrerBullesAideControleur();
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
  EnregistrerFichesSecurite();
  // The main window's "Internet" menu opens the mail screens.
  CommandesInternet().MessagerieElectronique = &ModifierParametresMessagerie;
  CommandesInternet().GererProfilsMessagerie = &GererProfilsMessagerie;
  // The main window's hidden command opens the object-base browser by this name.
  EnregistrerClasseFiche(u"TFicheBaseXiOverview", &CreerFicheBaseXiOverview);
  TComposantsControleur::Enregistrer(u"TFormServeurLicences", [] {
    if (!InterfaceActive()) return Ref<IInterface>();
    DefinirFabriqueMenuAssistance(&CreerMenuAssistanceSV);
    Ref<IFichePrincipaleControleur> fiche(Creer<TFichePrincipaleSV>(CreerFormServeurLicences()));
    return Ref<IInterface>(fiche.get());
  });
  // A data folder that cannot be used: the administration tool, with the rights, opens it to the users.
  TApplicationCommuneGraphique::DefinirCorrectionDroitsDossier([](const String& ADossier) {
    TypeParamConfigAdminWindows requete{};
    requete.Titre = ComposantsInterfaceControleur_RS_AttributionDroits.Texte();
    requete.DossierConfig = ADossier;
    LancerConfigAdminWindows(nullptr, requete);
  });
  TComposantsControleur::Enregistrer(u"TSaisieMemoSkin", [] {
    // The error report's comment window; without widgets the comment counts as cancelled.
    if (!InterfaceActive()) return Ref<IInterface>();
    Ref<ISaisieMemo> saisie(Creer<TSaisieMemoSkin>());
    return Ref<IInterface>(saisie.get());
  });
  TComposantsControleur::Enregistrer(u"TGestionMessageSimpleSkin", [] {
    // A display named but out of reach left the run without widgets: the journal keeps the messages.
    if (!InterfaceActive()) return Ref<IInterface>();
    Ref<IGestionMessageSimple> gestionnaire(Creer<TGestionMessageSimpleSkin>(true));
    return Ref<IInterface>(gestionnaire.get());
  });
}

namespace {

// What the window needs that only the program's start-up publishes: in the tool's run mode, the
// skin manager and the skinned message boxes live as long as the window.
class TPublicationsOutil {
 public:
  TPublicationsOutil() {
    Ref<IGestionSkin> gestion;
    if (!TSingletonDictionnaireExtensions::TryGetParTypeInfo<IGestionSkin>(gestion)) {
      FGestionSkin = CreerGestionSkinSV();
      TSingletonDictionnaireExtensions::AjouterExtension(IGestionSkin::iid, FGestionSkin.get());
    }
    Ref<IPileGestionMessageSimple> pile;
    if (!TSingletonDictionnaireExtensions::TryGetParTypeInfo<IPileGestionMessageSimple>(pile)) {
      Ref<IGestionMessageSimple> gestionnaire(Creer<TGestionMessageSimpleSkin>(true));
      FPile = Ref<IPileGestionMessageSimple>(Creer<TPileGestionMessageSimple>(gestionnaire.get()));
      TSingletonDictionnaireExtensions::AjouterExtension(IPileGestionMessageSimple::iid, FPile.get());
    }
  }
  ~TPublicationsOutil() {
    if (FPile) TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::iid);
    if (FGestionSkin) TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::iid);
  }
  TPublicationsOutil(const TPublicationsOutil&) = delete;
  TPublicationsOutil& operator=(const TPublicationsOutil&) = delete;

 private:
  Ref<IGestionSkin> FGestionSkin;
  Ref<IPileGestionMessageSimple> FPile;
};

}  // namespace

void EnregistrerFenetresOutilsControleur() {
  // The controller's print and debug options, in every run mode (the tools' too).
  AjouterChargementOptions(&ChargerOptionsApplicationSV);
  // The tool's actions on the services go to the service's administration journal (in the common
  // data folder) when that folder is there, else to the program's journal: the tool never makes
  // the folder for its journal alone.
  DefinirJournalActionsServices([](bool AReussi, const String& AAction) {
    const Ref<TDossierSpecial> dossiers(
        Creer<TDossierSpecial>(CreerInformationApplication(), Ref<IContexteExecution>(), false, false));
    const String dossier = dossiers->GetDossierDonnees();
    struct stat etat {};
    if (::stat(Utf8Encode(dossier).c_str(), &etat) != 0 || !S_ISDIR(etat.st_mode)) {
      JournaliserActionServiceProgramme(AReussi, AAction);
      return;
    }
    const Ref<IAdminJournalEvenement> journal(Creer<TAdminServeurJournalEvenement>(dossier));
    journal->AjouterEvenement(u"HIST", AReussi ? 0 : 2, TexteActionService(AReussi, AAction));
  });
  // The skinned window holds the Windows-administration screen.
  DefinirCreationFrameConfigAdminWindows(&CreerFrameConfigAdminWindows);
  TesteurParametresProxy() = &TesterParametresAffiches;
  EnregistrerFenetreConfigAdminWindowsSkinnee();
  DefinirFenetreConfigAdminLocale([](TWinControl* AFenetre, const TypeParamConfigAdminWindows& AParametres) {
    const TPublicationsOutil publications;
    AfficherConfigAdminWindowsSkinnee(AFenetre, AParametres);
  });
}
