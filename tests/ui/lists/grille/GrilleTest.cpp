// The virtual list: counts and sizes, geometry, painting, scrolling, sizing and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/lists/grille/GrilleEssai.h"
#include "ui/lists/grille/Fantome.h"

namespace {

// Runs the action and gives back the text of the grid's own exception, or an empty string when
// nothing was thrown. Other exceptions pass through and fail the test.
std::string Message(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const EInvalidListOperation& e) {
    return e.what();
  }
  return "";
}

// The grid as it shows, its client at (2, 2) inside its sunken edge.
TColor PixelClient(TQuilloDrawAbstractList& AGrille, int X, int Y) { return AGrille.Capturer().Pixel(X + 2, Y + 2); }

}  // namespace

TEST(GrilleTest, CountsAndFixedCountsKeepTheGridConsistent) {
  TGrilleEssai e(false);
  TQuilloDrawAbstractList& g = *e.Grille;
  EXPECT_EQ(g.ColCount(), 5);
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.FixedCols(), 1);
  EXPECT_EQ(g.FixedRows(), 1);
  EXPECT_EQ(g.TopLeft(), (TListCoord{1, 1}));
  g.SetRightFixedCols(1);
  // Left and right fixed columns cannot outnumber what is left, so both counts fall to 0 with the
  // column count.
  g.SetColCount(0);
  EXPECT_EQ(g.FixedCols(), 0);
  EXPECT_EQ(g.RightFixedCols(), 0);
  // A count below 1 is raised to 1, so the grid does not end up without a column.
  g.SetColCount(-3);
  EXPECT_EQ(g.ColCount(), 1);
  g.SetColCount(5);
  // Every row may be fixed: 5 of 5 is accepted, 6 is refused and leaves the 5 in place.
  g.SetFixedRows(g.RowCount());
  EXPECT_EQ(g.FixedRows(), 5);
  EXPECT_EQ(Message([&] { g.SetFixedRows(g.RowCount() + 1); }), "Le nombre de lignes fixes doit être inférieur au nombre de lignes");
  EXPECT_EQ(g.FixedRows(), 5);
  g.SetFixedRows(1);
  // A negative count is reported as a bad index, while too large a count has its own message.
  EXPECT_EQ(Message([&] { g.SetFixedCols(-1); }), "Indice de grille hors limites");
  // Columns are stricter than rows: 5 fixed ones out of 5 are already refused.
  EXPECT_EQ(Message([&] { g.SetFixedCols(5); }), "Le nombre de colonnes fixes doit être inférieur au nombre de colonnes");
  EXPECT_EQ(Message([&] { g.SetRightFixedCols(6); }), "Le nombre de colonnes fixes doit être inférieur au nombre de colonnes");
  // Five columns are numbered 0 to 4, so 5 is the first index out of range.
  EXPECT_EQ(Message([&] { g.SetColWidths(5, 10); }), "Indice de grille hors limites");
}

TEST(GrilleTest, AGridTooLargeIsRefusedAndKeepsItsCounts) {
  TGrilleEssai e(false);
  TQuilloDrawAbstractList& g = *e.Grille;
  // Gives the grid a stored width first, so that the test also sees whether a refused resize
  // damages the stored sizes.
  g.SetColWidths(2, 80);
  const std::string tropGrande = "Grille trop grande pour l'opération";
  EXPECT_EQ(Message([&] { g.SetRowCount(134217726); }), tropGrande);
  EXPECT_EQ(Message([&] { g.SetColCount(134217726); }), tropGrande);
  EXPECT_EQ(Message([&] { g.ModifierDimensions(5, 200000000); }), tropGrande);
  // The ways of setting a count share the limit. Here 134217725 is refused, although SetRowCount
  // accepts it below.
  EXPECT_EQ(Message([&] { g.InitialiserNbLignes(134217725, 0, 0); }), tropGrande);
  EXPECT_EQ(g.ColCount(), 5);
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.GetColWidths(2), 80);
  EXPECT_EQ(g.GetColWidths(4), 64);
  // The largest row count accepted: one more was refused above.
  g.SetRowCount(134217725);
  EXPECT_EQ(g.RowCount(), 134217725);
  EXPECT_FALSE(g.AvecHauteursLignes()) << "default heights keep no array";
}

