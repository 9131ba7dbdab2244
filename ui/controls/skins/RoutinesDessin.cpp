/*
 * Computes positions and draws the shared parts of skinned controls. DessinerGlypheEtTexte
 * measures the caption and one image of the strip, asks CalculerDispositionGlyphe for both
 * positions, then draws the text and the glyph there. The other routines stand alone: parent
 * background, dotted frame and window regions. Nothing is kept between calls.
 */
#include "ui/controls/skins/RoutinesDessin.h"

void PeindreFondParentMessage(TCanvas& ACanvas, TWinControl* AControl, bool APeindre, unsigned AMessage) {
  TWinControl::PeindreFondParent(ACanvas, AControl, APeindre, AMessage, LPARAM(WParamCanvas(&ACanvas)));
}

// ADisposition must be one of the four layouts: another value is treated as vertical and leaves
// both Y results unwritten.
void CalculerDispositionGlyphe(int ADisposition, const TRect& ARect, int AGlyphLargeur, int AGlyphHauteur, int ATexteLargeur,
                               int ATexteHauteur, int AEspacement, int AMarge, int& ATexteX, int& ATexteY, int& AGlypheX, int& AGlypheY) {
  const int cx = ARect.Left + ARect.Width() / 2, cy = ARect.Top + ARect.Height() / 2;
  const bool horizontal = ADisposition == dgGlypheGauche || ADisposition == dgGlypheDroite;
  if (horizontal) {
    AGlypheY = cy - AGlyphHauteur / 2;
    ATexteY = cy - ATexteHauteur / 2;
  } else {
    AGlypheX = cx - AGlyphLargeur / 2;
    ATexteX = cx - ATexteLargeur / 2;
  }
  // With a margin, the text follows the glyph instead of being centred: for Left 0, margin 4,
  // glyph 16 and spacing 4, the glyph is at 4 and the text at 24.
  if (AMarge != -1) {
    switch (ADisposition) {
      case dgGlypheGauche:
        AGlypheX = ARect.Left + AMarge;
        ATexteX = AGlypheX + AGlyphLargeur + AEspacement;
        break;
      case dgGlypheDroite:
        AGlypheX = ARect.Right - AGlyphLargeur - AMarge;
        ATexteX = AGlypheX - AEspacement - ATexteLargeur;
        break;
      case dgGlypheDessus:
        AGlypheY = ARect.Top + AMarge;
        ATexteY = AGlypheY + AGlyphHauteur + AEspacement;
        break;
      case dgGlypheDessous:
        AGlypheY = ARect.Bottom - AGlyphHauteur - AMarge;
        ATexteY = AGlypheY - AEspacement - ATexteHauteur;
        break;
    }
    return;
  }
  // Glyph, spacing and text are centred as one block of half-size s or t. With cx 100, glyph 16,
  // text 40 and spacing 4, s is 30: the glyph goes from 70 to 86 and the text starts at 90. An odd
  // total is halved downwards, which takes one pixel from the gap.
  const int s = (AGlyphLargeur + ATexteLargeur + AEspacement) / 2, t = (AGlyphHauteur + ATexteHauteur + AEspacement) / 2;
  switch (ADisposition) {
    case dgGlypheGauche:
      AGlypheX = cx - s;
      ATexteX = cx + s - ATexteLargeur;
      break;
    case dgGlypheDroite:
      ATexteX = cx - s;
      AGlypheX = cx + s - AGlyphLargeur;
      break;
    case dgGlypheDessus:
      AGlypheY = cy - t;
      ATexteY = cy + t - ATexteHauteur;
      break;
    case dgGlypheDessous:
      ATexteY = cy - t;
      AGlypheY = cy + t - AGlyphHauteur;
      break;
  }
}

