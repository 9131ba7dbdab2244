/*
 * Checks the layout arithmetic of the report engine on plain numbers: the grid that shares a page
 * between copies, the used and free lines of a block, the cells of a column layout and the
 * rectangles kept for page numbers. The blocks get a null canvas, so these tests touch geometry
 * and not drawing. Within a test the steps build on each other: a cell height, reserve or
 * reference line set earlier feeds the later expectations.
 */
#include <gtest/gtest.h>

#include "reports/moteur/BlocImpression.h"

namespace {

TEST(RepartiteurBloc, GivesTheGridOfEachCountAndSwapsItInLandscape) {
  struct TCas {
    Integer Copies;
    Integer Colonnes, Lignes;
  };
  // A count that fills no grid takes a larger one: 5 copies get 2 by 3, with one cell left empty.
  // Counts below 1 and above 64 fall back to a single cell.
  const TCas cas[] = {{-3, 1, 1}, {0, 1, 1},  {1, 1, 1},  {2, 1, 2},  {3, 1, 3},  {4, 2, 2},  {5, 2, 3},
                      {6, 2, 3},  {7, 2, 4},  {8, 2, 4},  {9, 3, 3},  {10, 2, 5}, {11, 3, 4}, {12, 3, 4},
                      {13, 3, 5}, {15, 3, 5}, {16, 4, 4}, {17, 3, 6}, {18, 3, 6}, {19, 4, 5}, {20, 4, 5},
                      {21, 5, 5}, {25, 5, 5}, {26, 6, 6}, {36, 6, 6}, {37, 7, 7}, {49, 7, 7}, {50, 8, 8},
                      {64, 8, 8}, {65, 1, 1}};
  TRepartiteurBloc repartiteur;
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Copies);
    EXPECT_EQ(repartiteur.RepartirBlocs(c.Copies, poPortrait), std::make_pair(c.Colonnes, c.Lignes));
    EXPECT_EQ(repartiteur.RepartirBlocs(c.Copies, poLandscape), std::make_pair(c.Lignes, c.Colonnes));
  }
  EXPECT_EQ(repartiteur.RepartirBlocs(7, poLandscape), std::make_pair(4, 2));
  // The counts that leave no cell empty; 5, 7 and 11 are absent because their grids hold 6, 8 and
  // 12.
  EXPECT_EQ(repartiteur.NbExactsPourRepartirBlocs(),
            (TypeBytes{1, 2, 3, 4, 6, 8, 9, 10, 12, 15, 16, 18, 20, 25, 36, 49, 64}));
}

TEST(BlocImpression, CountsLinesFromTheReferenceLine) {
  TBlocImpression bloc;
  bloc.Reset(nullptr, Rect(10, 20, 110, 120));
  EXPECT_EQ(bloc.HauteurCellule(), 100);
  bloc.SetReserve(20);
  bloc.SetHauteurCellule(10);
  bloc.AvancerLigneRef(3, true);
  EXPECT_EQ(bloc.PosLigneRef(), 30);
  EXPECT_EQ(bloc.NumLigneRef(), 3);
  // 100 pixels less the reserve of 20 and the 30 already used leave 50, or five lines of 10.
  EXPECT_EQ(bloc.NbLignesLibres(), 5);
  EXPECT_EQ(bloc.GetLignes(4, 2), Rect(10, 20 + 30 + 10, 110, 20 + 30 + 30));
  EXPECT_EQ(bloc.PremierPixelYLibre(), 50);
  // A negative height stands for all the height still free: 100 - 20 - 30 = 50.
  bloc.SetHauteurCellule(-1);
  EXPECT_EQ(bloc.HauteurCellule(), 50);

  bloc.SetHauteurCellule(10);
  // 0.55 of a 10 pixel line is 5.5, of which 5 count; a partial advance leaves the line number
  // alone.
  bloc.AvancerLigneRef(0.55);
  EXPECT_EQ(bloc.PosLigneRef(), 35);
  EXPECT_EQ(bloc.NumLigneRef(), 3);
  // Only 45 pixels remain, too few for one line of 60.
  bloc.SetHauteurCellule(60);
  EXPECT_EQ(bloc.NbLignesLibres(), 0);

  bloc.Reset(nullptr, Rect(0, 0, 50, 50));
  EXPECT_EQ(bloc.PosLigneRef(), 0);
  EXPECT_EQ(bloc.Reserve(), 0);
  EXPECT_EQ(bloc.Colonnes(), nullptr);
}

// Three touching columns that cover 90 pixels, measured from the left edge of the block.
class TColonnesFixes : public TColonnesImprimable {
 public:
  Integer NbColonnes() const override { return 3; }
  Integer GetOffsetColonne(Integer AColonne) const override { return AColonne * 30; }
  Integer GetLargeurColonne(Integer) const override { return 30; }
};

TEST(BlocImpression, PlacesCellsInColumnsWhenItHasALayout) {
  TColonnesFixes colonnes;
  TBlocImpression bloc;
  bloc.Reset(nullptr, Rect(5, 0, 105, 100));
  bloc.SetHauteurCellule(10);
  bloc.SetColonnes(&colonnes);
  EXPECT_EQ(bloc.GetCellulesParNombre(1, 1, 2, 1), Rect(35, 10, 95, 20));
  // A column count of -1 runs to the block's right edge, 105, past the end of the last column at
  // 95.
  EXPECT_EQ(bloc.GetCellulesParNombre(0, 2, -1, 1), Rect(65, 0, 105, 10));
}

TEST(ReservationRectsNumeroPage, FindsTheFirstRectangleOfAPage) {
  TReservationRectsNumeroPage reservations;
  EXPECT_TRUE(reservations.AvecPageTotale);
  EXPECT_TRUE(reservations.LibellePage);
  EXPECT_FALSE(reservations.AvecPageDeDocumentUnique);
  EXPECT_EQ(reservations.Alignment, taRightJustifyImp);
  EXPECT_EQ(reservations.DernierRect(), TRect());
  // With nothing reserved there is no last rectangle to replace, and none is added.
  reservations.SetDernierRect(Rect(1, 1, 2, 2));
  EXPECT_EQ(reservations.Count(), 0);
  reservations.AjouterPage(2, Rect(0, 0, 10, 10));
  reservations.AjouterPage(2, Rect(5, 5, 10, 10));
  reservations.AjouterPage(3, Rect(1, 1, 4, 4));
  EXPECT_EQ(reservations.GetRectPageNumero(2), Rect(0, 0, 10, 10));
  EXPECT_EQ(reservations.GetRectPageNumero(1), TRect());
  // Replaces the rectangle added last, here the one of page 3.
  reservations.SetDernierRect(Rect(7, 7, 8, 8));
  EXPECT_EQ(reservations.GetRectPageNumero(3), Rect(7, 7, 8, 8));
  // Makes one rectangle per offset; the (0, 0) offset is what keeps the original place.
  reservations.RepeterPage(3, {TPoint{0, 0}, TPoint{100, 0}});
  EXPECT_EQ(reservations.RectsPageNumero(3), (std::vector<TRect>{Rect(7, 7, 8, 8), Rect(107, 7, 108, 8)}));
  reservations.Vider();
  EXPECT_EQ(reservations.Count(), 0);
  EXPECT_EQ(TReservationRectsNumeroPage::StrPage(), u"Page");
}

}  // namespace