TEST(GrilleTest, SizesHaveTheirMinimumAndOptionsTheirRules) {
  TGrilleEssai e(false);
  TQuilloDrawAbstractList& g = *e.Grille;
  // Widths are only stored once a column differs from the default, so a new grid holds no array.
  EXPECT_FALSE(g.AvecLargeursColonnes());
  g.SetColWidths(1, 2);
  // A width of 2 is raised to the initial minimum of 5.
  EXPECT_EQ(g.GetColWidths(1), 5);
  g.SetDefaultMinColWidth(20);
  // A higher minimum also lifts widths already set: column 1 goes from 5 to 20, while column 3 at
  // 64 is left alone.
  EXPECT_EQ(g.GetColWidths(1), 20);
  EXPECT_EQ(g.GetColWidths(3), 64);
  g.SetDefaultColWidth(10);
  // The default obeys the minimum too, so 10 becomes 20. Setting it also drops the widths of
  // single columns.
  EXPECT_EQ(g.DefaultColWidth(), 20);
  EXPECT_FALSE(g.AvecLargeursColonnes());
  g.SetQuilloOptions(AvecMultiSelec | SansSelection);
  // The two options exclude each other, and SansSelection wins.
  EXPECT_EQ(g.QuilloOptions(), SansSelection);
  g.SetFixedRows(0);
  g.SetQuilloOptions(AvecCreation);
  // The creation row needs a fixed row to stand in, so asking for it brings FixedRows from 0 to 1.
  EXPECT_EQ(g.FixedRows(), 1);
}

TEST(GrilleTest, ADefaultGridMatchesItsReference) {
  TGrilleEssai e;
  EXPECT_EQ(ComparerAReference(e.Grille->Capturer(), "grille-defaut.png"), "");
}

TEST(GrilleTest, DataLinesCreationRowAndSilverGrids) {
  TGrilleEssai e;
  TQuilloDrawAbstractList& g = *e.Grille;
  // The line after column 1 (fixed column 64 + 1, then 64), in a data row.
  const int ligneX = 65 + 64, y = 20 + 5;
  // The title row takes 19 pixels and a line, so y = 25 is 5 pixels into row 1.
  EXPECT_EQ(PixelClient(g, ligneX, y), clSilver);
  g.SetColor(clSilver);
  // Silver lines would vanish on a silver grid, so they turn gray there, while the cell beside the
  // line takes the new colour.
  EXPECT_EQ(PixelClient(g, ligneX, y), clGray);
  EXPECT_EQ(PixelClient(g, ligneX - 3, y), clSilver);
  g.SetColor(clWhite);
  g.SetQuilloOptions(g.QuilloOptions() | AvecCreation);
  // The creation row paints over the title row, including its fixed column at x = 60. The data row
  // at y = 30 stays white.
  EXPECT_EQ(PixelClient(g, 120, 10), 0xFFFF80);
  EXPECT_EQ(PixelClient(g, 60, 10), 0xFFFF80);
  EXPECT_EQ(PixelClient(g, 120, 30), clWhite);
}

TEST(GrilleTest, ASkinnedCreationCaptionTooLongShowsTheShortOne) {
  TGrilleEssai longue, courte;
  // Both grids get the same settings and short caption. Only the long caption differs, so equal
  // pictures mean that the short one was drawn.
  for (TGrilleEssai* e : {&longue, &courte}) {
    e->Grille->SetSkinnee(true);
    e->Grille->SetQuilloOptions(AvecCreation);
    e->Grille->LibelleCreationCourt = u"Créer";
  }
  longue.Grille->LibelleCreationLong = u"Créer un nouvel enregistrement avec toutes ses valeurs par défaut";
  const TBitmap image = longue.Grille->Capturer();
  EXPECT_EQ(ComparerAReference(image, "grille-creation-courte.png"), "");
  EXPECT_EQ(PixelsDifferents(image, courte.Grille->Capturer()), 0);
  // A long caption that fits is the one shown.
  courte.Grille->LibelleCreationLong = u"Nouveau";
  EXPECT_GT(PixelsDifferents(image, courte.Grille->Capturer()), 0);
}

