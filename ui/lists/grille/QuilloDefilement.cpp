// The scrolling of the list: TopLeft and the window content, the maximum top-left, bringing a cell
// into view, the window scroll bars (ranges on 0 .. 32767, or pixels for a single column), the
// mouse wheel.
#include <algorithm>

#include "ui/lists/grille/QuilloCustomAbstractList.h"

namespace {
// A top-left position is stored on the bar as a share of this scale, and MulDiv rounds both ways.
// With 10 positions to scroll, offset 5 gives 16384, which reads back as 5. Past 32767 positions,
// neighbouring rows share a thumb position, so dragging the thumb can no longer reach each of
// them.
constexpr int KEchelleBarre = 32767;
}  // namespace

TListCoord TQuilloCustomAbstractList::CalculerTopLeftMax(TListCoord ACible) const {
  const TRect client = ClientRect();
  return CalculerTopLeftMax(ACible, client.Width(), client.Height());
}

// Walks back from ACible, taking each size plus its line off the room left, and stops before the
// fixed part would be covered. The result starts as ACible, so a target in the fixed part, or one
// too big to fit, comes back unchanged on that axis.
TListCoord TQuilloCustomAbstractList::CalculerTopLeftMax(TListCoord ACible, int ALargeurClient, int AHauteurClient) const {
  const TInfosDessinListe infos = CalculerInfosDessin();
  const int lv = infos.Horz.EffectiveLineWidth, lh = infos.Vert.EffectiveLineWidth;
  TListCoord resultat = ACible;
  if (ACible.X >= FFixedCols) {
    // One line width is held back here. With a client of 300, a fixed boundary of 65, columns of
    // 64 and lines of 1, the room goes 299, 234, 169, 104, then 39, which is under 65: target 9
    // gives left column 7.
    int reste = ALargeurClient - lv;
    // The right fixed columns take their room first, as long as the fixed left part stays
    // uncovered.
    for (int i = FColCount - FRightFixedCols; i < FColCount; ++i) {
      const int largeur = GetColWidths(i) + lv;
      if (reste - largeur < infos.Horz.FixedBoundary) break;
      reste -= largeur;
    }
    for (int col = ACible.X; col >= FFixedCols; --col) {
      reste -= GetColWidths(col) + lv;
      if (reste < infos.Horz.FixedBoundary) break;
      resultat.X = col;
    }
  }
  if (ACible.Y >= FFixedRows) {
    // Unlike the columns, a line width is added: the last row counts as fully shown even when its
    // bottom line falls just outside the client.
    int reste = AHauteurClient + lh;
    for (int row = ACible.Y; row >= FFixedRows; --row) {
      reste -= GetRowHeights(row) + lh;
      if (reste < infos.Vert.FixedBoundary) break;
      resultat.Y = row;
    }
  }
  return resultat;
}

void TQuilloCustomAbstractList::SetLeftCol(int ACol) {
  if (ACol != FTopLeft.X) DeplacerTopLeft(ACol, FTopLeft.Y);
}

void TQuilloCustomAbstractList::SetTopRow(int ARow) {
  if (ARow != FTopLeft.Y) DeplacerTopLeft(FTopLeft.X, ARow);
}

// ACol and ARow are not checked against the grid: the caller must bound them, as ModifierBarre and
// Molette do.
void TQuilloCustomAbstractList::DeplacerTopLeft(int ACol, int ARow) {
  if (ACol == FTopLeft.X && ARow == FTopLeft.Y) return;
  // Pending repaints are done while FTopLeft still matches the pixels on the window; afterwards
  // the content moves and those areas would no longer correspond.
  Update();
  const TListCoord ancien = FTopLeft;
  FTopLeft = TListCoord{ACol, ARow};
  TopLeftDeplace(ancien);
}

// FTopLeft must already hold the new position, AOld the one the window still shows. The bars and
// the geometry below are therefore those of the new position.
void TQuilloCustomAbstractList::TopLeftDeplace(TListCoord AOld) {
  PreTopLeftChanged(AOld, FTopLeft);
  MettreAJourPositionsBarres();
  const TInfosDessinListe infos = CalculerInfosDessin();
  if (ControlCount() > 0) {
    InvaliderTout();
  } else {
    // The distance between the old and the new left columns and top rows.
    auto distance = [](int AAncien, int ANouveau, int ALigne, auto ATaille) {
      int d = 0;
      for (int i = std::min(AAncien, ANouveau); i < std::max(AAncien, ANouveau); ++i) d += ATaille(i) + ALigne;
      // Content moves against the top-left: going from row 10 to row 12, with heights of 19 and
      // lines of 1, gives -40, and coming back gives 40.
      return ANouveau > AAncien ? -d : d;
    };
    const int dx = distance(AOld.X, FTopLeft.X, infos.Horz.EffectiveLineWidth, [this](int i) { return GetColWidths(i); });
    const int dy = distance(AOld.Y, FTopLeft.Y, infos.Vert.EffectiveLineWidth, [this](int i) { return GetRowHeights(i); });
    // Past the size of the scrolling area none of the shown pixels can be reused, so everything is
    // repainted.
    if (std::abs(dx) > infos.LimiteFixesDroite - infos.Horz.FixedBoundary ||
        std::abs(dy) > infos.Vert.GridBoundary - infos.Vert.FixedBoundary)
      InvaliderTout();
    else
      DefilerContenu(infos, dx, dy);
  }
  TopLeftChanged();
}

