// The drawing helpers of the lists: symbols, proportional pictures, texts.
#include <gtest/gtest.h>

#include "platform/vcl/graphique/Bitmap.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/lists/grille/KvDrawFunctions.h"
#include "ui/lists/grille/RoutinesTexte.h"

namespace {

// A white picture to draw on. The tests call LibererCanvas before they read pixels back with Encre
// or Pixel.
TBitmap Blanc(int W, int H) {
  TBitmap image(W, H);
  image.Canvas().Brush.Color = clWhite;
  image.Canvas().FillRect(Rect(0, 0, W, H));
  return image;
}

// The bounding box of the pixels that are not white.
TRect Encre(const TBitmap& AImage) {
  // Starts inside out, with the left and top at the picture's size and the right and bottom at 0,
  // so that the first inked pixel sets all four sides. On an all-white picture Right stays 0,
  // which the symbol test takes as nothing drawn. Right and Bottom are exclusive, hence x + 1 and
  // y + 1.
  TRect r{AImage.Width(), AImage.Height(), 0, 0};
  for (int y = 0; y < AImage.Height(); ++y)
    for (int x = 0; x < AImage.Width(); ++x)
      if (AImage.Pixel(x, y) != clWhite) r = Rect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1));
  return r;
}

}  // namespace

TEST(DessinTest, SymbolsGiveTheirRectangleAndDrawInIt) {
  struct TCas {
    int Genre;
    int Taille;
    TRect Attendu;
  };
  // The symbols start at (2, 3). Size 6 gives a 6 by 6 square for kinds 0 and 1, but a height of 2
  // for kind 2 and of 1 for kind 3. Kind 4 turns size 8 into 9 by 9 and leaves 7 as it is. Kind 9
  // does not exist: empty rectangle, no ink.
  const TCas cas[] = {
      {0, 6, Rect(2, 3, 8, 9)},  {1, 6, Rect(2, 3, 8, 9)},   {2, 6, Rect(2, 3, 8, 5)},
      {3, 6, Rect(2, 3, 8, 4)},  {4, 8, Rect(2, 3, 11, 12)}, {4, 7, Rect(2, 3, 9, 10)},
      {9, 6, TRect{}},
  };
  for (const TCas& c : cas) {
    TBitmap image = Blanc(20, 20);
    TCanvas& canvas = image.Canvas();
    // A colour the symbols are not asked to use, so that a pen left changed would show.
    canvas.Pen.Color = clRed;
    TRect rect;
    DessinerSymbole(canvas, 2, 3, rect, clBlue, clBlack, c.Genre, c.Taille);
    EXPECT_EQ(rect, c.Attendu) << c.Genre << " " << c.Taille;
    // The tools come back.
    EXPECT_EQ(canvas.Pen.Color, clRed);
    image.LibererCanvas();
    const TRect encre = Encre(image);
    if (c.Genre > 4) {
      EXPECT_EQ(encre.Right, 0) << "nothing drawn";
    } else {
      EXPECT_GE(encre.Left, c.Attendu.Left);
      EXPECT_GE(encre.Top, c.Attendu.Top);
      // The ink may pass the given rectangle by 1 pixel at the right and 2 at the bottom, but not
      // at the left or top.
      EXPECT_LE(encre.Right, c.Attendu.Right + 1) << c.Genre;
      EXPECT_LE(encre.Bottom, c.Attendu.Bottom + 2) << c.Genre;
    }
  }
}

TEST(DessinTest, PicturesAreScaledDownNeverUpAndPlaced) {
  TBitmap image(32, 16);
  image.Canvas().Brush.Color = clRed;
  image.Canvas().FillRect(Rect(0, 0, 32, 16));
  image.LibererCanvas();
  struct TCas {
    TRect Zone;
    // 0 places the picture at the left or top, 1 at the right or bottom, and 2 in the middle.
    int Vertical, Horizontal;
    TRect Attendu;
  };
  // The picture is 32 by 16. A 16 by 16 zone halves it to 16 by 8, centred from (16 - 8) / 2 = 4
  // to 12. In 64 by 64 it keeps its size: placed at the end it starts at 64 - 32 = 32 and 64 - 16
  // = 48, centred at 16 and 24. A zone without height draws nothing.
  const TCas cas[] = {
      {Rect(0, 0, 16, 16), 2, 2, Rect(0, 4, 16, 12)},
      {Rect(0, 0, 64, 64), 0, 0, Rect(0, 0, 32, 16)},
      {Rect(0, 0, 64, 64), 1, 1, Rect(32, 48, 64, 64)},
      {Rect(0, 0, 64, 64), 2, 2, Rect(16, 24, 48, 40)},
      {Rect(0, 0, 10, 0), 2, 2, TRect{}},
  };
  for (const TCas& c : cas) {
    TBitmap cible = Blanc(64, 64);
    TRect dessin;
    DessinerGraphiqueProportionne(cible.Canvas(), c.Zone, &image, dessin, c.Vertical, c.Horizontal);
    cible.LibererCanvas();
    EXPECT_EQ(dessin, c.Attendu);
    if (c.Attendu.Width() > 0) {
      EXPECT_EQ(Encre(cible), c.Attendu);
    }
  }
  // Filled beforehand, so that the test sees a null picture empty the rectangle instead of leaving
  // it alone.
  TRect dessin = Rect(1, 1, 2, 2);
  TBitmap cible = Blanc(8, 8);
  DessinerGraphiqueProportionne(cible.Canvas(), Rect(0, 0, 8, 8), nullptr, dessin, 0, 0);
  EXPECT_EQ(dessin, TRect{});
}

