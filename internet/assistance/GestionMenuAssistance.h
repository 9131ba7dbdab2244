#pragma once
// TGestionMenuAssistance: the "Assistance" menu of the suite's programs, an action list whose
// actions (category "Assistance") are placed in named sectors through a TStructureMenu and shown
// under the menu item it is attached to. Others add their own actions (AjouterAction), at any
// time: the attached menu follows. TGestionMenuAssistanceSV is the controller's: its captions, the
// update action, and the main window's administrator check before the sensitive commands.
// It owns its actions, their image list and the menu items it made; free it before the menu it
// filled. Main thread only.
#include <memory>

#include "admin/principale/CommandesAssistance.h"
#include "application/dossiers/DossierSpecial.h"
#include "application/information/InformationApplication.h"
#include "application/outils/ParamConfigAdminWindows.h"
#include "internet/assistance/StructureMenu.h"
#include "platform/vcl/actions/Action.h"

class TImageList;
class TMenuItem;
class TWinControl;

class TGestionMenuAssistance : public IMenuAssistanceFenetre {
 public:
  TGestionMenuAssistance(TWinControl* AOwner, Ref<IInformationApplication> AInformation, Ref<IDossierSpecial> ADossiers,
                         TypeAffichagesConfigAdminWindows AAffichagesConfigAdmin);
  ~TGestionMenuAssistance() override;

  // Keeps the item, gives its menu the action list's images when it has none, then MettreAJour.
  void AttacherAuMenu(TMenuItem* AMenuPere);
  // Takes the action into the list and places it at the end of that sector (aLaSuite).
  TCustomAction* AjouterAction(const String& AConteneur, std::unique_ptr<TCustomAction> AAction);
  // The attached item shows the whole structure.
  void MettreAJour();

  TActionList& ActionsMenuAssistance() { return FActions; }
  const TStructureMenu& Structure() const { return *FStructure; }
  TImageList* ListeImages() const { return FImages.get(); }
  TWinControl* Owner() const { return FOwner; }

  TAction *Action_EnvoyerUneBaseAuSAV = nullptr, *Action_FaireUneCaptureEcran = nullptr,
          *Action_MessagerieElectronique = nullptr, *Action_GestionProfilMessagerie = nullptr,
          *Action_ConsulterGuidePratique = nullptr, *Action_AdministrerParametresWindows = nullptr,
          *Action_AccederFichiersConfiguration = nullptr, *Action_APropos = nullptr;

 protected:
  // The check before the sensitive commands (the suite's menu has none: every command allowed).
  virtual bool Autorise(bool ASuperviseur) { return true; }
  // The handlers, one an action.
  virtual void Action_EnvoyerUneBaseAuSAVExecute();
  virtual void Action_MessagerieElectroniqueExecute();
  virtual void Action_GestionProfilMessagerieExecute();
  virtual void Action_FaireUneCaptureEcranExecute();
  virtual void Action_ConsulterGuidePratiqueExecute();
  virtual void Action_AdministrerParametresWindowsExecute();
  virtual void Action_AccederFichiersConfigurationExecute();
  virtual void Action_AProposExecute();

  Ref<IInformationApplication> FInformation;

 private:
  TAction* CreerAction(const String& ANom);

  TWinControl* FOwner;
  Ref<IDossierSpecial> FDossiers;
  TypeAffichagesConfigAdminWindows FAffichagesConfigAdmin;
  TActionList FActions;
  std::unique_ptr<TImageList> FImages;
  std::unique_ptr<TStructureMenu> FStructure;
  TMenuItem* FMenuPere = nullptr;
};

class TGestionMenuAssistanceSV : public TGestionMenuAssistance {
 public:
  // AVerificateur: the window's check (none: every command allowed).
  TGestionMenuAssistanceSV(TWinControl* AOwner, IVerifierLoginAdministrateurPourCommande* AVerificateur,
                           Ref<IInformationApplication> AInformation, Ref<IDossierSpecial> ADossiers,
                           TypeAffichagesConfigAdminWindows AAffichagesConfigAdmin);

 protected:
  // The window's check passed, or there is none.
  bool Autorise(bool ASuperviseur) override;

 private:
  IVerifierLoginAdministrateurPourCommande* FVerificateur;
};

// The controller's: a TGestionMenuAssistanceSV of the window (the published application
// information and special folders), with the action that opens the published event journals,
// filling the window's "Assistance" item. What start-up registers with DefinirFabriqueMenuAssistance.
std::unique_ptr<IMenuAssistanceFenetre> CreerMenuAssistanceSV(TFormServeurLicences& AFenetre);
