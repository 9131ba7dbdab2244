/*
 * Builds a support menu from actions grouped in named sectors and shows it under a menu item. The
 * constructor creates the actions and their places; attaching to an item makes the structure
 * visible there, and an action added afterwards refreshes it. A chosen action runs a lambda that
 * calls a virtual handler, and the handlers for the support request, mail, Windows settings and
 * data folder first ask Autorise. The derived class answers Autorise through the window's check
 * and adds the update action. The factory at the end reads the support settings, builds that
 * variant, adds the journal action and attaches it last.
 */
#include "internet/assistance/GestionMenuAssistance.h"

#include "admin/apparence/AboutBox.h"
#include "admin/principale/FormServeurLicences.h"
#include "application/dossiers/ListePersistanceParametresApplicatif.h"
#include "application/messages/MessagesSimples.h"
#include "application/outils/Administrateur.h"
#include "application/outils/LancementConfigAdminWindows.h"
#include "foundation/support/ResourceString.h"
#include "internet/assistance/ActionMiseAJourSV.h"
#include "internet/assistance/ActionOuvrirJournalEvenements.h"
#include "internet/assistance/CourrierAssistance.h"
#include "internet/assistance/GuidePratique.h"
#include "internet/assistance/ParametresAssistance.h"
#include "internet/courrier/ecrans/FicheGestionProfilsMessagerie.h"
#include "internet/courrier/ecrans/FicheParametresInternet.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/graphique/ImageList.h"
#include "platform/vcl/lanceur/Lanceur.h"
#include "platform/vcl/menus/Menu.h"
#include "ui/controls/dialogues/BouclierAdministrateur.h"
#include "ui/controls/onglets/KvMainMenu.h"
#include "ui/controls/onglets/UtilAffichageListeActions.h"
#include "ui/controls/skins/KvClipboard.h"
#include "web/journaux/JournalEvenements.h"

RESOURCESTRING(GestionMenuAssistance_RS_CmdEnvoyerUneBaseAuSAV, u"Poser une question au service d'assistance de Kelvane ...");
RESOURCESTRING(GestionMenuAssistance_RS_CmdMessagerieElectronique, u"Messagerie électronique ...");
RESOURCESTRING(GestionMenuAssistance_RS_CmdGestionProfilMessagerie, u"Gérer les profils de messagerie");
RESOURCESTRING(GestionMenuAssistance_RS_CmdFaireCaptureEcran, u"Faire une capture écran");
RESOURCESTRING(GestionMenuAssistance_RS_ShortCutImprEcran, u"[Ctrl + Impr. écran]");
RESOURCESTRING(GestionMenuAssistance_RS_CmdAdministrerParametresWindows, u"Administration des paramètres Windows ...");
RESOURCESTRING(GestionMenuAssistance_RS_CmdAccederFichiersConfiguration,
               u"Accéder aux fichiers de configuration de l'application ...");
RESOURCESTRING(GestionMenuAssistance_RS_CmdAPropos, u"A propos ...");
RESOURCESTRING(GestionMenuAssistance_RS_CmdConsulterGuidePratique, u"Consulter le guide pratique");
// Replaces the general guide caption in the constructor of TGestionMenuAssistanceSV; the action
// and its handler stay the same.
RESOURCESTRING(GestionMenuAssistanceSV_RS_CmdConsulterGuidePratique, u"Consulter le guide pratique SOLVARA");
RESOURCESTRING(AffichageConfigAdminWindows_RS_TitreConfigAdminWindows, u"Administration des paramètres Windows");

