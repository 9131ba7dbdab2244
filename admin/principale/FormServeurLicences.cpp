/*
 * Builds and runs the controller's administration window: menu, tabs, lock, activation button and
 * the frame of the current view. FormCreate makes the controls and takes the shared services,
 * AttacherServeur connects the server's events, DoShow gives the bar its tabs, and
 * TerminerDemarrage locks, activates and opens the menus, in which order the code expects them.
 * Commands pass through VerifierDroitsAdministration, which asks for a password while locked and
 * otherwise tests the connected user. Server events end in ActualiserAffichage, directly or
 * through a timer that groups bursts. FormDestroy undoes the subscriptions and frees the parts in
 * a fixed order.
 */
#include "admin/principale/FormServeurLicences.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "admin/apparence/GestionLogo.h"
#include "admin/principale/ActivationControleur.h"
#include "admin/principale/BarreMenuPrincipal.h"
#include "admin/principale/CommandesInternet.h"
#include "application/diagnostic/MenuKelvane.h"
#include "application/information/InformationApplication.h"
#include "application/lignecommande/LancementADistance.h"
#include "application/messages/MessagesSimples.h"
#include "application/miseenservice/GestionPublicationControleur.h"
#include "application/outils/ConfigAdminWindows.h"
#include "application/outils/LancementConfigAdminWindows.h"
#include "application/outils/ServiceControlManager.h"
#include "application/servicent/ServiceNTKelvane.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "application/verrouillage/fenetre/BoutonVerrouillage.h"
#include "comm/clientserveur/EvenementsClientServeur.h"
#include "comm/login/dialogue/PasswordDlgSkinee.h"
#include "comm/serveur/EvenementsServeur.h"
#include "foundation/parametres/OptionsCommunProduits.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/menus/Menu.h"
#include "platform/vcl/standard/Image.h"
#include "platform/vcl/standard/Label.h"
#include "ui/controls/boutons/KvLabels.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/fenetres/KvFlatBoutonImage.h"
#include "ui/controls/fenetres/KvSkinPanel.h"
#include "ui/controls/onglets/KvControleOngletsEtAffichages.h"
#include "ui/controls/onglets/KvMainMenu.h"
#include "ui/controls/onglets/Onglet.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/JeuxPredefinis.h"
#include "ui/controls/skins/PanelArrondi.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/base/BaseXiUTI.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiUtilisateur.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(FormServeurLicences_RS_Controleur, u"Contrôleur");
RESOURCESTRING(FormServeurLicences_RS_NomProduit, u"SOLVARA");
RESOURCESTRING(FormServeurLicences_RS_Active, u"activé");
RESOURCESTRING(FormServeurLicences_RS_Desactive, u"désactivé");
RESOURCESTRING(FormServeurLicences_RS_IdentificationAbandonnee, u"(identification du démarrage abandonnée)");
RESOURCESTRING(FormServeurLicences_RS_ActiverControleur, u"Activer le contrôleur");
RESOURCESTRING(FormServeurLicences_RS_DesactiverControleur, u"Désactiver le contrôleur");
RESOURCESTRING(FormServeurLicences_RS_LanceParService, u"Lancé par un Service Windows");
RESOURCESTRING(FormServeurLicences_RS_LanceManuellement, u"Lancé manuellement");
RESOURCESTRING(FormServeurLicences_RS_Connecte, u"connecté");
RESOURCESTRING(FormServeurLicences_RS_DroitsInsuffisants, u"Vos droits sont insuffisants.");
RESOURCESTRING(FormServeurLicences_RS_AccesImpossible, u"Accès impossible !");
RESOURCESTRING(FormServeurLicences_RS_Fichier, u"&Fichier");
RESOURCESTRING(FormServeurLicences_RS_CreerService, u"Créer le service Windows associé");
RESOURCESTRING(FormServeurLicences_RS_SupprimerService, u"Supprimer le service Windows associé");
RESOURCESTRING(FormServeurLicences_RS_SupprimerServices_S, u"Supprimer tous les services Windows %s");
RESOURCESTRING(FormServeurLicences_RS_Utilitaires, u"Utilitaires");
RESOURCESTRING(FormServeurLicences_RS_ModifierMotDePasse, u"Modifier le mot de passe ...");
RESOURCESTRING(FormServeurLicences_RS_Quitter, u"Quitter");
RESOURCESTRING(FormServeurLicences_RS_Internet, u"&Internet");
RESOURCESTRING(FormServeurLicences_RS_Messagerie, u"Messagerie électronique");
RESOURCESTRING(FormServeurLicences_RS_ProfilsMessagerie, u"Gérer les profils de messagerie");
RESOURCESTRING(FormServeurLicences_RS_Assistance, u"&Assistance");
RESOURCESTRING(FormServeurLicences_RS_MenuKelvane, u"&Menu KELVANE");
RESOURCESTRING(FormServeurLicences_RS_OptionsDebug, u"Options debug");
RESOURCESTRING(FormServeurLicences_RS_TestServicesBU, u"Test services base utilisateurs");
RESOURCESTRING(FormServeurLicences_RS_ApercuBaseProfils, u"Aperçu Base Profils");
// The index 0 in both placeholders lets the single argument passed by RefuserEnService fill the
// two places.
RESOURCESTRING(FormServeurLicences_RS_PasEnService_S,
               u"Cette commande nécessite que %0:s ne soit pas démarré en tant que service Windows. Lancez %0:s à "
               u"partir du menu Démarrer > Programmes > ... et réactivez la commande.");
RESOURCESTRING(FormServeurLicences_RS_SuppressionServicesImpossible, u"Suppression de services Windows impossible");
RESOURCESTRING(FormServeurLicences_RS_JVerrouillage, u"Verrouillage de l'administration");
RESOURCESTRING(FormServeurLicences_RS_JDeverrouillage, u"Déverrouillage de l'administration");

