/*
 * Both paint paths let the base control draw the background first, then put the caption on top
 * through one shared routine. They differ only in the rectangle: the skin entry supplies it, or
 * the whole bitmap inset by 2 pixels when there is no skin.
 */
#include "platform/skinpack/SkinPanel.h"

#include "platform/skinpack/SkinImage.h"
#include "platform/vcl/graphique/Canvas.h"

TbsSkinPanel::TbsSkinPanel(TWinControl* AParent) : TbsSkinControl(AParent) {
  SetFocusAuClic(false);
  FSkinDataName = u"panel";
  SetBounds(0, 0, 150, 100);
}

void TbsSkinPanel::SetCaption(const std::u16string& AValue) {
  FCaption = AValue;
  Invalidate();
}

void TbsSkinPanel::DessinerLegende(TBitmap& B, TRect R) {
  if (FCaption.empty()) return;
  TCanvas& c = B.Canvas();
  c.Font = PolicePeinture();
  if (!Enabled()) c.Font.Color = CouleurLegendeInactive();
  // A clear brush keeps the background already painted visible between the letters.
  c.Brush.Style = TBrushStyle::bsClear;
  DrawText(c, FCaption, R, Alignment | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  B.LibererCanvas();
}

TColor TbsSkinPanel::CouleurLegendeInactive() const {
  const TbsSkinEntry* entree = Entry();
  return entree != nullptr ? entree->DisabledFontColor() : clBtnShadow;
}

void TbsSkinPanel::CreateControlSkinImage(TBitmap& B) {
  TbsSkinControl::CreateControlSkinImage(B);
  // Entry() is dereferenced without a test, so this path needs a skin entry.
  DessinerLegende(B, RectangleLegende(*Entry(), B.Width(), B.Height()));
}

void TbsSkinPanel::CreateControlDefaultImage(TBitmap& B) {
  TbsSkinControl::CreateControlDefaultImage(B);
  DessinerLegende(B, Rect(2, 2, B.Width() - 2, B.Height() - 2));
}
