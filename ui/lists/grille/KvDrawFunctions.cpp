/*
 * Draws a list cell's content on a canvas: text, a small symbol or a picture, with the rectangle
 * used handed back to the caller. Text goes in two passes: CalculerRectTexte sets the font style
 * and measures, then DessinerTexte limits and places that rectangle and paints with the same
 * FlagsTexte flags, so that both passes wrap alike. The font style set while measuring stays on
 * the canvas afterwards, whereas DessinerSymbole saves the pen and brush colours and styles and
 * puts them back.
 */
#include "ui/lists/grille/KvDrawFunctions.h"

#include <cmath>

unsigned FlagsTexte(int AAlignement, bool AUneLigne) {
  static const unsigned KFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER, DT_RIGHT};
  // The second modulo brings negative codes into 0..127, since a C++ remainder takes the sign of
  // the dividend: -1 gives 127, which is outside the table and falls back to DT_LEFT, while 130
  // gives 2, centred.
  const int code = ((AAlignement % 128) + 128) % 128;
  unsigned flags = code < 4 ? KFlags[code] : DT_LEFT;
  if (AUneLigne) flags |= DT_SINGLELINE | DT_WORD_ELLIPSIS;
  else flags |= DT_EXPANDTABS | DT_WORDBREAK | DT_WORD_ELLIPSIS;
  return flags;
}

void SauverOutils(const TCanvas& ACanvas, TOutilsCanvas& AOutils) {
  AOutils = TOutilsCanvas{ACanvas.Pen.Color, ACanvas.Brush.Color, ACanvas.Brush.Style, ACanvas.Pen.Style};
}

void RestaurerOutils(TCanvas& ACanvas, const TOutilsCanvas& AOutils) {
  ACanvas.Pen.Color = AOutils.CouleurPinceau;
  ACanvas.Brush.Color = AOutils.CouleurBrosse;
  ACanvas.Brush.Style = AOutils.StyleBrosse;
  ACanvas.Pen.Style = AOutils.StylePinceau;
}

void CalculerRectTexte(TCanvas& ACanvas, int X, int Y, TRect& ARect, bool AUneLigne, unsigned AStyle, int AAlignement,
                       const std::u16string& ATexte, int ALargeur) {
  ACanvas.Font.Style = AStyle;
  // The trailing space of an italic text leaves room for the slant of its last letter.
  if (ALargeur == 0) ALargeur = ACanvas.TextWidth((AStyle & fsItalic) != 0 ? ATexte + u" " : ATexte);
  ARect = Rect(X, Y, X + ALargeur, Y + ACanvas.TextHeight(u"M"));
  DrawText(ACanvas, ATexte, ARect, FlagsTexte(AAlignement, AUneLigne) | DT_CALCRECT);
}

void DessinerTexte(TCanvas& ACanvas, int X, int Y, TRect& ARect, bool AUneLigne, unsigned AStyle, int AAlignement,
                   const std::u16string& ATexte, int AHauteur, int ALargeur) {
  CalculerRectTexte(ACanvas, X, Y, ARect, AUneLigne, AStyle, AAlignement, ATexte, ALargeur);
  // The limits can only shrink the measured rectangle: for a text 40 high, an AHauteur of 25 gives
  // 25, while 0 or 60 gives 40.
  if (AHauteur == 0 || AHauteur >= ARect.Height()) AHauteur = ARect.Height();
  if (ALargeur == 0 || ALargeur >= ARect.Width()) ALargeur = ARect.Width();
  const int bas = Y + AHauteur;
  // For code 3, X is the right edge: X = 100 with a width of 30 gives 70 to 100. A code outside
  // 0..3 keeps the measured rectangle, so neither limit applies to it.
  if (AAlignement == KAlignementFinEnX) ARect = Rect(X - ALargeur, Y, X, bas);
  else if (AAlignement >= 0 && AAlignement <= 2) ARect = Rect(X, Y, X + ALargeur, bas);
  std::u16string texte = ATexte;
  if (AUneLigne) {
    // The cut comes after the measuring, so the rectangle was computed from the whole text. A lone
    // CR or LF does not cut.
    const size_t fin = texte.find(u"\r\n");
    if (fin != std::u16string::npos) texte.resize(fin);
  }
  DrawText(ACanvas, texte, ARect, FlagsTexte(AAlignement, AUneLigne));
}

void DessinerTexteDansRect(TCanvas& ACanvas, int X, int Y, TRect& ARect, bool AUneLigne, unsigned AStyle, int AAlignement,
                           const std::u16string& ATexte, int ALargeur) {
  // The height of 0 means no limit, so only ALargeur can narrow the text.
  DessinerTexte(ACanvas, X, Y, ARect, AUneLigne, AStyle, AAlignement, ATexte, 0, ALargeur);
}