namespace {

// The slot that EnregistrerEcranMotDePasse fills. CreerMenu reads it to enable the password item
// and CmdModifierMotDePasseClick calls it; until it is filled the function is empty.
std::function<void(TWinControl*)>& EcranMotDePasse() {
  static std::function<void(TWinControl*)> ouvrir;
  return ouvrir;
}

DECLARE_OBTENIR(IGestionSkin)

// The environment variable the update service sets when it starts the program again.
constexpr const char* KVariableRelance = "RelanceParSvcMaj";
// Posted when the object-base browser was closed: the window frees it from the loop.
constexpr unsigned KMessageNavigateurFerme = WM_USER + 0x200;
// The identifier of the service left by an earlier version.
constexpr char16_t KAncienService[] = u"ServiceCRTLSV";
// The title criterion of the product family's services.
constexpr char16_t KCritereTitre[] = u"SV";

// The window as stored with the form: 840 × 624 of client, centred on the screen, Arial 8.
constexpr const char* KDescription =
    "object FormServeurLicences: TFormServeurLicences\n"
    "  ClientWidth = 840\n"
    "  ClientHeight = 624\n"
    "  Position = poScreenCenter\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "  Font.Name = 'Arial'\n"
    "  Font.Height = -11\n"
    "  OnCreate = FormCreate\n"
    "end\n";

// Returned by reference so that the constructor can set it and FormDestroy clear it. It does not
// own the window.
TFormServeurLicences*& FenetreCourante() {
  static TFormServeurLicences* fenetre = nullptr;
  return fenetre;
}

String TitreControleur() {
  return FormServeurLicences_RS_Controleur.Texte() + u" " + FormServeurLicences_RS_NomProduit.Texte();
}

// The colour set of the work group: the skin manager's current one for skin 0, else "Souris".
TJeuxCouleurs JeuCourant() {
  // A missing skin manager and one that throws both end at the predefined set below, so the caller
  // gets usable colours in either case.
  Ref<IGestionSkin> gestion;
  if (EssayerObtenirIGestionSkin(gestion)) {
    try {
      return gestion->GetJeuCouleursCourant(0);
    } catch (const std::exception&) {
    }
  }
  return JeuCouleursPredefini(jpSouris);
}

// Null when the manager is missing or fails; DonnerSkin accepts that null and leaves the control
// as it was.
TKvbsSkinData* SkinData0() {
  Ref<IGestionSkin> gestion;
  if (!EssayerObtenirIGestionSkin(gestion)) return nullptr;
  try {
    return gestion->GetSkinData(0);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Does nothing for a control that is not skinnable or for a null skin, so callers need no test of
// their own.
void DonnerSkin(TWinControl* AControle, TKvbsSkinData* ASkin) {
  if (ISkinnable* skinnable = SkinnableDe(AControle); skinnable != nullptr && ASkin != nullptr) skinnable->SetKvSkinData(ASkin);
}

// The main menu's look: flat light grey items with black text, the selected one in mid grey with
// white text, no gradient.
void ApparenceMenuPrincipal(TKvMainMenu& AMenu) {
  AMenu.MenuItemHeight = 17;
  AMenu.SeparatorHeight = 10;
  AMenu.BarWidth = 18;
  AMenu.BarColor = AMenu.Color = AMenu.BorderColor = AMenu.CheckedColor = 0xECECEC;
  AMenu.SeparatorColor = AMenu.SelectedBorderColor = AMenu.SelectedColor = 0x818181;
  AMenu.SelectedFontColor = clWhite;
  AMenu.FontColor = clBlack;
  AMenu.FlatMenu = true;
  AMenu.RayonCourbure = 0;
  AMenu.EndGradientColor = 0xCBCBCB;
  AMenu.Degrade = false;
  AMenu.UseSystemFont = true;
  AMenu.FontMenuTitre = TFont{u"Arial", 8, clBlack, fsBold};
}

// Empty when no application information is published; the refusal message then simply lacks the
// name.
String NomCommercial() {
  Ref<IInformationApplication> information;
  return EssayerObtenirIInformationApplication(information) ? information->GetTitreProduit() : String();
}

}  // namespace

// Null before the window's constructor has run and again after FormDestroy, so a caller must test
// it.
TFormServeurLicences* FormServeurLicences() { return FenetreCourante(); }

const TClasseDescriptible& TFormServeurLicences::Classe() {
  return ClasseDescriptionIntegree<TFormServeurLicences, TKvSkinFormArrondie>(u"TFormServeurLicences", KDescription);
}

// Sets the default queries and the request launcher as replaceable functions; the methods below go
// through them rather than call the service classes directly. The controls do not exist yet: they
// come with FormCreate.
TFormServeurLicences::TFormServeurLicences(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {
  // The published name must match the OnCreate entry of KDescription, through which the form finds
  // its creation handler.
  FMethodes.Publier(u"FormCreate", TNotifyEvent([this](TWinControl* S) { FormCreate(S); }));
  EnService = [] { return TSingletonServiceNTKelvane::EstLance(); };
  // A unit that is not installed has no state (its query answers "stopped").
  EtatServiceControleur = [] { return TSingletonServiceNTKelvane::EstInstalle() ? unsigned(TSingletonServiceNTKelvane::Etat()) : 0u; };
  ServiceDeLaFamilleExiste = [] { return !TServiceControlManager::ListerServicesKelvane(KCritereTitre, String()).empty(); };
  EnvoyerRequete = [](TWinControl* AFenetre, const TypeParamConfigAdminWindows& ARequete) {
    LancerConfigAdminWindows(AFenetre, ARequete);
  };
  // Set as soon as the window is constructed, hence before FormCreate has made any control.
  FenetreCourante() = this;
}

TFormServeurLicences::~TFormServeurLicences() { FormDestroy(); }

// Makes the controls with provisional sizes; PanelServeurResize and PanelContainerPreResize give
// the real ones. The menu comes first because the bar is built on it, and the handlers are set
// last, once the panels they place exist.
void TFormServeurLicences::CreerControles() {
  FMainMenu = std::make_unique<TKvMainMenu>(this);
  ApparenceMenuPrincipal(*FMainMenu);
  CreerMenu();
  auto barre = std::make_unique<TBarreMenuPrincipal>(this, *FMainMenu);
  // The raw pointer is taken before the move, since Posseder receives the ownership and leaves
  // barre empty.
  BarreMenu = barre.get();
  Posseder(std::move(barre));
  BarreMenu->SetBounds(0, 0, ClientWidth(), TBarreMenuPrincipal::Hauteur);
  // The bar shows the menu only once the form is shown (FormShow).
  BarreMenu->Hide();
  BarreMenu->SetAlign(TAlign::alTop);
  // Service states can change outside the program, so the service commands are evaluated again
  // before a menu opens.
  BarreMenu->AvantMenu = [this] { MettreAJourCommandesServicesNT(); };

  PanelServeur = AjouterControle<TKvSkinPanel>(*this, 0, 0, ClientWidth(), ClientHeight());
  PanelServeur->Name = u"PanelServeur";
  PanelServeur->BevelOuter = TBevelCut::bvNone;
  PanelServeur->SetBorderWidth(6);
  PanelServeur->SetAlign(TAlign::alClient);

  LabelTitre = AjouterControle<TLabel>(*PanelServeur, 10, 8, 500, 24);
  LabelTitre->Name = u"LabelTitre";
  LabelTitre->SetFont(TFont{u"Arial", 14, clBlack, fsBold});
  LabelTitre->SetTransparent(true);
  LabelEtatServiceWindows = AjouterControle<TKvLabel>(*PanelServeur, 0, 40, 300, 16);
  LabelEtatServiceWindows->Name = u"LabelEtatServiceWindows";
  LabelEtatServiceWindows->Alignment = TAlignment::taCenter;
  LabelEtatServiceWindows->AutoSize = false;
  LabelEtatServiceWindows->SetFont(TFont{u"Arial", 9, clBlack, fsBold});
  LabelEtatServiceWindows->SetTransparent(true);
  ButtonArretDemarrage = AjouterControle<TKvbsSkinButton>(*PanelServeur, 0, 62, 193, 25);
  ButtonArretDemarrage->Name = u"ButtonArretDemarrage";
  ButtonArretDemarrage->OnClick = [this](TWinControl*) { BtnActivationClick(); };

  ControleOnglets = AjouterControle<TKvControleOngletsEtAffichages>(*PanelServeur, 0, 99, 100, 40);
  ControleOnglets->Name = u"ControleOnglets";
  ControleOnglets->CouleurNonSelectionne = clSilver;
  ControleOnglets->Chevauchement = -2;
  ControleOnglets->SetHauteurOnglet(22);
  ControleOnglets->RayonCourbure = 7;
  ControleOnglets->MargeTexte = 6;
  // A tab change is refused while an entry in progress cannot be left: SortirSiEnSaisie returning
  // true means the entry stays, hence the negation.
  ControleOnglets->OnQueryPageActivate = [this](TWinControl*, TObjetAffichage*, bool& AActiver) {
    AActiver = !SortirSiEnSaisie();
  };
  // Reached when the bar announces a view, after a click or after AfficherOngletAffichage redraws
  // it; the frame is made there.
  ControleOnglets->OnAffichageActivate = [this](TWinControl*, TObjetAffichage* AAffichage) {
    ControleOngletsAffichageActivate(AAffichage);
  };
  BoutonVerrou = AjouterControle<TKvFlatBoutonImage>(*ControleOnglets, 0, 0, 20, 20);
  BoutonVerrou->Name = u"BoutonVerrou";
  BoutonVerrou->SetTransparentColor(clFuchsia);
  BoutonVerrou->ShowHint = true;
  BoutonVerrou->OnClick = [this](TWinControl*) { BoutonVerrouClick(); };
  // A stop after the tab bar: Space and Enter lock, or ask the password, as a click does.
  BoutonVerrou->ArretTabulation(true);

  PanelContainer = AjouterControle<TKvSkinPanelArrondi>(*PanelServeur, 0, 139, 100, 100);
  PanelContainer->Name = u"PanelContainer";
  PanelContainer->SetCoinsArrondis(Coin(akBasGauche) | Coin(akBasDroit));
  PanelContainer->SetRayonCourbure(8);
  SkinPanelArrondi = AjouterControle<TKvSkinPanelArrondi>(*PanelContainer, 5, 0, 90, 95);
  SkinPanelArrondi->Name = u"SkinPanelArrondi";
  PanelControleurVerrouille = AjouterControle<TKvSkinPanelArrondi>(*SkinPanelArrondi, 10, 0, 70, 85);
  PanelControleurVerrouille->Name = u"PanelControleurVerrouille";
  PanelControleurVerrouille->Hide();

  PanelServeur->OnResize = [this](TWinControl*) { PanelServeurResize(); };
  PanelContainer->OnResize = [this](TWinControl*) { PanelContainerPreResize(); };
}

// Builds the items, several without a caption: FormCreate sets those once the menu exists. The
// items are owned by the menu and the members are plain pointers to them.
void TFormServeurLicences::CreerMenu() {
  TMenuItem* racine = FMainMenu->Items();
  MenuFichier = racine->Ajouter(FormServeurLicences_RS_Fichier.Texte());
  CmdEnregistrerLeService = MenuFichier->Ajouter(String(), [this](TMenuItem*) { CmdEnregistrerLeServiceClick(); });
  CmdDesEnregistrerLeService = MenuFichier->Ajouter(String(), [this](TMenuItem*) { CmdDesEnregistrerLeServiceClick(); });
  CmdDesEnregistrerLesServices = MenuFichier->Ajouter(String(), [this](TMenuItem*) { CmdDesEnregistrerLesServicesClick(); });
  MenuFichier->Ajouter(u"-");
  CmdUtilitaire = MenuFichier->Ajouter(String());
  // The password screen comes with the users' screens.
  CmdModifierMotDePasse = CmdUtilitaire->Ajouter(String(), [this](TMenuItem*) { CmdModifierMotDePasseClick(); });
  // Evaluated once, here. A password screen registered after the window's creation leaves the item
  // disabled.
  CmdModifierMotDePasse->SetEnabled(static_cast<bool>(EcranMotDePasse()));
  MenuFichier->Ajouter(u"-");
  CmdQuitter = MenuFichier->Ajouter(String(), [this](TMenuItem*) { Close(); });
  MenuWeb = racine->Ajouter(String());
  // The mail screens give their commands at start-up (CommandesInternet.h).
  CmdMessagerieElectronique = MenuWeb->Ajouter(FormServeurLicences_RS_Messagerie.Texte(),
                                               [this](TMenuItem*) { CmdMessagerieElectroniqueClick(); });
  // The two Internet commands are also read once: start-up must fill CommandesInternet() before it
  // creates the window, or their items stay disabled.
  CmdMessagerieElectronique->SetEnabled(static_cast<bool>(CommandesInternet().MessagerieElectronique));
  CmdGererProfilsMessagerie = MenuWeb->Ajouter(FormServeurLicences_RS_ProfilsMessagerie.Texte(),
                                               [this](TMenuItem*) { CmdGererProfilsMessagerieClick(); });
  CmdGererProfilsMessagerie->SetEnabled(static_cast<bool>(CommandesInternet().GererProfilsMessagerie));
  MenuAssistance = racine->Ajouter(String());
  CmdMenuKELVANE = racine->Ajouter(String());
  CmdDebugOptions = CmdMenuKELVANE->Ajouter(String());
  CmdTestServiceBaseUTI = CmdMenuKELVANE->Ajouter(String(), [this](TMenuItem*) { CmdTestServiceBaseUTIClick(); });
  CmdParcourirBaseProfils = CmdMenuKELVANE->Ajouter(String(), [this](TMenuItem*) { CmdParcourirBaseProfilsClick(); });
}

// Runs once, called by the form's creation event. Controls come first, as the later steps fill
// them; the services obtained in step 1 may be absent, which is why the members holding them are
// tested wherever they are used.
void TFormServeurLicences::FormCreate(TWinControl*) {
  Name = u"FormServeurLicences";
  CreerControles();
  // 1. The connected administrator, the lock and the publication facade.
  EssayerObtenirIUtilisateurConnecte(FUtilisateurConnecte);
  EssayerObtenirIVerrouillageAdministrationAuthentification(FVerrouillage);
  EssayerObtenirIGestionPublicationControleur(FGestionPublication);
  // 2. The lock's changes.
  if (FVerrouillage)
    FVerrouillage->EvenementChangement()->AjouterAbonne(TEvenementNotificationChangementVerrouillageIU{
        this, [](void* AData, const TNotificationChangementVerrouillageIU_Marque*, bool AVerrouille) {
          static_cast<TFormServeurLicences*>(AData)->SurChangementVerrouillage(AVerrouille);
        }});
  // 3. The lock button, its countdown only in debug.
  if (Ref<TVerrouillageApplicationSV> verrouillage = VerrouillagePublie()) {
    // The lock button's manager holds a reference to BoutonVerrou, so FormDestroy frees it while
    // the control still exists.
    FBoutonVerrouillage =
        std::make_unique<TBoutonVerrouillage>(verrouillage, *BoutonVerrou, OptionsCommunProduits().Debug, false);
    // The lock after inactivity leaves this window shown, locked, as the button does; an entry in
    // progress is abandoned.
    verrouillage->GarderFenetre(this, [] { return TSingletonGestionSaisies::SortirSiEnSaisie(true); });
  }
  // 4. The logo picture of the cover.
  FLogo = AjouterControle<TImage>(*PanelControleurVerrouille, 0, 0, 10, 10);
  FLogo->Name = u"ImageLogo";
  FLogo->Center = true;
  FLogo->SetAlign(TAlign::alClient);
  // The home logo of the application's kind, the small form off; none leaves the picture empty.
  FLogo->SetPicture(TGestionLogo().GetGraphic(false));
  // 5. to 7. The skin and the work group with its tabs.
  TKvbsSkinData* skin = SkinData0();
  // DonnerSkin ignores a null skin, so without a skin manager the panels keep their own look while
  // the colours come from JeuCourant's fallback.
  DonnerSkin(SkinPanelArrondi, skin);
  // The group is made before the bar receives anything from it. The tabs are handed over in
  // DoShow, and FormDestroy takes them back from the bar before the group goes.
  FGroupe = std::make_unique<TGroupeDeTravailSV>();
  FGroupe->SetJeuxCouleurs(JeuCourant());
  CreerOngletsSV(*FGroupe, *this);
  TJeuxCouleurs jeu;
  // The colours are read back from the group instead of JeuCourant, so the panels match what the
  // group really holds.
  FGroupe->GetJeuxCouleurs(jeu);
  DonnerSkin(PanelServeur, skin);
  PanelServeur->SetColor(jeu.CouleurMoyen1);
  PanelContainer->SetColor(jeu.CouleurSombre);
  // 8. Captions.
  ButtonArretDemarrage->SetCaption(FormServeurLicences_RS_ActiverControleur.Texte());
  LabelTitre->SetCaption(TitreControleur());
  // 9. The assistance menu, made by the maker start-up registered (none: the item stays empty).
  if (const TFabriqueMenuAssistance& fabrique = FabriqueMenuAssistance()) FMenuAssistance = fabrique(*this);
  // 10. Menu captions.
  MenuFichier->SetCaption(FormServeurLicences_RS_Fichier.Texte());
  CmdEnregistrerLeService->SetCaption(FormServeurLicences_RS_CreerService.Texte());
  CmdDesEnregistrerLeService->SetCaption(FormServeurLicences_RS_SupprimerService.Texte());
  // The %s of the caption takes the product name, which gives "Supprimer tous les services Windows
  // SOLVARA".
  CmdDesEnregistrerLesServices->SetCaption(
      Format(FormServeurLicences_RS_SupprimerServices_S.Texte(), {FormServeurLicences_RS_NomProduit.Texte()}));
  CmdUtilitaire->SetCaption(FormServeurLicences_RS_Utilitaires.Texte());
  CmdModifierMotDePasse->SetCaption(FormServeurLicences_RS_ModifierMotDePasse.Texte());
  CmdQuitter->SetCaption(FormServeurLicences_RS_Quitter.Texte());
  MenuWeb->SetCaption(FormServeurLicences_RS_Internet.Texte());
  MenuAssistance->SetCaption(FormServeurLicences_RS_Assistance.Texte());
  CmdMenuKELVANE->SetCaption(FormServeurLicences_RS_MenuKelvane.Texte());
  CmdDebugOptions->SetCaption(FormServeurLicences_RS_OptionsDebug.Texte());
  CmdTestServiceBaseUTI->SetCaption(FormServeurLicences_RS_TestServicesBU.Texte());
  CmdParcourirBaseProfils->SetCaption(FormServeurLicences_RS_ApercuBaseProfils.Texte());
  // The KELVANE menu is decided once, at creation; a later change of EstVisible does not show or
  // hide it.
  CmdMenuKELVANE->SetVisible(TMenuKelvane::EstVisible());
  for (TMenuItem* commande : {CmdEnregistrerLeService, CmdDesEnregistrerLeService, CmdDesEnregistrerLesServices})
    commande->SetVisible(true);
  // The menus wait for the end of start-up (TerminerDemarrage), the supervisor's identification
  // included.
  for (TMenuItem* menu : {MenuFichier, MenuWeb, MenuAssistance}) menu->SetEnabled(false);
  // 11.
  MettreAJourCommandesServicesNT();
  // 12. The service of an earlier version goes; its failures are not reported.
  try {
    // An exception from the installation query or from the state change also skips the
    // uninstallation, and the window's creation goes on.
    if (TServiceControlManager::ServiceNTEstInstalle(KAncienService)) {
      if (TServiceControlManager::EtatDuServiceNT(KAncienService) == 4) {
        Cardinal etat = 1, code = 0;
        TServiceControlManager::ChangerEtatServiceNT(KAncienService, etat, code);
      }
      TServiceControlManager::DesinstallerServiceNT(KAncienService);
    }
  } catch (const std::exception&) {
  }
  // Escape is left to the controls: closing this window stops the controller, which only its
  // button and "Quitter" ask for.
  OnKeyDown = nullptr;
  // The query runs before OnClose, so Terminate is reached only when FormCloseQuery has agreed.
  OnCloseQuery = [this](TCustomForm*, bool& ACanClose) { FormCloseQuery(ACanClose); };
  // The main window closed ends the program.
  OnClose = [](TCustomForm*, TCloseAction&) {
    if (TApplication* application = TApplication::Instance()) application->Terminate();
  };
  // Replaces the provisional sizes of CreerControles; the resize handlers take over for later
  // changes.
  PanelServeurResize();
}

// Called by the destructor, and safe to call twice thanks to FDetruite. The flag is raised first
// so that events still arriving during the teardown return at once from the methods that test it.
void TFormServeurLicences::FormDestroy() {
  if (FDetruite) return;
  FDetruite = true;
  // Drops the window kept by the lock; otherwise a lock after inactivity would go on using a
  // destroyed window.
  if (Ref<TVerrouillageApplicationSV> verrouillage = VerrouillagePublie()) verrouillage->GarderFenetre(nullptr, {});
  if (FVerrouillage)
    FVerrouillage->EvenementChangement()->RetirerAbonne(TEvenementNotificationChangementVerrouillageIU{
        this, [](void* AData, const TNotificationChangementVerrouillageIU_Marque*, bool AVerrouille) {
          static_cast<TFormServeurLicences*>(AData)->SurChangementVerrouillage(AVerrouille);
        }});
  AbonnerEvenementsServeur(false);
  // The timer's function holds this window, so it goes before the frame it would refresh.
  FMinuterieActualisation.reset();
  FMenuAssistance.reset();
  FBoutonVerrouillage.reset();
  if (FenetreCourante() == this) FenetreCourante() = nullptr;
  // The frame goes while SkinPanelArrondi, its parent, and the connected user it was given still
  // exist.
  FFicheCourante.reset();
  FNavigateurBase.reset();
  // The bar refers to objects owned by FGroupe. It must let go of them before the group is freed
  // on the next line.
  if (ControleOnglets != nullptr) ControleOnglets->SetObjetsAffichage(nullptr);
  FGroupe.reset();
}

// The tabs are given on the first show only, when the bar has none; a later show keeps the current
// ones. AfficherOngletAffichage returns false until then, so the window must be shown before
// TerminerDemarrage can open a first view.
void TFormServeurLicences::DoShow() {
  TKvSkinFormArrondie::DoShow();
  MaJTitre();
  if (BarreMenu != nullptr) BarreMenu->Show();
  if (ControleOnglets != nullptr && FGroupe != nullptr && ControleOnglets->GetOnglets() == nullptr)
    ControleOnglets->SetOnglets(FGroupe->Onglets());
}

// Looks at a message in three stages: the service commands are refreshed on entering a menu loop,
// the browser's closing message is consumed here, and the main menu may take the message before
// the base class sees it.
void TFormServeurLicences::WndProc(TMessage& AMessage) {
  // No return here: the message goes on to the menu and the base class, which still need it.
  if (AMessage.Msg == WM_ENTERMENULOOP) MettreAJourCommandesServicesNT();
  if (AMessage.Msg == KMessageNavigateurFerme) {
    // Unless it was opened again meanwhile.
    if (FNavigateurBase != nullptr && !FNavigateurBase->Visible()) FNavigateurBase.reset();
    return;
  }
  if (FMainMenu != nullptr && FMainMenu->TraiterBoucleMenu(AMessage)) return;
  TKvSkinFormArrondie::WndProc(AMessage);
}

// Places the children by hand from the client width. For a width of 840, the activation button
// goes to 840 - 193 - 4 = 643, the lock to 840 - 28 = 812 and a state label 300 wide to (840 -
// 300) / 2 = 270. The container takes what lies below 139, or 0 in a lower window.
void TFormServeurLicences::PanelServeurResize() {
  if (PanelServeur == nullptr || PanelContainer == nullptr) return;
  const int largeur = PanelServeur->ClientRect().Width();
  PanelContainer->SetBounds(0, 139, largeur, std::max(0, PanelServeur->ClientRect().Height() - 139));
  if (ControleOnglets != nullptr) {
    ControleOnglets->SetBounds(0, 99, largeur, ControleOnglets->Height());
    BoutonVerrou->SetBounds(largeur - 28, 2, 20, 20);
  }
  LabelEtatServiceWindows->SetBounds((largeur - LabelEtatServiceWindows->Width()) / 2, 40, LabelEtatServiceWindows->Width(),
                                     LabelEtatServiceWindows->Height());
  ButtonArretDemarrage->SetBounds(largeur - 193 - 4, 62, 193, 25);
  // Called explicitly so that the inner panels follow even when the container's bounds did not
  // change and its own resize event does not come.
  PanelContainerPreResize();
}

// Nests the panels by fixed margins. A container of 840 by 485 gives an inner panel of 830 by 480
// and a lock cover of 810 by 470; max keeps the sizes from going negative in a tiny window. The
// current frame, if there is one, is placed last, from the new inner size.
void TFormServeurLicences::PanelContainerPreResize() {
  if (PanelContainer == nullptr || SkinPanelArrondi == nullptr) return;
  SkinPanelArrondi->SetBounds(5, 0, std::max(0, PanelContainer->Width() - 10), std::max(0, PanelContainer->Height() - 5));
  PanelControleurVerrouille->SetBounds(10, 0, std::max(0, SkinPanelArrondi->Width() - 20),
                                       std::max(0, SkinPanelArrondi->Height() - 10));
  if (FFicheCourante != nullptr) PlacerFiche(FFicheCourante.get());
}

// Leaves 8 on the left, the right and below: in an inner panel of 830 by 480 the frame takes 814
// by 472. SkinPanelArrondi must exist.
void TFormServeurLicences::PlacerFiche(TWinControl* AFiche) {
  AFiche->SetBounds(8, 0, std::max(0, SkinPanelArrondi->Width() - 16), std::max(0, SkinPanelArrondi->Height() - 8));
}

// The old server is unsubscribed before its reference is replaced, since afterwards its events
// could no longer be reached. A null server is accepted: the second call then subscribes nothing.
void TFormServeurLicences::AttacherServeur(Ref<IServeur> AServeur) {
  AbonnerEvenementsServeur(false);
  FServeur = std::move(AServeur);
  AbonnerEvenementsServeur(true);
}

namespace {

// The window's handlers of the server's events, as the multicast events call them.
TEvenementChangementActivationTcp AbonneActivation(TFormServeurLicences* AFenetre) {
  // Ignores the state carried by the event and lets the window read the server again. Nothing is
  // redrawn once the application is ending. As in the two functions below, one place builds the
  // value, so that adding and removing use the same window and the same code.
  return {AFenetre, [](void* AData, const TEvenementChangementActivationTcp_Marque*, bool) {
            TApplication* application = TApplication::Instance();
            if (application == nullptr || !application->Terminated())
              static_cast<TFormServeurLicences*>(AData)->MettreAJourEtatActivation();
          }};
}

// The kind of table and of change are ignored: any change of the base asks for the same refresh,
// grouped by DemanderActualisation.
TEvenementChangementBaseUtilisateurs AbonneBase(TFormServeurLicences* AFenetre) {
  return {AFenetre, [](void* AData, const TEvenementChangementBaseUtilisateurs_Marque*, TypeGenreTableBU, TypeGenreModifBU,
                       Cardinal) { static_cast<TFormServeurLicences*>(AData)->DemanderActualisation(); }};
}

TEvenementChangementsClientsConnectes AbonneClients(TFormServeurLicences* AFenetre) {
  return {AFenetre, [](void* AData, const TEvenementChangementsClientsConnectes_Marque*,
                       TypeGenreChangementTableCommunication, const TypeTableauInfosConnexions&) {
            // Peers coming in a crowd refresh the list as changes of the base do.
            static_cast<TFormServeurLicences*>(AData)->DemanderActualisation();
          }};
}

}  // namespace

// Adds or removes the three handlers together. FAbonneServeur keeps the current state, so a
// repeated call changes nothing: no handler is added twice and no removal is made without an
// earlier subscription.
void TFormServeurLicences::AbonnerEvenementsServeur(bool AAbonner) {
  if (!FServeur || AAbonner == FAbonneServeur) return;
  TGestionnaireInvocateursMultiples& evenements = FServeur->GestionnaireEvenements();
  auto activation = evenements.GetInvocateur<TEvenementChangementActivationTcp>();
  auto base = evenements.GetInvocateur<TEvenementChangementBaseUtilisateurs>();
  auto clients = evenements.GetInvocateur<TEvenementChangementsClientsConnectes>();
  if (AAbonner) {
    activation->AjouterAbonne(AbonneActivation(this));
    base->AjouterAbonne(AbonneBase(this));
    clients->AjouterAbonne(AbonneClients(this));
  } else {
    activation->RetirerAbonne(AbonneActivation(this));
    base->RetirerAbonne(AbonneBase(this));
    clients->RetirerAbonne(AbonneClients(this));
  }
  // Noted only after the three calls, so the flag describes a completed change.
  FAbonneServeur = AAbonner;
}

// Without a lock service the window counts as unlocked, and rights then rest on the connected user
// alone.
bool TFormServeurLicences::EstVerrouille() { return FVerrouillage && FVerrouillage->EstVerrouille(); }

// True means an entry is still open and the caller must give up its action; the tab change, the
// activation button and the closing all ask it first.
bool TFormServeurLicences::SortirSiEnSaisie() { return TSingletonGestionSaisies::SortirSiEnSaisie(true); }

// The user's name is added only when a user is connected (number other than 0) and the users'
// table is available; else the title is the application's alone. Called again at each lock change,
// as the connected user may have changed.
void TFormServeurLicences::MaJTitre() {
  String titre = StrTitreApplicationSV(CreerInformationApplication());
  const Cardinal numero = FUtilisateurConnecte ? FUtilisateurConnecte->Utilisateur() : 0;
  if (numero != 0) {
    if (TXiUtilisateur* utilisateurs = GetXiUtilisateur())
      titre += u" - " + utilisateurs->NomAffichage(numero) + u" " + FormServeurLicences_RS_Connecte.Texte();
  }
  SetCaption(titre);
}

// Reads the real state of the services each time instead of remembering it. Creating and deleting
// the controller's service exclude each other: state 0, not installed, enables the first, any
// other state the second.
void TFormServeurLicences::MettreAJourCommandesServicesNT() {
  const bool enService = EnService();
  LabelEtatServiceWindows->SetCaption(enService ? FormServeurLicences_RS_LanceParService.Texte()
                                                : FormServeurLicences_RS_LanceManuellement.Texte());
  const bool sansService = EtatServiceControleur() == 0;
  CmdEnregistrerLeService->SetEnabled(sansService);
  CmdDesEnregistrerLeService->SetEnabled(!sansService);
  // Stays false when the services cannot be listed: an exception disables the group command
  // without keeping the menu from opening.
  bool famille = false;
  if (CmdDesEnregistrerLesServices->Visible()) {
    try {
      famille = ServiceDeLaFamilleExiste();
    } catch (const std::exception&) {
    }
  }
  CmdDesEnregistrerLesServices->SetEnabled(famille);
}

// Returns true, after saying why, when the program runs as a service. The deletion commands put it
// before the rights check, so that no password is asked for a command that will be refused.
bool TFormServeurLicences::RefuserEnService() {
  if (!EnService()) return false;
  AfficherErreur(Format(FormServeurLicences_RS_PasEnService_S.Texte(), {NomCommercial()}),
                 FormServeurLicences_RS_SuppressionServicesImpossible.Texte());
  return true;
}

// The rights are checked before the parameters are fetched, and the request leaves only if both
// succeed. The commands are refreshed in either case, as the request may have changed what is
// installed.
void TFormServeurLicences::CmdEnregistrerLeServiceClick() {
  Ref<IParametresServicesNT> parametres;
  if (VerifierDroitsAdministration(true, 0, true) && EssayerObtenirIParametresServicesNT(parametres))
    EnvoyerRequete(this, RequeteServiceControleur(GASW_Creation, parametres));
  MettreAJourCommandesServicesNT();
}

// The order of the && matters: refusal as a service, then the supervisor's rights, then the
// parameters. The first failure stops the rest, including the password dialog.
void TFormServeurLicences::CmdDesEnregistrerLeServiceClick() {
  Ref<IParametresServicesNT> parametres;
  if (!RefuserEnService() && VerifierDroitsAdministration(true, 0, true) && EssayerObtenirIParametresServicesNT(parametres))
    EnvoyerRequete(this, RequeteServiceControleur(GASW_Suppression, parametres));
  MettreAJourCommandesServicesNT();
}

void TFormServeurLicences::CmdDesEnregistrerLesServicesClick() {
  Ref<IParametresServicesNT> parametres;
  if (!RefuserEnService() && VerifierDroitsAdministration(true, 0, true) && EssayerObtenirIParametresServicesNT(parametres)) {
    // Starts from the controller's request and adds the title criterion, the same one
    // ServiceDeLaFamilleExiste uses to enable the item, so that the command targets the services
    // that made it available.
    TypeParamConfigAdminWindows requete = RequeteServiceControleur(GASW_SuppressionServicesWindowsKelvane, parametres);
    requete.ServiceWindows.CritereTitre = KCritereTitre;
    EnvoyerRequete(this, requete);
  }
  MettreAJourCommandesServicesNT();
}

// While locked, the click does not unlock by itself: it activates the current view again. With
// FFicheCourante already freed by the lock, AfficherOngletAffichage does not take its shortcut and
// reaches the activation, even with AForcer false.
void TFormServeurLicences::BoutonVerrouClick() {
  if (EstVerrouille()) {
    // The current view's before-activation check asks for the password, which unlocks.
    ReafficherAffichageCourant(false);
  } else if (FVerrouillage) {
    FVerrouillage->SetVerrouille(true);
  }
  if (FBoutonVerrouillage) FBoutonVerrouillage->MettreAJourBouton();
}

// Gives up before any password is asked if an entry stays open. The server's present state chooses
// between stopping and starting; the button's caption is not changed here but in
// MettreAJourEtatActivation, which the server's activation event calls.
void TFormServeurLicences::BtnActivationClick() {
  if (SortirSiEnSaisie()) return;
  if (VerifierDroitsAdministration(true, 0, true) && FServeur && FGestionPublication) {
    if (FServeur->EstActif())
      DesactiverControleur(FGestionPublication.get(), false);
    else
      ActiverControleur(FGestionPublication.get());
  }
  ActualiserAffichage();
}

// Brings the button, title and colour in line with the server; a missing server counts as
// deactivated. The button names the action to come and the title the present state: with the
// server active, "Désactiver le contrôleur" beside "Contrôleur SOLVARA activé".
void TFormServeurLicences::MettreAJourEtatActivation() {
  if (FDetruite || LabelTitre == nullptr) return;
  String titre = TitreControleur() + u" ";
  TJeuxCouleurs jeu;
  if (FGroupe) FGroupe->GetJeuxCouleurs(jeu);
  TFont police = LabelTitre->Font;
  if (FServeur && FServeur->EstActif()) {
    ButtonArretDemarrage->SetCaption(FormServeurLicences_RS_DesactiverControleur.Texte());
    titre += FormServeurLicences_RS_Active.Texte();
    // An activation, however it came, ends the mention of the abandoned identification; a later
    // stop shows plain "désactivé".
    FIdentificationAbandonnee = false;
    police.Color = clBlack;
  } else {
    ButtonArretDemarrage->SetCaption(FormServeurLicences_RS_ActiverControleur.Texte());
    titre += FormServeurLicences_RS_Desactive.Texte();
    if (FIdentificationAbandonnee) titre += u" " + FormServeurLicences_RS_IdentificationAbandonnee.Texte();
    police.Color = jeu.CouleurLegere;
  }
  LabelTitre->SetCaption(titre);
  LabelTitre->SetFont(police);
  ActualiserAffichage();
}

// Refreshes the frame in place if it implements IActualisable, and leaves other frames as they
// are. Without a frame, as when locked, it returns at once and the tabs are not touched either.
void TFormServeurLicences::ActualiserAffichage() {
  if (FFicheCourante == nullptr) return;
  if (auto* actualisable = dynamic_cast<SupAffichageSV::IActualisable*>(FFicheCourante.get())) actualisable->Actualiser();
  MettreAJourOnglets(EstVerrouille());
}

// The timer being enabled is the hold itself; there is no separate flag to keep in step.
bool TFormServeurLicences::ActualisationsRetenues() const { return FMinuterieActualisation && FMinuterieActualisation->Enabled(); }

// Groups bursts of changes. The first change refreshes at once and starts the timer; those
// arriving while it runs only raise FActualisationEnAttente. If 50 changes come during one
// interval, the next tick makes a single refresh, and a tick that finds nothing waiting stops the
// timer.
void TFormServeurLicences::DemanderActualisation() {
  if (FDetruite) return;
  if (ActualisationsRetenues()) {
    FActualisationEnAttente = true;
    return;
  }
  // Without a loop nothing could run the delayed refresh: every change refreshes then.
  if (TApplication::Instance() == nullptr) {
    ++FActualisationsFaites;
    ActualiserAffichage();
    return;
  }
  // The timer is made on first need and kept afterwards, disabled between bursts. Capturing this
  // is sound because FormDestroy frees the timer.
  if (!FMinuterieActualisation) {
    FMinuterieActualisation = std::make_unique<TTimer>();
    FMinuterieActualisation->SetOnTimer([this] {
      // A quiet delay ends the hold: the next change refreshes at once.
      if (!FActualisationEnAttente || FDetruite) {
        FMinuterieActualisation->SetEnabled(false);
        return;
      }
      // Lowered before the refresh, so that a change signalled during it is kept for the next tick
      // instead of being erased.
      FActualisationEnAttente = false;
      ActualiserRafale();
    });
  }
  // Must follow the creation of the timer, whose interval it sets; enabling comes last, with the
  // interval already measured.
  ActualiserRafale();
  FMinuterieActualisation->SetEnabled(true);
}

// Refreshes and measures how long it took, then spaces the next tick accordingly.
// FMinuterieActualisation must exist: both calls come from DemanderActualisation or the timer's
// own function.
void TFormServeurLicences::ActualiserRafale() {
  const auto debut = std::chrono::steady_clock::now();
  ++FActualisationsFaites;
  ActualiserAffichage();
  // Has the frame paint now, so that the measured time includes the drawing and not just the
  // reading of the data.
  if (FFicheCourante != nullptr) FFicheCourante->Update();
  const auto duree = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut);
  // Waiting three times the cost leaves the loop time for the user: a refresh of 2 s holds the
  // next for 6 s. DelaiActualisationMs is the lower bound, and 60 000 the upper one: a refresh of
  // 30 s would ask for 90 s and gets 60.
  FMinuterieActualisation->SetInterval(static_cast<int>(std::clamp<std::int64_t>(3 * duree.count(), DelaiActualisationMs, 60'000)));
}

// Restricted tabs are active while locked or when the connected user is the supervisor. Unlocked
// with another user, with none (number 0) or without the users' table, they are inactive.
void TFormServeurLicences::MettreAJourOnglets(bool AVerrouille) {
  if (FGroupe == nullptr) return;
  bool restreintsActifs = AVerrouille;
  if (!restreintsActifs) {
    TXiUtilisateur* utilisateurs = GetXiUtilisateur();
    const Cardinal numero = FUtilisateurConnecte ? FUtilisateurConnecte->Utilisateur() : 0;
    restreintsActifs = utilisateurs != nullptr && numero != 0 && numero == utilisateurs->NumeroSuperviseur();
  }
  // AppliquerActifsOnglets returning false ends here, so the bar is not redrawn at each refresh
  // for nothing.
  if (!AppliquerActifsOnglets(*FGroupe->Onglets(), restreintsActifs) || ControleOnglets == nullptr) return;
  // The bar's tabs follow their objects' flags; the current view stays as it is.
  TOnglets* onglets = FGroupe->Onglets();
  for (int i = 0; i < onglets->Nombre(); ++i) {
    TObjetAffichage* onglet = onglets->GetItemFromIndex(unsigned(i));
    // The bar may have no drawn tab for an object, for instance before DoShow gave it the tabs;
    // such an object is skipped.
    if (TGraphicTab* tab = ControleOnglets->GetGraphicsObjetAffichage(onglet)) tab->SetEnabled(onglet->Actif());
  }
  ControleOnglets->Invalidate();
}

// Follows the lock, whoever changed it: this button, start-up or the lock after inactivity. The
// change is recorded in the journal first, then the cover, the button and the title follow.
void TFormServeurLicences::SurChangementVerrouillage(bool AVerrouille) {
  if (FDetruite) return;
  JournaliserActionFenetre(true, AVerrouille ? FormServeurLicences_RS_JVerrouillage.Texte() : FormServeurLicences_RS_JDeverrouillage.Texte());
  if (AVerrouille) {
    // The frame is destroyed, not hidden, so a locked window keeps no data on view. Unlocking
    // removes the cover only; the frame is made again when the view is activated.
    FFicheCourante.reset();
    PanelControleurVerrouille->Show();
    if (ControleOnglets != nullptr) ControleOnglets->Invalidate();
  } else {
    PanelControleurVerrouille->Hide();
  }
  if (FBoutonVerrouillage) FBoutonVerrouillage->MettreAJourBouton();
  MaJTitre();
}

// Tests the connected user without any dialog. No base, no user or a number no longer in the table
// gives false. The supervisor's request is treated first and ignores AIdentServeurDonnees.
bool TFormServeurLicences::DroitsUtilisateurConnecte(bool ASuperviseur, Cardinal AIdentServeurDonnees) {
  TBaseXiUTI* base = GetBaseXiUTI();
  const Cardinal numero = FUtilisateurConnecte ? FUtilisateurConnecte->Utilisateur() : 0;
  if (base == nullptr || numero == 0 || !base->XiUtilisateurs()->Existe(numero)) return false;
  if (ASuperviseur) return TXiUtilisateur::EstSuperUtilisateur(base->XiUtilisateurs()->LireArticle(numero));
  if (AIdentServeurDonnees == 0) return base->XiUtilisateurs()->EstAdminPotentiel(numero);
  // The caller gives an Ident, while the groups are stored by server number. An Ident of 7 is
  // first turned into that server's number; 0 means it is unknown and refuses. The user must then
  // have a group on that server, with the GA_Admin authorisation.
  const Cardinal serveur = base->XiServeursDonnees()->NumeroParIdent(AIdentServeurDonnees);
  TypeGroupeUtilisateurs groupe{};
  return serveur != 0 && base->LireGroupeDeLUtilisateurSurServeur(numero, serveur, groupe) != 0 &&
         groupe.Autorisations == GA_Admin;
}

// The interface's entry for the assistance menu: same check, with the current view shown again
// after an unlock.
bool TFormServeurLicences::VerifierLoginAdministrateur(bool ASuperviseur, Cardinal AIdentServeurDonnees) {
  return VerifierDroitsAdministration(ASuperviseur, AIdentServeurDonnees, true);
}

// The gate of the window's commands. Locked, it relies on the password dialog, even if a user is
// already connected; unlocked, it tests that user and says why it refuses. A true result may have
// changed the connected user and rebuilt the current frame, so callers should not keep a pointer
// to the frame across the call.
bool TFormServeurLicences::VerifierDroitsAdministration(bool ASuperviseur, Cardinal AIdentServeurDonnees,
                                                         bool AReprendreAffichage) {
  if (EstVerrouille()) {
    // The supervisor's request wins over the server: (true, 5) asks for the supervisor, (false, 5)
    // for an administrator of server 5 and (false, 0) for a potential administrator.
    const Integer mode = ASuperviseur               ? TPasswordDlgSkinee::DroitsSuperviseur
                         : AIdentServeurDonnees != 0 ? TPasswordDlgSkinee::DroitsAdministrateurServeur
                                                     : TPasswordDlgSkinee::DroitsAdministrateurPotentiel;
    Cardinal numero = 0;
    // The dialog shows its own refusals.
    if (!TPasswordDlgSkinee::VerifierDroits(IntToStr(Integer(AIdentServeurDonnees)), mode, true, numero)) return false;
    // The user is recorded before the view is shown again, since the new frame receives
    // FUtilisateurConnecte and may read it.
    if (FUtilisateurConnecte) FUtilisateurConnecte->SetUtilisateur(numero);
    if (AReprendreAffichage) ReafficherAffichageCourant(false);
    return true;
  }
  if (DroitsUtilisateurConnecte(ASuperviseur, AIdentServeurDonnees)) return true;
  AfficherErreur(FormServeurLicences_RS_DroitsInsuffisants.Texte(), FormServeurLicences_RS_AccesImpossible.Texte());
  return false;
}

// Shows a view by its identifiers. Returns true only if the activation was accepted; an unknown
// tab or view, tabs not yet given to the bar, or a refusal return false.
bool TFormServeurLicences::AfficherOngletAffichage(const String& AIdOnglet, const String& AIdAffichage, bool AForcer) {
  if (ControleOnglets == nullptr || ControleOnglets->GetOnglets() == nullptr || FGroupe == nullptr) return false;
  TOnglets* onglets = FGroupe->Onglets();
  TOnglet* onglet = onglets->GetItemFromID(AIdOnglet);
  TAffichage* affichage = onglet != nullptr ? onglet->GetAffichages()->GetItemFromID(AIdAffichage) : nullptr;
  if (affichage == nullptr) return false;
  // The view already current is left alone when its frame exists, which keeps the user's position.
  // False therefore also means that nothing had to be done. After a lock the frame is gone and the
  // view is activated again.
  if (!AForcer && onglets->OngletCourant() == onglet && onglet->GetAffichages()->AffichageCourant() == affichage &&
      FFicheCourante != nullptr)
    return false;
  // The activation's own checks may refuse; the bar is then not redrawn and no new frame is
  // requested.
  if (!affichage->Activer(true, false)) return false;
  // Redrawn: the bar announces the current view, whose frame is made.
  ControleOnglets->Actualiser(true);
  return true;
}

// Reads the current tab and view from the group and goes through AfficherOngletAffichage by their
// identifiers. AForcer true would rebuild even an existing frame; with no current view it returns
// false.
bool TFormServeurLicences::ReafficherAffichageCourant(bool AForcer) {
  if (ControleOnglets == nullptr || FGroupe == nullptr) return false;
  TOnglet* onglet = FGroupe->Onglets()->OngletCourant();
  TAffichage* affichage = onglet != nullptr ? onglet->GetAffichages()->AffichageCourant() : nullptr;
  if (affichage == nullptr) return false;
  return AfficherOngletAffichage(onglet->ID(), affichage->ID(), AForcer);
}

// Makes the frame of the view just announced. The window owns it through FFicheCourante, while
// SkinPanelArrondi is its visual parent.
void TFormServeurLicences::ControleOngletsAffichageActivate(TObjetAffichage* AAffichage) {
  // The previous frame goes first, in every case: when the window is locked or the view has no
  // frame class, the place stays empty rather than showing an outdated view.
  FFicheCourante.reset();
  auto* affichage = dynamic_cast<TAffichageSV*>(AAffichage);
  if (EstVerrouille() || affichage == nullptr || !affichage->ClasseFiche()) return;
  std::unique_ptr<TWinControl> fiche = affichage->CreerFiche(SkinPanelArrondi, affichage->ClasseFiche());
  if (fiche == nullptr) return;
  // Frames that need the connected user receive it before they are shown. It is a borrowed
  // pointer: the window keeps the reference, and FormDestroy frees the frame before the window's
  // members go.
  if (auto* necessite = dynamic_cast<INecessiteIUtilisateurConnecte*>(fiche.get()))
    necessite->SetUtilisateurConnecte(FUtilisateurConnecte.get());
  fiche->Name.clear();
  // Hidden while it is sized and attached, so that it does not appear first at its creation size.
  fiche->Hide();
  PlacerFiche(fiche.get());
  fiche->SetParent(SkinPanelArrondi);
  fiche->Show();
  FFicheCourante = std::move(fiche);
}

// Refuses by default, so each early return keeps the window open. An open entry is tested before
// the password, and the supervisor's rights are required even when the controller is already
// stopped.
void TFormServeurLicences::FormCloseQuery(bool& ACanClose) {
  ACanClose = false;
  if (SortirSiEnSaisie()) return;
  if (!VerifierDroitsAdministration(true, 0, true)) return;
  // Closing is free when there is nothing to stop; with an active server it depends on
  // DesactiverControleur, whose refusal keeps the window open.
  ACanClose = !FGestionPublication || !FServeur || !FServeur->EstActif() ||
              DesactiverControleur(FGestionPublication.get(), false);
}

// Ends start-up, after the window is created and shown and the server attached. Locking comes
// first so that the identification below goes through the password dialog; menus are enabled at
// the end, whatever the outcome of the identification.
void TFormServeurLicences::TerminerDemarrage(bool AActiver) {
  // 1. The administration starts locked.
  if (FVerrouillage) FVerrouillage->SetVerrouille(true);
  // 2. Relaunched by the update service: the variable read, then emptied.
  const char* relance = std::getenv(KVariableRelance);
  // Computed before the setenv call, which may invalidate the text returned by getenv. Emptied,
  // the variable is not taken for a relaunch a second time, nor by programs started from here,
  // which inherit the environment.
  const bool relancee = relance != nullptr && *relance != 0;
  if (relance != nullptr) ::setenv(KVariableRelance, "", 1);
  // 3. Activation at once as a service or relaunched, else once the supervisor identified himself;
  // an administrator's stop acknowledged by the console meanwhile (the identification dialog turns
  // the loop) stands. A port found taken (said by start-up) leaves it out of service.
  const bool enService = EnService();
  // The || keeps the dialog away in a service or after a relaunch, where nobody may be there to
  // answer. Started by hand, the supervisor must identify himself. With AActiver false, a
  // successful identification activates nothing and leaves no mention of an abandoned one.
  const bool identifie =
      FGestionPublication && ((enService || relancee) || VerifierDroitsAdministration(true, 0, true));
  if (identifie && AActiver)
    ActiverControleurAuDemarrage(FGestionPublication.get());
  else if (FGestionPublication && !identifie && !enService && !relancee)
    // The window says why the controller stays deactivated, until it is activated.
    FIdentificationAbandonnee = true;
  // 4. The first view, by hand with the controller active.
  if (!enService && !relancee && FServeur && FServeur->EstActif()) {
    // With at least one data server recorded, the schedules tab opens; with none, the connection
    // parameters tab does. Both need the tabs given by DoShow.
    TXiServeurDonnees* serveurs = GetXiServeurDonnees();
    if (TCustomXi::GetNombreArticles(serveurs) > 0)
      AfficherOngletAffichage(TOngletPlannings::Identifiant, IdAffichageListe, false);
    else
      AfficherOngletAffichage(TOngletParametresConnexion::Identifiant, IdAffichageListe, false);
  }
  // 5. Everything enabled, every tab active.
  for (TMenuItem* menu : {MenuFichier, MenuWeb, MenuAssistance}) menu->SetEnabled(true);
  ButtonArretDemarrage->SetEnabled(true);
  BoutonVerrou->SetEnabled(true);
  if (FGroupe) {
    TOnglets* onglets = FGroupe->Onglets();
    // Activates the objects themselves, then the drawn tabs below if the bar already has them. The
    // restriction by user is put back by the refresh that follows.
    for (int i = 0; i < onglets->Nombre(); ++i) TSetupObjetAffichage::SetActif(onglets->GetItemFromIndex(unsigned(i)), true);
    if (ControleOnglets != nullptr && ControleOnglets->GetOnglets() != nullptr) {
      for (int i = 0; i < onglets->Nombre(); ++i)
        if (TGraphicTab* tab = ControleOnglets->GetGraphicsObjetAffichage(onglets->GetItemFromIndex(unsigned(i))))
          tab->SetEnabled(true);
      ControleOnglets->Invalidate();
    }
  }
  // Comes after the tabs were activated: with a frame open, it reaches MettreAJourOnglets, which
  // deactivates the restricted tabs again for a user other than the supervisor.
  MettreAJourEtatActivation();
  MaJTitre();
}

void TFormServeurLicences::CmdTestServiceBaseUTIClick() {
  // Only the supervisor may run it, though it works on a copy.
  if (!VerifierDroitsAdministration(true, 0, true)) return;
  TMenuKelvane::Executer(FormServeurLicences_RS_TestServicesBU.Texte());
}

// No rights check is made before the call; the registered screen receives this window as its
// owner.
void TFormServeurLicences::CmdModifierMotDePasseClick() {
  if (EcranMotDePasse()) EcranMotDePasse()(this);
}

// To be called before the window is created, as CreerMenu decides then whether the item is
// enabled. A second call replaces the first screen.
void EnregistrerEcranMotDePasse(std::function<void(TWinControl* AFenetre)> AOuvrir) { EcranMotDePasse() = std::move(AOuvrir); }
void TFormServeurLicences::CmdMessagerieElectroniqueClick() {
  // Whoever sets the mail settings decides where the program's mail goes: the supervisor only, as
  // for the messaging profiles.
  const auto& commande = CommandesInternet().MessagerieElectronique;
  // The command is tested before the rights, so that no password is asked when there is nothing to
  // run.
  if (!commande || !VerifierDroitsAdministration(true, 0, true)) return;
  commande();
}

void TFormServeurLicences::CmdGererProfilsMessagerieClick() {
  const auto& commande = CommandesInternet().GererProfilsMessagerie;
  if (!commande || !VerifierDroitsAdministration(true, 0, true)) return;
  commande();
}

// Opens the browser of the object base for the supervisor. The class is looked up by name; if it
// is not registered, or no base is open, nothing happens.
void TFormServeurLicences::CmdParcourirBaseProfilsClick() {
  if (!VerifierDroitsAdministration(true, 0, true)) return;
  // The browser of the object base registers itself as a frame class of that name.
  TBaseXiUTI* base = GetBaseXiUTI();
  const TClasseFiche navigateur = ClasseFicheEnregistree(u"TFicheBaseXiOverview");
  if (base == nullptr || !navigateur) return;
  // The window owns the browser. Running the command again replaces it, which frees the earlier
  // one even if it is still open.
  FNavigateurBase = navigateur(this);
  if (FNavigateurBase == nullptr) return;
  // Closed, it is freed, from the loop rather than inside its own close (a message posted to this
  // window is dropped when the window goes first).
  if (auto* fiche = dynamic_cast<TCustomForm*>(FNavigateurBase.get()))
    fiche->OnClose = [this](TCustomForm*, TCloseAction& AAction) {
      AAction = TCloseAction::caFree;
      // The message is handled in WndProc after the close has finished. There the browser is freed
      // only if it is not visible, so one opened in the meantime survives.
      PostMessage(KMessageNavigateurFerme);
    };
  FNavigateurBase->Show();
}

// Creates the window through the skin manager when there is one, and directly otherwise. Returns
// null if what was created is not a TFormServeurLicences; composant then frees it.
std::unique_ptr<TFormServeurLicences> CreerFormServeurLicences() {
  const auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> { return CreerForme<TFormServeurLicences>(); };
  Ref<IGestionSkin> gestion;
  std::unique_ptr<TWinControl> composant =
      EssayerObtenirIGestionSkin(gestion) ? gestion->CreerComposant(fabrique, nullptr, 1) : fabrique(nullptr);
  auto* fenetre = dynamic_cast<TFormServeurLicences*>(composant.get());
  if (fenetre == nullptr) return nullptr;
  // Gives up the first ownership before the typed pointer takes it; otherwise both would delete
  // the same window.
  composant.release();
  return std::unique_ptr<TFormServeurLicences>(fenetre);
}