TEST(DessinTest, TextFlagsAndSingleLineTexts) {
  EXPECT_EQ(FlagsTexte(0, true), DT_LEFT | DT_SINGLELINE | DT_WORD_ELLIPSIS);
  EXPECT_EQ(FlagsTexte(130, false), DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK | DT_WORD_ELLIPSIS);
  // Masked so that only the alignment counts: 3 gives right without centre.
  EXPECT_EQ(FlagsTexte(3, true) & (DT_CENTER | DT_RIGHT), DT_RIGHT);
  TBitmap une = Blanc(200, 60), deux = Blanc(200, 60);
  // Both pictures need the same font, so that only the text could make their ink differ.
  for (TBitmap* image : {&une, &deux}) image->Canvas().Font = TFont{u"Arial", 10, clBlack, 0, 0};
  TRect r;
  DessinerTexteDansRect(une.Canvas(), 2, 2, r, true, 0, 0, u"Premiere", 0);
  DessinerTexteDansRect(deux.Canvas(), 2, 2, r, true, 0, 0, u"Premiere\r\nSeconde ligne", 0);
  une.LibererCanvas();
  deux.LibererCanvas();
  EXPECT_EQ(Encre(une), Encre(deux)) << "a single line draws the first line only";
  // Alignment 3 ends at X.
  TBitmap fin = Blanc(200, 30);
  fin.Canvas().Font = TFont{u"Arial", 10, clBlack, 0, 0};
  DessinerTexte(fin.Canvas(), 150, 2, r, true, 0, KAlignementFinEnX, u"Texte", 0, 0);
  // With this alignment X is where the text ends, so it starts at 150 less its own width.
  EXPECT_EQ(r.Right, 150);
  EXPECT_EQ(r.Left, 150 - fin.Canvas().TextWidth(u"Texte"));
  const TPoint m = TailleCaractereReference(fin.Canvas());
  // The size depends on the font installed, so only its proportions are checked.
  EXPECT_GT(m.X, 0);
  EXPECT_GT(m.Y, m.X / 2);
}

TEST(DessinTest, EmbossedAndFilledTexts) {
  TBitmap image = Blanc(100, 40);
  TCanvas& c = image.Canvas();
  c.Brush.Color = clYellow;
  // The fill comes from the brush, and it happens even when there is no text to draw.
  DessinerTexteCentreEnRelief(c, Rect(10, 10, 90, 30), u"", false);
  image.LibererCanvas();
  EXPECT_EQ(Encre(image), Rect(10, 10, 90, 30));
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 90; ++x) ASSERT_EQ(image.Pixel(x, y), clYellow) << "an empty text only fills";
  // Disabled: the highlight and shadow colours, never the font's.
  TBitmap relief = Blanc(100, 40);
  relief.Canvas().Brush.Color = clBtnFace;
  // Red is in neither of the two colours of a disabled text, so a single red pixel would mean that
  // the font's colour was used.
  relief.Canvas().Font = TFont{u"Arial", 10, clRed, 0, 0};
  DessinerTexteCentreEnRelief(relief.Canvas(), Rect(0, 0, 100, 40), u"Gris", false);
  relief.LibererCanvas();
  bool ombre = false;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) {
      EXPECT_NE(relief.Pixel(x, y), clRed);
      ombre = ombre || relief.Pixel(x, y) == clBtnShadow;
    }
  EXPECT_TRUE(ombre);
  // Fill, then the text with its margins, clipped to the rectangle.
  TBitmap rempli = Blanc(100, 40);
  rempli.Canvas().Brush.Color = clSilver;
  rempli.Canvas().Font = TFont{u"Arial", 10, clBlack, 0, 0};
  // The text starts 3 from the left and 2 from the top of a 50 by 20 rectangle, and is far too
  // long for it. It must stop at 50 - 3 = 47, so column 48 stays free of text, and so does row 25,
  // below the rectangle.
  EffacerEtDessinerTexte(rempli.Canvas(), Rect(0, 0, 50, 20), 3, 2, u"Un texte bien plus long que la case", 0);
  rempli.LibererCanvas();
  EXPECT_EQ(rempli.Pixel(1, 1), clSilver);
  EXPECT_EQ(rempli.Pixel(49, 19), clSilver);
  for (int x = 0; x < 100; ++x) EXPECT_NE(rempli.Pixel(x, 25), clBlack) << "nothing below the rectangle";
  for (int y = 0; y < 20; ++y) EXPECT_NE(rempli.Pixel(48, y), clBlack) << "nothing in the right margin";
}