namespace {

// The sector names are the keys by which AjouterAction finds a place. The code below also writes
// "SecteurAPropos" and "SecteurAssistanceConfig" as plain literals, so a name changed here must be
// changed there too.
constexpr char16_t KSecteurMenu[] = u"SecteurMenuAssistance";
constexpr char16_t KSecteurKelvane1[] = u"SecteurAssistanceKelvane1";
constexpr char16_t KSecteurKelvane2[] = u"SecteurAssistanceKelvane2";
constexpr char16_t KSecteurTuto[] = u"SecteurAssistanceTuto";
constexpr char16_t KSecteurConfig[] = u"SecteurAssistanceConfig";
constexpr char16_t KSecteurAdmin[] = u"SecteurAssistanceAdmin";
constexpr char16_t KSecteurAPropos[] = u"SecteurAPropos";

}  // namespace

// Only the structure is filled here; no menu item exists until AttacherAuMenu gives a parent, so a
// derived constructor can still change captions and add actions before anything is shown.
TGestionMenuAssistance::TGestionMenuAssistance(TWinControl* AOwner, Ref<IInformationApplication> AInformation,
                                               Ref<IDossierSpecial> ADossiers,
                                               TypeAffichagesConfigAdminWindows AAffichagesConfigAdmin)
    : FInformation(std::move(AInformation)),
      FOwner(AOwner),
      FDossiers(std::move(ADossiers)),
      FAffichagesConfigAdmin(AAffichagesConfigAdmin),
      FImages(std::make_unique<TImageList>()),
      FStructure(std::make_unique<TStructureMenu>()) {
  FActions.Name = u"ActionsMenuAssistance";
  // 1. and 2. The actions and their captions.
  Action_EnvoyerUneBaseAuSAV = CreerAction(u"Action_EnvoyerUneBaseAuSAV");
  Action_EnvoyerUneBaseAuSAV->SetCaption(GestionMenuAssistance_RS_CmdEnvoyerUneBaseAuSAV.Texte());
  // The lambda captures this and calls a virtual method, so an override in a derived class is the
  // one that runs. The actions belong to FActions, a member, and so do not outlive the object they
  // point to.
  Action_EnvoyerUneBaseAuSAV->OnExecute = [this](TCustomAction*) { Action_EnvoyerUneBaseAuSAVExecute(); };
  Action_FaireUneCaptureEcran = CreerAction(u"Action_FaireUneCaptureEcran");
  // The key combination is only text in the caption: "Faire une capture écran [Ctrl + Impr.
  // écran]". No shortcut is assigned to the action here.
  Action_FaireUneCaptureEcran->SetCaption(GestionMenuAssistance_RS_CmdFaireCaptureEcran.Texte() + u" " +
                                          GestionMenuAssistance_RS_ShortCutImprEcran.Texte());
  Action_FaireUneCaptureEcran->OnExecute = [this](TCustomAction*) { Action_FaireUneCaptureEcranExecute(); };
  Action_ConsulterGuidePratique = CreerAction(u"Action_ConsulterGuidePratique");
  Action_ConsulterGuidePratique->SetCaption(GestionMenuAssistance_RS_CmdConsulterGuidePratique.Texte());
  Action_ConsulterGuidePratique->OnExecute = [this](TCustomAction*) { Action_ConsulterGuidePratiqueExecute(); };
  Action_MessagerieElectronique = CreerAction(u"Action_MessagerieElectronique");
  Action_MessagerieElectronique->SetCaption(GestionMenuAssistance_RS_CmdMessagerieElectronique.Texte());
  Action_MessagerieElectronique->OnExecute = [this](TCustomAction*) { Action_MessagerieElectroniqueExecute(); };
  Action_GestionProfilMessagerie = CreerAction(u"Action_GestionProfilMessagerie");
  Action_GestionProfilMessagerie->SetCaption(GestionMenuAssistance_RS_CmdGestionProfilMessagerie.Texte());
  Action_GestionProfilMessagerie->OnExecute = [this](TCustomAction*) { Action_GestionProfilMessagerieExecute(); };
  Action_AdministrerParametresWindows = CreerAction(u"Action_AdministrerParametresWindows");
  Action_AdministrerParametresWindows->SetCaption(GestionMenuAssistance_RS_CmdAdministrerParametresWindows.Texte());
  Action_AdministrerParametresWindows->OnExecute = [this](TCustomAction*) { Action_AdministrerParametresWindowsExecute(); };
  Action_AccederFichiersConfiguration = CreerAction(u"Action_AccederFichiersConfiguration");
  Action_AccederFichiersConfiguration->SetCaption(GestionMenuAssistance_RS_CmdAccederFichiersConfiguration.Texte());
  Action_AccederFichiersConfiguration->OnExecute = [this](TCustomAction*) { Action_AccederFichiersConfigurationExecute(); };
  Action_APropos = CreerAction(u"Action_APropos");
  Action_APropos->SetCaption(GestionMenuAssistance_RS_CmdAPropos.Texte());
  Action_APropos->OnExecute = [this](TCustomAction*) { Action_AProposExecute(); };
  // 4. The sectors and the places of the actions.
  FStructure->AjouterSecteurs(KSecteurMenu,
                              {KSecteurKelvane1, KSecteurKelvane2, KSecteurTuto, KSecteurConfig, KSecteurAdmin, KSecteurAPropos});
  // This sector receives no action in the constructor; it is there for callers of AjouterAction.
  FStructure->SetSeparateur(KSecteurKelvane2, false);
  FStructure->AjouterActionMenu(KSecteurKelvane1, Action_EnvoyerUneBaseAuSAV, TypePositionDansSecteur::aLaSuite);
  FStructure->AjouterActionMenu(KSecteurKelvane1, Action_FaireUneCaptureEcran, TypePositionDansSecteur::aLaSuite);
  FStructure->AjouterActionMenu(KSecteurTuto, Action_ConsulterGuidePratique, TypePositionDansSecteur::aLaSuite);
  // Both at the beginning: the mail settings, added last, come first.
  FStructure->AjouterActionMenu(KSecteurConfig, Action_GestionProfilMessagerie, TypePositionDansSecteur::auDebut);
  FStructure->AjouterActionMenu(KSecteurConfig, Action_MessagerieElectronique, TypePositionDansSecteur::auDebut);
  FStructure->AjouterActionMenu(KSecteurAdmin, Action_AdministrerParametresWindows, TypePositionDansSecteur::aLaSuite);
  FStructure->AjouterActionMenu(KSecteurAdmin, Action_AccederFichiersConfiguration, TypePositionDansSecteur::aLaSuite);
  // Placed with aLaFin so that actions added later to this sector with aLaSuite, such as the
  // controller's update, still come before it.
  FStructure->AjouterActionMenu(KSecteurAPropos, Action_APropos, TypePositionDansSecteur::aLaFin);
  // 5. The images: the shield before the Windows administration for an account without the rights.
  FActions.Images = FImages.get();
  TBitmap bouclier;
  // The test order matters: the shield is loaded only for an account without administrator rights,
  // and if loading fails the action simply keeps no image. The index returned by Add ties the
  // action to its picture in FImages, the list that FActions uses.
  if (!EstAdministrateurWindows() && ChargerBitmapBouclier(bouclier))
    Action_AdministrerParametresWindows->SetImageIndex(FImages->Add(bouclier));
}