TEST(GrilleTest, HitTestAndBlocks) {
  TGrilleEssai e;
  TQuilloDrawAbstractList& g = *e.Grille;
  g.SetRowCount(20);
  const TRect cellule = g.CellRect(2, 2);
  // Column 0 takes 64 pixels and a line, so column 1 starts at 65 and column 2 at 130, ending at
  // 194. Likewise row 2 starts at 20 + 20 = 40 and ends at 59. The line itself is not part of the
  // rectangle.
  EXPECT_EQ(cellule, Rect(130, 40, 194, 59));
  EXPECT_EQ(g.MouseCoord((cellule.Left + cellule.Right) / 2, (cellule.Top + cellule.Bottom) / 2), (TListCoord{2, 2}));
  EXPECT_EQ(g.MouseCoord(0, 0), (TListCoord{0, 0}));
  // A point outside the cells gives -1 for both coordinates, even when one of them would fit.
  EXPECT_EQ(g.MouseCoord(-1, 5), (TListCoord{-1, -1}));
  EXPECT_EQ(g.MouseCoord(5, 5000), (TListCoord{-1, -1}));
  g.SetTopRow(5);
  // Rows 1 to 3 have scrolled out above row 5, so the block has no rectangle at all.
  EXPECT_EQ(g.BoxRect(1, 1, 2, 3), TRect{});
  // Row 5 now stands directly under the title row, where row 1 was.
  EXPECT_EQ(g.CellRect(1, 5), Rect(65, 20, 129, 39));
  EXPECT_EQ(g.MouseCoord(70, 25), (TListCoord{1, 5}));
  // A block reaching past the view ends with the partly shown column.
  const TInfosDessinListe infos = g.CalculerInfosDessin();
  // Four columns of 65 from x = 65 would end at 65 + 260 - 1 = 324. GridExtent cuts that off when
  // the view is narrower.
  EXPECT_EQ(g.BoxRect(1, 5, 4, 5).Right, std::min(infos.Horz.GridExtent, 65 + 4 * 65 - 1));
}

TEST(GrilleTest, RendreVisibleKeepsTheRowAboveTheTopWithACreationRow) {
  for (bool creation : {true, false}) {
    TGrilleEssai e;
    TQuilloDrawAbstractList& g = *e.Grille;
    g.SetRowCount(50);
    if (creation) g.SetQuilloOptions(AvecCreation);
    g.SetTopRow(10);
    // Row 9 is the one just above the top row. Without a creation row the grid scrolls up to it,
    // and with one it stays at 10.
    g.RendreVisible({1, 9});
    EXPECT_EQ(g.GetTopRow(), creation ? 10 : 9) << creation;
    g.RendreVisible({1, 40});
    // Scrolling down stops as soon as the row fits: 40 becomes the last fully shown row, not the
    // top one.
    EXPECT_EQ(g.CalculerInfosDessin().Vert.LastFullVisible, 40);
  }
}

TEST(GrilleTest, ASingleWideColumnScrollsByPixels) {
  TGrilleEssai e;
  TQuilloDrawAbstractList& g = *e.Grille;
  g.SetColCount(1);
  // A single column cannot be fixed, so the count of fixed columns falls to 0. Scrolling by pixels
  // is tested in this state.
  ASSERT_EQ(g.FixedCols(), 0);
  g.SetColWidths(0, 1000);
  int annonce = -1;
  // Tells the new offset in pixels, which must agree with DecalagePixels.
  g.SurDecalageHorizontal = [&](TQuilloCustomAbstractList*, int ADecalage) { annonce = ADecalage; };
  ASSERT_TRUE(g.ScrollBarShown(SB_HORZ));
  // The offset can go no further than the point where the column's right end meets the client's
  // right edge.
  const int maxi = 1000 - g.ClientRect().Width();
  EXPECT_EQ(g.GetScrollInfo(SB_HORZ).Max, maxi);
  // Through the bar's right arrow.
  const TRect barre = g.RectBarre(SB_HORZ);
  // The click goes to the grid's own widget, as the bar lies outside the client, and 4 pixels from
  // the right end hits the arrow.
  QTest::mouseClick(g.Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(barre.Right - 4, barre.Top + 4));
  EXPECT_GT(g.DecalagePixels(), 0);
  EXPECT_EQ(annonce, g.DecalagePixels());
  g.ModifierBarre(SB_HORZ, SB_RIGHT, 0);
  EXPECT_EQ(g.DecalagePixels(), maxi);
  EXPECT_EQ(g.GetScrollPos(SB_HORZ), maxi);
  g.ModifierBarre(SB_HORZ, SB_LEFT, 0);
  EXPECT_EQ(g.DecalagePixels(), 0);
  EXPECT_EQ(g.GetScrollPos(SB_HORZ), 0);
  // A thumb position past the end is brought back to the maximum.
  g.ModifierBarre(SB_HORZ, SB_THUMBPOSITION, 100000);
  EXPECT_EQ(g.DecalagePixels(), maxi);
}

