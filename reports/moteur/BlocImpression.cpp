/*
 * Does the arithmetic of page layout. A block keeps a reference line, as a number and a vertical
 * position, from which the rectangles of its cells are computed; advancing it marks space as used.
 * Page-number rectangles are noted while pages are laid out and looked up later by page number.
 * When a page is repeated on a sheet, the grid gives the columns and rows, and RepeterPage moves
 * the noted rectangles to the copies.
 */
#include "reports/moteur/BlocImpression.h"

#include <cmath>

#include "foundation/support/ResourceString.h"

RESOURCESTRING(ImpressionBloc_RS_Page, u"Page");

void TBlocImpression::Reset(TCanvas* ACanvas, const TRect& ARect) {
  FCanvas = ACanvas;
  FRect = ARect;
  FLargeur = ARect.Width();
  FHauteur = ARect.Height();
  InitPositions();
  FHauteurCellule = FHauteur;
  FColonnes = nullptr;
}

void TBlocImpression::InitPositions() {
  FNumLigneRef = 0;
  FPosLigneRef = 0;
  FReserve = 0;
}

void TBlocImpression::SetHauteurCellule(Integer AValeur) {
  // The free height is computed once, so the reserve and reference position must be set before
  // passing -1. With height 1000, reserve 100 and position 300 the line takes 600; in a full block
  // it can be zero or negative.
  FHauteurCellule = AValeur == -1 ? FHauteur - FReserve - FPosLigneRef : AValeur;
}

Integer TBlocImpression::NbLignesLibres() const {
  // Keeps a zero height out of the division below.
  if (FHauteurCellule <= 0) return 0;
  const Integer libre = FHauteur - FReserve - FPosLigneRef;
  return libre <= 0 ? 0 : libre / FHauteurCellule;
}

void TBlocImpression::AvancerLigneRef(Integer ALignes, bool ANumerotationSuit) {
  FPosLigneRef += ALignes * FHauteurCellule;
  if (ANumerotationSuit) FNumLigneRef += ALignes;
}

void TBlocImpression::AvancerLigneRef(double ALignes) {
  FPosLigneRef += static_cast<Integer>(std::trunc(FHauteurCellule * ALignes));
}

TRect TBlocImpression::GetCellulesParNombre(Integer ALigne, Integer AColonne, Integer ANbColonnes,
                                            Integer ANbLignes) const {
  TRect r;
  r.Top = FRect.Top + FPosLigneRef + (ALigne - FNumLigneRef) * FHauteurCellule;
  r.Bottom = r.Top + ANbLignes * FHauteurCellule;
  if (FColonnes != nullptr) {
    r.Left = FRect.Left + FColonnes->GetOffsetColonne(AColonne);
    // The right edge is the left edge of the column after the range, so a layout must also give an
    // offset for the index just past its last column.
    r.Right = ANbColonnes >= 0 ? FRect.Left + FColonnes->GetOffsetColonne(AColonne + ANbColonnes) : FRect.Right;
  } else {
    r.Left = FRect.Left;
    r.Right = FRect.Right;
  }
  return r;
}

std::pair<Integer, Integer> TRepartiteurBloc::RepartirBlocs(Integer ANbTotal, TPrinterOrientation AOrientation) const {
  // The smallest count of each row of the table, with its portrait grid.
  struct TGrille {
    Integer Jusqua, Colonnes, Lignes;
  };
  // The rows must stay in ascending order, since the first one large enough is taken: 5 copies use
  // the row of 6, a 2 x 3 grid with one place empty.
  static constexpr TGrille kGrilles[] = {{1, 1, 1},   {2, 1, 2},   {3, 1, 3},   {4, 2, 2},   {6, 2, 3},
                                         {8, 2, 4},   {9, 3, 3},   {10, 2, 5},  {12, 3, 4},  {15, 3, 5},
                                         {16, 4, 4},  {18, 3, 6},  {20, 4, 5},  {25, 5, 5},  {36, 6, 6},
                                         {49, 7, 7},  {64, 8, 8}};
  std::pair<Integer, Integer> grille{1, 1};
  if (ANbTotal >= 2 && ANbTotal <= 64)
    for (const TGrille& g : kGrilles)
      if (ANbTotal <= g.Jusqua) {
        grille = {g.Colonnes, g.Lignes};
        break;
      }
  // Six copies give 2 x 3 in portrait and 3 x 2 in landscape.
  if (AOrientation == poLandscape) std::swap(grille.first, grille.second);
  return grille;
}

TypeBytes TRepartiteurBloc::NbExactsPourRepartirBlocs() const {
  TypeBytes exacts;
  for (Integer n = 1; n <= 64; ++n) {
    // The grid is asked of the virtual method, so a derived class's table is followed. Portrait is
    // enough here, because swapping columns and rows keeps the product.
    const auto [colonnes, lignes] = RepartirBlocs(n, poPortrait);
    if (colonnes * lignes == n) exacts.insert(static_cast<Byte>(n));
  }
  return exacts;
}

TReservationRectsNumeroPage::TReservationRectsNumeroPage() { Vider(); }

void TReservationRectsNumeroPage::Vider() { FCouples.clear(); }

void TReservationRectsNumeroPage::AjouterPage(Integer ANumeroPage, const TRect& ARect) {
  FCouples.emplace_back(ANumeroPage, ARect);
}

TRect TReservationRectsNumeroPage::GetRectPageNumero(Integer ANumeroPage) const {
  for (const auto& [page, rect] : FCouples)
    if (page == ANumeroPage) return rect;
  return RectParDefaut();
}

std::vector<TRect> TReservationRectsNumeroPage::RectsPageNumero(Integer ANumeroPage) const {
  std::vector<TRect> rects;
  for (const auto& [page, rect] : FCouples)
    if (page == ANumeroPage) rects.push_back(rect);
  return rects;
}

void TReservationRectsNumeroPage::RepeterPage(Integer ANumeroPage, const std::vector<TPoint>& ADecalages) {
  // The rectangles are copied first because the originals are erased before the copies are
  // computed from them.
  const std::vector<TRect> rects = RectsPageNumero(ANumeroPage);
  if (rects.empty()) return;
  // The original place is lost unless ADecalages holds a zero offset; an empty list leaves the
  // page without any rectangle. The copies go to the end of the list, so DernierRect then gives
  // the last of them.
  std::erase_if(FCouples, [&](const auto& ACouple) { return ACouple.first == ANumeroPage; });
  for (const TPoint& decalage : ADecalages)
    for (const TRect& r : rects)
      FCouples.emplace_back(ANumeroPage, TRect{r.Left + decalage.X, r.Top + decalage.Y, r.Right + decalage.X,
                                               r.Bottom + decalage.Y});
}

TRect TReservationRectsNumeroPage::DernierRect() const {
  return FCouples.empty() ? RectParDefaut() : FCouples.back().second;
}

void TReservationRectsNumeroPage::SetDernierRect(const TRect& ARect) {
  if (!FCouples.empty()) FCouples.back().second = ARect;
}

String TReservationRectsNumeroPage::StrPage() { return ImpressionBloc_RS_Page; }
