#pragma once
// TFicheImportSelectionChamps: the check list of every column a directory source can offer,
// grouped by class (class rows bold), with a title check for all of them; "Valider" makes the
// checked attributes the source's chosen columns. Main thread only.
#include <memory>

#include "import/ecrans/ReglesEcransImport.h"
#include "ui/controls/fenetres/FormArrondie.h"

class TKvSkinListe;
class TKvbsSkinButton;
class TPanel;

class TFicheImportSelectionChamps : public TKvSkinFormArrondie {
 public:
  explicit TFicheImportSelectionChamps(TWinControl* AParent = nullptr);
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  // Built through the skin manager when one is published.
  static std::unique_ptr<TFicheImportSelectionChamps> Creer();

  void Remplir(TypeSourceImport AType, TSourceImportAvecSelection& ASource, const TCorrespondanceImport* AFenetre,
               const TRect& APlacement);
  // A left click on the check column at the grid's row ARow (0: the title).
  void CliquerCoche(int ARow);
  // The checked attributes become the source's chosen columns (directory kinds only).
  void Valider();

  TKvSkinListe* ListeSelection = nullptr;
  TPanel* PanelAnnulerOK = nullptr;
  TKvbsSkinButton* ButtonAnnuler = nullptr;
  TKvbsSkinButton* ButtonOK = nullptr;
  TListeChampsAffiches Champs;

 protected:
  void DoShow() override;

 private:
  void CreerControles();
  void Dessiner(int ACol, int ARow, const TRect& R);
  TypeSourceImport FType = tsiTexteAvecSeparateur;
  TSourceImportAvecSelection* FSource = nullptr;
  TRect FPlacement{};
};

// The form filled, placed at APlacement and shown modally; true when validated (the source's
// chosen columns then changed).
bool SelectionnerChampsImport(TypeSourceImport AType, TSourceImportAvecSelection& ASource, const TCorrespondanceImport* AFenetre,
                              const TRect& APlacement);