TPoint TailleCaractereReference(TCanvas& ACanvas) { return {ACanvas.TextWidth(u"M"), ACanvas.TextHeight(u"M")}; }

void DessinerSymbole(TCanvas& ACanvas, int X, int Y, TRect& ARect, TColor ACouleurFond, TColor ACouleurContour, int AGenre,
                     int ATaille) {
  TOutilsCanvas outils;
  SauverOutils(ACanvas, outils);
  ACanvas.Pen.Color = ACouleurContour;
  ACanvas.Pen.Style = TPenStyle::psSolid;
  ACanvas.Brush.Color = ACouleurFond;
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  switch (AGenre) {
    case 0:
      ARect = Rect(X, Y, X + ATaille, Y + ATaille);
      ACanvas.Rectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
      break;
    case 1:
      ARect = Rect(X, Y, X + ATaille, Y + ATaille);
      ACanvas.Ellipse(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
      break;
    case 2:
      ARect = Rect(X, Y, X + ATaille, Y + 2);
      ACanvas.Rectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
      break;
    case 3:
      ARect = Rect(X, Y, X + ATaille, Y + 1);
      // FillRect paints with the brush and draws no outline, so the brush has to take the contour
      // colour.
      ACanvas.Brush.Color = ACouleurContour;
      ACanvas.FillRect(ARect);
      break;
    case 4: {
      // An odd side gives the arrow a middle row for its tip. With ATaille 8, d is 9, e is 4 and f
      // is 3: the shaft runs from Y + 3 to Y + 7, the base of the head from Y to Y + 10 at X + 4,
      // and the tip is at (X + 9, Y + 5).
      const int d = ATaille % 2 == 0 ? ATaille + 1 : ATaille;
      const int e = d / 2, f = d / 3;
      ACanvas.Polygon({{X, Y + f}, {X + e, Y + f}, {X + e, Y}, {X + d, Y + e + 1}, {X + e, Y + d + 1},
                       {X + e, Y + d - f + 1}, {X, Y + d - f + 1}});
      ARect = Rect(X, Y, X + d, Y + d);
      break;
    }
    default:
      ARect = TRect{};
      break;
  }
  RestaurerOutils(ACanvas, outils);
}

namespace {

// A * B / C rounded to the nearest integer, halves to even.
int ProportionArrondie(int A, int B, int C) { return int(std::nearbyint(double(A) * B / C)); }

// Works on one axis, so it serves both directions: in a space of 100 starting at 10, a size of 40
// starts at 70 for code 1, at 40 for code 2 and at 10 otherwise.
int Placement(int ADebut, int AEspace, int ATaille, int AAlignement) {
  if (AAlignement == 1) return ADebut + AEspace - ATaille;
  if (AAlignement == 2) return ADebut + (AEspace - ATaille) / 2;
  return ADebut;
}

}  // namespace

void DessinerGraphiqueProportionne(TCanvas& ACanvas, const TRect& ARect, const TBitmap* AGraphique, TRect& ARectDessin,
                                   int AAlignementVertical, int AAlignementHorizontal) {
  ARectDessin = TRect{};
  if (AGraphique == nullptr || AGraphique->Empty() || ARect.Width() < 1 || ARect.Height() < 1) return;
  int largeur = AGraphique->Width(), hauteur = AGraphique->Height();
  // The height test works on the height already reduced here, so the result fits both ways: a 200
  // x 100 picture in 100 x 30 becomes 100 x 50, then 60 x 30.
  if (largeur > ARect.Width()) {
    hauteur = ProportionArrondie(hauteur, ARect.Width(), largeur);
    largeur = ARect.Width();
  }
  if (hauteur > ARect.Height()) {
    largeur = ProportionArrondie(largeur, ARect.Height(), hauteur);
    hauteur = ARect.Height();
  }
  const int gauche = Placement(ARect.Left, ARect.Width(), largeur, AAlignementHorizontal);
  const int haut = Placement(ARect.Top, ARect.Height(), hauteur, AAlignementVertical);
  ARectDessin = Rect(gauche, haut, gauche + largeur, haut + hauteur);
  // Both sizes reach the picture's own only when neither step reduced it, and a plain copy is then
  // enough.
  if (ARectDessin.Width() >= AGraphique->Width() && ARectDessin.Height() >= AGraphique->Height())
    ACanvas.Draw(ARectDessin.Left, ARectDessin.Top, *AGraphique);
  else
    ACanvas.StretchDraw(ARectDessin, *AGraphique);
}

void NeRienFaire() {}
