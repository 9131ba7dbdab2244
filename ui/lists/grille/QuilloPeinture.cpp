// The painting of the list: lines and cells of its six areas, the background past the cells, the
// creation caption of the skinned mode, and the dotted line of a sizing or moving drag.
#include <algorithm>

#include "platform/vcl/graphique/Bitmap.h"
#include "ui/lists/grille/QuilloCustomAbstractList.h"
#include "ui/lists/grille/RoutinesTexte.h"

// One rectangular area of the list, given both in cells and in client pixels, so that the same two
// routines can paint fixed and scrolling parts alike.
struct TQuilloCustomAbstractList::TZone {
  int PremiereColonne;
  int PremiereLigne;
  // The last column the area holds.
  int DerniereColonne;
  // Cells are drawn while their start lies before X1 and Y1, so the last one may run past the
  // edge.
  int X0, Y0, X1, Y1;
  // Where its cells start (the scrolling areas are shifted by the pixel offset).
  int XCellules;
  bool LignesVerticales;
  bool LignesHorizontales;
  TColor CouleurLigne;
  TColor Fond;
  TListQuilloDrawState Etat;
};

void TQuilloCustomAbstractList::Paint(TCanvas& ACanvas) {
  // Puts the previous canvas back on every way out, an exception included, so a paint nested in
  // another leaves the outer one its canvas.
  struct TPeinture {
    TCanvas*& Courant;
    TCanvas* Ancien;
    ~TPeinture() { Courant = Ancien; }
  } peinture{FCanvasPeinture, FCanvasPeinture};
  FCanvasPeinture = &ACanvas;
  // Called before the layout is computed, so the measures below already include what the handler
  // changes in the list.
  if (SurAfficherInfos) SurAfficherInfos(this);
  const TInfosDessinListe infos = CalculerInfosDessin();
  const TInfosAxe& h = infos.Horz;
  const TInfosAxe& v = infos.Vert;
  const bool fixesV = (FOptions & goFixedVertLine) != 0, fixesH = (FOptions & goFixedHorzLine) != 0;
  const TColor lignesFixes = CouleurLignesFixes();
  const TColor lignesDonnees = Color() == clSilver ? clGray : CouleurLignes();
  const int derniereDefilante = FColCount - FRightFixedCols - 1;
  // With FixedBoundary at 50 and an offset of 12 pixels, the first scrolling column starts at x =
  // 38.
  const int decale = h.FixedBoundary - FDecalagePixels;
  const int premiereDroite = FColCount - FRightFixedCols;
  // The right fixed columns run to the client's edge, whatever the scrolling ones leave.
  const TZone zones[] = {
      {0, 0, FFixedCols - 1, 0, 0, h.FixedBoundary, v.FixedBoundary, 0, fixesV, fixesH, lignesFixes, FFixedColor, gdFixed},
      {FTopLeft.X, 0, derniereDefilante, h.FixedBoundary, 0, infos.LimiteFixesDroite, v.FixedBoundary, decale, fixesV, fixesH,
       lignesFixes, FFixedColor, gdFixed},
      {0, FTopLeft.Y, FFixedCols - 1, 0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary, 0, fixesV, fixesH, lignesFixes,
       FFixedColor, gdFixed},
      {FTopLeft.X, FTopLeft.Y, derniereDefilante, h.FixedBoundary, v.FixedBoundary, infos.LimiteFixesDroite, v.GridBoundary,
       decale, (FOptions & goVertLine) != 0, (FOptions & goHorzLine) != 0, lignesDonnees, Color(), 0},
      {premiereDroite, 0, FColCount - 1, infos.LimiteFixesDroite, 0, h.GridExtent, v.FixedBoundary, infos.LimiteFixesDroite,
       fixesV, fixesH, lignesFixes, FFixedColor, gdFixed},
      {premiereDroite, FTopLeft.Y, FColCount - 1, infos.LimiteFixesDroite, v.FixedBoundary, h.GridExtent, v.GridBoundary,
       infos.LimiteFixesDroite, fixesV, fixesH, lignesFixes, FFixedColor, gdFixed},
  };
  // Lines of all areas come first, so what a cell draws past its edge ends up above them. An area
  // without columns is skipped: with FFixedCols at 0 its last column is -1, before its first.
  for (const TZone& zone : zones)
    if (zone.PremiereColonne <= zone.DerniereColonne) DessinerLignes(ACanvas, infos, zone);
  for (const TZone& zone : zones)
    if (zone.PremiereColonne <= zone.DerniereColonne) DessinerCellules(ACanvas, infos, zone);
  ACanvas.Brush = TBrush{CouleurFond(), TBrushStyle::bsSolid};
  // Two strips hold no cell: the gap between the last scrolling column and the right fixed ones,
  // and the band under the last row.
  if (h.GridBoundary < infos.LimiteFixesDroite) ACanvas.FillRect(Rect(h.GridBoundary, 0, infos.LimiteFixesDroite, v.GridBoundary));
  if (v.GridBoundary < v.GridExtent) ACanvas.FillRect(Rect(0, v.GridBoundary, h.GridExtent, v.GridExtent));
  if (FSkinnee && (FQuilloOptions & AvecCreation) != 0 && !CreationEnCours()) DessinerLibelleCreation(ACanvas, infos);
  DessinerMarqueFocus(ACanvas);
  // Comes last because the pen combines with the pixels already there; anything painted later
  // would cover the line.
  if (FLigneXorVisible) DessinerLigneXor(ACanvas, infos);
}

