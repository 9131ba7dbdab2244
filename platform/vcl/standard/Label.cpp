/*
 * Draws a text caption and, with AutoSize, fits the control to it. SetCaption measures through
 * AdjustBounds before repainting, and both measuring and Paint take their flags from FormatTexte,
 * so the size found matches the text drawn.
 */
#include "platform/vcl/standard/Label.h"

#include <cstdint>

TLabel::TLabel(TWinControl* AParent) : TWinControl(AParent) {
  SetFocusAuClic(false);
  SetColor(0xF0F0F0);
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetCaption(const std::u16string& AValeur) {
  FCaption = AValeur;
  AdjustBounds();
  Invalidate();
  Perform(CM_TEXTCHANGED);
}

void TLabel::SetTransparent(bool AValeur) {
  FTransparent = AValeur;
  Invalidate();
}

unsigned TLabel::FormatTexte() const {
  unsigned format = Alignment == TAlignment::taCenter ? DT_CENTER : Alignment == TAlignment::taRightJustify ? DT_RIGHT : DT_LEFT;
  format |= WordWrap ? DT_WORDBREAK : DT_SINGLELINE;
  if (!ShowAccelChar) format |= DT_NOPREFIX;
  return format;
}

void TLabel::AdjustBounds() {
  // Skipped while loading; Loaded runs it later.
  if (!AutoSize || EnChargement) return;
  TBitmap surface(1, 1);
  TCanvas& canvas = surface.Canvas();
  canvas.Font = Font;
  TRect r = Rect(0, 0, WordWrap ? Width() : 0, 0);
  // A space stands in for an empty caption so that the label keeps the height of a line.
  const std::u16string texte = FCaption.empty() ? u" " : FCaption;
  DrawText(canvas, texte, r, FormatTexte() | DT_CALCRECT);
  SetBounds(Left(), Top(), WordWrap ? Width() : r.Width(), r.Height());
}

void TLabel::Paint(TCanvas& ACanvas) {
  if (!FTransparent) TWinControl::Paint(ACanvas);
  ACanvas.Font = Font;
  if (!Enabled()) ACanvas.Font.Color = 0x808080;
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  TRect r = RectangleTexte();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  if (Layout != TTextLayout::tlTop) {
    // Measured on a copy because DT_CALCRECT changes the rectangle. With 40 pixels of height and
    // 16 of text, the top moves down 12 when centred and 24 at the bottom.
    TRect mesure = r;
    const int hauteur = DrawText(ACanvas, FCaption, mesure, FormatTexte() | DT_CALCRECT);
    r.Top += Layout == TTextLayout::tlCenter ? (r.Height() - hauteur) / 2 : r.Height() - hauteur;
  }
  DrawText(ACanvas, FCaption, r, FormatTexte());
}
