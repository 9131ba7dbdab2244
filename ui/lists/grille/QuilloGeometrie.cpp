// The layout of the list: draw information, cell and block rectangles, hit test, invalidation.
#include <algorithm>

#include "ui/lists/grille/Fantome.h"
#include "ui/lists/grille/QuilloCustomAbstractList.h"

// Rebuilds the layout from the counts, sizes, scroll position and client size at each call;
// nothing is cached. The left and top fixed cells are placed first, then the right fixed columns,
// then the scrolling cells in the space between. The boundaries are summed from their initial
// value in TInfosAxe, which must be zero.
TInfosDessinListe TQuilloCustomAbstractList::CalculerInfosDessin() const {
  TInfosDessinListe infos;
  const TRect client = ClientRect();
  TInfosAxe& h = infos.Horz;
  TInfosAxe& v = infos.Vert;
  // Either option is enough to give every column the line width, fixed and scrolling alike, so
  // positions need a single spacing.
  h.EffectiveLineWidth = (FOptions & (goFixedVertLine | goVertLine)) != 0 ? FListLineWidth : 0;
  v.EffectiveLineWidth = (FOptions & (goFixedHorzLine | goHorzLine)) != 0 ? FListLineWidth : 0;
  for (int i = 0; i < FFixedCols; ++i) h.FixedBoundary += GetColWidths(i) + h.EffectiveLineWidth;
  for (int i = 0; i < FFixedRows; ++i) v.FixedBoundary += GetRowHeights(i) + v.EffectiveLineWidth;
  // The client width is the control's width without its border and vertical bar.
  infos.LimiteFixesDroite = client.Width() + (FSkinnee ? h.EffectiveLineWidth : 0);
  // Takes the right fixed columns off the right edge: a client of 300 with two columns of 50 and
  // lines of 1 leaves a limit of 300 - 51 - 51 = 198 when FSkinnee is false. It stops before the
  // limit would go under the left fixed columns.
  for (int i = FColCount - FRightFixedCols; i < FColCount; ++i) {
    const int largeur = GetColWidths(i) + h.EffectiveLineWidth;
    if (infos.LimiteFixesDroite - largeur < h.FixedBoundary) break;
    infos.LimiteFixesDroite -= largeur;
  }
  h.GridExtent = client.Width();
  v.GridExtent = client.Height();

  h.GridBoundary = h.FullVisBoundary = h.FixedBoundary;
  // Starting at the first scrolling column means that this column counts as visible even when it
  // does not fit.
  h.LastFullVisible = FTopLeft.X;
  for (int col = FTopLeft.X; col < FColCount - FRightFixedCols; ++col) {
    h.GridBoundary += GetColWidths(col) + h.EffectiveLineWidth;
    // With a limit of 198, a fixed boundary of 41 and columns of 80 plus a line of 1, the first
    // ends at 122 and fits. The second would end at 203, so it is only partly visible:
    // FullVisBoundary stays at 122 and GridBoundary becomes the full extent.
    if (h.GridBoundary > infos.LimiteFixesDroite) {
      h.GridBoundary = h.GridExtent;
      break;
    }
    h.LastFullVisible = col;
    h.FullVisBoundary = h.GridBoundary;
  }
  v.GridBoundary = v.FullVisBoundary = v.FixedBoundary;
  v.LastFullVisible = FTopLeft.Y;
  for (int row = FTopLeft.Y; row < FRowCount; ++row) {
    v.GridBoundary += GetRowHeights(row) + v.EffectiveLineWidth;
    // The line under the last row may fall outside the client area: with an extent of 200 and a
    // line of 1, a row ending at 201 still counts as fully visible.
    if (v.GridBoundary > v.GridExtent + v.EffectiveLineWidth) {
      v.GridBoundary = v.GridExtent;
      break;
    }
    v.LastFullVisible = row;
    v.FullVisBoundary = v.GridBoundary;
  }
  return infos;
}

// The result is at least 1, because LastFullVisible starts at FTopLeft.X.
int TQuilloCustomAbstractList::VisibleColCount() const {
  return CalculerInfosDessin().Horz.LastFullVisible - FTopLeft.X + 1;
}