// The parent item is still asked for its menu here, so it must be alive when this runs.
TGestionMenuAssistance::~TGestionMenuAssistance() {
  // The items go before the actions they show.
  FStructure.reset();
  // FImages is freed with this object, so a menu still pointing to it must let go first. The
  // comparison leaves alone a menu that shows another list, whether it had one before attachment
  // or received one since.
  if (FMenuPere != nullptr)
    if (TMenu* menu = FMenuPere->GetParentMenu(); menu != nullptr && menu->Images == FImages.get()) {
      // The skinned main menu is released through its own setter, the same way AttacherAuMenu gave
      // it the list; other menus have the property cleared directly.
      if (auto* principal = dynamic_cast<TKvMainMenu*>(menu))
        principal->SetImages(nullptr);
      else
        menu->Images = nullptr;
    }
}

// The list takes ownership and the returned pointer is only borrowed, valid as long as FActions
// keeps the action. The downcast holds because the object handed over was made as a TAction two
// lines above.
TAction* TGestionMenuAssistance::CreerAction(const String& ANom) {
  auto action = std::make_unique<TAction>();
  action->Name = ANom;
  action->Category = u"Assistance";
  return static_cast<TAction*>(FActions.Ajouter(std::move(action)));
}

// Accepts null: the item is then forgotten and MettreAJour has nothing to fill.
void TGestionMenuAssistance::AttacherAuMenu(TMenuItem* AMenuPere) {
  FMenuPere = AMenuPere;
  // An item without a parent menu makes the cast give null, so it takes the general route in the
  // else branch, as does a skinned main menu that already has images.
  if (FMenuPere != nullptr) {
    // The skinned main menu keeps a list of its own for its check marks: it counts as none.
    if (auto* principal = dynamic_cast<TKvMainMenu*>(FMenuPere->GetParentMenu());
        principal != nullptr && principal->GetImages() == nullptr)
      principal->SetImages(FImages.get());
    else
      TUtilAffichageListeActions::AjouterListeImage(FImages.get(), FMenuPere);
  }
  MettreAJour();
}

