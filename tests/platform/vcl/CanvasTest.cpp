// The canvas over bitmaps: pen modes, flood fill, pixel layout, and a page of shapes and texts
// against its reference picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/ImageList.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// A page with something under every line drawn over it.
TBitmap PageBariolee() {
  // The gradient and the yellow ellipse give the lines and copies many different colours to cross,
  // so a result that is right only on a plain background is caught.
  TBitmap page(60, 40);
  TCanvas& c = page.Canvas();
  GradientFill(c, Rect(0, 0, 60, 40), RGB(200, 30, 90), RGB(20, 220, 140));
  c.Brush.Color = clYellow;
  c.Ellipse(10, 5, 50, 35);
  page.LibererCanvas();
  return page;
}

// Walks the size of A and stops at the first difference. B must be at least as large, as it is for
// the copies compared here.
bool MemesPixels(const TBitmap& A, const TBitmap& B) {
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x)
      if (A.Pixel(x, y) != B.Pixel(x, y)) return false;
  return true;
}

}  // namespace

TEST(Canvas, DottedXorAndNotXorLinesDrawnTwiceLeaveThePictureAsItWas) {
  // Both modes undo themselves. With a pen byte of 0x5A over 0xC8, pmXor gives 0x92, and 0x92 with
  // 0x5A gives 0xC8 again; pmNotXor inverts the result each time, and the two inversions cancel.
  for (TPenMode mode : {TPenMode::pmXor, TPenMode::pmNotXor}) {
    const TBitmap avant = PageBariolee();
    // A copy to draw on; the constant one stays as the picture to compare with.
    TBitmap page = avant;
    for (int passe = 0; passe < 2; ++passe) {
      // The canvas is released in the middle of the loop, so each pass asks for it again and sets
      // the pen anew.
      TCanvas& c = page.Canvas();
      c.Pen.Style = TPenStyle::psDot;
      c.Pen.Mode = mode;
      c.Pen.Color = RGB(0x5A, 0xC3, 0x0F);
      c.MoveTo(2, 3);
      c.LineTo(57, 36);
      c.MoveTo(0, 20);
      c.LineTo(59, 20);
      // Checked between the passes: without it, lines that draw nothing at all would also leave
      // the picture as it was.
      if (passe == 0) {
        page.LibererCanvas();
        EXPECT_FALSE(MemesPixels(page, avant)) << "the first pass changes nothing";
        // Dotted: one pixel on, one off along the horizontal line.
        EXPECT_NE(page.Pixel(0, 20), avant.Pixel(0, 20));
        EXPECT_EQ(page.Pixel(1, 20), avant.Pixel(1, 20));
        // The end point is not drawn.
        EXPECT_EQ(page.Pixel(59, 20), avant.Pixel(59, 20));
      }
    }
    page.LibererCanvas();
    EXPECT_TRUE(MemesPixels(page, avant));
  }
}

TEST(Canvas, FloodFillStopsAtTheBorderColourOrCoversOneSurface) {
  TBitmap page(40, 30);
  TCanvas& c = page.Canvas();
  c.Brush.Color = clWhite;
  c.FillRect(Rect(0, 0, 40, 30));
  c.Pen.Color = clRed;
  // With a clear brush the rectangle draws only its red frame, and the inside stays white for the
  // fill to cover.
  c.Brush.Style = TBrushStyle::bsClear;
  // Right and bottom are exclusive: the frame occupies x 5 to 24 and y 5 to 19, so (6, 6) and (23,
  // 18) are the opposite corners of the inside.
  c.Rectangle(5, 5, 25, 20);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = clBlue;
  // In border mode the colour given is the one that stops the fill, whatever the colours inside.
  c.FloodFill(10, 10, clRed, TFillStyle::fsBorder);
  EXPECT_EQ(page.Pixel(6, 6), clBlue);
  EXPECT_EQ(page.Pixel(23, 18), clBlue);
  EXPECT_EQ(page.Pixel(5, 5), clRed);
  EXPECT_EQ(page.Pixel(26, 10), clWhite);
  EXPECT_EQ(page.Pixel(0, 0), clWhite);
  // The white surface outside, around the frame, in one fill.
  c.Brush.Color = clLime;
  // In surface mode the colour given is the one replaced. The fill from (0, 0) goes round the
  // frame to (39, 29), and the red pixels keep it from the blue inside.
  c.FloodFill(0, 0, clWhite, TFillStyle::fsSurface);
  EXPECT_EQ(page.Pixel(39, 29), clLime);
  EXPECT_EQ(page.Pixel(30, 10), clLime);
  EXPECT_EQ(page.Pixel(10, 10), clBlue);
  EXPECT_EQ(page.Pixel(5, 10), clRed);
}