int TQuilloCustomAbstractList::VisibleRowCount() const {
  return CalculerInfosDessin().Vert.LastFullVisible - FTopLeft.Y + 1;
}

// Finds the left edge of a column in client coordinates. False means that the column does not
// exist, is scrolled off to the left or starts beyond the limit of the right fixed columns; AX
// must not be used then, since it may hold a partial sum.
bool TQuilloCustomAbstractList::DebutColonne(const TInfosDessinListe& AInfos, int ACol, int& AX) const {
  const int ligne = AInfos.Horz.EffectiveLineWidth;
  if (ACol < 0 || ACol >= FColCount) return false;
  AX = 0;
  if (ACol < FFixedCols) {
    for (int i = 0; i < ACol; ++i) AX += GetColWidths(i) + ligne;
    return true;
  }
  if (ColonneDefilante(ACol)) {
    // Columns before the first scrolled one have no position, though their index is valid.
    if (ACol < FTopLeft.X) return false;
    AX = AInfos.Horz.FixedBoundary;
    for (int i = FTopLeft.X; i < ACol; ++i) {
      AX += GetColWidths(i) + ligne;
      if (AX > AInfos.LimiteFixesDroite) return false;
    }
    return AX <= AInfos.LimiteFixesDroite;
  }
  // Right fixed columns are placed from their limit, so scrolling does not move them.
  AX = AInfos.LimiteFixesDroite;
  for (int i = FColCount - FRightFixedCols; i < ACol; ++i) AX += GetColWidths(i) + ligne;
  return true;
}

// Works like DebutColonne for the top edge of a row, but there are no fixed rows at the bottom, so
// the client height is the limit.
bool TQuilloCustomAbstractList::DebutLigne(const TInfosDessinListe& AInfos, int ARow, int& AY) const {
  const int ligne = AInfos.Vert.EffectiveLineWidth;
  if (ARow < 0 || ARow >= FRowCount) return false;
  AY = 0;
  if (ARow < FFixedRows) {
    for (int i = 0; i < ARow; ++i) AY += GetRowHeights(i) + ligne;
    return true;
  }
  if (ARow < FTopLeft.Y) return false;
  AY = AInfos.Vert.FixedBoundary;
  for (int i = FTopLeft.Y; i < ARow; ++i) {
    AY += GetRowHeights(i) + ligne;
    if (AY > AInfos.Vert.GridExtent) return false;
  }
  return AY <= AInfos.Vert.GridExtent;
}

// Converts a block of cells to pixels in two steps: the indexes are first cut down to what shows,
// then the edges of the remaining corner cells are found. A block that does not show gives an
// empty rectangle. AAvecLignes adds the grid line after the last cell.
TRect TQuilloCustomAbstractList::BoxRectLignes(const TInfosDessinListe& AInfos, int ALeft, int ATop, int ARight, int ABottom,
                                               bool AAvecLignes) const {
  const TInfosAxe& h = AInfos.Horz;
  const TInfosAxe& v = AInfos.Vert;
  if (ARight < ALeft || ABottom < ATop) return TRect{};
  // The clipping by the visible columns concerns the scrolling columns only: the fixed ones on
  // either side always show.
  if (ColonneDefilante(ALeft)) {
    // One column past the last full one is accepted because it may be partly visible: with
    // LastFullVisible at 6, column 7 goes on and column 8 gives nothing.
    if (ALeft > h.LastFullVisible + 1) return TRect{};
    if (ALeft < FTopLeft.X) {
      if (ARight < FTopLeft.X) return TRect{};
      ALeft = FTopLeft.X;
    }
  }
  if (ColonneDefilante(ARight) && ARight > h.LastFullVisible) {
    int x = 0;
    const int suivante = h.LastFullVisible + 1;
    // The block ends at the partly visible column if that one has a position, otherwise at the
    // last full one.
    ARight = ColonneDefilante(suivante) && DebutColonne(AInfos, suivante, x) ? suivante : h.LastFullVisible;
  }
  if (ATop >= FFixedRows) {
    if (ATop > v.LastFullVisible + 1) return TRect{};
    if (ATop < FTopLeft.Y) {
      if (ABottom < FTopLeft.Y) return TRect{};
      ATop = FTopLeft.Y;
    }
  }
  if (ABottom >= FFixedRows && ABottom > v.LastFullVisible) {
    int y = 0;
    const int suivante = v.LastFullVisible + 1;
    // The same rule for rows: the partly visible row is included when it starts within the client
    // height.
    ABottom = suivante < FRowCount && DebutLigne(AInfos, suivante, y) ? suivante : v.LastFullVisible;
  }
  int gauche = 0, droite = 0, haut = 0, bas = 0;
  if (!DebutColonne(AInfos, ALeft, gauche) || !DebutLigne(AInfos, ATop, haut)) return TRect{};
  int colonneDroite = ARight, ligneBas = ABottom;
  // When the last column has no position, the block is reduced to its first column, so the width
  // is added to a valid edge.
  if (!DebutColonne(AInfos, ARight, droite)) {
    colonneDroite = ALeft;
    droite = gauche;
  }
  if (!DebutLigne(AInfos, ABottom, bas)) {
    ligneBas = ATop;
    bas = haut;
  }
  // The width is capped before the line is added, so with an extent of 300 the right edge can
  // reach 301. The height is capped after the line and stays within its extent.
  droite = std::min(droite + GetColWidths(colonneDroite), h.GridExtent);
  if (AAvecLignes) droite += h.EffectiveLineWidth;
  bas += GetRowHeights(ligneBas);
  if (AAvecLignes) bas += v.EffectiveLineWidth;
  bas = std::min(bas, v.GridExtent);
  if (droite <= gauche || bas <= haut) return TRect{};
  return Rect(gauche, haut, droite, bas);
}