// The action must not be null, since its category is read at once. A category set by the caller is
// kept; only an empty one becomes "Assistance", which keeps the action grouped with the built-in
// ones.
TCustomAction* TGestionMenuAssistance::AjouterAction(const String& AConteneur, std::unique_ptr<TCustomAction> AAction) {
  if (AAction->Category.empty()) AAction->Category = u"Assistance";
  // AAction is empty after the move, so the pointer given back by the list is the one to place and
  // return.
  TCustomAction* action = FActions.Ajouter(std::move(AAction));
  FStructure->AjouterActionMenu(AConteneur, action, TypePositionDansSecteur::aLaSuite);
  MettreAJour();
  return action;
}

// Does nothing before attachment, which lets AjouterAction be called from a constructor or by the
// factory without a menu.
void TGestionMenuAssistance::MettreAJour() {
  if (FMenuPere != nullptr) FStructure->MettreAJourMenu(FMenuPere);
}

// Asks for the check without the supervisor level (false), while the mail, Windows and folder
// commands pass true. In the base class Autorise accepts both.
void TGestionMenuAssistance::Action_EnvoyerUneBaseAuSAVExecute() {
  if (Autorise(false)) TCourrierAssistanceSV::Lancer();
}

void TGestionMenuAssistance::Action_MessagerieElectroniqueExecute() {
  if (Autorise(true)) ModifierParametresMessagerie();
}

void TGestionMenuAssistance::Action_GestionProfilMessagerieExecute() {
  if (Autorise(true)) GererProfilsMessagerie();
}

// Runs without asking Autorise. The cast gives null when the owner is not a form, and that null is
// what is passed on.
void TGestionMenuAssistance::Action_FaireUneCaptureEcranExecute() {
  TKvClipboard::CaptureEcranForm(dynamic_cast<TCustomForm*>(FOwner));
}

// Without application information the product, language and version are unknown, so nothing
// happens. The result is dropped: a guide that cannot be opened gives no message from here.
void TGestionMenuAssistance::Action_ConsulterGuidePratiqueExecute() {
  if (FInformation) ConsulterGuidePratique(*FInformation, nullptr);
}

// The pages to show were fixed at construction; the request only carries them with the window
// title, so nothing is launched when the check refuses.
void TGestionMenuAssistance::Action_AdministrerParametresWindowsExecute() {
  if (!Autorise(true)) return;
  TypeParamConfigAdminWindows requete;
  requete.Affichages = FAffichagesConfigAdmin;
  requete.Titre = AffichageConfigAdminWindows_RS_TitreConfigAdminWindows.Texte();
  LancerConfigAdminWindows(FOwner, requete);
}

