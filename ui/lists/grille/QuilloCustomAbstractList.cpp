/*
 * Holds the state of a list grid: its column and row counts, the fixed ones, the sizes, options,
 * colours and the current cell. Count changes go through ModifierDimensions, which applies them
 * and puts the former counts back if an exception occurs; the callers then adjust the positions
 * and the selection. Cell indices count from 0 and include the fixed rows and columns, while
 * FSelection numbers the rows after the fixed ones from 1. An empty size array stands for the
 * default size everywhere.
 */
#include "ui/lists/grille/QuilloCustomAbstractList.h"

#include <algorithm>

#include "foundation/support/ResourceString.h"
#include "ui/lists/grille/Fantome.h"

RESOURCESTRING(vclliste_RS_IndiceHorsLimites, u"Indice de grille hors limites");
RESOURCESTRING(vclliste_RS_TropSupprimees, u"Trop de lignes ou colonnes supprimées");
RESOURCESTRING(vclliste_RS_GrilleTropGrande, u"Grille trop grande pour l'opération");
RESOURCESTRING(vclliste_RS_ColonnesFixes, u"Le nombre de colonnes fixes doit être inférieur au nombre de colonnes");
RESOURCESTRING(vclliste_RS_LignesFixes, u"Le nombre de lignes fixes doit être inférieur au nombre de lignes");

TShiftState DernierEtatShift = 0;

namespace {

// No count of a grid ever reaches this.
constexpr int KCompteMaximal = 0x7FFFFFE;

// The size array resized from AAncien to ANouveau entries, new entries at ADefaut; nothing when it
// does not exist.
void RedimensionnerTailles(std::vector<int>& ATailles, int ANouveau, int ADefaut) {
  if (ATailles.empty()) return;
  ATailles.resize(size_t(ANouveau), ADefaut);
  // A count of 0 empties the array, which from then on means default sizes, so individual sizes do
  // not survive it.
  if (ATailles.empty()) ATailles.shrink_to_fit();
}

void VerifierCompte(int ACompte) {
  if (ACompte < 0) throw EInvalidListOperation(vclliste_RS_TropSupprimees);
  // The limit itself is refused, so the largest count accepted is 0x7FFFFFD.
  if (ACompte >= KCompteMaximal) throw EInvalidListOperation(vclliste_RS_GrilleTropGrande);
}

}  // namespace

TQuilloCustomAbstractList::TQuilloCustomAbstractList(TWinControl* AParent) : TWinControl(AParent) {
  TabStop = true;
  SetColor(clWindow);
  SetBorderWidth(2);
  SetBarresPermises(true, true);
  SetBounds(Left(), Top(), FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight);
  ReinitialiserPositions();
}

TQuilloCustomAbstractList::~TQuilloCustomAbstractList() { FermerFantome(); }

void TQuilloCustomAbstractList::ReinitialiserPositions() {
  // All three positions go to the first cell that is not fixed. That cell moves with the fixed
  // counts, so their setters call this after storing the new value.
  FTopLeft = FCurrent = FAnchor = TListCoord{FFixedCols, FFixedRows};
  FRecherche.clear();
}

// Counts.

void TQuilloCustomAbstractList::ModifierDimensions(int ANewColCount, int ANewRowCount) {
  // Copies are needed because appliquer can lower the fixed counts as well as change the totals.
  const int ancienColCount = FColCount, ancienRowCount = FRowCount;
  const int ancienFixedCols = FFixedCols, ancienRightFixedCols = FRightFixedCols, ancienFixedRows = FFixedRows;
  auto appliquer = [this](int AColCount, int ARowCount, int AOldCol, int AOldRow) {
    // The counts are checked before anything is reserved for them.
    VerifierCompte(AColCount);
    VerifierCompte(ARowCount);
    FColCount = AColCount;
    FRowCount = ARowCount;
    // The fixed columns may not outnumber the columns: with 2 on the left, 2 on the right and 3
    // columns left, FFixedCols becomes 3 and FRightFixedCols 0.
    if (FColCount < FFixedCols + FRightFixedCols) {
      FFixedCols = FColCount;
      FRightFixedCols = 0;
    }
    if (FRowCount < FFixedRows) FFixedRows = FRowCount;
    RedimensionnerTailles(FColWidths, FColCount, FDefaultColWidth);
    RedimensionnerTailles(FRowHeights, FRowCount, FDefaultRowHeight);
    InvaliderTout();
    MettreAJourBarres();
    // Called last, when the counts and size arrays already agree; it receives the former counts.
    SizeChanged(AOldCol, AOldRow);
  };
  try {
    appliquer(ANewColCount, ANewRowCount, ancienColCount, ancienRowCount);
  } catch (...) {
    // The fixed counts go back before the second call, which tests them against the former totals.
    // An exception from that call is swallowed, so that the caller receives the first one.
    FFixedCols = ancienFixedCols;
    FRightFixedCols = ancienRightFixedCols;
    FFixedRows = ancienFixedRows;
    try {
      appliquer(ancienColCount, ancienRowCount, ancienColCount, ancienRowCount);
    } catch (...) {
    }
    throw;
  }
  InvaliderTout();
}