int TQuilloCustomAbstractList::LigneMarqueFocus() const {
  // The frame shows where the keys act: on a selected row Down moves past it, Enter and Insert
  // act on it; with none selected, it is the row the first Down selects. None while a row is
  // being edited or created: the keys go to its cells.
  if (FEditionEnCours || FDansBoucleEdition || !Focused()) return -1;
  return LigneDesTouches();
}

void TQuilloCustomAbstractList::DessinerMarqueFocus(TCanvas& ACanvas) {
  // A dotted frame round the row the keys act on while the list has the keyboard. When that row
  // changed since the last paint, both rows are painted again (the old one loses its frame).
  const int ligne = LigneMarqueFocus();
  // FLigneMarquee is updated here, during the paint, so the repaint this asks for finds the same
  // row and asks for no other. The old row is checked against FRowCount because rows may have gone
  // since the last paint.
  if (ligne != FLigneMarquee) {
    if (FLigneMarquee >= 0 && FLigneMarquee < FRowCount) InvaliderLigne(FLigneMarquee);
    if (ligne >= 0) InvaliderLigne(ligne);
    FLigneMarquee = ligne;
  }
  if (ligne < 0) return;
  const TRect rangee = BoxRect(0, ligne, FColCount - 1, ligne);
  if (rangee.Width() > 0 && rangee.Height() > 0) ACanvas.DrawFocusRect(rangee);
}