// The missing folder service is tested before Autorise, so nobody is asked to identify themselves
// for a command that could not run.
void TGestionMenuAssistance::Action_AccederFichiersConfigurationExecute() {
  // The folder holds the base and the settings: opened, anyone may change them.
  if (!FDossiers || !Autorise(true)) return;
  const String dossier = FDossiers->GetDossierDonnees();
  if (dossier.empty()) return;
  try {
    ExplorerDossier(Utf8Encode(dossier));
  } catch (const std::exception&) {
    // A folder the desktop cannot show: nothing opens, as when the shell refuses it.
  }
}

void TGestionMenuAssistance::Action_AProposExecute() { AfficherAPropos(); }

// The verifier is kept as a plain pointer here and also handed to the update action; it is not
// owned and must outlive this menu.
TGestionMenuAssistanceSV::TGestionMenuAssistanceSV(TWinControl* AOwner, IVerifierLoginAdministrateurPourCommande* AVerificateur,
                                                   Ref<IInformationApplication> AInformation, Ref<IDossierSpecial> ADossiers,
                                                   TypeAffichagesConfigAdminWindows AAffichagesConfigAdmin)
    : TGestionMenuAssistance(AOwner, std::move(AInformation), std::move(ADossiers), AAffichagesConfigAdmin),
      FVerificateur(AVerificateur) {
  // Overwrites the caption set by the base constructor, which has already finished and created the
  // action.
  Action_ConsulterGuidePratique->SetCaption(GestionMenuAssistanceSV_RS_CmdConsulterGuidePratique.Texte());
  // 6. The update, before "A propos ...".
  AjouterAction(u"SecteurAPropos", std::make_unique<TAction_MiseAJourSV>(AVerificateur));
}

// A null verifier allows every command; otherwise the window's answer decides, and a refusal makes
// the calling handler return without doing anything.
bool TGestionMenuAssistanceSV::Autorise(bool ASuperviseur) {
  return FVerificateur == nullptr || FVerificateur->VerifierLoginAdministrateur(ASuperviseur, 0);
}

// The window is passed twice, once as the owner and once as the verifier of the sensitive
// commands. The settings are read first, into the shared object that the guide's download address
// uses later.
std::unique_ptr<IMenuAssistanceFenetre> CreerMenuAssistanceSV(TFormServeurLicences& AFenetre) {
  Ref<IListePersistanceParametresApplicatif> liste;
  // Start-up goes on without these services: if the list or the application's parameters cannot be
  // obtained, the shared settings keep their present values.
  if (EssayerObtenirIListePersistanceParametresApplicatif(liste))
    if (Ref<IPersistanceParametresApplicatif> parametres = liste->Obtenir(NDS_Application)) LireParametresAssistance(*parametres);
  Ref<IInformationApplication> information;
  // The result is ignored on purpose of the handlers' own tests: a null information reference
  // disables the guide command, and a null folder reference disables the folder command.
  EssayerObtenirIInformationApplication(information);
  Ref<IDossierSpecial> dossiers;
  EssayerObtenirIDossierSpecial(dossiers);
  auto menu = std::make_unique<TGestionMenuAssistanceSV>(
      &AFenetre, &AFenetre, information, dossiers,
      static_cast<TypeAffichagesConfigAdminWindows>(BitAffichage(cawProxyWinhttp) | BitAffichage(cawServices)));
  Ref<IJournauxEvenements> journaux;
  EssayerObtenirIJournauxEvenements(journaux);
  // Goes after the two mail actions of that sector, because AjouterAction places with aLaSuite.
  menu->AjouterAction(u"SecteurAssistanceConfig", std::make_unique<TAction_OuvrirJournalEvenements>(journaux));
  // Attached after the last addition, so the menu is filled once with the complete structure
  // instead of being updated for each action.
  menu->AttacherAuMenu(AFenetre.MenuAssistance);
  return menu;
}
