/*
 * Cuts the picture of one button state out of a strip of states laid side by side, and writes the
 * caption on it. Both kinds share one column copy but differ in who fixes the size: the bitmap
 * kind fills the picture it is given, the PNG kind replaces it with a new one. Text must go on
 * after the copy, which would overwrite it.
 */
#include "ui/controls/fenetres/GestionGraphic.h"

#include "platform/vcl/graphique/Canvas.h"
#include "ui/controls/skins/DessinerObjet.h"

namespace {

// Copies AWidth × AHeight pixels from column AColonne of ASource into ACible (its size), alpha
// bytes included.
void CopierColonnes(TBitmap& ACible, const TBitmap& ASource, int AColonne, int AWidth, int AHeight) {
  for (int y = 0; y < AHeight && y < ASource.Height(); ++y) {
    const TypeCouleurRGB* source = ASource.ScanLine(y);
    TypeCouleurRGB* cible = ACible.ScanLine(y);
    for (int x = 0; x < AWidth; ++x) {
      const int colonne = AColonne + x;
      // Columns past the strip's right edge become zeroed pixels, so a strip that is too narrow
      // still fills the width; rows below its bottom are left as ACible had them.
      cible[x] = colonne < ASource.Width() ? source[colonne] : TypeCouleurRGB{};
    }
  }
}

}  // namespace

void TGestionGraphic::EcrireTexte(TBitmap& AGraphicEtat, const TFont& AFont, const std::u16string& ATexte, const TRect& ARect) const {
  TCanvas& canvas = AGraphicEtat.Canvas();
  canvas.Font = AFont;
  canvas.Brush.Style = TBrushStyle::bsClear;
  TKvEcrireTexte::AfficherChaineDansCanvas(canvas, ARect, ATexte, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  AGraphicEtat.LibererCanvas();
}

// Built at the first call and kept until the program ends, so a button may hold its address.
const TGestionBitmap& TGestionBitmap::Instance() {
  static const TGestionBitmap instance;
  return instance;
}

TBitmap TGestionBitmap::InstancierGraphicEtat(int AWidth, int AHeight, TColor ATransparentColor, bool ATransparent) const {
  TBitmap etat(std::max(0, AWidth), std::max(0, AHeight));
  if (ATransparent) {
    etat.Transparent = true;
    etat.TransparentColor = ATransparentColor;
  }
  return etat;
}

void TGestionBitmap::CopierGraphicEtatDepuisGraphicComplet(TBitmap& AGraphicEtat, const TBitmap& AGraphicComplet, int AIndexImage,
                                                           int, int) const {
  AGraphicEtat.LibererCanvas();
  const int largeur = AGraphicEtat.Width();
  // The two sizes passed are ignored: with a state picture 20 wide, index 3 copies columns 60 to
  // 79.
  CopierColonnes(AGraphicEtat, AGraphicComplet, AIndexImage * largeur, largeur, AGraphicEtat.Height());
}

const TGestionPngImage& TGestionPngImage::Instance() {
  static const TGestionPngImage instance;
  return instance;
}

void TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(TBitmap& AGraphicEtat, const TBitmap& AGraphicComplet, int AIndexImage,
                                                             int AHeight, int AWidth) const {
  if (AWidth < 1 || AHeight <= 0) return;
  TBitmap etat(AWidth, AHeight);
  etat.SetAlphaFormat(AGraphicComplet.AlphaFormat());
  CopierColonnes(etat, AGraphicComplet, AIndexImage * AWidth, AWidth, AHeight);
  AGraphicEtat = etat;
}
