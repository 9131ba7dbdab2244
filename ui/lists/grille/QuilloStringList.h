#pragma once
// TQuilloStringList: the list whose columns are named column objects (TInfoColonne), numbered 1 .. n
// in the order they were added. Two orders of them are kept as linked lists of the same nodes: all
// columns (Rang) and the shown ones (RangAffiche, grid column = RangAffiche - 1); hiding a column
// unlinks its node from the shown order, showing it links it again after the nearest shown column
// before it. The grid columns are rebuilt from the shown ones; a width changed in the grid goes
// back to its column. The edit order tells which column a creation edits at each step. Lookups
// never raise: an unknown name or number answers -1, empty, False or a grid width. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "ui/lists/grille/InfoColonne.h"
#include "ui/lists/grille/ListeChainee.h"
#include "ui/lists/grille/QuilloDrawAbstractList.h"

class TQuilloStringList : public TQuilloDrawAbstractList {
 public:
  explicit TQuilloStringList(TWinControl* AParent = nullptr);
  ~TQuilloStringList() override;

  // Declaring columns: an empty or duplicate name shows a warning, the column is added all the same.
  std::unique_ptr<TInfoColonneCallbacks> CreerInfoColonneCallbacks(const std::u16string& ANom, int ALargeur,
                                                                   const std::u16string& AHintTitre);
  int AjouterColonneProcedures(const std::u16string& ANom, int ALargeur, const std::u16string& AHintTitre,
                               TInfoColonneCallbacks::TQuilloEditCellProc AProcedureEdition,
                               TInfoColonneCallbacks::TQuilloDrawCellProc AProcedureDrawCell,
                               TInfoColonneCallbacks::TQuilloDrawCellProc AProcedureDrawCellCreation,
                               TInfoColonneCallbacks::TQuilloDrawCellProc AProcedureDrawCellTitre);
  // The same with methods of an object (the ...Obj callbacks).
  int AjouterColonne(const std::u16string& ANom, int ALargeur, const std::u16string& AHintTitre,
                     TInfoColonneCallbacks::TQuilloEditCellProc AEdition, TInfoColonneCallbacks::TQuilloDrawCellProc ADrawCell,
                     TInfoColonneCallbacks::TQuilloDrawCellProc ADrawCellCreation,
                     TInfoColonneCallbacks::TQuilloDrawCellProc ADrawCellTitre);
  // The list takes the column over; its number is the answer.
  int AjouterInfoColonne(std::unique_ptr<TInfoColonne> AColonne);
  void ViderColonnes();
  int GetNbColonnes() const { return int(FColonnes.size()); }
  // The column of that number (1 .. n), none otherwise.
  TInfoColonne* Colonne(int ANumero) const;

  int GetNumColParNom(const std::u16string& ANom) const;
  int GetNumColParRangAffiche(int ARangAffiche) const;
  int GetNumColParRang(int ARang) const;
  int GetRangColParNom(const std::u16string& ANom) const;
  int GetRangColParNum(int ANumero) const;
  int GetRangAfficheColParNum(int ANumero) const;
  std::u16string GetNomColParNum(int ANumero) const;
  std::u16string GetNomColParRangAffiche(int ARangAffiche) const;
  bool GetColVisibleParNum(int ANumero) const;
  bool GetColVisibleParNom(const std::u16string& ANom) const;
  bool GetColDispoParNum(int ANumero) const;
  int GetLargeurColParNum(int ANumero) const;
  int GetLargeurColParNom(const std::u16string& ANom) const;
  bool AvecHintTitre(int ARangAffiche) const;

  void SetLargeurColParNum(int ANumero, int ALargeur);
  void SetLargeurColParNom(const std::u16string& ANom, int ALargeur);
  void SetColVisibleParNum(int ANumero, bool AVisible);
  void SetColVisibleParNom(const std::u16string& ANom, bool AVisible);
  // Moves the column to place ARang of all the columns (0: nothing); its shown place follows.
  void SetRangColParNum(int ANumero, int ARang);
  // Edit rank min(ARang, n) edits column ANumero (a number of no column ends a creation there).
  void SetOrdreEdition(int ANumero, int ARang);
  void SetHintColonne(int ARangAffiche, const std::u16string& ATexte);
  // Rebuilds the grid columns from the shown ones; a visible list is hidden meanwhile.
  void AppliquerColonnes();
  bool AppliquerEnCours() const { return FAppliquerEnCours; }

  TCursor HintCursor = 2;
  TCursor NormalCursor = crDefault;
  // The hint of a title cell; empty: the column's own title hint.
  std::function<std::u16string(TQuilloStringList* ASender, int ACol, int ARow)> OnQuilloHint;

 protected:
  void ColWidthsChanged() override;
  void ColumnMoved(int AFrom, int ATo) override;
  void DrawCell(int ACol, int ARow, const TRect& ARect, TListQuilloDrawState AState) override;

  std::u16string TexteHintTitre(int ACol, int ARow) const override;
  TCursor CurseurHint() const override { return HintCursor; }
  TCursor CurseurNormal() const override { return NormalCursor; }
  int NbColonnesEdition() const override { return GetNbColonnes(); }
  int ColonneEditionAuRang(int ARang) const override;
  int ColonneAfficheeAuRang(int ARang) const override { return GetNumColParRangAffiche(ARang); }
  int RangAfficheColonne(int ANumero) const override { return std::max(0, GetRangAfficheColParNum(ANumero)); }
  bool ColonneEditable(int ANumero) const override;
  void AppliquerEdition(int ANumero, int ACol, bool& AContinuer, TypeToucheDeValidation& ATouche, int ARow) override;

 private:
  TInfoColonne* ColonneDeMaillon(const TMaillon* AMaillon) const { return static_cast<TInfoColonne*>(AMaillon->Valeur); }
  // Drawing: the column shown at rank ACol + 1 draws its cell.
  void DessinerColonne(int ACol, int ARow, const TRect& ARect, TListQuilloDrawState AState);
  std::vector<std::unique_ptr<TInfoColonne>> FColonnes;
  // One node per column in each order, by number - 1.
  std::vector<TMaillon*> FMaillonsTous;
  std::vector<TMaillon*> FMaillonsAffiches;
  TListeChainee* FTous;
  TListeChainee* FAffiches;
  std::vector<int> FOrdreEdition;
  bool FAppliquerEnCours = false;
};