void TQuilloCustomAbstractList::SetColCount(int AValeur) {
  if (AValeur == FColCount) return;
  // A negative value is checked as 0 and so is not refused: -5 ends up as one column, while 0
  // stays 0 and clears both fixed counts.
  VerifierCompte(std::max(AValeur, 0));
  if (AValeur == 0) {
    FFixedCols = 0;
    FRightFixedCols = 0;
  }
  if (AValeur < 0) AValeur = 1;
  // At least one column stays free: for 3 columns with 4 fixed on the left and 1 on the right,
  // FFixedCols becomes 2, and the right count drops to 0 because 1 + 2 reaches 3. For 0 columns
  // this line gives -1, which is raised to 0 below.
  if (FFixedCols >= AValeur) FFixedCols = AValeur - 1;
  if (FRightFixedCols + FFixedCols >= AValeur) FRightFixedCols = 0;
  if (FFixedCols < 0) FFixedCols = 0;
  ModifierDimensions(AValeur, FRowCount);
  FTopLeft.X = std::max(FTopLeft.X, FFixedCols);
  // The inner max keeps the upper bound at 0 for a grid without columns, as std::clamp needs a low
  // bound no greater than the high one.
  FCurrent.X = std::clamp(FCurrent.X, 0, std::max(0, FColCount - 1));
  FAnchor.X = std::clamp(FAnchor.X, 0, std::max(0, FColCount - 1));
}

void TQuilloCustomAbstractList::SetRowCount(int AValeur) {
  if (AValeur != FRowCount) {
    VerifierCompte(std::max(AValeur, 0));
    // Unlike SetColCount, this turns 0 into 1 too.
    if (AValeur <= 0) AValeur = 1;
    if (FFixedRows > AValeur) FFixedRows = AValeur;
    ModifierDimensions(FColCount, AValeur);
    // With 1 fixed row and the count cut to 10, a top row of 30 becomes 9, the last index; the
    // result never falls among the fixed rows.
    FTopLeft.Y = std::max(std::min(FTopLeft.Y, std::max(FFixedRows, FRowCount - 1)), FFixedRows);
    FCurrent.Y = std::min(FCurrent.Y, std::max(0, FRowCount - 1));
    FAnchor.Y = std::min(FAnchor.Y, std::max(0, FRowCount - 1));
    // With 10 rows of which 1 is fixed, the selection may hold 1 to 9, so 12 is dropped. The
    // iterator returned by erase has to be used, since the erased one is no longer valid.
    for (auto it = FSelection.begin(); it != FSelection.end();)
      it = *it > FRowCount - FFixedRows ? FSelection.erase(it) : std::next(it);
  }
  // Called even when the count is unchanged.
  RowCountChanged();
}

void TQuilloCustomAbstractList::SetFixedCols(int AValeur) {
  if (AValeur < 0) throw EInvalidListOperation(vclliste_RS_IndiceHorsLimites);
  // One column must stay free: with 5 columns and 1 fixed on the right, 3 is accepted and 4
  // refused.
  if (AValeur + FRightFixedCols >= FColCount) throw EInvalidListOperation(vclliste_RS_ColonnesFixes);
  FFixedCols = AValeur;
  ReinitialiserPositions();
  InvaliderTout();
  MettreAJourBarres();
}

