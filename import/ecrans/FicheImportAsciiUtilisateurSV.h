#pragma once
// TFicheImportAsciiUtilisateurSV: the import of users from a delimited text file: the file, its
// separator and the leading lines to skip, the mapping grid with its preview, and the import. The
// options and the mapping are kept in an import format named by the session value "Format Import".
// The file stays open, under a shared advisory lock (the system cannot deny others' writes), from
// its choice until another file is chosen or the window goes. Main thread only.
#include <functional>
#include <memory>

#include "foundation/support/Types.h"
#include "import/ecrans/FicheImportCommune.h"

class TCorrespondanceImport;
class TFileStream;
class TFrameImportSelectionChamps;
class TImportExportSauvegardeFormat;
class TKvSkinCheckBox;
class TKvSkinRadioButton;
class TKvbsSkinButton;
class TKvbsSkinComboBox;
class TKvbsSkinEdit;
class TLabel;
class TPanel;
class TViewImportBaseUtilisateurs;
class TViewImportSimulationUtilisateurs;
namespace SupAffichageSV {
struct IActualisable;
}

class TFicheImportAsciiUtilisateurSV : public TFicheImportCommune {
 public:
  explicit TFicheImportAsciiUtilisateurSV(TWinControl* AParent = nullptr);
  ~TFicheImportAsciiUtilisateurSV() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  // The preparation before the file is chosen.
  void Initialiser();
  // FormShow: the format of the session, the controls from it, the preview.
  void Preparer();
  // The file dialog, then OuvrirFichier.
  bool ChoisirFichier();
  // Opens the file for reading (error shown, false, when it cannot be).
  bool OuvrirFichier(const String& AFichier);

  void ChoixSeparateurClick(TKvSkinRadioButton* ABouton);
  void EditAutreChange();
  void ComboLignesIgnoreesChange();
  // The encoding of a file without byte-order mark: detected, UTF-8 or cp1252.
  void ComboEncodageChange();
  void ChampsPremiereLigneClick();
  void CBToutVisualiserClick();
  void CheckBoxFermerImportClick();
  void ChoixTypeDonneesChange();
  void BtnChangerSourceClick();
  void BtnImporterClick();

  const String& NomFichier() const { return FNomFichier; }
  TFrameImportSelectionChamps& Frame() const { return *FFrame; }
  TViewImportSimulationUtilisateurs& VueSimulation() const { return *FVueSimulation; }
  TViewImportBaseUtilisateurs& VueBase() const { return *FVueBase; }

  SupAffichageSV::IActualisable* FEcranHote = nullptr;

  TLabel* LabelTitreTypeDonneesImport = nullptr;
  TLabel* LabelTitreFichierAImporter = nullptr;
  TKvbsSkinButton* BtnChangerSource = nullptr;
  TLabel* LabelNomFichier = nullptr;
  TLabel* LabelSeparateurChamp = nullptr;
  TKvSkinRadioButton* SelTab = nullptr;
  TKvSkinRadioButton* SelPointVirgule = nullptr;
  TKvSkinRadioButton* SelEspace = nullptr;
  TKvSkinRadioButton* SelVirgule = nullptr;
  TKvSkinRadioButton* SelAutre = nullptr;
  TKvbsSkinEdit* EditAutre = nullptr;
  TPanel* GroupBoxOptionsImport = nullptr;
  TKvSkinCheckBox* CBChampsPremiereLigne = nullptr;
  TKvbsSkinComboBox* ComboLignesIgnorees = nullptr;
  TLabel* LabelFinLignesIgnorees = nullptr;
  TLabel* LabelEncodage = nullptr;
  TKvbsSkinComboBox* ComboEncodage = nullptr;
  TPanel* PanelHautVisualisation = nullptr;
  TLabel* LabelTitreVisualisation = nullptr;
  TKvSkinCheckBox* CBToutVisualiser = nullptr;
  TPanel* PanelFondVisualisation = nullptr;
  TPanel* PanelBas = nullptr;

 protected:
  String GetCleSessionFormat() override;
  void LireFormat(const String& AFichier, bool AInitialisation) override;
  bool EcrireFormat(const String& AFichier) override;
  void ApresLectureFormat() override;

 private:
  void CreerControles();
  void ControlesDepuisOptions();
  // The separator the chosen file's first line shows, checked in place of the format's.
  void ProposerSeparateurDuFichier();
  // The separator of a radio button: tab, semicolon, space, comma; none for "Autre".
  char16_t CodeSeparateur(const TKvSkinRadioButton* ABouton) const;
  void ReconstruireVisualisation();
  void OptionModifiee();

  std::unique_ptr<TViewImportBaseUtilisateurs> FVueBase;
  std::unique_ptr<TViewImportSimulationUtilisateurs> FVueSimulation;
  std::unique_ptr<TCorrespondanceImport> FCorrespFenetre;
  std::unique_ptr<TImportExportSauvegardeFormat> FFormat;
  std::unique_ptr<TFrameImportSelectionChamps> FFrame;
  std::unique_ptr<TFileStream> FFlux;
  String FNomFichier;
  // True while the controls are set from the options: their handlers do nothing.
  bool FSansEvenement = false;
};

// Opens the users' text import window for the host screen: shown modally only once a file was
// opened (AChoisir chooses it; none: the file dialog); freed in every case.
void OuvrirImportTexteUtilisateurs(SupAffichageSV::IActualisable* AEcranHote,
                                   const std::function<bool(TFicheImportAsciiUtilisateurSV&)>& AChoisir = nullptr);