TEST(Canvas, ScanLinesHoldBlueGreenRedInThatOrder) {
  TBitmap page(3, 2);
  page.Canvas().SetPixel(1, 1, RGB(0x11, 0x22, 0x33));
  page.LibererCanvas();
  // Row first, then column: this is the pixel (1, 1) set above.
  const TypeCouleurRGB pixel = page.ScanLine(1)[1];
  EXPECT_EQ(pixel.Rouge, 0x11);
  EXPECT_EQ(pixel.Vert, 0x22);
  EXPECT_EQ(pixel.Bleu, 0x33);
  uint32_t entier;
  // Read as a little-endian integer, blue is the lowest byte and red the third: 0x33, 0x22, 0x11
  // give 0x112233. The mask drops the fourth byte, which is not a colour.
  std::memcpy(&entier, &pixel, 4);
  EXPECT_EQ(entier & 0xFFFFFF, 0x112233u);
  // The first field is blue, and a write through the line changes the bitmap itself.
  page.ScanLine(0)[2] = TypeCouleurRGB{0xFF, 0, 0, 0xFF};
  EXPECT_EQ(page.Pixel(2, 0), clBlue);
  // The height is 2, so rows 0 and 1 exist and row 2 is the first one refused.
  EXPECT_THROW(page.ScanLine(2), EInvalidGraphic);
}

