/*
 * Draws text on a canvas, centred in relief or with given flags inside a clipped rectangle, and
 * measures texts of several lines. The drawing routines make the brush transparent for the text
 * and then restore its style; DessinerTexte does not erase, so EffacerEtDessinerTexte fills the
 * background before calling it.
 */
#include "ui/lists/grille/RoutinesTexte.h"

#include <algorithm>

void DessinerTexteCentreEnRelief(TCanvas& ACanvas, const TRect& ARect, const std::u16string& ATexte, bool AActif) {
  ACanvas.FillRect(ARect);
  if (ATexte.empty()) return;
  TRect mesure = Rect(0, 0, ARect.Width(), 0);
  DrawText(ACanvas, ATexte, mesure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  const int a = AActif ? 1 : 0;
  // Width 100 and text 60 leave b = 36: 17 pixels off each side when active, 18 otherwise. Text
  // too large keeps the full rectangle.
  const int b = ARect.Width() - mesure.Width() - 4;
  const int d = ARect.Height() - mesure.Height();
  TRect r = ARect;
  if (b > 0) {
    r.Left += (b - a) / 2;
    r.Right -= (b - a) / 2;
  }
  if (d > 0) {
    r.Top += (d - a) / 2;
    r.Bottom -= (d - a) / 2;
  }
  const TBrushStyle style = ACanvas.Brush.Style;
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  constexpr unsigned KFlags = DT_WORDBREAK | DT_CENTER | DT_NOPREFIX;
  if (AActif) {
    DrawText(ACanvas, ATexte, r, KFlags);
  } else {
    const TColor couleur = ACanvas.Font.Color;
    // The light copy goes first, one pixel down and right, so the dark one covers it.
    TRect decale = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    ACanvas.Font.Color = clBtnHighlight;
    DrawText(ACanvas, ATexte, decale, KFlags);
    ACanvas.Font.Color = clBtnShadow;
    DrawText(ACanvas, ATexte, r, KFlags);
    ACanvas.Font.Color = couleur;
  }
  ACanvas.Brush.Style = style;
}

void EffacerEtDessinerTexte(TCanvas& ACanvas, const TRect& ARect, int AMargeX, int AMargeY, const std::u16string& ATexte,
                            unsigned AFlags) {
  ACanvas.FillRect(ARect);
  DessinerTexte(ACanvas, Rect(ARect.Left + AMargeX, ARect.Top + AMargeY, ARect.Right - AMargeX, ARect.Bottom), ATexte, AFlags);
}

void DessinerTexte(TCanvas& ACanvas, const TRect& ARect, const std::u16string& ATexte, unsigned AFlags) {
  const TBrushStyle style = ACanvas.Brush.Style;
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  TRect r = ARect;
  unsigned flags = AFlags;
  // Width 50 and text 48: 51 < 52, so the sides shrink by 3, and a single line loses its centring
  // to keep its beginning visible.
  if ((flags & DT_CENTER) != 0 && r.Width() + 1 < ACanvas.TextWidth(ATexte) + 4) {
    r.Left += 3;
    r.Right -= 3;
    if ((flags & DT_WORDBREAK) == 0) flags &= ~DT_CENTER;
  }
  if ((flags & DT_WORDBREAK) == 0) flags |= DT_SINGLELINE;
  flags |= DT_NOPREFIX;
  const int etat = ACanvas.SaveDC();
  ACanvas.IntersectClipRect(r.Left, r.Top, r.Right, r.Bottom);
  DrawText(ACanvas, ATexte, r, flags);
  ACanvas.RestoreDC(etat);
  ACanvas.Brush.Style = style;
}

int LargeurTexteMultiligne(TCanvas& ACanvas, const std::u16string& ATexte) {
  int largeur = 0;
  size_t debut = 0;
  while (true) {
    // Only CR LF separates lines; an empty text or a final CR LF just measures an empty piece.
    const size_t fin = ATexte.find(u"\r\n", debut);
    largeur = std::max(largeur, ACanvas.TextWidth(ATexte.substr(debut, fin == std::u16string::npos ? fin : fin - debut)));
    if (fin == std::u16string::npos) return largeur;
    debut = fin + 2;
  }
}
