// TQuilloCustomAbstractList: the hint of a column title, shown in the ghost window by a right press
// on the title and following the mouse over the titles.
#include "ui/lists/grille/Fantome.h"
#include "ui/lists/grille/QuilloCustomAbstractList.h"

// A returned empty string means no hint. With AvecCreation the last fixed row is the creation row
// and has none: for FFixedRows 2, titres is 1, so row 1 gives nothing. Row 0 is let through
// whatever titres is.
std::u16string TQuilloCustomAbstractList::HintDeCellule(TListCoord ACell) const {
  const int titres = FFixedRows - ((FQuilloOptions & AvecCreation) != 0 ? 1 : 0);
  if (ACell.X < 0 || ACell.Y < 0 || (ACell.Y != 0 && ACell.Y >= titres)) return std::u16string();
  return TexteHintTitre(ACell.X, ACell.Y);
}

void TQuilloCustomAbstractList::MontrerHint(TListCoord ACell, const std::u16string& ATexte) {
  // The drag ghost uses the same window pointer, so a window that was not made for a hint is
  // closed and rebuilt. A hint window is kept and only gets a new text and place.
  if (!FFantome || !FFantomeHint) {
    FermerFantome();
    // Must follow FermerFantome, which ends by restoring the hints.
    SuspendreHints();
    FFantomeGlisser = false;
    FFantomeHint = true;
    FFantome = CreerForme<TFantome>();
    FFantome->Font.Name = u"Arial";
    FFantome->Font.Color = clBlack;
    FFantome->Font.Style = 0;
    FFantome->SetColor(Skinnee() ? clWhite : 0xE1FFFF);
    if (Skinnee()) FFantome->SetBounds(0, 0, DefaultColWidth() + 21, DefaultRowHeight() + 5);
    else FFantome->SetBounds(0, 0, DefaultColWidth(), DefaultRowHeight());
  }
  FFantome->SetCaption(ATexte);
  const TRect cellule = CellRect(ACell.X, ACell.Y);
  if (Skinnee()) {
    const TPoint haut = ClientToScreen({(cellule.Left + cellule.Right) / 2, cellule.Top});
    PositionnerFantome(*FFantome, {haut.X, haut.Y - FFantome->Height()}, true);
  } else {
    // Under the title when the list is high enough for a data row.
    const TRect dessous = Height() >= (FFixedRows + 1) * DefaultRowHeight() ? CellRect(ACell.X, ACell.Y + 1) : cellule;
    PositionnerFantome(*FFantome, ClientToScreen({dessous.Left, dessous.Top}), true);
  }
  FFantome->Show();
  FFantome->Repaint();
}

void TQuilloCustomAbstractList::SuivreHint(int X, int Y) {
  const TListCoord cellule = MouseCoord(X, Y);
  const std::u16string texte = HintDeCellule(cellule);
  if (!texte.empty()) {
    AppliquerCurseur(CurseurHint());
    // A move only changes the text of a window that is already visible. Once hidden below, it does
    // not come back by itself when the mouse returns to a title.
    if (FFantomeHint && FFantome && FFantome->Visible() && FFantome->Caption() != texte) MontrerHint(cellule, texte);
    return;
  }
  if (FFantomeHint && FFantome && FFantome->Visible()) {
    FFantome->Hide();
    FFantome->SetCaption(u"");
    if (!ClientRect().Contient({X, Y})) FermerHint();
  }
  AppliquerCurseur(CurseurNormal());
}

void TQuilloCustomAbstractList::FermerHint() {
  FFantomeHint = false;
  FermerFantome();
}
