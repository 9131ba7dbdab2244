/*
 * Checks the drawing helpers in two ways. Where positions, texts or font heights matter, a
 * recording canvas keeps what each TextOut received; where the result is ink, a real surface is
 * drawn on, closed with Terminer and read pixel by pixel. Expected positions are computed from the
 * canvas's own text measures, so they follow the fonts installed. Many checks also make sure that
 * a helper puts back the brush, pen or font it changed, since callers go on drawing with the same
 * canvas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "reports/impression/ConvertisseurUnitesImp.h"
#include "reports/impression/DessinImp.h"
#include "tests/reports/impression/Harnais.h"

namespace {

// A canvas without surface that records each text written with the font height of the moment;
// measures are those of the real fonts.
class TCanvasEnregistreur : public TCanvas {
 public:
  // Taille holds Font.Size as it was during TextOut; by the time a test looks at the canvas, the
  // helper may have put the font back.
  struct TTexte {
    int X, Y;
    String Texte;
    int Taille;
  };
  void TextOut(int X, int Y, const std::u16string& AText) override {
    // Thrown before anything is recorded, from the middle of the helper's work, to see what state
    // it leaves behind.
    if (Echouer) throw std::runtime_error("échec du dessin");
    Textes.push_back({X, Y, AText, Font.Size});
  }
  std::vector<TTexte> Textes;
  bool Echouer = false;
};

TEST(DessinImp, WritesOneLineAtEachAlignment) {
  TCanvasEnregistreur canvas;
  canvas.Font = TFont{u"Arial", -20};
  const TRect r = Rect(100, 200, 500, 300);
  const String texte = u"Relevé";
  const int w = canvas.TextWidth(texte), h = canvas.TextHeight(texte);
  struct Cas {
    TypeAlignementImp Horiz, Vert;
    int X, Y;
  };
  // Code 0 aligns left or top, 1 right or bottom, 2 centres, and an unknown code such as 7 behaves
  // like 0. Centring uses the sum of the edges: 100 + 500 = 600 across and 200 + 300 = 500 down.
  for (const Cas& c : {Cas{0, 0, 100, 200}, Cas{1, 1, 500 - w, 300 - h}, Cas{2, 2, (600 - w) / 2, (500 - h) / 2},
                       Cas{7, 7, 100, 200}}) {
    canvas.Textes.clear();
    canvas.Brush.Style = TBrushStyle::bsSolid;
    TDessinImp::EcrireTexte(canvas, r, texte, c.Horiz, c.Vert);
    ASSERT_EQ(canvas.Textes.size(), 1u);
    EXPECT_EQ(canvas.Textes[0].X, c.X) << int(c.Horiz);
    EXPECT_EQ(canvas.Textes[0].Y, c.Y) << int(c.Vert);
    EXPECT_EQ(canvas.Brush.Style, TBrushStyle::bsSolid) << "the brush style is put back";
  }
}

TEST(DessinImp, TruncatesATextThatDoesNotFitWithItsSuffix) {
  TCanvasEnregistreur canvas;
  canvas.Font = TFont{u"Arial", -20};
  const String texte = u"Emploi du temps de la semaine 12";
  // Half the full width forces a cut whatever the font measures.
  const int largeur = canvas.TextWidth(texte) / 2;
  const String coupe = TDessinImp::TronquerTexte(canvas, texte, largeur, u"...");
  ASSERT_GT(coupe.size(), 3u);
  EXPECT_EQ(coupe.substr(coupe.size() - 3), u"...");
  EXPECT_EQ(texte.substr(0, coupe.size() - 3), coupe.substr(0, coupe.size() - 3));
  EXPECT_LE(canvas.TextWidth(coupe), largeur);
  // One more character than was kept (size - 3 + 1), followed by the suffix, must already be too
  // wide.
  EXPECT_GT(canvas.TextWidth(texte.substr(0, coupe.size() - 2) + u"..."), largeur) << "the longest beginning";
  EXPECT_EQ(TDessinImp::TronquerTexte(canvas, texte, canvas.TextWidth(texte), u"..."), texte) << "a text that fits";
  EXPECT_EQ(TDessinImp::TronquerTexte(canvas, texte, 1, u"..."), u"...") << "not even the suffix fits";

  TDessinImp::EcrireTexte(canvas, Rect(0, 0, largeur, 40), texte, 0, 0, true, u"...");
  ASSERT_EQ(canvas.Textes.size(), 1u);
  EXPECT_EQ(canvas.Textes[0].Texte, coupe);
}

TEST(DessinImp, FitsTheFontHeightToTheRectangle) {
  TSurfaceEssai surface(2000, 200, 600);
  TCanvas& canvas = surface.Canvas;
  canvas.Font = TFont{u"Arial", -40};
  const String texte = u"Planning annuel des enseignements";
  const int largeur = canvas.TextWidth(texte);
  // Half the width calls for half the height, 40 / 2 = 20; 19 is accepted because glyph widths do
  // not shrink in exact proportion. The result is positive although Font.Size is negative.
  const Integer taille = TDessinImp::CalculerTaillePolice(canvas, Rect(0, 0, largeur / 2, 50), texte);
  EXPECT_TRUE(taille == 20 || taille == 19) << taille;
  EXPECT_EQ(canvas.Font.Size, -40) << "the height is put back";
  EXPECT_EQ(TDessinImp::CalculerTaillePolice(canvas, Rect(0, 0, largeur, 50), texte), 40) << "fits as it is";
  // The width alone would allow 80, so the rectangle's height of 30 sets the limit.
  EXPECT_EQ(TDessinImp::CalculerTaillePolice(canvas, Rect(0, 0, largeur * 2, 30), texte), 30) << "as high as the rectangle";
  // A rectangle without width, then one without height, gives 0 instead of dividing by or fitting
  // to nothing.
  EXPECT_EQ(TDessinImp::CalculerTaillePolice(canvas, Rect(10, 0, 10, 50), texte), 0);
  EXPECT_EQ(TDessinImp::CalculerTaillePolice(canvas, Rect(0, 50, 100, 50), texte), 0);
}

TEST(DessinImp, AFittedTextIsNeverWrittenBelowItsMinimum) {
  TCanvasEnregistreur canvas;
  canvas.Font = TFont{u"Arial", -40};
  const String texte = u"Planning annuel des enseignements";
  TDessinImp::EcrireTexteAjuste(canvas, Rect(0, 0, 20, 50), texte, 5, 0, 0);
  // The width is measured after the first call, so it is half of the text at height 40 only
  // because that call put the font back.
  TDessinImp::EcrireTexteAjuste(canvas, Rect(0, 0, canvas.TextWidth(texte) / 2, 50), texte, 5, 0, 0);
  TDessinImp::EcrireTexteAjuste(canvas, Rect(0, 0, 20, 50), texte, 0, 0, 0);
  ASSERT_EQ(canvas.Textes.size(), 3u);
  EXPECT_EQ(canvas.Textes[0].Taille, -5) << "overflows rather than going below 5 pixels";
  EXPECT_TRUE(canvas.Textes[1].Taille == -20 || canvas.Textes[1].Taille == -19) << canvas.Textes[1].Taille;
  EXPECT_EQ(canvas.Textes[2].Taille, -40) << "no minimum: the font as it is";
  EXPECT_EQ(canvas.Font.Size, -40);
}

TEST(DessinImp, LeftAndRightTextsShrinkOnlyPastTheirRectangle) {
  TCanvasEnregistreur canvas;
  canvas.Font = TFont{u"Courier", -30};
  const int avance = canvas.TextWidth(u"x");
  ASSERT_EQ(canvas.TextWidth(u"xxxx"), 4 * avance) << "a fixed-pitch font";
  // n characters in all (with the blank), so that their width divided by the rectangle's is 0.999.
  const int n = 999 / std::gcd(avance, 999);
  // With an advance of 18, for example, gcd(18, 999) = 9 and n = 111: 55 g, the blank and 55 d.
  // The total is 1998 pixels in a rectangle of 2000, hence exactly 0.999.
  const String gauche(n / 2, u'g'), droite(n - 1 - n / 2, u'd');
  const int total = n * avance;
  ASSERT_EQ(total % 999, 0);
  canvas.Textes.clear();
  TDessinImp::EcrireTextesDroiteEtGaucheAjustes(canvas, Rect(0, 0, total / 999 * 1000, 40), droite, gauche, 5, 0);
  EXPECT_EQ(canvas.Font.Size, -30) << "r = 0.999 keeps the font";
  ASSERT_EQ(canvas.Textes.size(), 2u);
  EXPECT_EQ(canvas.Textes[0].Texte, gauche);
  EXPECT_EQ(canvas.Textes[0].X, 0);
  EXPECT_EQ(canvas.Textes[1].Texte, droite);
  EXPECT_EQ(canvas.Textes[1].X + canvas.TextWidth(droite), total / 999 * 1000) << "right-aligned";

  // r = 1.2: Floor(30 / 1.2) = 25, and the height stays on the canvas.
  TDessinImp::EcrireTextesDroiteEtGaucheAjustes(canvas, Rect(0, 0, total * 10 / 12, 40), droite, gauche, 5, 0);
  EXPECT_EQ(canvas.Font.Size, -25);
  // This helper leaves the reduced height on the canvas, unlike EcrireTexteAjuste, so the next
  // case has to start again from 30.
  canvas.Font.Size = -30;
  // The ratio asks for 25 again, but the minimum, given here as a negative height, stops it at 28.
  TDessinImp::EcrireTextesDroiteEtGaucheAjustes(canvas, Rect(0, 0, total * 10 / 12, 40), droite, gauche, -28, 0);
  EXPECT_EQ(canvas.Font.Size, -28) << "not below the minimum, whatever its sign";
}

// The pixels of a 20 x 20 picture drawn on by EncadrerRect over (2, 2, 12, 12).
std::vector<TColor> Encadrement(TypeTraitsCellule ATraits) {
  TSurfaceEssai surface(20, 20, 600);
  TDessinImp::EncadrerRect(surface.Canvas, Rect(2, 2, 12, 12), ATraits);
  const TBitmap image = surface.Terminer();
  std::vector<TColor> pixels;
  // Stored row by row, so pixel (x, y) is at index y * 20 + x.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) pixels.push_back(image.Pixel(x, y));
  return pixels;
}

TEST(DessinImp, FramesARectangleSideBySideOrWhole) {
  const std::vector<TColor> cadre = Encadrement(impTraitCadre);
  const auto pixel = [&](int x, int y) { return cadre[y * 20 + x]; };
  // The right and bottom sides fall on x = 12 and y = 12, the rectangle's own Right and Bottom,
  // not one pixel inside them.
  for (const TPoint p : {TPoint{2, 2}, TPoint{12, 7}, TPoint{7, 12}, TPoint{2, 7}, TPoint{12, 12}})
    EXPECT_EQ(pixel(p.X, p.Y), clBlack) << p.X << "," << p.Y;
  EXPECT_EQ(pixel(7, 7), clWhite);
  // When the frame flag is present, adding the four sides changes no pixel.
  EXPECT_EQ(Encadrement(impTraitCadre | impTraitHaut | impTraitBas | impTraitGauche | impTraitDroite), cadre) << "the frame only";

  const std::vector<TColor> hautGauche = Encadrement(impTraitHaut | impTraitGauche);
  EXPECT_EQ(hautGauche[2 * 20 + 7], clBlack);
  EXPECT_EQ(hautGauche[7 * 20 + 2], clBlack);
  EXPECT_EQ(hautGauche[12 * 20 + 7], clWhite) << "no bottom side";
  EXPECT_EQ(hautGauche[7 * 20 + 12], clWhite) << "no right side";
}

TEST(DessinImp, AdaptsAFontInPointsToTheDeviceResolution) {
  TFont police{u"Arial", 8};
  // The return value tells whether the font was changed. A negative size is taken as already
  // converted, so a second call does not scale it twice; at 96 pixels per inch the points are
  // kept.
  EXPECT_TRUE(TDessinImp::AdapterResolutionFont(600, police));
  EXPECT_EQ(police.Size, -67);
  EXPECT_FALSE(TDessinImp::AdapterResolutionFont(600, police)) << "already in pixels";
  TFont ecran{u"Arial", 8};
  EXPECT_FALSE(TDessinImp::AdapterResolutionFont(96, ecran));
  EXPECT_EQ(ecran.Size, 8);
}

TEST(DessinImp, DrawsAPictureStretchedOverItsBackgroundInGreyWhenAsked) {
  TBitmap rouge(2, 1);
  // The third component is the red one, as the check against clRed below confirms.
  rouge.ScanLine(0)[0] = TypeCouleurRGB{0, 0, 255, 255};
  rouge.ScanLine(0)[1] = TypeCouleurRGB{0, 0, 255, 255};
  TBitmap transparente(1, 1);
  transparente.SetAlphaFormat(true);
  // Alpha 0 makes the pixel fully transparent, so what is seen in its place is the background
  // colour alone.
  transparente.ScanLine(0)[0] = TypeCouleurRGB{0, 0, 0, 0};

  TSurfaceEssai surface(40, 10, 600);
  TDessinImp::DessinerImageSurCanvas(surface.Canvas, Rect(0, 0, 8, 8), &rouge, false, clNone);
  TDessinImp::DessinerImageSurCanvas(surface.Canvas, Rect(10, 0, 18, 8), &rouge, true, clNone);
  TDessinImp::DessinerImageSurCanvas(surface.Canvas, Rect(20, 0, 28, 8), &transparente, false, clBlue);
  // With clNone as background the brush colour is used; yellow turning into grey 227 shows that
  // the greying covers the background as well as the picture.
  surface.Canvas.Brush.Color = clYellow;
  TDessinImp::DessinerImageSurCanvas(surface.Canvas, Rect(30, 0, 38, 8), &transparente, true, clNone);
  // A null picture must paint no background either: pixel (4, 9) lies below the other pictures but
  // inside this rectangle, and the yellow brush would show there.
  TDessinImp::DessinerImageSurCanvas(surface.Canvas, Rect(0, 0, 40, 10), nullptr, false, clNone);
  const TBitmap image = surface.Terminer();
  EXPECT_EQ(image.Pixel(4, 4), clRed);
  EXPECT_EQ(image.Pixel(14, 4), RGB(76, 76, 76)) << "Round(0.3 x 255) = 76, halves to even";
  EXPECT_EQ(image.Pixel(24, 4), clBlue) << "the background shows through";
  EXPECT_EQ(image.Pixel(34, 4), RGB(227, 227, 227)) << "the brush colour when none is given, greyed";
  EXPECT_EQ(image.Pixel(4, 9), clWhite) << "nothing without picture";
}

TEST(FontSauvegarde, PutsTheFontBack) {
  TFont police{u"Arial", -40, clRed, fsBold};
  {
    // The font is saved on construction and put back when the scope ends, even though the whole
    // object is overwritten in between.
    TFontSauvegarde sauvegarde(police);
    police = TFont{u"Courier", 9};
  }
  EXPECT_EQ(police.Name, u"Arial");
  EXPECT_EQ(police.Size, -40);
  EXPECT_EQ(police.Color, clRed);
  EXPECT_EQ(police.Style, unsigned(fsBold));
}

TEST(TraceDebug, PutsThePenAndFontBackEvenWhenDrawingFails) {
  // Shared by the whole process, hence cleared again once the traces are done.
  DefinirConvertisseurImp(std::make_unique<TConvertisseurUnitesImp>(TypeResolutionImp{600, 600}, TypeResolutionImp{96, 96}));
  TCanvasEnregistreur canvas;
  canvas.Font = TFont{u"Arial", -20, clBlack};
  canvas.Pen.Color = clGray;
  TTraceDebug::TraceZone(canvas, Rect(0, 0, 4000, 1000), clRed, u"Bloc 1");
  ASSERT_EQ(canvas.Textes.size(), 1u);
  // 60 x 600 / 72 = 500.
  EXPECT_EQ(canvas.Textes[0].Taille, -500) << "60 points at 600 pixels per inch";
  // The font is at -500 when TextOut throws, so finding -20 afterwards proves that it is put back
  // while the exception passes through.
  canvas.Echouer = true;
  EXPECT_THROW(TTraceDebug::TraceZone(canvas, Rect(0, 0, 4000, 1000), clRed, u"Bloc 1"), std::runtime_error);
  EXPECT_EQ(canvas.Pen.Style, TPenStyle::psSolid);
  EXPECT_EQ(canvas.Pen.Color, clGray);
  EXPECT_EQ(canvas.Font.Size, -20);
  EXPECT_EQ(canvas.Font.Color, clBlack);
  DefinirConvertisseurImp(nullptr);

  TSurfaceEssai surface(30, 30, 600);
  TracerRectanglePointille(surface.Canvas, 0, 0, 30, 30, clRed);
  const TBitmap image = surface.Terminer();
  EXPECT_EQ(image.Pixel(0, 0), clRed) << "dash-dot starts with a dash";
  EXPECT_EQ(image.Pixel(15, 15), clWhite) << "the inside takes the canvas brush";
}

}  // namespace

namespace {

TEST(DessinImp, AFontTurnedUpwardsWritesItsTextUpwards) {
  const TFont modele{u"Arial", -40, clRed, fsBold | fsItalic};
  // Orientation counts tenths of a degree, anticlockwise: 900 is a quarter turn, with the text
  // reading from bottom to top.
  const TFont inclinee = TDessinImp::CreerPoliceInclinee(modele, 900);
  EXPECT_EQ(inclinee.Orientation, 900);
  EXPECT_EQ(inclinee.Name, u"Arial");
  EXPECT_EQ(inclinee.Size, -40);
  EXPECT_EQ(inclinee.Color, clRed);
  EXPECT_EQ(inclinee.Style, unsigned(fsBold | fsItalic));
  EXPECT_EQ(modele.Orientation, 0) << "the model is left as it is";

  // Positions: centred vertically on the text's width; centred horizontally, kept to the left and
  // centred on its height.
  const TFont montante = TDessinImp::CreerPoliceInclinee(TFont{u"Arial", -40}, 900);
  TCanvasEnregistreur canvas;
  canvas.Font = montante;
  const String texte = u"Lundi";
  const int w = canvas.TextWidth(texte), h = canvas.TextHeight(texte);
  TDessinImp::EcrireTexte(canvas, Rect(10, 20, 110, 420), texte, 0, 2);
  TDessinImp::EcrireTexte(canvas, Rect(10, 20, 110, 420), texte, 2, 0);
  ASSERT_EQ(canvas.Textes.size(), 2u);
  EXPECT_EQ(canvas.Textes[0].X, 10);
  // The text climbs from the point written at, so that point is its lower end. With w = 100, Y =
  // 270 and the text covers 270 up to 170, centred on 220, the middle of the rectangle.
  EXPECT_EQ(canvas.Textes[0].Y, (440 + w) / 2);
  EXPECT_EQ(canvas.Textes[1].X, 10);
  // The codes still refer to the rectangle, but horizontal centring does not move a turned text
  // sideways; with h = 40, Y = 240.
  EXPECT_EQ(canvas.Textes[1].Y, (440 + h) / 2);

  // The ink runs upwards from the point written at, to its right.
  TSurfaceEssai surface(120, 440, 600);
  surface.Canvas.Font = montante;
  TDessinImp::EcrireTexte(surface.Canvas, Rect(10, 20, 110, 420), texte, 0, 2);
  const TBitmap image = surface.Terminer();
  // The bounds start reversed, so the first inked pixel sets all four; droite stays at -1 if
  // nothing was drawn, which the assertion after the loop catches.
  int gauche = 120, droite = -1, haut = 440, bas = -1;
  for (int y = 0; y < 440; ++y)
    for (int x = 0; x < 120; ++x)
      if (image.Pixel(x, y) != clWhite) {
        gauche = std::min(gauche, x);
        droite = std::max(droite, x);
        haut = std::min(haut, y);
        bas = std::max(bas, y);
      }
  ASSERT_GE(droite, 0) << "nothing written";
  EXPECT_GE(gauche, 10);
  // Once turned, the text's height h is its extent across and its width w its extent upwards,
  // hence the bounds that follow.
  EXPECT_LE(droite, 10 + h);
  EXPECT_GE(haut, (440 + w) / 2 - w);
  EXPECT_LE(bas, (440 + w) / 2);
  // Unturned ink would also be wider than tall; this tells a rotated text from one merely placed
  // at the right point.
  EXPECT_GT(bas - haut, 2 * (droite - gauche)) << "taller than wide";
}

}  // namespace
