// Drawing utilities and routines, read back from the pixels of small offscreen bitmaps.
#include <gtest/gtest.h>

#include "foundation/support/Exception.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/ControlesTest.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/DessinerObjet.h"
#include "ui/controls/skins/RoutinesDessin.h"

namespace {

// The white ground lets the tests tell drawn pixels from untouched ones. The canvas is released
// before the bitmap is returned, as the tests do before each reading of pixels.
TBitmap Blanc(int W, int H) {
  TBitmap image(W, H);
  image.Canvas().Brush = TBrush{clWhite, TBrushStyle::bsSolid};
  image.Canvas().FillRect(Rect(0, 0, W, H));
  image.LibererCanvas();
  return image;
}

TEST(DessinerObjet, AGradientStartsAtTheOriginWhateverItsRectangle) {
  TBitmap decale = Blanc(120, 40), origine = Blanc(120, 40);
  // Both rectangles measure 100 × 20, and only that size counts: the one placed at (10, 10) must
  // give the same pixels as the one at (0, 0).
  TKvDessinerObjet::DrawGradient(decale.Canvas(), Rect(10, 10, 110, 30), true, {clRed, clBlue});
  TKvDessinerObjet::DrawGradient(origine.Canvas(), Rect(0, 0, 100, 20), true, {clRed, clBlue});
  decale.LibererCanvas();
  origine.LibererCanvas();
  EXPECT_TRUE(MemesPixels(decale, origine));
  for (int y : {0, 19}) {
    EXPECT_EQ(origine.Pixel(0, y), clRed);
    EXPECT_EQ(origine.Pixel(99, y), clBlue);
  }
  // Right and bottom are exclusive: column 99 and row 19 are the last ones painted, column 100 and
  // row 20 stay white.
  EXPECT_EQ(origine.Pixel(100, 0), clWhite);
  EXPECT_EQ(origine.Pixel(0, 20), clWhite);
  // Three colours top to bottom: the middle one half-way down.
  TBitmap vertical = Blanc(10, 21);
  // An odd height gives an exact middle row: of rows 0 to 20, row 10 carries the second colour
  // unmixed.
  TKvDessinerObjet::DrawGradient(vertical.Canvas(), Rect(0, 0, 10, 21), false, {clRed, clLime, clBlue});
  vertical.LibererCanvas();
  EXPECT_EQ(vertical.Pixel(5, 0), clRed);
  EXPECT_EQ(vertical.Pixel(5, 10), clLime);
  EXPECT_EQ(vertical.Pixel(5, 20), clBlue);
  EXPECT_THROW(TKvDessinerObjet::DrawGradient(vertical.Canvas(), Rect(0, 0, 10, 10), true, {clRed, TColor(-16)}), ERangeError);
  // The argument of the throwing call asked for the canvas again, so it is released once more.
  vertical.LibererCanvas();
}

TEST(DessinerObjet, HatchingLeavesOnePixelInFourMovingRightEachRow) {
  TBitmap image = Blanc(14, 6);
  TKvDessinerObjet::DessinerHachures(image, Rect(1, 1, 13, 5), 3, 1, clBlack);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 14; ++x) {
      const bool dedans = x >= 1 && x < 13 && y >= 1 && y < 5;
      // The pattern repeats every 3 + 1 pixels, counted from the rectangle's left edge. Row 1 has
      // its holes at x = 2, 6 and 10, row 2 at 3, 7 and 11, and row 4 is back at 1, 5 and 9.
      const bool trou = dedans && (x - 1) % 4 == (y - 1 + 1) % 4;
      EXPECT_EQ(image.Pixel(x, y), dedans && !trou ? clBlack : clWhite) << x << "," << y;
    }
  EXPECT_THROW(TKvDessinerObjet::DessinerHachures(image, Rect(-1, 0, 4, 4), 3, 1, clBlack), ERangeError);
}

