/*
 * Turns an integer value within a range into the filled width of a bar, then paints the bar and an
 * optional caption. The setters keep minimum <= value <= maximum. Both painting paths, with and
 * without skin, take the bar from RectangleRempli, which narrows ZoneBarre, and draw the caption
 * last so that it lies on top.
 */
#include "platform/skinpack/SkinGauge.h"

#include <algorithm>

#include "platform/skinpack/SkinImage.h"
#include "platform/vcl/graphique/Canvas.h"

TbsSkinGauge::TbsSkinGauge(TWinControl* AParent) : TbsGraphicSkinControl(AParent) {
  FSkinDataName = u"gauge";
  SetBounds(0, 0, 100, 17);
}

void TbsSkinGauge::SetMinValue(int AValue) {
  FMinValue = AValue;
  // A minimum above the maximum pulls the maximum up: 150 on a 0 to 100 range gives 150 to 150,
  // and the value follows.
  FMaxValue = std::max(FMaxValue, AValue);
  SetValue(FValue);
  // SetValue returns early when the value itself stays, yet the filled share may have changed, so
  // the repaint is requested here too.
  Invalidate();
}

void TbsSkinGauge::SetMaxValue(int AValue) {
  FMaxValue = std::max(AValue, FMinValue);
  SetValue(FValue);
  Invalidate();
}

void TbsSkinGauge::SetValue(int AValue) {
  const int valeur = std::clamp(AValue, FMinValue, FMaxValue);
  if (valeur == FValue) return;
  FValue = valeur;
  Invalidate();
}

void TbsSkinGauge::ChangeSkinData() {
  ProgressPicture = nullptr;
  TbsGraphicSkinControl::ChangeSkinData();
}

void TbsSkinGauge::SkinDataLue() { ProgressPicture = FSD->Picture(Entry()->PictureIndex()); }

TRect TbsSkinGauge::ZoneBarre() const {
  const TRect client = ClientRect();
  const TbsSkinEntry* entree = Entry();
  if (entree == nullptr) return Rect(1, 1, client.Right - 1, client.Bottom - 1);
  TRect zone = entree->Rectangle(u"progressarea");
  if (zone.Width() <= 0 || zone.Height() <= 0) return client;
  // The right and bottom margins stay constant: with a picture 100 wide and an area ending at 95,
  // a control 150 wide ends its area at 145.
  zone.Right += client.Width() - entree->SkinRect().Width();
  zone.Bottom += client.Height() - entree->SkinRect().Height();
  return zone;
}

TRect TbsSkinGauge::RectangleRempli() const {
  TRect zone = ZoneBarre();
  const int etendue = FMaxValue - FMinValue;
  // Multiplied in 64 bits and rounded down: 25 of 0 to 100 on a 98-pixel area fills 24 pixels.
  const int largeur = etendue <= 0 ? 0 : int(int64_t(zone.Width()) * (FValue - FMinValue) / etendue);
  zone.Right = zone.Left + std::max(0, largeur);
  return zone;
}

void TbsSkinGauge::DessinerTexte(TBitmap& B) {
  if (!ShowPercent && !ShowProgressText) return;
  std::u16string texte = ShowProgressText ? ProgressText : std::u16string();
  if (ShowPercent) {
    const int etendue = FMaxValue - FMinValue;
    const int pourcent = etendue <= 0 ? 0 : (FValue - FMinValue) * 100 / etendue;
    const std::string p = std::to_string(pourcent) + " %";
    if (!texte.empty()) texte += u" ";
    texte += std::u16string(p.begin(), p.end());
  }
  TCanvas& c = B.Canvas();
  c.Font = PolicePeinture();
  c.Brush.Style = TBrushStyle::bsClear;
  TRect r = Rect(0, 0, B.Width(), B.Height());
  DrawText(c, texte, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  B.LibererCanvas();
}

void TbsSkinGauge::CreateControlSkinImage(TBitmap& B) {
  TbsSkinControl::CreateControlSkinImage(B);
  // At the minimum value the filled rectangle is empty and CopierEtire draws nothing.
  if (ProgressPicture != nullptr) CopierEtire(B, RectangleRempli(), *ProgressPicture, Entry()->Rectangle(u"progressrect"));
  DessinerTexte(B);
}

void TbsSkinGauge::CreateControlDefaultImage(TBitmap& B) {
  TCanvas& c = B.Canvas();
  c.Brush.Color = clWhite;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(0, 0, B.Width(), B.Height()));
  Cadre3D(c, Rect(0, 0, B.Width(), B.Height()), true);
  c.Brush.Color = 0x800000;
  c.FillRect(RectangleRempli());
  B.LibererCanvas();
  DessinerTexte(B);
}
