#pragma once
// TFormServeurLicences: the controller's main window. A title area (the product title with the
// activation state, how the program was started, the activation button), the tab bar of the work
// group "PRNCP" with the lock button, the container in which the frame of the current view is
// placed, the cover with the logo while the administration is locked, and the main menu (file
// commands, internet, assistance, the hidden internal menu). Every command that changes the
// controller first passes VerifierDroitsAdministration: while locked the identification dialog
// (which unlocks), else the rights of the connected administrator.
//
// Start-up creates it (FormCreate), attaches the server (AttacherServeur), shows it, then calls
// TerminerDemarrage: locked, the controller activated at once as a service or when relaunched by
// the update service, otherwise only once the supervisor identified himself; never when start-up
// found its port taken (AActiver false: "Activer le contrôleur" tries again). Main thread only.
#include <functional>
#include <memory>

#include "admin/principale/CommandesAssistance.h"
#include "admin/principale/OngletsSV.h"
#include "comm/serveur/Serveur.h"
#include "ui/controls/fenetres/FormArrondie.h"

class TBoutonVerrouillage;
class TImage;
class TKvControleOngletsEtAffichages;
class TKvFlatBoutonImage;
class TKvLabel;
class TKvMainMenu;
class TKvSkinPanel;
class TKvSkinPanelArrondi;
class TKvbsSkinButton;
class TLabel;
class TMenuItem;
struct IGestionPublicationControleur;
struct IUtilisateurConnecte;
struct IVerrouillageAdministrationAuthentification;
class TBarreMenuPrincipal;
class TTimer;

// Implemented by a frame that needs the window's connected administrator.
struct INecessiteIUtilisateurConnecte : IInterface {
  DECLARE_IID(INecessiteIUtilisateurConnecte, "{4861E358-40CD-494E-A668-259385774D06}")
  virtual void SetUtilisateurConnecte(IUtilisateurConnecte* AUtilisateur) = 0;
};

// The password screen, which the users' screens register (without it the command stays disabled):
// shown modally over the window.
void EnregistrerEcranMotDePasse(std::function<void(TWinControl* AFenetre)> AOuvrir);