TEST(GrilleTest, BarsOnTheScaleOf32767AndZeroWhenEverythingShows) {
  TGrilleEssai e;
  TQuilloDrawAbstractList& g = *e.Grille;
  g.SetColCount(3);
  g.SetRowCount(3);
  EXPECT_EQ(g.GetScrollPos(SB_HORZ), 0);
  EXPECT_EQ(g.GetScrollPos(SB_VERT), 0);
  EXPECT_FALSE(g.ScrollBarShown(SB_HORZ));
  EXPECT_FALSE(g.ScrollBarShown(SB_VERT));
  // With 3 rows and 3 columns everything shows, so even a jump to the end must leave the first
  // scrolling cell where it is.
  g.ModifierBarre(SB_VERT, SB_BOTTOM, 0);
  g.ModifierBarre(SB_HORZ, SB_BOTTOM, 0);
  EXPECT_EQ(g.TopLeft(), (TListCoord{1, 1}));
  g.SetColCount(20);
  g.SetRowCount(100);
  // The bar has a fixed scale whatever the number of rows, so its position is a proportion and not
  // a row number.
  EXPECT_EQ(g.GetScrollInfo(SB_VERT).Max, 32767);
  g.ModifierBarre(SB_VERT, SB_BOTTOM, 0);
  // The top row that just lets row 99, the last one, show in full. Going to the end stops there
  // rather than with row 99 at the top.
  const TListCoord max = g.CalculerTopLeftMax({19, 99});
  EXPECT_EQ(g.GetTopRow(), max.Y);
  EXPECT_EQ(g.GetScrollPos(SB_VERT), 32767);
  EXPECT_EQ(g.CalculerInfosDessin().Vert.LastFullVisible, 99);
  // The start of the scale means the first row that scrolls, 1, as row 0 is fixed.
  g.ModifierBarre(SB_VERT, SB_THUMBPOSITION, 0);
  EXPECT_EQ(g.GetTopRow(), 1);
  g.ModifierBarre(SB_VERT, SB_PAGEDOWN, 0);
  // A page moves one row less than the rows shown, so one row of the old view remains as a
  // landmark.
  EXPECT_EQ(g.GetTopRow(), 1 + g.VisibleRowCount() - 1);
  g.ModifierBarre(SB_HORZ, SB_LINEDOWN, 0);
  EXPECT_EQ(g.GetLeftCol(), 2);
}