void TQuilloCustomAbstractList::DessinerLignes(TCanvas& ACanvas, const TInfosDessinListe& AInfos, const TZone& Z) {
  const int lv = AInfos.Horz.EffectiveLineWidth, lh = AInfos.Vert.EffectiveLineWidth;
  if ((lv == 0 && lh == 0) || Z.X0 == Z.X1 || Z.Y0 == Z.Y1) return;
  ACanvas.Pen = TPen{clBlack, lv, TPenStyle::psSolid, TPenMode::pmCopy};
  auto verticales = [&] {
    if (lv == 0) return;
    // Lines that are switched off are still drawn, in the area's background colour, because the
    // cells do not cover the gap left between them.
    ACanvas.Pen.Color = Z.LignesVerticales ? Z.CouleurLigne : Z.Fond;
    int col = Z.PremiereColonne;
    // x is the middle of the line after each column. With widths 40 and 60 and a line of 1, lines
    // fall at x = 40, then 40 + 60 + 1 = 101. The test comes after the drawing, so at least one
    // line is drawn.
    for (int x = Z.X0 + GetColWidths(col) + lv / 2;; x += GetColWidths(++col) + lv) {
      ACanvas.MoveTo(x, Z.Y0);
      ACanvas.LineTo(x, Z.Y1);
      if (x > Z.X1) break;
    }
  };
  auto horizontales = [&] {
    if (lh == 0) return;
    ACanvas.Pen.Width = std::max(lh, 1);
    ACanvas.Pen.Color = Z.LignesHorizontales ? Z.CouleurLigne : Z.Fond;
    int row = Z.PremiereLigne;
    for (int y = Z.Y0 + GetRowHeights(row) + lh / 2;; y += GetRowHeights(++row) + lh) {
      ACanvas.MoveTo(Z.X0, y);
      ACanvas.LineTo(Z.X1, y);
      if (y > Z.Y1) break;
    }
    // The vertical lines may be drawn next and set only their colour, so the pen needs its width
    // back.
    ACanvas.Pen.Width = lv;
  };
  // The direction drawn last wins at the crossings. Hidden vertical lines go first, otherwise
  // their background colour would cut the visible horizontal ones.
  if (!Z.LignesVerticales) {
    verticales();
    horizontales();
  } else {
    horizontales();
    verticales();
  }
}

// Walks the area row by row in pixels while leading the owner's data position along. The first
// data row saves the position and goes to that row, each later row advances it by one, and the end
// restores it. Each area with data rows makes this whole round for itself.
void TQuilloCustomAbstractList::DessinerCellules(TCanvas& ACanvas, const TInfosDessinListe& AInfos, const TZone& Z) {
  const int lv = AInfos.Horz.EffectiveLineWidth, lh = AInfos.Vert.EffectiveLineWidth;
  const bool creation = (FQuilloOptions & AvecCreation) != 0;
  const bool parDefaut = DefaulTQuilloDrawing;
  bool iterationCommencee = false;
  int y = Z.Y0;
  for (int row = Z.PremiereLigne; y < Z.Y1 && row < FRowCount; ++row) {
    // Done before any visibility test: a row outside the clip still advances the data, or the rows
    // after it would show the wrong record.
    if (row >= FFixedRows) {
      const TListCoord cellule{Z.PremiereColonne, row};
      if (!iterationCommencee) {
        iterationCommencee = true;
        if (SurSauverPointeurs) SurSauverPointeurs(this);
        if (SurAccederAuPremier) SurAccederAuPremier(this, cellule);
      } else if (SurAvancer) {
        SurAvancer(this, cellule);
      }
    }
    const bool ligneCreation = creation && row == FFixedRows - 1;
    const int bas = y + GetRowHeights(row);
    int x = Z.XCellules;
    for (int col = Z.PremiereColonne; x < Z.X1 && col <= Z.DerniereColonne; ++col) {
      const TRect ou = Rect(x, y, x + GetColWidths(col), bas);
      if (ACanvas.RectVisible(ou)) {
        TListQuilloDrawState etat = Z.Etat;
        // Selection numbers count from 1 at the first data row: with FFixedRows 2, grid row 2 is
        // number 1. The row just above the data is number 0.
        if (row >= FFixedRows - 1 && LigneSelectionnee(row - FFixedRows + 1) && (FQuilloOptions & SansSelection) == 0)
          etat |= gdSelected;
        TColor fond = CouleurSelection(), texte = clHighlightText;
        if (parDefaut) {
          // Set again for each cell, since DrawCell may have left another font on the canvas.
          ACanvas.Font = Font;
          texte = col >= FFixedCols && (row >= FFixedRows || ligneCreation) ? Font.Color : CouleurTexteFixe();
          // Only scrolling columns take the selection colours. A fixed column of a selected row
          // keeps its own background, though DrawCell still receives gdSelected.
          if ((etat & gdSelected) != 0 && ColonneDefilante(col)) {
            fond = CouleurSelection();
            texte = clHighlightText;
          } else if (ligneCreation) {
            fond = FCreateColor;
            texte = CouleurTexteCreation();
          } else {
            fond = Z.Fond;
          }
          ACanvas.Brush = TBrush{fond, TBrushStyle::bsSolid};
          ACanvas.Font.Color = texte;
          if (!SansFillRectImpose) ACanvas.FillRect(ou);
        }
        DrawCell(col, row, ou, etat);
        if (parDefaut && Ctl3D && (etat & gdFixed) != 0 && !ligneCreation) {
          ACanvas.Pen = TPen{clBtnHighlight, 1, TPenStyle::psSolid, TPenMode::pmCopy};
          if ((FOptions & goFixedVertLine) != 0 || col == Z.PremiereColonne) {
            ACanvas.Polyline({{ou.Left, ou.Bottom - 1}, {ou.Left, ou.Top}, {ou.Right, ou.Top}});
          } else {
            // Without vertical lines only the area's first column gets a left edge. The others get
            // just the top line, started one pixel early to bridge the gap between columns.
            ACanvas.MoveTo(ou.Left - 1, ou.Top);
            ACanvas.LineTo(ou.Right, ou.Top);
          }
        }
        if (parDefaut) {
          ACanvas.Brush = TBrush{fond, TBrushStyle::bsSolid};
          ACanvas.Font.Color = texte;
        }
      }
      x = ou.Right + lv;
    }
    y = bas + lh;
  }
  // Tied to the flag so that restoring is always paired with a saving; the title areas, which have
  // no data row, call neither.
  if (iterationCommencee && SurRestaurerPointeurs) SurRestaurerPointeurs(this);
}