void TQuilloCustomAbstractList::SetRightFixedCols(int AValeur) {
  if (AValeur < 0) throw EInvalidListOperation(vclliste_RS_IndiceHorsLimites);
  if (AValeur + FFixedCols > FColCount) throw EInvalidListOperation(vclliste_RS_ColonnesFixes);
  FRightFixedCols = AValeur;
  ReinitialiserPositions();
  InvaliderTout();
  MettreAJourBarres();
}

void TQuilloCustomAbstractList::SetFixedRows(int AValeur) {
  if (AValeur < 0) throw EInvalidListOperation(vclliste_RS_IndiceHorsLimites);
  if (AValeur > FRowCount) throw EInvalidListOperation(vclliste_RS_LignesFixes);
  FFixedRows = AValeur;
  ReinitialiserPositions();
  InvaliderTout();
  MettreAJourBarres();
}

void TQuilloCustomAbstractList::InitialiserNbLignes(int ANbLignes, int AMode, int ALigneTop) {
  const int lignes = std::max(0, ANbLignes);
  // ANbLignes leaves out the fixed rows, so they are added here; an excessive total throws before
  // anything has changed.
  VerifierCompte(lignes + FFixedRows);
  ModifierDimensions(FColCount, lignes + FFixedRows);
  FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, FRowCount - 1));
  for (auto it = FSelection.begin(); it != FSelection.end();) it = *it > lignes ? FSelection.erase(it) : std::next(it);
  RowCountChanged();
  // ALigneTop counts from 1 after the fixed rows: 5 with 2 fixed rows gives index 6. A value past
  // the end is brought back to the last row, and 0 or less leaves the top row alone.
  if (ALigneTop > 0) SetTopRow(std::min(ALigneTop + FFixedRows - 1, std::max(FFixedRows, FRowCount - 1)));
  if (EnChargement) return;
  // Only mode 2 brings the first selected row into view; the sum turns its number, counted from 1,
  // into a grid index.
  if (AMode == 2 && !FSelection.empty()) RendreVisible(TListCoord{FCurrent.X, PremiereLigneSelectionnee() + FFixedRows - 1});
}

// Sizes.

int TQuilloCustomAbstractList::GetColWidths(int AIndex) const {
  // This test also covers the empty array, whose size is 0. An index outside the grid gives the
  // default here, whereas the setter throws.
  if (AIndex < 0 || AIndex >= int(FColWidths.size())) return FDefaultColWidth;
  return FColWidths[size_t(AIndex)];
}

int TQuilloCustomAbstractList::GetRowHeights(int AIndex) const {
  if (AIndex < 0 || AIndex >= int(FRowHeights.size())) return FDefaultRowHeight;
  return FRowHeights[size_t(AIndex)];
}

void TQuilloCustomAbstractList::SetColWidths(int AIndex, int AValeur) {
  if (AIndex < 0 || AIndex >= FColCount) throw EInvalidListOperation(vclliste_RS_IndiceHorsLimites);
  // The array is filled on the first individual width, so that the other columns keep the default
  // they had.
  if (FColWidths.empty()) FColWidths.assign(size_t(FColCount), FDefaultColWidth);
  AValeur = std::max(AValeur, FDefaultMinColWidth);
  InvaliderTout();
  FColWidths[size_t(AIndex)] = AValeur;
  ColWidthsChanged();
}

void TQuilloCustomAbstractList::SetRowHeights(int AIndex, int AValeur) {
  if (AIndex < 0 || AIndex >= FRowCount) throw EInvalidListOperation(vclliste_RS_IndiceHorsLimites);
  if (FRowHeights.empty()) FRowHeights.assign(size_t(FRowCount), FDefaultRowHeight);
  InvaliderTout();
  // A negative height would make no sense of the rows below it.
  FRowHeights[size_t(AIndex)] = std::max(AValeur, 0);
  RowHeightsChanged();
}

void TQuilloCustomAbstractList::SetDefaultColWidth(int AValeur) {
  // Clearing the array drops the individual widths, so that the new default applies to all
  // columns.
  FColWidths.clear();
  FDefaultColWidth = std::max(AValeur, FDefaultMinColWidth);
  ColWidthsChanged();
  InvaliderTout();
}

