/*
 * Steps a bounded number by presses on two halves of the control. WndProc finds the half under the
 * pointer, Presser applies one step, and FRepetition calls Presser again while the button is held.
 * Changes of FPosition go through SetPosition, which keeps the range and the notification in one
 * place.
 */
#include "platform/skinpack/SkinUpDown.h"

#include <algorithm>

#include "platform/skinpack/SkinImage.h"
#include "platform/vcl/graphique/Canvas.h"

TbsSkinUpDown::TbsSkinUpDown(TWinControl* AParent) : TbsSkinControl(AParent) {
  // It takes no key: a press on it leaves the keyboard in the control that has it.
  SetFocusAuClic(false);
  FSkinDataName = u"updown";
  SetBounds(0, 0, 17, 17);
}

void TbsSkinUpDown::SetRange(int AMin, int AMax) {
  // An inverted range collapses to AMin. SetPosition then pulls the position inside and fires
  // OnChange if it moved.
  FMin = AMin;
  FMax = std::max(AMin, AMax);
  SetPosition(FPosition);
}

void TbsSkinUpDown::SetPosition(int AValue) {
  const int valeur = std::clamp(AValue, FMin, FMax);
  if (valeur == FPosition) return;
  FPosition = valeur;
  Invalidate();
  if (OnChange) OnChange(this);
}

TRect TbsSkinUpDown::UpButtonRect() const {
  const TRect c = ClientRect();
  // Both rectangles split at the same halved coordinate, so an odd size leaves no gap: a height of
  // 17 gives 0 to 8 for up and 8 to 17 for down.
  return Orientation == TUpDownOrientation::udVertical ? Rect(0, 0, c.Width(), c.Height() / 2) : Rect(c.Width() / 2, 0, c.Width(), c.Height());
}

TRect TbsSkinUpDown::DownButtonRect() const {
  const TRect c = ClientRect();
  return Orientation == TUpDownOrientation::udVertical ? Rect(0, c.Height() / 2, c.Width(), c.Height()) : Rect(0, 0, c.Width() / 2, c.Height());
}

// The position changes before the button's event, so a handler sees the new value. The event fires
// even at a limit, where OnChange stays silent.
void TbsSkinUpDown::Presser(bool AHaut) {
  SetPosition(FPosition + (AHaut ? Increment : -Increment));
  const TNotifyEvent& evenement = AHaut ? OnUpButtonClick : OnDownButtonClick;
  if (evenement) evenement(this);
}

void TbsSkinUpDown::WndProc(TMessage& AMessage) {
  // Windows sends a double click in place of the second press, so without it fast clicking would
  // lose steps.
  if (Enabled() && (AMessage.Msg == WM_LBUTTONDOWN || AMessage.Msg == WM_LBUTTONDBLCLK)) {
    const TPoint p{GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)};
    const bool haut = UpButtonRect().Contient(p);
    if (haut || DownButtonRect().Contient(p)) {
      Presser(haut);
      // The direction is captured at the press, so repeats keep it even if the pointer moves to
      // the other half.
      FRepetition.Demarrer([this, haut] {
        Presser(haut);
        return true;
      });
    }
  }
  // Outside the Enabled() test, so that disabling the control during a press also ends the repeat.
  if (AMessage.Msg == WM_LBUTTONUP || AMessage.Msg == CM_ENABLEDCHANGED) FRepetition.Arreter();
  TbsSkinControl::WndProc(AMessage);
}

void TbsSkinUpDown::CreateControlSkinImage(TBitmap& B) {
  const TbsSkinEntry& entree = *Entry();
  const TBitmap* image = FSD->Picture(entree.PictureIndex());
  if (image == nullptr) return CreateControlDefaultImage(B);
  CopierEtire(B, UpButtonRect(), *image, entree.Rectangle(u"upbuttonrect"));
  CopierEtire(B, DownButtonRect(), *image, entree.Rectangle(u"downbuttonrect"));
}

void TbsSkinUpDown::CreateControlDefaultImage(TBitmap& B) {
  TCanvas& c = B.Canvas();
  c.Brush.Color = Color();
  c.Brush.Style = TBrushStyle::bsSolid;
  for (const TRect& r : {UpButtonRect(), DownButtonRect()}) {
    c.FillRect(r);
    Cadre3D(c, r, false);
  }
  B.LibererCanvas();
}
