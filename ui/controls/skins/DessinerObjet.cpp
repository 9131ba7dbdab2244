/*
 * Draws on canvases handed in by the caller, or measures text on a throwaway one. The functions
 * keep no state between calls, and those that change a brush put back what they changed before
 * returning. Gradients and hatching cut their area into bands or one-pixel-high runs and leave the
 * filling to the canvas.
 */
#include "ui/controls/skins/DessinerObjet.h"

#include <cmath>

#include "foundation/support/Exception.h"

namespace {

// The surface is only 1 by 1 because nothing is drawn: the measure depends on the font and the
// text. It is read before the canvas is released.
int MesurerTexte(const TFont& AFont, const std::u16string& ATexte, bool ALargeur) {
  TBitmap surface(1, 1);
  TCanvas& canvas = surface.Canvas();
  canvas.Font = AFont;
  const int mesure = ALargeur ? canvas.TextWidth(ATexte) : canvas.TextHeight(ATexte);
  surface.LibererCanvas();
  return mesure;
}

[[noreturn]] void ErreurIntervalle() { throw ERangeError(u"Erreur d'étendue"); }

}  // namespace

int TKvRetaillageObjet::LargeurTexteSelonPolice(const TFont& AFont, const std::u16string& ATexte) { return MesurerTexte(AFont, ATexte, true); }

int TKvRetaillageObjet::HauteurTexteSelonPolice(const TFont& AFont, const std::u16string& ATexte) { return MesurerTexte(AFont, ATexte, false); }

void TKvDessinerObjet::DoTrans(TCanvas& ACanvas, TWinControl* AControl, bool APaint) {
  TWinControl::PeindreFondParent(ACanvas, AControl, APaint, WM_PAINT, 0);
}

void TKvDessinerObjet::DrawGradient(TCanvas& ACanvas, const TRect& ARect, bool AHorizontal, const std::vector<TColor>& AColors) {
  // The check covers the whole list before the count is looked at, so a single negative colour
  // raises too and nothing has been painted by then.
  for (TColor couleur : AColors)
    if (couleur < 0) ErreurIntervalle();
  const size_t n = AColors.size();
  if (n < 2) return;
  const int largeur = ARect.Width(), hauteur = ARect.Height();
  // Neighbouring bands share the same rounded limit, so rounding leaves no gap or overlap: four
  // colours over 100 pixels give 0, 33, 67 and 100.
  auto sommet = [&](size_t i) {
    return AHorizontal ? int(std::nearbyint(double(i) * (double(largeur) / double(n - 1))))
                       : int(std::nearbyint(double(hauteur) / double(n - 1) * double(i)));
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    const int debut = sommet(i), fin = sommet(i + 1);
    const TRect bande = AHorizontal ? Rect(debut, 0, fin, hauteur) : Rect(0, debut, largeur, fin);
    GradientFill(ACanvas, bande, AColors[i], AColors[i + 1], !AHorizontal);
  }
}

void TKvDessinerObjet::DessinerHachures(TBitmap& ABitmap, const TRect& ARect, unsigned AEspacement, unsigned AEpaisseur, TColor ACouleur) {
  if (ARect.Left < 0 || ARect.Top < 0 || ARect.Right < 0 || ARect.Bottom < 0) ErreurIntervalle();
  TCanvas& canvas = ABitmap.Canvas();
  const TBrush brosse = canvas.Brush;
  canvas.Brush = TBrush{ACouleur, TBrushStyle::bsSolid};
  // The arithmetic is done in 64 bits: with the largest AEspacement, adding 1 in unsigned would
  // wrap to 0 and the modulo below would divide by it.
  const long long droite = ARect.Right;
  for (int y = ARect.Top; y < ARect.Bottom; ++y) {
    const long long r = y - ARect.Top;
    long long x = ARect.Left;
    auto peindre = [&](long long ALongueur) {
      const long long fin = std::min(droite, x + ALongueur);
      if (fin > x) canvas.FillRect(Rect(int(x), y, int(fin), y + 1));
      x = std::max(x, fin);
    };
    // The first run sets the shift of the row. With a spacing of 3, a thickness of 1 and Left at
    // 0, the unpainted pixels are 1, 5, 9 on the first row, 2, 6, 10 on the second, 3, 7, 11 on
    // the third and 0, 4, 8 on the fourth.
    peindre((r + 1) % (static_cast<long long>(AEspacement) + 1));
    while (x < droite) {
      x += AEpaisseur;
      // With both sizes at 0, x would never advance and the loop would not end.
      if (AEspacement == 0 && AEpaisseur == 0) break;
      peindre(AEspacement);
    }
  }
  canvas.Brush = brosse;
  ABitmap.LibererCanvas();
}

void TKvEcrireTexte::AfficherChaineDansCanvas(TCanvas& ACanvas, TRect ARect, const std::u16string& AText, unsigned AFormat) {
  const TBrushStyle fond = ACanvas.Brush.Style;
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  // Centring needs at least 3 pixels more than the text: a text of 50 stays centred in a width of
  // 53 and goes left in 52. ARect is a copy, so the caller's rectangle does not move.
  if ((AFormat & DT_CENTER) != 0 && ARect.Width() + 1 < ACanvas.TextWidth(AText) + 4) {
    ARect.Left += 3;
    ARect.Right -= 3;
    AFormat &= ~DT_CENTER;
  }
  AFormat |= DT_NOPREFIX;
  if ((AFormat & DT_WORDBREAK) == 0) AFormat |= DT_SINGLELINE;
  DrawText(ACanvas, AText, ARect, AFormat);
  ACanvas.Brush.Style = fond;
}