void TQuilloCustomAbstractList::DefilerContenu(const TInfosDessinListe& AInfos, int DX, int DY) {
  const int fx = AInfos.Horz.FixedBoundary, fy = AInfos.Vert.FixedBoundary;
  const int limite = AInfos.LimiteFixesDroite, bas = AInfos.Vert.GridExtent;
  if (DX == 0 && DY == 0) return;
  if (DX == 0) {
    ScrollWindow(0, DY, Rect(0, fy, limite, bas));
  } else if (DY == 0) {
    ScrollWindow(DX, 0, Rect(fx, 0, limite, bas));
  } else {
    // On a diagonal move each area follows its own axis: title rows sideways only, left fixed
    // columns up or down only, the data block both ways. The corner where the fixed parts meet
    // stays put.
    ScrollWindow(DX, 0, Rect(fx, 0, limite, fy));
    ScrollWindow(0, DY, Rect(0, fy, fx, bas));
    ScrollWindow(DX, DY, Rect(fx, fy, limite, bas));
  }
}

// Scrolls as little as possible: a cell before the top-left becomes the first one shown, a cell
// past the last full one becomes the last. Both axes are settled before the single call to
// TopLeftDeplace, so the content moves once.
void TQuilloCustomAbstractList::RendreVisible(TListCoord ACell) {
  // Fixed cells do not scroll, so a target among them is replaced by the first scrolling column or
  // row.
  ACell.X = std::max(ACell.X, FFixedCols);
  ACell.Y = std::max(ACell.Y, FFixedRows);
  const TInfosDessinListe infos = CalculerInfosDessin();
  if (ACell.X >= FTopLeft.X && ACell.X <= infos.Horz.LastFullVisible && ACell.Y >= FTopLeft.Y &&
      ACell.Y <= infos.Vert.LastFullVisible)
    return;
  Update();
  const TListCoord ancien = FTopLeft;
  if (ACell.X < FTopLeft.X) FTopLeft.X = ACell.X;
  else if (ACell.X > infos.Horz.LastFullVisible) FTopLeft.X = CalculerTopLeftMax(ACell).X;
  // With a creation row, the row just above the top one stays where it is.
  const bool creation = (FQuilloOptions & AvecCreation) != 0;
  if (ACell.Y < FTopLeft.Y - (creation ? 1 : 0)) FTopLeft.Y = ACell.Y;
  else if (ACell.Y > infos.Vert.LastFullVisible) FTopLeft.Y = CalculerTopLeftMax(ACell).Y;
  if (!(ancien == FTopLeft)) TopLeftDeplace(ancien);
}

// Sets thumb positions only; the ranges they refer to come from MettreAJourBarres.
void TQuilloCustomAbstractList::MettreAJourPositionsBarres() {
  if (FScrollBars == TScrollStyle::ssNone) return;
  const TListCoord max = CalculerTopLeftMax({FColCount - FRightFixedCols - 1, FRowCount - 1});
  if (FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == TScrollStyle::ssBoth) {
    // Every column shown: nothing to scroll, the thumb stays at 0.
    const int pos = FColCount == 1          ? FDecalagePixels
                    : max.X <= FFixedCols ? 0
                                          : MulDiv(FTopLeft.X - FFixedCols, KEchelleBarre, max.X - FFixedCols);
    if (GetScrollPos(SB_HORZ) != pos) SetScrollPos(SB_HORZ, pos);
  }
  if (FScrollBars == TScrollStyle::ssVertical || FScrollBars == TScrollStyle::ssBoth) {
    // The test also keeps a zero divisor away from MulDiv. With one fixed row, a maximum top row
    // of 101 and row 26 on top, the thumb goes to 25 * 32767 / 100, that is 8192.
    const int pos = max.Y <= FFixedRows ? 0
                                        : std::clamp(MulDiv(FTopLeft.Y - FFixedRows, KEchelleBarre, max.Y - FFixedRows),
                                                     -KEchelleBarre, KEchelleBarre);
    if (GetScrollPos(SB_VERT) != pos) SetScrollPos(SB_VERT, pos);
  }
}