void TQuilloCustomAbstractList::SetDefaultRowHeight(int AValeur) {
  FRowHeights.clear();
  FDefaultRowHeight = AValeur;
  RowHeightsChanged();
  InvaliderTout();
}

void TQuilloCustomAbstractList::SetDefaultMinColWidth(int AValeur) {
  if (AValeur == FDefaultMinColWidth) return;
  FDefaultColWidth = std::max(FDefaultColWidth, FDefaultMinColWidth);
  if (FColWidths.empty()) FColWidths.assign(size_t(FColCount), FDefaultColWidth);
  FDefaultMinColWidth = AValeur;
  // Only widths below the new minimum change: with a minimum of 50, widths of 20 and 80 become 50
  // and 80. The array was created above so that columns still at the default are raised too.
  for (int& largeur : FColWidths) largeur = std::max(largeur, AValeur);
  ColWidthsChanged();
  InvaliderTout();
}

void TQuilloCustomAbstractList::ColWidthsChanged() {
  MettreAJourBarres();
}

void TQuilloCustomAbstractList::RowHeightsChanged() {
  MettreAJourBarres();
}

void TQuilloCustomAbstractList::SetListLineWidth(int AValeur) {
  if (AValeur == FListLineWidth) return;
  FListLineWidth = std::max(0, AValeur);
  InvaliderTout();
  MettreAJourBarres();
}

// Options and colours.

void TQuilloCustomAbstractList::SetOptions(TListOptions AValeur) {
  if (AValeur == FOptions) return;
  FOptions = AValeur;
  InvaliderTout();
  MettreAJourBarres();
}

void TQuilloCustomAbstractList::SetQuilloOptions(TQuilloOptions AValeur) {
  // SansSelection wins over AvecMultiSelec. The flag is removed before the comparison below, so a
  // request that comes down to the current options causes no repaint.
  if ((AValeur & SansSelection) != 0) AValeur &= TQuilloOptions(~AvecMultiSelec);
  // Turning creation on in a grid without fixed rows fixes the first one, which also resets the
  // positions. The row test is needed because SetFixedRows(1) throws on an empty grid.
  if ((AValeur & AvecCreation) != 0 && (FQuilloOptions & AvecCreation) == 0 && FFixedRows == 0 && FRowCount > 0) SetFixedRows(1);
  if (AValeur == FQuilloOptions) return;
  FQuilloOptions = AValeur;
  InvaliderTout();
}

void TQuilloCustomAbstractList::SetFixedColor(TColor AValeur) {
  if (AValeur == FFixedColor) return;
  FFixedColor = AValeur;
  InvaliderTout();
}

void TQuilloCustomAbstractList::SetCreateColor(TColor AValeur) {
  if (AValeur == FCreateColor) return;
  FCreateColor = AValeur;
  InvaliderTout();
}

void TQuilloCustomAbstractList::SetBorderStyle(TListBorderStyle AValeur) {
  if (AValeur == FBorderStyle) return;
  FBorderStyle = AValeur;
  SetBorderWidth(AValeur == TListBorderStyle::bsSingle ? 2 : 0);
  MettreAJourBarres();
}

void TQuilloCustomAbstractList::SetScrollBars(TScrollStyle AValeur) {
  if (AValeur == FScrollBars) return;
  FScrollBars = AValeur;
  SetBarresPermises(AValeur == TScrollStyle::ssHorizontal || AValeur == TScrollStyle::ssBoth,
                    AValeur == TScrollStyle::ssVertical || AValeur == TScrollStyle::ssBoth);
  MettreAJourBarres();
}

void TQuilloCustomAbstractList::SetSkinnee(bool AValeur) {
  if (AValeur == FSkinnee) return;
  FSkinnee = AValeur;
  // Switching the skin off later leaves FScrollBars at ssNone, so a caller who wants the bars back
  // must set them.
  if (AValeur) SetScrollBars(TScrollStyle::ssNone);
  InvaliderTout();
}