TEST(Canvas, APageOfShapesAndTextsMatchesItsReference) {
  TBitmap page(240, 160);
  TCanvas& c = page.Canvas();
  // The hexadecimal colours on this page read the same with red and blue exchanged, so they do not
  // depend on the byte order of TColor; that order is tested above.
  c.Brush.Color = 0xF5F5F5;
  c.FillRect(Rect(0, 0, 240, 160));
  GradientFill(c, Rect(0, 0, 240, 24), 0x737373, 0xF5F5F5);
  c.Pen.Color = 0x737373;
  c.Brush.Color = 0xB3E0B3;
  c.Rectangle(8, 32, 80, 72);
  c.RoundRect(90, 32, 160, 72, 16, 16);
  c.Brush.Color = clYellow;
  c.Ellipse(170, 32, 230, 72);
  c.Polygon({{10, 150}, {40, 90}, {70, 150}});
  // Only the slanted line is thick; the width goes back to 1 just after it.
  c.Pen.Width = 3;
  c.MoveTo(90, 90);
  c.LineTo(150, 140);
  c.Pen.Width = 1;
  // The clear brush lets the texts show what lies under them, such as the gradient behind the
  // title, instead of painting a box.
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Name = u"Arial";
  c.Font.Size = 10;
  c.Font.Style = fsBold;
  c.TextOut(6, 5, u"Titre \u00e9t\u00e9");
  c.Font.Style = 0;
  c.Font.Name = u"Courier";
  c.Font.Size = 9;
  c.TextOut(160, 90, u"Mono 42");
  c.Font.Name = u"Tahoma";
  c.Font.Size = 8;
  TRect zone = Rect(160, 110, 236, 156);
  // The zone is 76 pixels wide, so the text wraps and each line is centred in it.
  DrawText(c, u"Un texte coup\u00e9 en lignes", zone, DT_WORDBREAK | DT_CENTER);
  // DT_CALCRECT draws nothing and writes the measured size into the rectangle, so it can start
  // empty and the page is unchanged. The two ways of measuring a single line must agree.
  TRect mesure = Rect(0, 0, 0, 0);
  DrawText(c, u"Un texte", mesure, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(mesure.Width(), c.TextWidth(u"Un texte"));
  EXPECT_EQ(mesure.Height(), c.TextHeight(u"Un texte"));
  page.LibererCanvas();
  EXPECT_EQ(ComparerAReference(page, "page-formes.png"), "");
}

// Lines break between words, at spaces: a path is never cut after one of its slashes, whatever
// the width; the words before it still go on a line of their own, and the path shows whole.
TEST(Canvas, AWordBreakCutsLinesAtSpacesNeverInsideAPath) {
  TBitmap page(400, 100);
  TCanvas& c = page.Canvas();
  c.Font.Name = u"Arial";
  c.Font.Size = 9;
  // Wide enough for these two words on one line with 4 pixels to spare, too narrow for the same
  // words twice.
  const int largeur = c.TextWidth(u"le fichier") + 4;
  // Only the width limits the text: the zone starts with no height, and DT_CALCRECT stretches it
  // to the lines needed.
  const auto hauteur = [&](const char16_t* ATexte) {
    TRect zone = Rect(0, 0, largeur, 0);
    DrawText(c, ATexte, zone, DT_CALCRECT | DT_WORDBREAK);
    return zone.Height();
  };
  // The lines of a text, from its height (a glyph may reach a pixel further than another).
  const int uneLigne = hauteur(u"le fichier");
  // Proves that text wraps at this width before the paths are tried; the line counts below would
  // mean nothing otherwise.
  ASSERT_GE(hauteur(u"le fichier le fichier"), 2 * uneLigne - 1);
  // Adding half a line rounds to the nearest count, which absorbs the odd pixel: with lines of 14
  // and a height of 27, (27 + 7) / 14 gives 2.
  const auto lignes = [&](const char16_t* ATexte) { return (hauteur(ATexte) + uneLigne / 2) / uneLigne; };
  // Each text must break at exactly one space. "Program Files" splits a path because it holds a
  // space; in the second text "le fichier" fits on the first line and the path goes whole on the
  // second. A break at a slash would give a third line.
  for (const char16_t* texte : {u"\"/usr/local/bin/Options CommunProduits.xml\"", u"le fichier \"/usr/local/bin/Options\"",
                                u"C:\\Program Files\\Kelvane\\Solvara"})
    EXPECT_EQ(lignes(texte), 2) << std::string(texte, texte + std::char_traits<char16_t>::length(texte));
  // The joiners that hold a path together are drawn as nothing: the same width as on one line.
  TRect simple = Rect(0, 0, 400, 0), enveloppee = Rect(0, 0, 400, 0);
  // Both measures have 400 pixels, ample for one line, so any difference in width would come from
  // the word-break handling.
  DrawText(c, u"/usr/local/bin", simple, DT_CALCRECT | DT_SINGLELINE);
  DrawText(c, u"/usr/local/bin", enveloppee, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(enveloppee.Width(), simple.Width());
  page.LibererCanvas();
}

TEST(Canvas, ImageListDrawsItsPicturesWithTheirTransparentPixels) {
  TBitmap bande(32, 16);
  TCanvas& c = bande.Canvas();
  // The colour later given to AddMasked as the transparent one.
  c.Brush.Color = clFuchsia;
  c.FillRect(Rect(0, 0, 32, 16));
  c.Brush.Color = clOlive;
  // The strip holds two pictures of 16 × 16: the first with an olive square from 4 to 12, the
  // second olive in its upper half only.
  c.FillRect(Rect(4, 4, 12, 12));
  c.FillRect(Rect(16, 0, 32, 8));
  bande.LibererCanvas();
  TImageList liste(16, 16);
  // The strip is cut by the width of the list, 32 / 16 = 2 pictures, and the index returned is
  // that of the first one added.
  EXPECT_EQ(liste.AddMasked(bande, clFuchsia), 0);
  ASSERT_EQ(liste.Count(), 2);
  TBitmap fond(20, 20);
  fond.Canvas().Brush.Color = clWhite;
  fond.Canvas().FillRect(Rect(0, 0, 20, 20));
  liste.Draw(fond.Canvas(), 2, 2, 0);
  // The last argument asks for the disabled look, which is drawn in greys, over the first picture
  // at the same place.
  liste.Draw(fond.Canvas(), 2, 2, 1, false);
  fond.LibererCanvas();
  EXPECT_EQ(fond.Pixel(0, 0), clWhite);
  // At an offset of 2, this is (6, 10) in each picture: inside the square of the first, below the
  // olive half of the second.
  EXPECT_EQ(fond.Pixel(8, 12), clOlive);  // the second picture is transparent there
  EXPECT_EQ(fond.Pixel(2, 15), clWhite);
  // This is (1, 1) in each picture: transparent in the first, olive in the second, so the colour
  // read comes from the disabled drawing. Equal red, green and blue make it a grey.
  const TColor grise = fond.Pixel(3, 3);
  EXPECT_EQ(GetRValue(grise), GetGValue(grise));
  EXPECT_EQ(GetGValue(grise), GetBValue(grise));
  EXPECT_THROW(liste.Image(2), std::out_of_range);
}

namespace {

// Remembers the texts written and the last picture drawn, and draws nothing.
class TCanvasEnregistreur : public TCanvas {
 public:
  void TextOut(int, int, const std::u16string& AText) override { Textes.push_back(AText); }
  void TextRect(const TRect&, int, int, const std::u16string& AText) override { Textes.push_back(AText); }
  void TextRect(TRect&, const std::u16string& AText, unsigned) override { Textes.push_back(AText); }
  // Keeps only the address, so the picture must outlive the comparison made on it.
  void Draw(int, int, const TBitmap& ABitmap) override { Image = &ABitmap; }
  void Draw(int, int, const TBitmap& ABitmap, uint8_t) override { Image = &ABitmap; }
  std::vector<std::u16string> Textes;
  const TBitmap* Image = nullptr;
};

// A cell drawn by code that only knows TCanvas.
void DessinerCellule(TCanvas& ACanvas, const TBitmap& AIcone) {
  // Mixes calls the recorder overrides with others it leaves to TCanvas, such as FillRect and
  // LineTo, so that the base class is also tried without a surface.
  ACanvas.Brush.Color = clYellow;
  ACanvas.FillRect(Rect(0, 0, 50, 20));
  ACanvas.Rectangle(0, 0, 50, 20);
  ACanvas.MoveTo(0, 0);
  ACanvas.LineTo(10, 10);
  GradientFill(ACanvas, Rect(0, 0, 50, 20), clRed, clBlue);
  ACanvas.TextOut(2, 2, u"Un");
  TRect zone = Rect(0, 0, 50, 20);
  // The two TextRect calls and the Draw with an opacity reach different overloads; each must be
  // virtual for the recorder to see it.
  ACanvas.TextRect(zone, u"Deux", DT_SINGLELINE);
  ACanvas.TextRect(zone, 1, 1, u"Trois");
  ACanvas.Draw(30, 2, AIcone, 128);
}

TEST(Canvas, SavedStatesKeepTheOriginClippingAndToolsUntilRestored) {
  TBitmap image(10, 10);
  TCanvas& c = image.Canvas();
  c.Brush = TBrush{clWhite, TBrushStyle::bsSolid};
  c.FillRect(Rect(0, 0, 10, 10));
  // The value returned is the depth of the stack after saving, and it is what RestoreDC takes to
  // come back to this state.
  const int niveau = c.SaveDC();
  EXPECT_EQ(niveau, 1);
  TPoint ancienne{-1, -1};
  // The previous origin is written to the last argument, which starts at (-1, -1) so that a write
  // of (0, 0) can be told from none.
  c.SetViewportOrgEx(3, 2, &ancienne);
  EXPECT_EQ(ancienne, (TPoint{0, 0}));
  // Clipping uses the moved coordinates: (0, 0) to (2, 2) covers the pixels x 3 to 4 and y 2 to 3.
  // The fill of 5 × 5 below is cut to them, so (5, 4) stays white.
  c.IntersectClipRect(0, 0, 2, 2);
  c.Brush.Color = clRed;
  c.FillRect(Rect(0, 0, 5, 5));
  c.SetPixel(0, 0, clBlue);
  EXPECT_EQ(c.SaveDC(), 2);
  // Going back to level 1 drops level 2 with it and uses up level 1 itself, so a second restore to
  // 1 has nothing left and fails.
  EXPECT_TRUE(c.RestoreDC(niveau));
  EXPECT_FALSE(c.RestoreDC(1));
  EXPECT_EQ(c.ViewportOrg(), (TPoint{0, 0}));
  EXPECT_EQ(c.Brush.Color, clWhite);
  // (9, 9) is outside the old clipping and is named without the moved origin: it turns lime only
  // if both were restored.
  c.SetPixel(9, 9, clLime);
  image.LibererCanvas();
  // Only the clipped 2 × 2 square at the moved origin was painted.
  EXPECT_EQ(image.Pixel(3, 2), clBlue);
  EXPECT_EQ(image.Pixel(4, 3), clRed);
  EXPECT_EQ(image.Pixel(5, 4), clWhite);
  EXPECT_EQ(image.Pixel(0, 0), clWhite);
  EXPECT_EQ(image.Pixel(9, 9), clLime);
  // A canvas without surface saves nothing.
  TCanvas vide;
  // Zero is the failure value, since a successful save starts at 1; -1 asks for the latest saved
  // state, and there is none.
  EXPECT_EQ(vide.SaveDC(), 0);
  EXPECT_FALSE(vide.RestoreDC(-1));
}

}  // namespace

TEST(Canvas, ACanvasWithoutSurfaceSeesTheTextAndPictureCallsAndDrawsNothing) {
  TBitmap icone(4, 4);
  TCanvasEnregistreur enregistreur;
  DessinerCellule(enregistreur, icone);
  EXPECT_EQ(enregistreur.Textes, (std::vector<std::u16string>{u"Un", u"Deux", u"Trois"}));
  EXPECT_EQ(enregistreur.Image, &icone);
  // Measuring a text needs no surface, so layout code can run on such a canvas.
  EXPECT_GT(enregistreur.TextWidth(u"Un"), 0);
  // The same code on a bitmap draws.
  TBitmap page(50, 20);
  DessinerCellule(page.Canvas(), icone);
  page.LibererCanvas();
  // The gradient fills the whole 50 × 20 cell, down to its last pixel.
  EXPECT_NE(page.Pixel(49, 19), clWhite);
}

TEST(Canvas, BitBltCopiesABlockAndSrcInvertTwiceRestoresTheDestination) {
  const TBitmap avant = PageBariolee();
  TBitmap source = PageBariolee();
  source.Canvas().Brush.Color = RGB(12, 200, 77);
  // A plain patch makes the source differ from the destination and gives the copy a known colour.
  source.Canvas().FillRect(Rect(0, 0, 20, 20));
  source.LibererCanvas();
  TBitmap cible(60, 40);
  // Reads x 2 to 11 and y 3 to 12, all inside the patch, and writes x 5 to 14 and y 6 to 15. (14,
  // 15) is thus the last pixel copied, and (15, 16) keeps the white of a new bitmap.
  BitBlt(cible.Canvas(), 5, 6, 10, 10, source.Canvas(), 2, 3, SRCCOPY);
  cible.LibererCanvas();
  source.LibererCanvas();
  EXPECT_EQ(cible.Pixel(5, 6), RGB(12, 200, 77));
  EXPECT_EQ(cible.Pixel(14, 15), RGB(12, 200, 77));
  EXPECT_EQ(cible.Pixel(15, 16), clWhite);
  TBitmap page = avant;
  for (int passe = 0; passe < 2; ++passe) {
    // SRCINVERT combines source and destination by exclusive or, so the same block applied twice
    // cancels out. The source must stay the same between the passes.
    BitBlt(page.Canvas(), 0, 0, 60, 40, source.Canvas(), 0, 0, SRCINVERT);
    page.LibererCanvas();
    source.LibererCanvas();
    // Shows that the first pass did change the picture; the source at (3, 3) is the patch, which
    // is not black.
    if (passe == 0) {
      EXPECT_NE(page.Pixel(3, 3), avant.Pixel(3, 3));
    }
  }
  EXPECT_TRUE(MemesPixels(page, avant));
}
