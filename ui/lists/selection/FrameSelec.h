#pragma once
// TFrameSelec: the selection frame whose captions above the list (extraction, selection, free
// zone) come from providers instead of being computed, whose columns the user may move and
// resize (ColonnesModifiables) with their order and widths mirrored into a column set, and whose
// title cells may show the long or short column name of that set. The CSV export button is on by
// default. In a check-box list the check column stays first. Widening a column takes the width
// from the last one, which keeps at least min(20, its old width) (below that it gets 20 and the
// frame is laid out again). Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "ui/lists/selection/ListeSelec.h"

class TListeColonnes;

class TFrameSelec : public TListeSelec {
 public:
  // A caption provider.
  using TFournisseurLibelle = std::function<std::u16string()>;

  TFrameSelec(TWinControl* AParent, bool AColonnesModifiables, IContainerListeSelec* AConteneur = nullptr);
  // Built as a frame, then the standard presentation and the CSV button.
  static std::unique_ptr<TFrameSelec> Nouvelle(TWinControl* AParent, bool AColonnesModifiables, IContainerListeSelec* AConteneur = nullptr);

  // The identifier of the extraction the frame accepts (none here).
  static std::u16string GetIdentifiantExtraction() { return std::u16string(); }

  void SetAvecBoutonExportCSV(bool AValeur);
  // The caption is shown exactly when a provider is given; a provider with an empty caption
  // leaves it computed by the frame.
  void SetExtraction(TFournisseurLibelle AFournisseur);
  void SetLibelleSelection(TFournisseurLibelle AFournisseur);
  void SetLibelleZoneLibre(TFournisseurLibelle AFournisseur) { FZoneLibre = std::move(AFournisseur); }
  bool ExtractionFournie() const { return static_cast<bool>(FExtraction); }
  bool LibelleSelectionFourni() const { return static_cast<bool>(FSelection); }

  // The column set (not owned), and the titles taken from it.
  TListeColonnes* ListeColonnes = nullptr;
  bool TitresParColonnes = false;
  // The last column follows the frame's width instead of giving back what the others take.
  bool DerniereColonneSuitFrame = false;
  bool ColonnesModifiables() const { return FColonnesModifiables; }

  // The grid's answers and events (column indexes of the grid).
  bool ColonneDeplacable(int ADe, int AVers);
  bool ColonneRedimensionnable(int ACol);
  void SurColonneDeplacee(int ADe, int AVers);
  void SurColonnesRedimensionnees();
  // The title of a column in a cell: the long name, or the short one when the long one does not
  // fit (at least as wide as the cell less 6).
  std::u16string TitreColonne(int AColonne, int ALargeurCellule, TCanvas& ACanvas) const;

 protected:
  void InitialiserListe() override;
  void SurSelectionModifiee() override;
  void DessinerCelluleTitre(int ALigneTitre, int AColonne, TCanvas& ACanvas, const TRect& R) override;

 private:
  void MemoriserLargeur(std::size_t AIndex, int ALargeur);
  void MettreAJourRangs();
  bool FColonnesModifiables;
  bool FDansRedimensionnement = false;
  bool FDeplacementBranche = false;
  TFournisseurLibelle FExtraction, FSelection, FZoneLibre;
};