TEST(EcrireTexte, AWideCentredTextIsLeftAlignedThreePixelsInside) {
  struct TCas {
    const char16_t* Texte;
    int Gauche;
  };
  for (bool large : {true, false}) {
    TBitmap image = Blanc(60, 20);
    TCanvas& c = image.Canvas();
    c.Font = TFont{u"Arial", 8, clBlack, 0};
    // The rectangle is 20 pixels wide: the six W overflow it and fall back to the left edge, 10 +
    // 3 = 13, with one pixel allowed for the letter's own blank; the short text fits and stays
    // centred on x = 20.
    const std::u16string texte = large ? u"WWWWWW" : u"&I";
    TKvEcrireTexte::AfficherChaineDansCanvas(c, Rect(10, 0, 30, 20), texte, DT_CENTER | DT_VCENTER);
    const int largeur = c.TextWidth(texte);
    image.LibererCanvas();
    // Both bounds start outside the image, on the wrong side, so the first inked pixel replaces
    // them; with no ink at all the checks below fail.
    int gauche = 60, droite = -1;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 60; ++x)
        if (image.Pixel(x, y) != clWhite) gauche = std::min(gauche, x), droite = std::max(droite, x);
    if (large) {
      EXPECT_GE(gauche, 13);
      EXPECT_LE(gauche, 14);
    } else {
      // Centred, the "&" drawn as such (not taken as a prefix): the ink is about the width.
      EXPECT_LE(std::abs((gauche + droite + 1) / 2 - 20), 1);
      // The ink is droite - gauche + 1 pixels wide, so it may fall up to three pixels short of the
      // measured width.
      EXPECT_GE(droite - gauche + 2, largeur - 2);
    }
  }
}

// A parent that paints a blue pixel at (21, 11) and counts the messages carrying a canvas.
class TParentPeint : public TWinControl {
 public:
  using TWinControl::TWinControl;
  int Messages = 0;
  void WndProc(TMessage& AMessage) override {
    // The canvas travels as an integer in WParam. This message is answered here and stops; all
    // others go on to the base class.
    if (AMessage.Msg == WM_USER + 7 && AMessage.WParam != 0) {
      ++Messages;
      reinterpret_cast<TCanvas*>(AMessage.WParam)->SetPixel(22, 12, clLime);
      return;
    }
    TWinControl::WndProc(AMessage);
  }

 protected:
  void Paint(TCanvas& ACanvas) override {
    TWinControl::Paint(ACanvas);
    ACanvas.SetPixel(21, 11, clBlue);
  }
};

TEST(DessinerObjet, AParentsBackgroundAndContentArePaintedAtTheControlsPlace) {
  TParentPeint parent;
  parent.SetBounds(0, 0, 60, 40);
  parent.SetColor(clRed);
  auto* enfant = Enfant<TWinControl>(&parent);
  enfant->SetBounds(20, 10, 8, 6);
  TBitmap image = Blanc(8, 6);
  TCanvas& c = image.Canvas();
  c.Brush.Color = clYellow;
  // The child sits at (20, 10), so the parent's pixel (21, 11) lands on (1, 1). With false only
  // the background is painted, hence red there, and the brush and origin of the canvas come back
  // as they were.
  TKvDessinerObjet::DoTrans(c, enfant, false);
  EXPECT_EQ(c.Brush.Color, clYellow);
  EXPECT_EQ(c.ViewportOrg(), (TPoint{0, 0}));
  image.LibererCanvas();
  EXPECT_EQ(image.Pixel(1, 1), clRed);
  EXPECT_EQ(image.Pixel(7, 5), clRed);
  TKvDessinerObjet::DoTrans(image.Canvas(), enfant, true);
  image.LibererCanvas();
  EXPECT_EQ(image.Pixel(1, 1), clBlue);
  // With a message number the parent's content comes from its answer to the message: its
  // background covers the blue pixel again, and the lime one set at (22, 12) lands on (2, 2).
  PeindreFondParentMessage(image.Canvas(), enfant, true, WM_USER + 7);
  image.LibererCanvas();
  EXPECT_EQ(parent.Messages, 1);
  EXPECT_EQ(image.Pixel(1, 1), clRed);
  EXPECT_EQ(image.Pixel(2, 2), clLime);
  // Without a parent, nothing.
  TWinControl seul;
  TBitmap intact = Blanc(4, 4);
  TKvDessinerObjet::DoTrans(intact.Canvas(), &seul, true);
  intact.LibererCanvas();
  EXPECT_EQ(intact.Pixel(0, 0), clWhite);
}