void DessinerGlypheEtTexte(TCanvas& ACanvas, const TRect& ARect, int AMarge, int AEspacement, int ADisposition, const std::u16string& ATexte,
                           const TBitmap& AGlyphe, int ANombreImages, int AIndexImage, bool AEnfonce) {
  // The image count is tested here because the strip's width is divided by it below.
  const bool avecGlyphe = !AGlyphe.Empty() && ANombreImages > 0;
  const int gw = avecGlyphe ? AGlyphe.Width() / ANombreImages : 0, gh = avecGlyphe ? AGlyphe.Height() : 0;
  const int tw = ACanvas.TextWidth(ATexte), th = ACanvas.TextHeight(ATexte);
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  int tx = 0, ty = 0, gx = 0, gy = 0;
  CalculerDispositionGlyphe(ADisposition, ARect, gw, gh, tw, th, AEspacement, AMarge, tx, ty, gx, gy);
  if (AEnfonce) ++tx, ++ty, ++gx, ++gy;
  // The rectangle is two pixels wider than the measured text, so DT_CENTER puts the caption one
  // pixel to the right of tx.
  TRect texte = Rect(tx, ty, tx + tw + 2, ty + th);
  DrawText(ACanvas, ATexte, texte, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (!avecGlyphe || gw == 0) return;
  TBitmap image(gw, gh);
  // AGlyphe is const, so the strip is copied to get a canvas to read from.
  TBitmap source(AGlyphe);
  BitBlt(image.Canvas(), 0, 0, gw, gh, source.Canvas(), AIndexImage * gw, 0, SRCCOPY);
  image.LibererCanvas();
  source.LibererCanvas();
  // The extracted image is a new bitmap: without these two settings it would not follow the
  // strip's transparency.
  image.Transparent = AGlyphe.Transparent;
  image.TransparentColor = AGlyphe.TransparentColor;
  ACanvas.Draw(gx, gy, image);
}

void DessinerCadrePointille(TCanvas& ACanvas, const TRect& ARect, TColor ACouleur, bool APremierPoint) {
  if (ARect.Width() <= 0 || ARect.Height() <= 0) return;
  int x = ARect.Left, y = ARect.Top;
  bool dessiner = APremierPoint;
  // One side after the other: right along the top, down, left along the bottom, up.
  const int pas[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  // Each side draws its starting corner and leaves its last one to the next side, so no pixel is
  // visited twice. A 3 by 2 rectangle gives 10 steps and 5 dots; the total is always even, so the
  // alternation also holds where the walk closes.
  const int longueurs[4] = {ARect.Width(), ARect.Height(), ARect.Width(), ARect.Height()};
  for (int cote = 0; cote < 4; ++cote)
    for (int i = 0; i < longueurs[cote]; ++i) {
      if (dessiner) ACanvas.SetPixel(x, y, ACouleur);
      dessiner = !dessiner;
      x += pas[cote][0];
      y += pas[cote][1];
    }
}

std::optional<TRegion> CreerRegionBouton(const TWinControl* AControl, int AGenre) {
  const int w = AControl->Width(), h = AControl->Height();
  if (AGenre == 0) return TRegion::CreateRoundRectRgn(0, 0, w + 1, h + 1, 5, 5);
  if (AGenre != 1) return std::nullopt;
  TRegion region = TRegion::CreateRectRgn(0, 0, w, h);
  // Removes the pixels X1 to X2 - 1 of the single row Y.
  auto retirer = [&](int X1, int X2, int Y) { region.Combine(TRegion::CreateRectRgn(X1, Y, X2, Y + 1), RGN_DIFF); };
  // Left corners: two pixels on the outer row, one on the next.
  retirer(0, 2, 0);
  retirer(0, 1, 1);
  retirer(0, 2, h - 1);
  retirer(0, 1, h - 2);
  // Right corners: three, two, then one pixel.
  for (int i = 0; i < 3; ++i) {
    retirer(w - 3 + i, w, i);
    retirer(w - 3 + i, w, h - 1 - i);
  }
  return region;
}