// Measures the long caption in the same bold font DessinerLibelleCreation uses, on a throwaway
// bitmap, so no paint needs to be under way. A text of 100 pixels gives 100 + 6 + 2 = 108.
int TQuilloCustomAbstractList::LargeurLibelleCreation() const {
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = Font;
  mesure.Canvas().Font.Style = Font.Style | fsBold;
  // The margins of EffacerEtDessinerTexte below, and the rectangle's last pixel.
  return mesure.Canvas().TextWidth(u"< " + LibelleCreationLong + u" >") + 2 * 3 + 2;
}

void TQuilloCustomAbstractList::DessinerLibelleCreation(TCanvas& ACanvas, const TInfosDessinListe& AInfos) {
  if (LibelleCreationCourt.empty() && LibelleCreationLong.empty()) return;
  if (FFixedRows < 1) return;
  int haut = 0;
  if (!DebutLigne(AInfos, FFixedRows - 1, haut)) return;
  // The caption spans the whole creation row: up to the last column when it is fully visible,
  // otherwise up to the end of what is drawn, less one pixel.
  const int droite = (AInfos.Horz.LastFullVisible == FColCount - 1 ? AInfos.Horz.FullVisBoundary : AInfos.Horz.GridBoundary) - 1;
  const TRect rect = Rect(0, haut, droite, haut + GetRowHeights(FFixedRows - 1));
  const unsigned style = ACanvas.Font.Style;
  ACanvas.Font = Font;
  ACanvas.Font.Style = Font.Style | fsBold;
  ACanvas.Font.Color = CouleurTexteCreation();
  ACanvas.Brush = TBrush{FCreateColor, TBrushStyle::bsSolid};
  const std::u16string longue = u"< " + LibelleCreationLong + u" >";
  // The long caption must be strictly narrower than the row: in a rectangle of 200, a text of 200
  // pixels already gives way to the short one.
  const bool court = LibelleCreationLong.empty() || ACanvas.TextWidth(longue) >= rect.Width();
  EffacerEtDessinerTexte(ACanvas, rect, 3, 2, court ? u"< " + LibelleCreationCourt + u" >" : longue, 0);
  ACanvas.Font.Style = style;
}