TRect TQuilloCustomAbstractList::CellRect(int ACol, int ARow) const { return BoxRect(ACol, ARow, ACol, ARow); }

TRect TQuilloCustomAbstractList::BoxRect(int ALeft, int ATop, int ARight, int ABottom) const {
  return BoxRectLignes(CalculerInfosDessin(), ALeft, ATop, ARight, ABottom, false);
}

TRect TQuilloCustomAbstractList::CellRectEcran(int ACol, int ARow) const {
  const TRect r = CellRect(ACol, ARow);
  // Only the corner is converted, and the size is carried over, so a hidden cell keeps an empty
  // rectangle.
  const TPoint haut = ClientToScreen({r.Left, r.Top});
  return Rect(haut.X, haut.Y, haut.X + r.Width(), haut.Y + r.Height());
}

TPoint TQuilloCustomAbstractList::PointMenuClavier() const {
  // Turns the data row number, counted from 1, back into a list row: with two fixed rows, data row
  // 4 is 4 + 2 - 1 = 5. With no selection the current row serves.
  const int ligne = FSelection.empty() ? FCurrent.Y : PremiereLigneSelectionnee() + FFixedRows - 1;
  const TRect r = CellRect(std::clamp(FCurrent.X, FFixedCols, std::max(FFixedCols, FColCount - 1)), ligne);
  // If the cell is hidden, the menu opens at the corner of the client area instead.
  return ClientToScreen(r.Width() > 0 && r.Height() > 0 ? TPoint{r.Left, r.Bottom} : TPoint{0, 0});
}

