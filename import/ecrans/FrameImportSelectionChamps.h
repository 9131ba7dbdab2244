#pragma once
// TFrameImportSelectionChamps: the grid in which the administrator maps the columns of a source to
// the fields of the importer and sees the preview: one grid column per source column, one title
// row (the field) or two (the column's name, then the field), one row per previewed line with each
// value coloured by its verdict, and on the last title row a pop-up menu to choose the column's
// field. For a source whose columns are chosen among those it offers (a directory), the Delete key
// removes the current column and the key button of the grid opens the field-selection form.
// The frame owns the source and the working mapping of a text preview; for a directory it only
// points to the window's. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "foundation/objets/Interface.h"
#include "foundation/support/Types.h"
#include "ui/controls/fenetres/KvFrame.h"

class TChampImportExport;
class TCorrespondanceImport;
class TCorrespondanceImportExport;
class TImport;
class TKvSkinListe;
class TKvSkinPopupMenu;
class TLabel;
class TMenuItem;
class TPanel;
class TSourceImport;
class TSourceImportAvecSelection;
class TViewImportExportTable;
class TViewImportSimulation;

struct IImportSelectionChamps : IInterface {
  DECLARE_IID(IImportSelectionChamps, "{7D27F9D2-526B-4F2F-BC86-16EEA9F5D4C9}")
  // Set-up for a text source: with ANouvelleSource a new preview source and working mapping.
  virtual void InitialiserVisualisation(TViewImportSimulation* AView, TViewImportExportTable* ATable, bool ANouvelleSource,
                                        TCorrespondanceImport* ACorrespFenetre, TImport* AImport) = 0;
  virtual void PlacerDans(TWinControl* AParent) = 0;
  virtual void Liberer() = 0;
  virtual void ViderVisualisation() = 0;
  virtual void SetSurChangement(std::function<void()> ASurChangement) = 0;
  virtual TCorrespondanceImport* GetCorrespondanceVisualisation() = 0;
};

class TFrameImportSelectionChamps : public TKvSkinFrame, public IImportSelectionChamps {
  INTERFACES_COMPOSANT(TFrameImportSelectionChamps, IImportSelectionChamps, ISkinnable)

 public:
  explicit TFrameImportSelectionChamps(TWinControl* AParent = nullptr);
  ~TFrameImportSelectionChamps() override;
  // Built as a frame, skinned by the skin manager when one is published.
  static std::unique_ptr<TFrameImportSelectionChamps> Nouvelle(TWinControl* AParent);

  // IImportSelectionChamps.
  void InitialiserVisualisation(TViewImportSimulation* AView, TViewImportExportTable* ATable, bool ANouvelleSource,
                                TCorrespondanceImport* ACorrespFenetre, TImport* AImport) override;
  void PlacerDans(TWinControl* AParent) override;
  void Liberer() override;
  void ViderVisualisation() override;
  void SetSurChangement(std::function<void()> ASurChangement) override { FSurChangement = std::move(ASurChangement); }
  TCorrespondanceImport* GetCorrespondanceVisualisation() override { return FCorresp; }

  // Directory sources: two title rows, the Delete key and the key button (called once).
  void PreparerSelectionColonnes();
  void InitialiserVisualisationSource(TViewImportSimulation* AView, TViewImportExportTable* ATable,
                                      TCorrespondanceImport* ACorrespFenetre, TCorrespondanceImport* ACorresp, TImport* AImport,
                                      TSourceImportAvecSelection* ASource);
  void ReconstruireVisualisation(bool ANouvelleSource);
  void LancerVisualisation();

  // What the grid shows.
  int NbColonnes() const { return static_cast<int>(FNomsColonnes.size()); }
  const std::vector<String>& NomsColonnes() const { return FNomsColonnes; }
  int ColonneCourante() const { return FColonneCourante; }
  void SetColonneCourante(int AColonne);
  int NbLignesTitre() const { return FNbTitres; }
  int LargeurColonne(const String& ANom) const;
  // The field text of a column's title: "* " + label for a required field, the label, or
  // "Champ ignoré".
  String TexteChamp(const String& AColonne) const;
  String HintCellule(int AColonne, int ALigne) const;
  // The field chosen for column AColonne as the pop-up menu does it (empty path: "Champ ignoré").
  void ChoisirChamp(const String& AColonne, const String& APath);
  // The keys of the grid (Delete, arrows, Tab).
  void TraiterTouche(uint16_t& AKey, TShiftState AShift);
  // A left press in the grid at client coordinates (X, Y).
  void TraiterClic(int X, int Y);
  // The key button: the field-selection form, modally.
  void OuvrirSelectionChamps();

  TPanel* PanelFondVisualisation = nullptr;
  TPanel* PanelVisualisation = nullptr;
  TPanel* PanelListeVisualisation = nullptr;
  TKvSkinListe* AffListe = nullptr;
  TPanel* PanelMessage = nullptr;
  TLabel* LabelChampsObligatoires = nullptr;
  TLabel* LabelMessageErreur = nullptr;
  std::unique_ptr<TKvSkinPopupMenu> PopupChoixColonne;

 private:
  void ConstruireMenu();
  void DefinirLargeurs();
  void Changement();
  void DessinerCellule(int ACol, int ARow, const TRect& R);
  void DessinerTitre(int ACol, int ARow, const TRect& R);
  TMenuItem* SousMenu(TMenuItem* AParent, const String& ACategorie);
  bool ItemVerifie(TMenuItem* AItem, bool (TCorrespondanceImportExport::*ATest)(const TChampImportExport*) const) const;

  TViewImportSimulation* FView = nullptr;
  TViewImportExportTable* FTable = nullptr;
  TImport* FImport = nullptr;
  TSourceImport* FSource = nullptr;
  std::unique_ptr<TSourceImport> FSourcePropre;
  TCorrespondanceImport* FCorresp = nullptr;
  std::unique_ptr<TCorrespondanceImport> FCorrespPropre;
  TCorrespondanceImport* FCorrespFenetre = nullptr;
  int FColonneCourante = -1;
  String FColonneCliquee;
  std::map<String, int> FLargeurs;
  bool FMasquerIgnores = false;
  bool FSelectionColonnes = false;
  int FNbTitres = 1;
  // True while the frame itself lays the columns out: their widths are not the administrator's.
  bool FConstruction = false;
  std::function<void()> FSurChangement;
  std::vector<String> FNomsColonnes;
  // The field path of each menu item ("" for "Champ ignoré").
  std::map<const TMenuItem*, String> FPathsItems;
};