TEST(GrilleTest, OneWheelNotchMovesOneRow) {
  TGrilleEssai e;
  TQuilloDrawAbstractList& g = *e.Grille;
  g.SetRowCount(50);
  // Sends the wheel event straight to the client. A delta of 120 is one notch, and a negative one
  // scrolls down.
  auto molette = [&](int ADelta) {
    const QPoint point(100, 40);
    QWheelEvent roue(point, e.Client()->mapToGlobal(point), QPoint(), QPoint(0, ADelta), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(e.Client(), &roue);
  };
  molette(-120);
  EXPECT_EQ(g.GetTopRow(), 2);
  molette(-120);
  molette(120);
  EXPECT_EQ(g.GetTopRow(), 2);
  molette(120);
  // One notch too many: the top row is already 1 and must not go into the fixed row.
  molette(120);
  EXPECT_EQ(g.GetTopRow(), 1);
}

TEST(GrilleTest, ColumnSizingWithTheMouse) {
  TGrilleEssai e;
  TQuilloDrawAbstractList& g = *e.Grille;
  g.SetOptions(g.Options() | goColSizing);
  // The press gives the grid the keyboard (and its focus mark): it has it already.
  g.SetFocus();
  const TBitmap avant = g.Capturer();
  // Column 1 runs from 65 to 129; its boundary zone is [126, 133). Qt drops a move to where the
  // pointer already is (another test may have left it there): it comes from elsewhere.
  QTest::mouseMove(e.Client(), QPoint(0, 0));
  QTest::mouseMove(e.Client(), QPoint(129, 5));
  EXPECT_EQ(g.CurseurAffiche(), crHSplit);
  QTest::mouseMove(e.Client(), QPoint(110, 5));
  EXPECT_NE(g.CurseurAffiche(), crHSplit);
  // Pressed 1 pixel before the column's edge at 129, still inside the zone. The gap between
  // pointer and edge is kept during the drag.
  QTest::mousePress(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(128, 5));
  // EtatGrille tells the mouse action under way: 0 is none, and the tests here meet 2 for sizing a
  // row, 3 for sizing a column and 5 for moving one.
  EXPECT_EQ(g.EtatGrille(), 3);
  QTest::mouseMove(e.Client(), QPoint(90, 5));
  const TBitmap pendant = g.Capturer();
  EXPECT_GT(PixelsDifferents(avant, pendant), 0) << "the dotted line shows";
  // The pointer is at 90 and the kept gap is 1, so the line is drawn at 91. The 2 added to both
  // coordinates is the sunken edge around the client.
  EXPECT_NE(pendant.Pixel(2 + 91, 2 + 30), avant.Pixel(2 + 91, 2 + 30));
  // Released 1 pixel right of the column's start: the width stays, the line is gone.
  QTest::mouseMove(e.Client(), QPoint(65, 5));
  QTest::mouseRelease(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(65, 5));
  EXPECT_EQ(g.EtatGrille(), 0);
  EXPECT_EQ(g.GetColWidths(1), 64);
  EXPECT_EQ(PixelsDifferents(avant, g.Capturer()), 0) << "erasing the line restores the pixels";
  // Below the minimum: the minimum.
  QTest::mousePress(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(129, 5));
  QTest::mouseRelease(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(68, 5));
  // Released at 68 the column would be 68 - 65 = 3 wide, so it takes the minimum of 5.
  EXPECT_EQ(g.GetColWidths(1), 5);
  // Wider.
  QTest::mousePress(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 5));
  // The column now ends at 65 + 5 = 70, which is where it has to be caught. Released at 165 it
  // becomes 165 - 65 = 100 wide.
  QTest::mouseRelease(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(165, 5));
  EXPECT_EQ(g.GetColWidths(1), 100);
}

TEST(GrilleTest, AColumnThatMayNotBeSizedHasNoZone) {
  TGrilleEssai e;
  TQuilloDrawAbstractList& g = *e.Grille;
  g.SetOptions(g.Options() | goColSizing);
  int demandes = 0;
  // Counts the questions and refuses column 1 only. The answer decides both the cursor and whether
  // a press starts sizing.
  g.SurColonneRedimensionnable = [&](TQuilloCustomAbstractList*, int ACol) {
    ++demandes;
    return ACol != 1;
  };
  QTest::mouseMove(e.Client(), QPoint(0, 0));
  QTest::mouseMove(e.Client(), QPoint(129, 5));
  EXPECT_NE(g.CurseurAffiche(), crHSplit);
  QTest::mousePress(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(129, 5));
  EXPECT_EQ(g.EtatGrille(), 0);
  QTest::mouseRelease(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 5));
  EXPECT_EQ(g.GetColWidths(1), 64);
  EXPECT_GT(demandes, 1) << "asked on every hit test";
  // Column 2 may.
  QTest::mousePress(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(194, 5));
  EXPECT_EQ(g.EtatGrille(), 3);
  // Column 2 starts at 130, so a release at 180 makes it 50 wide.
  QTest::mouseRelease(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(180, 5));
  EXPECT_EQ(g.GetColWidths(2), 50);
  // Without goColSizing nothing is sized.
  g.SetOptions(g.Options() & ~goColSizing);
  // Pressed on the new edge of column 2, at 180, where sizing would start if the option were still
  // set.
  QTest::mousePress(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(180, 5));
  EXPECT_EQ(g.EtatGrille(), 0);
  QTest::mouseRelease(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(180, 5));
}

