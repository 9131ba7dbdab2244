// TQuilloCustomAbstractList: the creation and modification loops that edit a row cell by cell
// through the named columns, and the default move from one cell to the next.
#include <algorithm>

#include "ui/lists/grille/QuilloCustomAbstractList.h"

// Chooses the step from the cell just edited to the next one, as an offset in columns and rows. A
// handler replaces the default rule entirely, including its distinction between creation and
// modification.
void TQuilloCustomAbstractList::ContinuerEdition(TListCoord ACell, TypeToucheDeValidation AToucheFinale, TListCoord& AOffset) {
  if (SurContinuerEdition) {
    SurContinuerEdition(this, ACell, AToucheFinale, AOffset);
    return;
  }
  ContinuerEditionParDefaut(AToucheFinale, AOffset);
}

void TQuilloCustomAbstractList::ContinuerEditionParDefaut(TypeToucheDeValidation AToucheFinale, TListCoord& AOffset) const {
  // A key without a case leaves this zero step, and both loops then edit the same cell again.
  AOffset = TListCoord{0, 0};
  // A row being created is filled along X only, so no key gives a vertical step here.
  if (CreationEnCours()) {
    switch (AToucheFinale) {
      case TypeToucheDeValidation::tvRetour: case TypeToucheDeValidation::tvTabulationAvant: case TypeToucheDeValidation::tvFlecheDroite: AOffset.X = 1; break;
      case TypeToucheDeValidation::tvTabulationArriere: AOffset.X = -1; break;
      default: break;
    }
    return;
  }
  // In modification, tvRetour goes down in the same column, while the tabulation keys go sideways.
  // tvDebut and tvFin move by one column, not to the ends of the row.
  switch (AToucheFinale) {
    case TypeToucheDeValidation::tvRetour: case TypeToucheDeValidation::tvFlecheBas: case TypeToucheDeValidation::tvPageBas: AOffset.Y = 1; break;
    case TypeToucheDeValidation::tvTabulationArriere: case TypeToucheDeValidation::tvDebut: case TypeToucheDeValidation::tvFlecheGauche: AOffset.X = -1; break;
    case TypeToucheDeValidation::tvFlecheHaut: case TypeToucheDeValidation::tvPageHaut: AOffset.Y = -1; break;
    case TypeToucheDeValidation::tvTabulationAvant: case TypeToucheDeValidation::tvFin: case TypeToucheDeValidation::tvFlecheDroite: AOffset.X = 1; break;
    case TypeToucheDeValidation::tvAucune: break;
  }
}

void TQuilloCustomAbstractList::TerminerEdition() {
  if (SurTerminerEdition) SurTerminerEdition(this);
}

// Without a handler the answer is true, so BoucleCreation goes on to another row. A handler that
// returns false ends the creation.
bool TQuilloCustomAbstractList::TerminerCreation() { return !SurTerminerCreation || SurTerminerCreation(this); }

void TQuilloCustomAbstractList::BlanchirCellule(TListCoord ACell) {
  const TRect cellule = CellRect(ACell.X, ACell.Y);
  // A cell that is not visible has an empty rectangle. Leaving here, before GetWindowDC, keeps
  // that call paired with ReleaseDC.
  if (cellule.Width() <= 0 || cellule.Height() <= 0) return;
  const TRect client = ClientDansFenetre();
  TCanvas& canvas = GetWindowDC();
  const TBrush pinceau = canvas.Brush;
  canvas.Brush = TBrush{0xFFFFFF, TBrushStyle::bsSolid};
  // CellRect counts from the client area but this canvas covers the whole window, so the client
  // origin is added: with the client at 2, a cell at 100 is filled from 102.
  canvas.FillRect(Rect(cellule.Left + client.Left, cellule.Top + client.Top, cellule.Right + client.Left, cellule.Bottom + client.Top));
  canvas.Brush = pinceau;
  ReleaseDC();
}