TColor TQuilloCustomAbstractList::CouleurSelection() const { return FSkinnee ? FCouleurSelection : clHighlight; }
TColor TQuilloCustomAbstractList::CouleurFond() const { return FSkinnee ? FCouleurFond : Color(); }
TColor TQuilloCustomAbstractList::CouleurLignes() const { return FSkinnee ? FCouleurLignes : clSilver; }
TColor TQuilloCustomAbstractList::CouleurLignesFixes() const { return FSkinnee ? FCouleurLignesFixes : clBlack; }
TColor TQuilloCustomAbstractList::CouleurTexteFixe() const {
  // A skin text colour of clNone means that none was chosen, and the font's colour is used.
  return FSkinnee && FCouleurTexteFixe != clNone ? FCouleurTexteFixe : Font.Color;
}
TColor TQuilloCustomAbstractList::CouleurTexteCreation() const {
  return FSkinnee && FCouleurTexteCreation != clNone ? FCouleurTexteCreation : Font.Color;
}

namespace {
void ModifierCouleurSkinnee(bool ASkinnee, TColor& ACouleur, TColor AValeur, TWinControl& AControle) {
  // A colour given while the list is not skinned is dropped, not kept for later, so
  // SetSkinnee(true) has to come before the colour setters.
  if (!ASkinnee || ACouleur == AValeur) return;
  ACouleur = AValeur;
  AControle.Invalidate();
}
}  // namespace

void TQuilloCustomAbstractList::SetCouleurSelection(TColor AValeur) { ModifierCouleurSkinnee(FSkinnee, FCouleurSelection, AValeur, *this); }
void TQuilloCustomAbstractList::SetCouleurFond(TColor AValeur) { ModifierCouleurSkinnee(FSkinnee, FCouleurFond, AValeur, *this); }
void TQuilloCustomAbstractList::SetCouleurLignes(TColor AValeur) { ModifierCouleurSkinnee(FSkinnee, FCouleurLignes, AValeur, *this); }
void TQuilloCustomAbstractList::SetCouleurLignesFixes(TColor AValeur) { ModifierCouleurSkinnee(FSkinnee, FCouleurLignesFixes, AValeur, *this); }
void TQuilloCustomAbstractList::SetCouleurTexteFixe(TColor AValeur) { ModifierCouleurSkinnee(FSkinnee, FCouleurTexteFixe, AValeur, *this); }
void TQuilloCustomAbstractList::SetCouleurTexteCreation(TColor AValeur) {
  ModifierCouleurSkinnee(FSkinnee, FCouleurTexteCreation, AValeur, *this);
}

// Current cell.

void TQuilloCustomAbstractList::ActiverCellule(int ACol, int ARow, bool AMoveAnchor) {
  DeplacerCourant(ACol, ARow, AMoveAnchor);
  // OnClick is called even when SelectCell refused the move, but not for indices out of range,
  // where DeplacerCourant throws.
  if (OnClick) OnClick(this);
}

void TQuilloCustomAbstractList::DeplacerCourant(int ACol, int ARow, bool AMoveAnchor) {
  if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount) throw EInvalidListOperation(vclliste_RS_IndiceHorsLimites);
  if (!SelectCell(ACol, ARow)) return;
  // InvaliderBlocCourant takes no cell, so it is called on both sides of the change: here for the
  // block being left, further down for the new one.
  InvaliderBlocCourant();
  InvaliderCellule(FCurrent.X, FCurrent.Y);
  FCurrent = TListCoord{ACol, ARow};
  // The anchor stays behind only when goRangeSelect is on and AMoveAnchor is false: with the
  // anchor on row 2, a move to row 5 then leaves it on 2, and the two mark a range.
  if (AMoveAnchor || (FOptions & goRangeSelect) == 0) FAnchor = FCurrent;
  InvaliderBlocCourant();
  InvaliderCellule(ACol, ARow);
}

TWinControl* TQuilloCustomAbstractList::GetFicheProprietaire() const {
  // The walk starts at the parent and stops at the nearest form; the result is null when no
  // ancestor is one.
  for (TWinControl* c = Parent(); c != nullptr; c = c->Parent())
    if (dynamic_cast<TCustomForm*>(c) != nullptr) return c;
  return nullptr;
}