class TFormServeurLicences : public TKvSkinFormArrondie,
                             public IFenetreOngletsSV,
                             public IVerifierLoginAdministrateurPourCommande {
 public:
  static constexpr int LargeurClient = 840, HauteurClient = 624;

  explicit TFormServeurLicences(TWinControl* AParent = nullptr);
  ~TFormServeurLicences() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  void FormCreate(TWinControl* ASender);
  // Keeps the server and hears its activation, user-base and connected-client changes.
  void AttacherServeur(Ref<IServeur> AServeur);
  void TerminerDemarrage(bool AActiver = true);

  // The rights check (see the top of the file); AIdentServeurDonnees: the Ident of a data server
  // whose administrator is enough (0: a potential administrator, unless ASuperviseur).
  bool VerifierDroitsAdministration(bool ASuperviseur, Cardinal AIdentServeurDonnees, bool AReprendreAffichage) override;
  // The check of the assistance menu's commands: the rights check, the view shown again.
  bool VerifierLoginAdministrateur(bool ASuperviseur, Cardinal AIdentServeurDonnees) override;
  void MettreAJourOnglets(bool AVerrouille) override;
  bool EstVerrouille() override;
  bool SortirSiEnSaisie() override;
  // Shows the view AIdAffichage of the tab AIdOnglet; false when refused, when nothing is to do
  // (unless AForcer) or without tabs.
  bool AfficherOngletAffichage(const String& AIdOnglet, const String& AIdAffichage, bool AForcer);
  bool ReafficherAffichageCourant(bool AForcer);
  void MettreAJourEtatActivation();
  void ActualiserAffichage();
  // The refresh a change of the user base asks for: at once when none ran within the last delay,
  // otherwise one when that delay ends. A burst of changes (an import of thousands of users) costs
  // a refresh a delay and one after it, never one per change: each refills the whole list shown.
  // The delay is DelaiActualisationMs, or three times what the last refresh took (painted at once,
  // so that its paint counts) when that is longer: on a slow or loaded machine the refreshes of a
  // burst take at most about a quarter of the thread, the rest left to the import and the peers.
  void DemanderActualisation();
  static constexpr int DelaiActualisationMs = 300;
  // The refreshes made for changes of the user base (at once or delayed); whether the next change
  // waits for the end of the delay.
  unsigned ActualisationsFaites() const { return FActualisationsFaites; }
  bool ActualisationsRetenues() const;
  void MaJTitre();
  void MettreAJourCommandesServicesNT();
  // The lock's change: locked, the frame is freed and the cover shown; unlocked, the cover hidden.
  void SurChangementVerrouillage(bool AVerrouille);

  // The frame of the current view freed and, unlocked with a frame class, a new one placed.
  void ControleOngletsAffichageActivate(TObjetAffichage* AAffichage);
  void FormCloseQuery(bool& ACanClose);

  // Commands.
  void BtnActivationClick();
  void BoutonVerrouClick();
  void CmdEnregistrerLeServiceClick();
  void CmdDesEnregistrerLeServiceClick();
  void CmdDesEnregistrerLesServicesClick();
  void CmdTestServiceBaseUTIClick();
  void CmdParcourirBaseProfilsClick();
  void CmdModifierMotDePasseClick();
  // The "Internet" menu (CommandesInternet.h): the mail settings; the messaging profiles for the
  // supervisor only.
  void CmdMessagerieElectroniqueClick();
  void CmdGererProfilsMessagerieClick();

  // How the program runs, asked by the window (a test answers in their place): as a Windows
  // service; the state of the controller's own service (0: none); whether a service of the
  // product family exists.
  std::function<bool()> EnService;
  std::function<unsigned()> EtatServiceControleur;
  std::function<bool()> ServiceDeLaFamilleExiste;
  // Sends a request to the administration tool (LancerConfigAdminWindows by default).
  std::function<void(TWinControl*, const struct TypeParamConfigAdminWindows&)> EnvoyerRequete;

  TKvSkinPanel* PanelServeur = nullptr;
  TLabel* LabelTitre = nullptr;
  TKvLabel* LabelEtatServiceWindows = nullptr;
  TKvbsSkinButton* ButtonArretDemarrage = nullptr;
  TKvControleOngletsEtAffichages* ControleOnglets = nullptr;
  TKvFlatBoutonImage* BoutonVerrou = nullptr;
  TKvSkinPanelArrondi* PanelContainer = nullptr;
  TKvSkinPanelArrondi* SkinPanelArrondi = nullptr;
  TKvSkinPanelArrondi* PanelControleurVerrouille = nullptr;
  TBarreMenuPrincipal* BarreMenu = nullptr;
  TKvMainMenu* MainMenu() const { return FMainMenu.get(); }
  TMenuItem *MenuFichier = nullptr, *CmdEnregistrerLeService = nullptr, *CmdDesEnregistrerLeService = nullptr,
            *CmdDesEnregistrerLesServices = nullptr, *CmdUtilitaire = nullptr, *CmdModifierMotDePasse = nullptr,
            *CmdQuitter = nullptr, *MenuWeb = nullptr, *CmdMessagerieElectronique = nullptr,
            *CmdGererProfilsMessagerie = nullptr, *MenuAssistance = nullptr, *CmdMenuKELVANE = nullptr,
            *CmdDebugOptions = nullptr, *CmdTestServiceBaseUTI = nullptr, *CmdParcourirBaseProfils = nullptr;

  // The frame of the current view, or none.
  TWinControl* FicheCourante() const { return FFicheCourante.get(); }
  TGroupeDeTravailSV* GroupeDeTravail() const { return FGroupe.get(); }
  IServeur* Serveur() const { return FServeur.get(); }

 protected:
  void DoShow() override;
  void WndProc(TMessage& AMessage) override;

 private:
  void CreerControles();
  void CreerMenu();
  void AbonnerEvenementsServeur(bool AAbonner);
  void FormDestroy();
  void PanelServeurResize();
  void PanelContainerPreResize();
  void PlacerFiche(TWinControl* AFiche);
  bool DroitsUtilisateurConnecte(bool ASuperviseur, Cardinal AIdentServeurDonnees);
  // The refusal as a service: true when refused (the message shown).
  bool RefuserEnService();

  Ref<IUtilisateurConnecte> FUtilisateurConnecte;
  Ref<IVerrouillageAdministrationAuthentification> FVerrouillage;
  Ref<IGestionPublicationControleur> FGestionPublication;
  Ref<IServeur> FServeur;
  std::unique_ptr<TGroupeDeTravailSV> FGroupe;
  std::unique_ptr<TWinControl> FFicheCourante;
  std::unique_ptr<TKvMainMenu> FMainMenu;
  std::unique_ptr<TBoutonVerrouillage> FBoutonVerrouillage;
  // Fills MenuAssistance; freed before the menu.
  std::unique_ptr<IMenuAssistanceFenetre> FMenuAssistance;
  // The object-base browser, not modal.
  std::unique_ptr<TWinControl> FNavigateurBase;
  TImage* FLogo = nullptr;
  // Runs while refreshes are held back (DemanderActualisation); made with the first one.
  std::unique_ptr<TTimer> FMinuterieActualisation;
  bool FActualisationEnAttente = false;
  unsigned FActualisationsFaites = 0;
  // One refresh of a burst, painted, and the delay before the next one set from its cost.
  void ActualiserRafale();
  bool FAbonneServeur = false;
  // The start-up identification was cancelled: the controller stayed deactivated (said in the
  // title until it is activated).
  bool FIdentificationAbandonnee = false;
  bool FDetruite = false;
};

// The main window of this process (none before its creation and after its destruction).
TFormServeurLicences* FormServeurLicences();
// Makes the window as start-up does (the published skin manager's skin when there is one).
std::unique_ptr<TFormServeurLicences> CreerFormServeurLicences();