// Edits one cell for either loop. AContinuer and ATouche go by reference to AppliquerEdition, and
// the loops read them afterwards to decide whether to go on and in which direction. ANumero is a
// column number counted from 1, while ACell is a list position counted from 0.
void TQuilloCustomAbstractList::EditerCellule(int ANumero, TListCoord ACell, bool& AContinuer, TypeToucheDeValidation& ATouche,
                                              bool AModification) {
  BlanchirCellule(ACell);
  FEditionEnCours = true;
  // The loop's first cell is the one its press or key opened; the others are reached by a key.
  FCelluleAuClavier = FOuvertureAuClavier || !FPremiereCellule;
  FPremiereCellule = false;
  if (AModification) {
    SuspendreHints();
    FCelluleEditee = ACell;
  }
  // The destructor also runs when AppliquerEdition throws, so the editing state is cleared in both
  // cases. Hints are restored only if this call suspended them.
  struct TFin {
    TQuilloCustomAbstractList& Liste;
    bool Modification;
    ~TFin() {
      Liste.FCelluleEditee = TListCoord{-1, -1};
      Liste.FEditionEnCours = false;
      Liste.FCelluleAuClavier = false;
      if (Modification) Liste.RestaurerHints();
    }
  } fin{*this, AModification};
  AppliquerEdition(ANumero, ACell.X, AContinuer, ATouche, ACell.Y);
}

namespace {

// The loop's state put back however it ends (an edit procedure that raises abandons the loop).
struct TFinBoucle {
  TQuilloOptions& Operation;
  bool& DansBoucle;
  std::function<void()> Options;
  ~TFinBoucle() {
    DansBoucle = false;
    Operation = 0;
    // Destructors are noexcept by default, so an exception from this function would end the
    // program.
    Options();
  }
};

}  // namespace

// Creates rows one after another: the outer loop makes one pass per row, the inner one goes
// through the columns in edit order. An edit that sets continuer to false ends both.
void TQuilloCustomAbstractList::BoucleCreation(TListCoord ACell) {
  if (!RequeteCreation(ACell)) {
    if (OnClick) OnClick(this);
    return;
  }
  // Without edit columns there is no loop and no TFinBoucle: the operation and the editing option
  // remain set after the return, for the cell activated here.
  if (NbColonnesEdition() == 0) {
    ViderSelection();
    FOperationEnCours = AvecCreation;
    FOptions = TListOptions((FOptions & ~goRangeSelect) | goEditing);
    ActiverCellule(ACell.X, ACell.Y, true);
    return;
  }
  // The inner max keeps the upper bound at 0 or more when the list has no column or row;
  // std::clamp is undefined if its upper bound is below the lower one.
  auto dansGrille = [this](TListCoord C) {
    return TListCoord{std::clamp(C.X, 0, std::max(0, FColCount - 1)), std::clamp(C.Y, 0, std::max(0, FRowCount - 1))};
  };
  const TListCoord memoire = dansGrille(FCurrent);
  FOperationEnCours = AvecCreation;
  FOptions = TListOptions((FOptions & ~goRangeSelect) | goEditing);
  FDansBoucleEdition = true;
  {
    TFinBoucle fin{FOperationEnCours, FDansBoucleEdition, [this] { FOptions = TListOptions((FOptions & ~goEditing) | goRangeSelect); }};
    bool continuer = true;
    FPremiereCellule = true;
    while (continuer) {
      ViderSelection();
      int rang = 1;
      // The way the last key went: a column that cannot be edited is passed that way.
      int sens = 1;
      bool editable = false;
      // The key that ended the last cell (the edit of the next one may read it).
      TypeToucheDeValidation touche = TypeToucheDeValidation::tvRetour;
      while (continuer) {
        // Leaving here with continuer still true means that the last rank was passed, so the row
        // is complete and goes to TerminerCreation.
        if (rang < 1 || rang > NbColonnesEdition()) break;
        const int numero = ColonneEditionAuRang(rang);
        if (numero < 1 || numero > NbColonnesEdition()) break;
        // New rows are typed on the last fixed row: with two fixed rows that is row 1, and the
        // data starts at row 2.
        TListCoord cellule{FCurrent.X, FFixedRows - 1};
        const int affiche = RangAfficheColonne(numero);
        if (affiche <= 0 || !ColonneEditable(numero)) {
          // With rank 2 not editable, going forward from 1 reaches 3 and going back from 3 reaches
          // 1.
          rang += sens;
          // Back before the first rank: the first column that can be edited.
          if (rang < 1) rang = 1, sens = 1;
          continue;
        }
        editable = true;
        cellule.X = affiche - 1;
        DeplacerCourant(cellule.X, cellule.Y, true);
        RendreVisible(cellule);
        // Paints what the move and the scroll invalidated before EditerCellule blanks the cell
        // directly on the window.
        Update();
        EditerCellule(numero, cellule, continuer, touche, false);
        if (continuer) {
          TListCoord decalage;
          ContinuerEdition(cellule, touche, decalage);
          if (decalage.X != 0) sens = decalage.X > 0 ? 1 : -1;
          // Back from the first rank: that cell again (only a move past the last one ends the row).
          rang = std::max(1, rang + decalage.X);
        }
      }
      // If no column could be edited, another pass would find none either and the loop would never
      // end. An abandoned row skips TerminerCreation.
      if (!editable) continuer = false;
      else if (continuer) continuer = TerminerCreation();
      // The remembered cell is clamped again because the handlers may have changed the row or
      // column count since.
      const TListCoord retour = dansGrille(memoire);
      DeplacerCourant(retour.X, retour.Y, true);
      RendreVisible(retour);
    }
    // Still inside the guard's block, so the handler runs while the creation state is set; the
    // guard resets it just after.
    TerminerEdition();
  }
  InvaliderLigne(FFixedRows - 1);
}