void TQuilloCustomAbstractList::MettreAJourBarres() {
  // Changing a range can show or hide a bar, which resizes the client and calls this method again;
  // the flag stops that nested call. It stays set until the end, so a call made from
  // PreTopLeftChanged or TopLeftChanged below also returns at once.
  if (FScrollBars == TScrollStyle::ssNone || FMiseAJourBarres) return;
  FMiseAJourBarres = true;
  // Clears the flag on every way out, exceptions included; otherwise the bars would never be
  // updated again.
  struct TFin {
    bool& Drapeau;
    ~TFin() { Drapeau = false; }
  } fin{FMiseAJourBarres};
  const TListCoord ancien = FTopLeft;
  const bool horizontale = FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == TScrollStyle::ssBoth;
  const bool verticale = FScrollBars == TScrollStyle::ssVertical || FScrollBars == TScrollStyle::ssBoth;
  // The client as if no bar were shown.
  const TRect client = ClientRect();
  const int largeurPleine = client.Width() + (ScrollBarShown(SB_VERT) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  const int hauteurPleine = client.Height() + (ScrollBarShown(SB_HORZ) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  const TListCoord derniere{FColCount - FRightFixedCols - 1, FRowCount - 1};
  auto maxHorizontal = [&](int ALargeur, int AHauteur) {
    if (FColCount == 1) return std::max(0, GetColWidths(0) - ALargeur);
    return CalculerTopLeftMax(derniere, ALargeur, AHauteur).X > FFixedCols ? KEchelleBarre : 0;
  };
  auto maxVertical = [&](int ALargeur, int AHauteur) {
    return std::max(FFixedRows, CalculerTopLeftMax(derniere, ALargeur, AHauteur).Y) > FFixedRows ? KEchelleBarre : 0;
  };
  int hMax = horizontale ? maxHorizontal(largeurPleine, hauteurPleine) : 0;
  int vMax = verticale ? maxVertical(largeurPleine, hauteurPleine) : 0;
  // A shown bar takes its room from the other axis: computed once more.
  const int largeur = largeurPleine - (vMax > 0 ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  const int hauteur = hauteurPleine - (hMax > 0 ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  // A column of 200 in a full width of 210 needs no bar at first; if the rows call for a vertical
  // bar 17 wide, 193 remain and the range becomes 7.
  if (horizontale) hMax = maxHorizontal(largeur, hauteur);
  if (verticale) vMax = maxVertical(largeur, hauteur);
  const TListCoord max = CalculerTopLeftMax(derniere, largeur, hauteur);
  if (FColCount != 1 && FTopLeft.X > std::max(FFixedCols, max.X)) FTopLeft.X = std::max(FFixedCols, max.X);
  // The top-left is only ever pulled back, as when rows were removed or the client grew. The lower
  // bound matters without data rows, where the computed maximum lies among the title rows.
  if (FTopLeft.Y > std::max(FFixedRows, max.Y)) FTopLeft.Y = std::max(FFixedRows, max.Y);
  // Without a horizontal bar hMax is 0, so the offset returns to 0.
  if (FColCount == 1) FDecalagePixels = std::clamp(FDecalagePixels, 0, hMax);
  if (horizontale) SetScrollRange(SB_HORZ, 0, hMax);
  if (verticale) SetScrollRange(SB_VERT, 0, vMax);
  MettreAJourPositionsBarres();
  if (!(ancien == FTopLeft)) TopLeftDeplace(ancien);
}

void TQuilloCustomAbstractList::ModifierBarre(int ABarre, unsigned ACode, int APos) {
  if (FEditionEnCours) return;
  if (OnBeforeScroll) OnBeforeScroll(this);
  if (CanFocus() && TabStop && (FQuilloOptions & AvecModification) == 0) SetFocus();
  if (FColCount == 1 && ABarre == SB_HORZ) {
    DefilerPixels(ACode, APos);
    Invalidate();
    return;
  }
  const bool verticale = ABarre == SB_VERT;
  const TListCoord max =
      CalculerTopLeftMax({FColCount - FRightFixedCols - 1, FRowCount > FFixedRows ? FRowCount - 1 : FRowCount});
  const int mini = verticale ? FFixedRows : FFixedCols;
  // Without this bound maxi could fall below mini when nothing scrolls, and std::clamp requires
  // ordered limits.
  const int maxi = std::max(mini, verticale ? max.Y : max.X);
  const int courant = verticale ? FTopLeft.Y : FTopLeft.X;
  const TInfosDessinListe infos = CalculerInfosDessin();
  const TListCoord maxCourant = CalculerTopLeftMax(FTopLeft);
  // Paging keeps one row or column in common: the current first becomes the last full one going
  // back, the last full one becomes the first going forward. With top row 10 and last full row 18,
  // a page down leads to 18. The minimum of 1 keeps paging moving when a single row fills the
  // client.
  const int pageHaut = std::max(1, courant - (verticale ? maxCourant.Y : maxCourant.X));
  const int pageBas = std::max(1, (verticale ? infos.Vert.LastFullVisible : infos.Horz.LastFullVisible) - courant);
  int nouveau = courant;
  // The horizontal codes have the same values as these vertical ones (SB_LINELEFT is SB_LINEUP),
  // so one switch serves both bars.
  switch (ACode) {
    case SB_LINEUP: nouveau = courant - 1; break;
    case SB_LINEDOWN: nouveau = courant + 1; break;
    case SB_PAGEUP: nouveau = courant - pageHaut; break;
    case SB_PAGEDOWN: nouveau = courant + pageBas; break;
    case SB_THUMBTRACK:
      // Without goThumbTracking the list stays still during the drag and moves on the final
      // SB_THUMBPOSITION.
      if ((FOptions & goThumbTracking) == 0) break;
      [[fallthrough]];
    case SB_THUMBPOSITION: nouveau = mini + MulDiv(APos, maxi - mini, KEchelleBarre); break;
    case SB_TOP: nouveau = mini; break;
    case SB_BOTTOM: nouveau = maxi; break;
    default: break;
  }
  nouveau = std::clamp(nouveau, mini, maxi);
  if (nouveau != courant) {
    if (verticale) DeplacerTopLeft(FTopLeft.X, nouveau);
    else DeplacerTopLeft(nouveau, FTopLeft.Y);
  }
  Invalidate();
}

int TQuilloCustomAbstractList::LargeurTexte(const std::u16string& ATexte) const {
  // A one-pixel bitmap supplies a canvas for measuring, since the list has one of its own only
  // during a paint.
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = Font;
  return mesure.Canvas().TextWidth(ATexte);
}

void TQuilloCustomAbstractList::DefilerPixels(unsigned ACode, int APos) {
  const int largeurClient = ClientRect().Width();
  const int maxi = std::max(0, GetColWidths(0) - largeurClient);
  int nouveau = FDecalagePixels;
  switch (ACode) {
    case SB_LINELEFT: nouveau -= LargeurTexte(u"0"); break;
    case SB_LINERIGHT: nouveau += LargeurTexte(u"0"); break;
    case SB_PAGELEFT: nouveau -= largeurClient; break;
    case SB_PAGERIGHT: nouveau += largeurClient; break;
    case SB_THUMBTRACK:
      if ((FOptions & goThumbTracking) == 0) break;
      [[fallthrough]];
    // No scaling here: for a single column the bar's range is already in pixels.
    case SB_THUMBPOSITION: nouveau = APos; break;
    case SB_LEFT: nouveau = 0; break;
    case SB_RIGHT: nouveau = maxi; break;
    default: break;
  }
  nouveau = std::clamp(nouveau, 0, maxi);
  if (nouveau == FDecalagePixels) return;
  // Old minus new, the sign DefilerContenu expects: going from 30 to 50 shifts the content by -20.
  const int difference = FDecalagePixels - nouveau;
  FDecalagePixels = nouveau;
  // The handler sees the new offset while the window still shows the old content.
  if (SurDecalageHorizontal) SurDecalageHorizontal(this, FDecalagePixels);
  const TInfosDessinListe infos = CalculerInfosDessin();
  DefilerContenu(infos, difference, 0);
  InvaliderBloc(0, 0, 0, FFixedRows);
  Update();
  MettreAJourPositionsBarres();
}

// Only the sign of ADelta counts: each call moves one row, however large the delta. The tests on
// the maximum and on FFixedRows are the only bounds, as SetTopRow checks none.
void TQuilloCustomAbstractList::Molette(int ADelta) {
  if (FEditionEnCours || ADelta == 0) return;
  if (ADelta < 0) {
    const TListCoord max = CalculerTopLeftMax({FColCount - FRightFixedCols - 1, FRowCount - 1});
    if (FTopLeft.Y < max.Y) SetTopRow(FTopLeft.Y + 1);
  } else if (FTopLeft.Y > FFixedRows) {
    SetTopRow(FTopLeft.Y - 1);
  }
}