TEST(RoutinesDessin, TheDottedFrameWalksClockwiseFromTheTopLeftCorner) {
  struct TCas {
    bool Premier;
    std::vector<TPoint> Dessines, Blancs;
  };
  for (const TCas& cas : {TCas{true, {{2, 2}, {3, 3}}, {{3, 2}, {2, 3}}}, TCas{false, {{3, 2}, {2, 3}}, {{2, 2}, {3, 3}}}}) {
    TBitmap image = Blanc(6, 6);
    // Here right and bottom are inclusive, so this rectangle has four points, walked as (2, 2),
    // (3, 2), (3, 3), (2, 3); every other one is drawn, and the flag says whether the first is.
    DessinerCadrePointille(image.Canvas(), Rect(2, 2, 3, 3), clBlack, cas.Premier);
    image.LibererCanvas();
    for (TPoint p : cas.Dessines) EXPECT_EQ(image.Pixel(p.X, p.Y), clBlack) << p.X << "," << p.Y;
    for (TPoint p : cas.Blancs) EXPECT_EQ(image.Pixel(p.X, p.Y), clWhite) << p.X << "," << p.Y;
  }
  TBitmap grand = Blanc(12, 12);
  // Corner (10, 10) is the twentieth step from (0, 0), an even one, so it stays blank like the
  // start.
  DessinerCadrePointille(grand.Canvas(), Rect(0, 0, 10, 10), clBlack, false);
  // A rectangle without height leaves its first point blank even when the flag asks for it.
  DessinerCadrePointille(grand.Canvas(), Rect(0, 11, 5, 11), clBlack, true);
  grand.LibererCanvas();
  EXPECT_EQ(grand.Pixel(0, 0), clWhite);
  EXPECT_EQ(grand.Pixel(1, 0), clBlack);
  EXPECT_EQ(grand.Pixel(10, 10), clWhite);
  EXPECT_EQ(grand.Pixel(0, 11), clWhite);
}

TEST(RoutinesDessin, ButtonRegionsCutTheirCorners) {
  TWinControl bouton;
  bouton.SetBounds(0, 0, 20, 10);
  const std::optional<TRegion> region = CreerRegionBouton(&bouton, 1);
  ASSERT_TRUE(region);
  // The right corners lose one pixel more than the left ones: row 0 runs from x = 2 to x = 16,
  // leaving out two pixels on the left and three on the right.
  for (TPoint p : {TPoint{0, 0}, TPoint{1, 0}, TPoint{0, 1}, TPoint{0, 9}, TPoint{1, 9}, TPoint{0, 8}, TPoint{17, 0}, TPoint{19, 0},
                   TPoint{18, 1}, TPoint{19, 2}, TPoint{17, 9}, TPoint{18, 8}, TPoint{19, 7}})
    EXPECT_FALSE(region->PtInRegion(p.X, p.Y)) << p.X << "," << p.Y;
  for (TPoint p : {TPoint{2, 0}, TPoint{1, 1}, TPoint{0, 2}, TPoint{16, 0}, TPoint{17, 1}, TPoint{18, 2}, TPoint{19, 3}, TPoint{16, 9},
                   TPoint{19, 6}, TPoint{10, 5}})
    EXPECT_TRUE(region->PtInRegion(p.X, p.Y)) << p.X << "," << p.Y;
  // Kind 0 gives a box one pixel wider and higher than the 20 × 10 control, and kind 2 gives no
  // region.
  EXPECT_EQ(CreerRegionBouton(&bouton, 0)->BoundingBox(), Rect(0, 0, 21, 11));
  EXPECT_FALSE(CreerRegionBouton(&bouton, 2));
}

