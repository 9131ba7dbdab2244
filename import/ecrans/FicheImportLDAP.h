#pragma once
// TFicheImportLDAP: the generic window of an import from an LDAP directory: the server's URL,
// the root, a login and password or an anonymous binding; once connected, the object classes
// whose attributes are the columns, an optional filter, the mapping grid with its preview, and the
// import. The settings, classes, filter and mapping are kept in an import format (the password only
// with "Mémoriser le mot de passe"). TFicheImportUtilisateurSV fixes it for the users: their table,
// their default format and session key, and the refresh of the host screen after every import.
// The password typed goes to the directory source only: never to a message. Main thread only.
#include <memory>
#include <vector>

#include "foundation/support/Types.h"
#include "import/ecrans/FicheImportCommune.h"

class TCorrespondanceImport;
class TFrameImportSelectionChamps;
class TImportExportSauvegardeFormat;
class TKvLabelVerrMaj;
class TKvSkinCheckBox;
class TKvbsSkinButton;
class TKvbsSkinComboBox;
class TKvbsSkinEdit;
class TKvbsSkinPasswordEdit;
class TLabel;
class TPanel;
class TSourceImportLDAP;
class TViewImportBase;
class TViewImportSimulationLDAP;
namespace SupAffichageSV {
struct IActualisable;
}

class TFicheImportLDAP : public TFicheImportCommune {
 public:
  explicit TFicheImportLDAP(TWinControl* AParent = nullptr);
  ~TFicheImportLDAP() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  // What a subclass fixes.
  virtual void CreerVueBase() {}
  virtual int GetTableInitiale() { return 0; }
  bool DemanderEnregistrementFormat() override { return true; }
  virtual void ApresImport() {}
  virtual bool ExecuterImport();
  virtual void FinImport(bool AResultat) {}
  virtual bool PeutImporter() { return true; }
  virtual String GetFormatParDefaut();
  String GetCleSessionFormat() override { return u"Format Import LDAP"; }

  // FormCreate: the controls, the views, the frame; not connected.
  void Initialiser();
  // FormShow: the placement, the table, the format of the session and the controls from it.
  void Preparer();

  // Handlers.
  void CBChoixDonneesChange();
  void BtnConnexionClick();
  void CBObjectClassChange();
  void BtnApplyClick();
  void CBAnonymeClick();
  void CBMemoriserMdpClick();
  void CBToutVisualiserClick();
  void CheckBoxFermerImportClick();
  void BtnImporterClick();
  // The multi-selection of classes at item 0 of the class combo (a pop-up; empty: cancelled).
  std::function<std::vector<String>(const std::vector<String>& AClasses, const std::vector<String>& AChoisies, const TRect& AAncre)>
      ChoisirClasses;

  // The state.
  bool Connecte() const { return FSource != nullptr; }
  TSourceImportLDAP* Source() const { return FSource.get(); }
  const std::vector<String>& Classes() const { return FClasses; }
  const std::vector<String>& ClassesChoisies() const { return FChoisies; }
  TFrameImportSelectionChamps& Frame() const { return *FFrame; }
  TViewImportSimulationLDAP& VueSimulation() const { return *FVueSimulation; }
  TCorrespondanceImport& CorrespondanceFenetre() const { return *FCorrespFenetre; }
  TViewImportBase* VueBase() const { return FVueBase.get(); }

  TLabel* LabelTypeDonnees = nullptr;
  TLabel* LabelTitreConnexion = nullptr;
  TLabel* LabelURL = nullptr;
  TKvbsSkinEdit* EditURL = nullptr;
  TLabel* LabelRacine = nullptr;
  TKvbsSkinEdit* EditRacine = nullptr;
  TLabel* LabelLogin = nullptr;
  TKvbsSkinEdit* EditLogin = nullptr;
  TLabel* LabelPwd = nullptr;
  TKvbsSkinPasswordEdit* EditPwd = nullptr;
  // The file of the authorities trusted for the server's certificate (empty: the system's); a
  // setting of the window, not of the format.
  TLabel* LabelAutorite = nullptr;
  TKvbsSkinEdit* EditAutorite = nullptr;
  TKvLabelVerrMaj* KvLabelVerrMaj1 = nullptr;
  TKvSkinCheckBox* CBAnonyme = nullptr;
  TKvSkinCheckBox* CBMemoriserMdp = nullptr;
  TKvbsSkinButton* BtnConnexion = nullptr;
  TPanel* PanelVisualisation = nullptr;
  TPanel* PanelHautVisualisation = nullptr;
  TLabel* LabelTitreVisualisation = nullptr;
  TLabel* LabelObjet = nullptr;
  TKvbsSkinComboBox* CBObjectClass = nullptr;
  TLabel* LabelFiltre = nullptr;
  TKvbsSkinEdit* EditFiltre = nullptr;
  TKvbsSkinButton* BtnApply = nullptr;
  TKvSkinCheckBox* CBToutVisualiser = nullptr;
  TPanel* PanelFondVisualisation = nullptr;
  TPanel* PanelBoutons = nullptr;

 protected:
  void LireFormat(const String& AFichier, bool AInitialisation) override;
  bool EcrireFormat(const String& AFichier) override;
  void ApresLectureFormat() override;
  // Sets a combo's item without running its handler.
  void ChoisirItem(TKvbsSkinComboBox& ACombo, int AIndex);
  std::unique_ptr<TViewImportBase> FVueBase;
  // True while the program sets a combo (its handler then does nothing).
  bool FChoixProgramme = false;

 private:
  void CreerControles();
  void EtatDesactive();
  void ControlesDepuisOptions();
  void SelectionComboClasses();
  String UrlNormalisee();
  void EtapeConnexion();
  void EtapeLecture();
  void Rafraichir();
  void AppliquerFiltre();
  void SurChangementFrame();

  std::vector<String> FClasses;
  std::vector<String> FChoisies;
  std::unique_ptr<TFrameImportSelectionChamps> FFrame;
  std::unique_ptr<TCorrespondanceImport> FCorrespFenetre;
  std::unique_ptr<TCorrespondanceImport> FCorresp;
  std::unique_ptr<TSourceImportLDAP> FSource;
  std::unique_ptr<TViewImportSimulationLDAP> FVueSimulation;
  std::unique_ptr<TImportExportSauvegardeFormat> FFormat;
  String FFiltreUtilisateur;
  bool FRelire = false;
};

class TFicheImportUtilisateurSV : public TFicheImportLDAP {
 public:
  using TFicheImportLDAP::TFicheImportLDAP;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  void CreerVueBase() override;
  // The common question before the window goes (the generic window saves without asking).
  bool DemanderEnregistrementFormat() override { return TFicheImportCommune::DemanderEnregistrementFormat(); }
  void ApresImport() override;
  String GetFormatParDefaut() override;
  String GetCleSessionFormat() override { return u"Format Import Utilisateur"; }

  SupAffichageSV::IActualisable* FEcranHote = nullptr;
};

// The LDAP import window made through the skin manager, prepared and given its host.
std::unique_ptr<TFicheImportUtilisateurSV> CreerFicheImportUtilisateurSV(SupAffichageSV::IActualisable* AEcranHote);
// Opens the users' LDAP import window modally for the host screen, then frees it.
void OuvrirImportLDAPUtilisateurs(SupAffichageSV::IActualisable* AEcranHote);