TEST(GrilleTest, RowSizingInTheLeftFixedColumns) {
  TGrilleEssai e;
  TQuilloDrawAbstractList& g = *e.Grille;
  g.SetOptions(g.Options() | goRowSizing);
  // Row 1 runs from 20 to 39.
  QTest::mouseMove(e.Client(), QPoint(10, 39));
  EXPECT_EQ(g.CurseurAffiche(), crVSplit);
  // x = 10 lies in the fixed column, the place where a row's lower edge can be caught.
  QTest::mousePress(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 39));
  EXPECT_EQ(g.EtatGrille(), 2);
  QTest::mouseRelease(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 50));
  // Row 1 starts at 20, so a release at 50 makes it 30 high. Row 2 below it moves down but keeps
  // its 19.
  EXPECT_EQ(g.GetRowHeights(1), 30);
  EXPECT_EQ(g.GetRowHeights(2), 19);
}

TEST(GrilleTest, MovingAColumnCarriesItsWidthAndTheCurrentCell) {
  TGrilleEssai e;
  TQuilloDrawAbstractList& g = *e.Grille;
  g.SetOptions(g.Options() | goColMoving);
  // A width unlike the others, so that it can be followed to the column's new place.
  g.SetColWidths(1, 40);
  int de = -1, vers = -1;
  // Gets the old and the new index of the column in the grid.
  g.OnColumnMoved = [&](TQuilloDrawAbstractList*, int AFrom, int ATo) {
    de = AFrom;
    vers = ATo;
  };
  ASSERT_EQ(g.Current().X, 1);
  QTest::mousePress(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 5));
  EXPECT_EQ(g.EtatGrille(), 5);
  // Column 1 is now 65 .. 105, column 2 106 .. 170, column 3 171 .. 235.
  QTest::mouseMove(e.Client(), QPoint(200, 5));
  QTest::mouseRelease(e.Client(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
  EXPECT_EQ(g.EtatGrille(), 0);
  EXPECT_EQ(de, 1);
  EXPECT_EQ(vers, 3);
  // Taking column 1 out shifts 2 and 3 one place to the left. It then becomes column 3 with its 40
  // pixels, and a 64 wide one stands at 1. The current cell goes along, from column 1 to 3.
  EXPECT_EQ(g.GetColWidths(3), 40);
  EXPECT_EQ(g.GetColWidths(1), 64);
  EXPECT_EQ(g.Current().X, 3);
}

TEST(GrilleTest, KeyboardNavigationSelectsAndScrolls) {
  TGrilleEssai e;
  TQuilloDrawAbstractList& g = *e.Grille;
  g.SetRowCount(30);
  g.SetFocus();
  QTest::keyClick(e.Client(), Qt::Key_Down);
  EXPECT_TRUE(g.LigneSelectionnee(1)) << "with nothing selected, Down selects the row it is on";
  QTest::keyClick(e.Client(), Qt::Key_Down);
  EXPECT_TRUE(g.LigneSelectionnee(2));
  EXPECT_EQ(g.Current().Y, 2);
  QTest::keyClick(e.Client(), Qt::Key_End);
  // Of 30 rows, row 0 is the title, so the last one is 29.
  EXPECT_TRUE(g.LigneSelectionnee(29));
  EXPECT_EQ(g.CalculerInfosDessin().Vert.LastFullVisible, 29);
  QTest::keyClick(e.Client(), Qt::Key_Home);
  EXPECT_TRUE(g.LigneSelectionnee(1));
  EXPECT_EQ(g.GetTopRow(), 1);
  QTest::keyClick(e.Client(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(g.GetTopRow(), 2) << "Ctrl+Down scrolls without moving";
  EXPECT_TRUE(g.LigneSelectionnee(1));
  // Read before the key is pressed: the selection has to move down by exactly this many rows from
  // row 1. The Ctrl+Down before it scrolled the view but left the selection there.
  const int page = g.VisibleRowCount();
  QTest::keyClick(e.Client(), Qt::Key_PageDown);
  EXPECT_TRUE(g.LigneSelectionnee(1 + page));
  EXPECT_EQ(DernierEtatShift, 0u);
  QTest::keyPress(e.Client(), Qt::Key_Up, Qt::ShiftModifier);
  // The state of the last key press is kept outside the grid. It was 0 after a plain key, so the
  // Shift bit can only come from this one.
  EXPECT_EQ(DernierEtatShift, unsigned(ssShift));
  QTest::keyRelease(e.Client(), Qt::Key_Up, Qt::ShiftModifier);
}

TEST(GrilleTest, WithoutDataRowsTheKeysDoNothing) {
  TGrilleEssai e;
  TQuilloDrawAbstractList& g = *e.Grille;
  // Only the title row is left, so there is no row for the keys to select.
  g.SetRowCount(1);
  ASSERT_EQ(g.FixedRows(), 1);
  g.SetFocus();
  const TListCoord courant = g.Current();
  QTest::keyClick(e.Client(), Qt::Key_Down);
  QTest::keyClick(e.Client(), Qt::Key_End);
  EXPECT_TRUE(g.SelectionVide());
  EXPECT_EQ(g.Current(), courant);
  // With no row to scroll, the bar has no range either, instead of its usual 32767.
  EXPECT_EQ(g.GetScrollInfo(SB_VERT).Max, 0);
}

TEST(GrilleTest, ADescriptionSetsTheStoredProperties) {
  const TClasseDescriptible& classe = TQuilloDrawAbstractList::Classe();
  // The class is registered under its name, and the search gives the very same object, not a copy.
  EXPECT_EQ(FindClass(u"TQuilloDrawAbstractList"), &classe);
  TGrilleEssai e(false);
  TQuilloDrawAbstractList& g = *e.Grille;
  TValeurLue liste;
  liste.Genre = TValeurLue::Liste;
  // Three widths for five columns: they go to columns 0 to 2, and column 3 keeps its default of
  // 64.
  for (int taille : {30, 40, 50}) {
    TValeurLue v;
    v.Genre = TValeurLue::Entier;
    v.Nombre = taille;
    liste.Valeurs.push_back(v);
  }
  TMethodesPubliees methodes;
  TContexteLecture contexte{methodes};
  // Written through the class's property, the way a form description would be applied, and not
  // through SetColWidths.
  classe.Propriete(u"ColWidths")->Ecrire(g, liste, contexte);
  EXPECT_EQ(g.GetColWidths(0), 30);
  EXPECT_EQ(g.GetColWidths(2), 50);
  EXPECT_EQ(g.GetColWidths(3), 64);
  TValeurLue options;
  options.Genre = TValeurLue::Ensemble;
  options.Elements = {u"goVertLine", u"goColSizing"};
  classe.Propriete(u"Options")->Ecrire(g, options, contexte);
  // The set replaces the options as a whole, so those the grid had before and that are not named
  // here are gone.
  EXPECT_EQ(g.Options(), goVertLine | goColSizing);
}

TEST(GrilleTest, RightFixedColumnsShowAtTheRightEvenWhenEverythingFits) {
  TGrilleEssai e;
  TQuilloDrawAbstractList& g = *e.Grille;
  g.SetColCount(3);
  g.SetRowCount(3);
  g.SetRightFixedCols(1);
  const TInfosDessinListe infos = g.CalculerInfosDessin();
  // The fixed area is one column of 64 and its line, 65 in all, held against the client's right
  // edge. Three columns take only 195 pixels, so without this rule column 2 would follow column 1
  // directly.
  EXPECT_EQ(infos.LimiteFixesDroite, g.ClientRect().Width() - 65);
  const TRect droite = g.CellRect(2, 1);
  EXPECT_EQ(droite.Left, infos.LimiteFixesDroite);
  // The hit test has to know the gap as well: this point belongs to column 2, although it lies
  // beyond where the columns laid end to end would stop.
  EXPECT_EQ(g.MouseCoord(droite.Left + 30, droite.Top + 10), (TListCoord{2, 1}));
  EXPECT_EQ(PixelClient(g, droite.Right - 3, droite.Bottom - 3), clBtnFace);
  // Between the last scrolling column and the right fixed one: the background.
  EXPECT_EQ(PixelClient(g, 140, 30), clWhite);
}