TListCoord TQuilloCustomAbstractList::MouseCoord(int X, int Y) const {
  const TInfosDessinListe infos = CalculerInfosDessin();
  const TInfosAxe& h = infos.Horz;
  const TInfosAxe& v = infos.Vert;
  if (X < 0 || Y < 0 || X > h.GridExtent || Y > v.GridExtent) return {-1, -1};
  // Returns the first cell whose far edge, grid line included, lies beyond the position, so a line
  // belongs to the cell before it. From 41 with columns of 80 and lines of 1, X = 121 is in the
  // first column and X = 122 in the second. Past the last cell it returns -1.
  auto chercher = [](int APosition, int ADebut, int APremier, int ADernier, int ALigne, auto ATaille) {
    int x = ADebut;
    for (int i = APremier; i <= ADernier; ++i) {
      x += ATaille(i) + ALigne;
      if (x > APosition) return i;
    }
    return -1;
  };
  auto largeur = [this](int i) { return GetColWidths(i); };
  auto hauteur = [this](int i) { return GetRowHeights(i); };
  int col;
  if (X < h.FixedBoundary) col = chercher(X, 0, 0, FFixedCols - 1, h.EffectiveLineWidth, largeur);
  else if (X > infos.LimiteFixesDroite) col = chercher(X, infos.LimiteFixesDroite, FColCount - FRightFixedCols, FColCount - 1, h.EffectiveLineWidth, largeur);
  else col = chercher(X, h.FixedBoundary, FTopLeft.X, FColCount - FRightFixedCols - 1, h.EffectiveLineWidth, largeur);
  int row;
  if (Y < v.FixedBoundary) row = chercher(Y, 0, 0, FFixedRows - 1, v.EffectiveLineWidth, hauteur);
  else row = chercher(Y, v.FixedBoundary, FTopLeft.Y, FRowCount - 1, v.EffectiveLineWidth, hauteur);
  // A point with only one valid coordinate is outside the cells, so both come back as -1.
  if (col < 0 || row < 0) return {-1, -1};
  return {col, row};
}

void TQuilloCustomAbstractList::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  const TListCoord c = MouseCoord(X, Y);
  ACol = c.X;
  ARow = c.Y;
}

TCanvas* TQuilloCustomAbstractList::CanvasCourant() const {
  // A substitute canvas takes precedence over the one of the painting in progress, and the
  // control's own canvas comes last.
  if (FCanvasSubstitut != nullptr) return FCanvasSubstitut;
  return FCanvasPeinture != nullptr ? FCanvasPeinture : Canvas();
}

// Invalidation.

void TQuilloCustomAbstractList::InvaliderRect(const TRect& R) {
  // Blocks that do not show arrive here as empty rectangles, so callers need not test visibility
  // themselves.
  if (R.Width() <= 0 || R.Height() <= 0) return;
  InvalidateRect(R);
  // The child controls over the part repaint with it.
  for (int i = 0; i < ControlCount(); ++i) {
    TWinControl* enfant = Controls(i);
    const TRect client = enfant->ClientRect();
    if (client.Right > R.Left && client.Left < R.Right && client.Bottom > R.Top && client.Top < R.Bottom) enfant->Invalidate();
  }
}

void TQuilloCustomAbstractList::InvaliderBloc(int ALeft, int ATop, int ARight, int ABottom) {
  // Grid lines are included, so the line after the last cell is repainted with it.
  InvaliderRect(BoxRectLignes(CalculerInfosDessin(), ALeft, ATop, ARight, ABottom, true));
}

void TQuilloCustomAbstractList::InvaliderCellule(int ACol, int ARow) { InvaliderBloc(ACol, ARow, ACol, ARow); }

void TQuilloCustomAbstractList::InvaliderLigne(int ARow) { InvaliderBloc(0, ARow, FColCount - 1, ARow); }

void TQuilloCustomAbstractList::InvaliderBlocCourant() {
  // The current cell may lie on either side of the anchor, and BoxRectLignes rejects a block whose
  // ends are reversed, hence the min and max.
  InvaliderBloc(std::min(FCurrent.X, FAnchor.X), std::min(FCurrent.Y, FAnchor.Y), std::max(FCurrent.X, FAnchor.X),
                std::max(FCurrent.Y, FAnchor.Y));
}

void TQuilloCustomAbstractList::InvaliderTout() {
  if (FFantome && FFantome->Visible()) FermerFantome();
  Invalidate();
}

void TQuilloCustomAbstractList::Invalidate() {
  TWinControl::Invalidate();
  // Every child, with its own children.
  std::vector<TWinControl*> aFaire;
  for (int i = 0; i < ControlCount(); ++i) aFaire.push_back(Controls(i));
  // Goes through the descendants with an explicit stack: each control taken off adds its own
  // children, and the loop ends when none is left.
  while (!aFaire.empty()) {
    TWinControl* c = aFaire.back();
    aFaire.pop_back();
    c->Invalidate();
    for (int i = 0; i < c->ControlCount(); ++i) aFaire.push_back(c->Controls(i));
  }
}