void TQuilloCustomAbstractList::BoucleModification(TListCoord ACell) {
  if (!RequeteModification(ACell)) {
    TWinControl::DblClick();
    return;
  }
  Modification();
  FOperationEnCours = AvecModification;
  FOptions = TListOptions((FOptions & ~goRangeSelect) | goEditing);
  // Without edit columns the row is only selected, and the operation stays set after the return.
  // ModifierColonnes resets it through its guard.
  if (NbColonnesEdition() == 0) SelectionnerLigneEditee(ACell);
  else ModifierColonnes(ACell);
  TWinControl::DblClick();
}

void TQuilloCustomAbstractList::SelectionnerLigneEditee(TListCoord ACell) {
  // The selection counts data rows from 1, while ACell.Y includes the fixed rows: with two fixed
  // rows, list row 5 is data row 5 - 2 + 1 = 4.
  AffecterSelection({ACell.Y - FFixedRows + 1});
  DeplacerCourant(ACell.X, ACell.Y, true);
  RendreSelectionVisible();
  NotifierSelection();
}

void TQuilloCustomAbstractList::ModifierColonnes(TListCoord ACell) {
  TFinBoucle fin{FOperationEnCours, FDansBoucleEdition, [this] { FOptions = TListOptions((FOptions & ~goEditing) | goRangeSelect); }};
  // This rank is the displayed position of the column, counted from 1, unlike the edit-order rank
  // of BoucleCreation.
  int rang = ACell.X + 1;
  auto editableAuRang = [this](int ARang) {
    const int numero = ColonneAfficheeAuRang(ARang);
    return numero > 0 && ColonneEditable(numero);
  };
  // If the starting column cannot be edited, the loop does not run and TerminerEdition is not
  // called; the guard still resets the state.
  bool continuer = editableAuRang(rang);
  FDansBoucleEdition = true;
  FPremiereCellule = true;
  TypeToucheDeValidation touche = TypeToucheDeValidation::tvRetour;
  TListCoord cellule = ACell;
  while (continuer) {
    cellule.X = rang - 1;
    DeplacerCourant(cellule.X, cellule.Y, true);
    EditerCellule(ColonneAfficheeAuRang(rang), cellule, continuer, touche, true);
    FDansBoucleEdition = false;
    if (continuer) {
      TListCoord decalage;
      ContinuerEdition(cellule, touche, decalage);
      const TListCoord suivante{cellule.X + decalage.X, cellule.Y + decalage.Y};
      // A step past the last column or outside the data rows ends the modification. A single step
      // left of the first column is stopped by the search below.
      continuer = suivante.X < FColCount && suivante.Y >= FFixedRows && suivante.Y < FRowCount;
      // From rank 2 with a step of 1 and rank 3 not editable, the search stops at 4. If it runs
      // off either end, the modification ends.
      if (continuer && (decalage.X == 1 || decalage.X == -1)) {
        // The nearest shown editable column that way.
        int r = rang + decalage.X;
        while (r >= 1 && r <= FColCount && !editableAuRang(r)) r += decalage.X;
        continuer = r >= 1 && r <= FColCount;
        if (continuer) rang = r;
      } else if (continuer && decalage.X != 0) {
        // A longer jump, which only a handler can ask for, must land exactly on an editable
        // column; no neighbour is tried.
        rang = suivante.X + 1;
        continuer = editableAuRang(rang);
      }
      if (continuer) cellule.Y = suivante.Y;
    }
    // The selection follows to the next cell before its edit starts. The other branch is reached
    // once, when the edit or the move ended the loop.
    if (continuer) SelectionnerLigneEditee({rang - 1, cellule.Y});
    else TerminerEdition();
  }
}