// States 2 and 4 give a horizontal strip, 3 and 5 a vertical one. A sizing line is one pixel thick
// and a moving line five, centred on the position: at 100 it covers 98 to 102. Other states give
// an empty rectangle, which draws nothing.
TRect TQuilloCustomAbstractList::RectLigneXor() const {
  const TInfosDessinListe infos = CalculerInfosDessin();
  switch (FEtatGrille) {
    case 2: return Rect(0, FPositionLigne, infos.Horz.GridBoundary, FPositionLigne + 1);
    case 3: return Rect(FPositionLigne, 0, FPositionLigne + 1, infos.Vert.GridBoundary);
    case 4: return Rect(0, FPositionLigne - 2, infos.Horz.GridExtent, FPositionLigne + 3);
    case 5: return Rect(FPositionLigne - 2, 0, FPositionLigne + 3, infos.Vert.GridExtent);
    default: return TRect{};
  }
}

void TQuilloCustomAbstractList::DessinerLigneXor(TCanvas& ACanvas, const TInfosDessinListe&) {
  const TRect r = RectLigneXor();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  const TPen pinceau = ACanvas.Pen;
  const bool deplacement = FEtatGrille == 4 || FEtatGrille == 5;
  ACanvas.Pen = TPen{clWhite, deplacement ? 5 : 1, TPenStyle::psDot, TPenMode::pmXor};
  if (r.Width() > r.Height()) {
    // A wide pen spreads to both sides of its path, so the five-pixel line is drawn along the
    // middle of its strip.
    const int y = deplacement ? r.Top + 2 : r.Top;
    ACanvas.MoveTo(r.Left, y);
    ACanvas.LineTo(r.Right, y);
  } else {
    const int x = deplacement ? r.Left + 2 : r.Left;
    ACanvas.MoveTo(x, r.Top);
    ACanvas.LineTo(x, r.Bottom);
  }
  ACanvas.Pen = pinceau;
}

// The strip is worked out from the current FEtatGrille and FPositionLigne. To move the line or end
// the drag, hide it before changing either of them; otherwise the old strip is not the one
// repainted.
void TQuilloCustomAbstractList::MontrerLigneXor(bool AVisible) {
  // The line is drawn over the paint: showing or erasing it repaints its strip, so the pixels under
  // it come back exactly.
  FLigneXorVisible = AVisible;
  InvalidateRect(RectLigneXor());
}

void TQuilloCustomAbstractList::PaintNC(TCanvas& ACanvas) {
  TWinControl::PaintNC(ACanvas);
  if (FBorderStyle != TListBorderStyle::bsSingle) return;
  // The sunken edge: shadow and dark lines top-left, light ones bottom-right.
  const int w = Width(), h = Height();
  // Draws one ring, AInset pixels in from the window's edge. Each polyline ends one pixel past the
  // corner because a line's end point is not painted: with a width of 100 and no inset, the top
  // edge goes to 100 and its last pixel is 99.
  auto cadre = [&](int AInset, TColor AHautGauche, TColor ABasDroite) {
    ACanvas.Pen = TPen{AHautGauche, 1, TPenStyle::psSolid, TPenMode::pmCopy};
    ACanvas.Polyline({{AInset, h - 1 - AInset}, {AInset, AInset}, {w - AInset, AInset}});
    ACanvas.Pen.Color = ABasDroite;
    ACanvas.Polyline({{w - 1 - AInset, AInset + 1}, {w - 1 - AInset, h - 1 - AInset}, {AInset - 1, h - 1 - AInset}});
  };
  cadre(0, clBtnShadow, clBtnHighlight);
  cadre(1, 0x696969, clBtnFace);
}