TEST(RoutinesDessin, GlyphAndCaptionLayouts) {
  struct TCas {
    int Disposition, Marge;
    int TexteX, TexteY, GlypheX, GlypheY;
  };
  // Rectangle (0, 0, 100, 40), glyph 16 × 16, text 30 × 10, spacing 4.
  for (const TCas& cas : {TCas{dgGlypheGauche, 5, 25, 15, 5, 12}, TCas{dgGlypheDroite, 5, 45, 15, 79, 12},
                          TCas{dgGlypheDessus, 2, 35, 22, 42, 2}, TCas{dgGlypheDessous, 2, 35, 8, 42, 22},
                          TCas{dgGlypheGauche, -1, 45, 15, 25, 12}, TCas{dgGlypheDroite, -1, 25, 15, 59, 12},
                          TCas{dgGlypheDessus, -1, 35, 25, 42, 5}, TCas{dgGlypheDessous, -1, 35, 5, 42, 19}}) {
    int tx = -1, ty = -1, gx = -1, gy = -1;
    // A margin of 5 puts a left glyph at 5 and the text at 5 + 16 + 4 = 25. A margin of -1 centres
    // the pair: 16 + 4 + 30 = 50, so it starts at (100 - 50) / 2 = 25 with the text at 45. Across
    // the layout each part is centred alone, the text at (40 - 10) / 2 = 15.
    CalculerDispositionGlyphe(cas.Disposition, Rect(0, 0, 100, 40), 16, 16, 30, 10, 4, cas.Marge, tx, ty, gx, gy);
    EXPECT_EQ((std::vector<int>{tx, ty, gx, gy}), (std::vector<int>{cas.TexteX, cas.TexteY, cas.GlypheX, cas.GlypheY}))
        << cas.Disposition << " " << cas.Marge;
  }
  // An empty caption centres the glyph alone, minus half the spacing.
  int tx, ty, gx, gy;
  // The spacing still counts without a text: (100 - 16 - 4) / 2 = 40, not 42.
  CalculerDispositionGlyphe(dgGlypheGauche, Rect(0, 0, 100, 40), 16, 16, 0, 0, 4, -1, tx, ty, gx, gy);
  EXPECT_EQ(gx, 40);
}

TEST(RoutinesDessin, APressedFaceMovesTheGlyphByOnePixel) {
  TBitmap bande(16, 8);
  bande.Canvas().Brush = TBrush{clRed, TBrushStyle::bsSolid};
  bande.Canvas().FillRect(Rect(0, 0, 8, 8));
  bande.Canvas().Brush.Color = clBlue;
  bande.Canvas().FillRect(Rect(8, 0, 16, 8));
  bande.LibererCanvas();
  TPoint coins[2];
  for (bool enfonce : {false, true}) {
    TBitmap image = Blanc(40, 20);
    // The strip holds two faces of 8 × 8, and index 1 picks the blue one. Centred in 40 × 20 it
    // starts at (16, 6), and pressed at (17, 7).
    DessinerGlypheEtTexte(image.Canvas(), Rect(0, 0, 40, 20), -1, 0, dgGlypheGauche, u"", bande, 2, 1, enfonce);
    image.LibererCanvas();
    TPoint& coin = coins[enfonce];
    coin = TPoint{-1, -1};
    // The scan goes row by row, so the first blue pixel met is the glyph's top left corner; the
    // break leaves only the inner loop, and the test on coin.X ends the outer one.
    for (int y = 0; y < 20 && coin.X < 0; ++y)
      for (int x = 0; x < 40; ++x)
        if (image.Pixel(x, y) == clBlue) {
          coin = TPoint{x, y};
          break;
        }
    EXPECT_NE(image.Pixel(coin.X, coin.Y), clRed);
  }
  EXPECT_EQ(coins[0], (TPoint{16, 6}));
  EXPECT_EQ(coins[1], (TPoint{17, 7}));
}

}  // namespace
