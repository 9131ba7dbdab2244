/*
 * Builds, sizes, shows and paints a tooltip window. A showing calls CalcHintRect for the size,
 * then ActivateHintData, which stores the data and passes on to ActivateHint; Paint later draws
 * the stored caption. Measuring and painting use the same font and wrapping flags, so a change to
 * one needs the same change in the other.
 */
#include "platform/vcl/standard/HintWindow.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

THintWindow::THintWindow() : TWinControl(nullptr) {
  // A tooltip window: no activation, no focus, no frame from the windowing system.
  Handle()->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  Handle()->setAttribute(Qt::WA_ShowWithoutActivating);
  ClientHandle()->setFocusPolicy(Qt::NoFocus);
  SetColor(clInfoBk);
  SetBorderWidth(1);
}

void THintWindow::SetCaption(const std::u16string& AValeur) {
  FCaption = AValeur;
  Invalidate();
}

TRect THintWindow::CalcHintRect(int AMaxWidth, const std::u16string& AHint, const THintData*) {
  // The one-pixel bitmap only lends a canvas to measure on. AMaxWidth limits the text alone, since
  // margins and border are added afterwards: text measured 100 by 16 with a border of 1 gives 108
  // by 20.
  TBitmap surface(1, 1);
  TCanvas& canvas = surface.Canvas();
  canvas.Font = Font;
  TRect r = Rect(0, 0, std::max(1, AMaxWidth), 0);
  DrawText(canvas, AHint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  // The text, its margins and the border.
  return Rect(0, 0, r.Right + 6 + 2 * BorderWidth(), r.Bottom + 2 + 2 * BorderWidth());
}

void THintWindow::ActivateHint(const TRect& ARect, const std::u16string& AHint) {
  SetCaption(AHint);
  SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  Show();
  Invalidate();
}

void THintWindow::ActivateHintData(const TRect& ARect, const std::u16string& AHint, std::unique_ptr<THintData> AData) {
  // Stored before the window shows, so that an ActivateHint override or the painting can already
  // read it through HintData.
  FData = std::move(AData);
  ActivateHint(ARect, AHint);
}

bool THintWindow::IsHintMsg(const TMessage& AMessage) const {
  switch (AMessage.Msg) {
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_NCLBUTTONDOWN:
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
      return true;
    default:
      return false;
  }
}

void THintWindow::Paint(TCanvas& ACanvas) {
  TWinControl::Paint(ACanvas);
  ACanvas.Font = Font;
  ACanvas.Font.Color = clInfoText;
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  TRect r = ClientRect();
  r = Rect(r.Left + 2, r.Top, r.Right - 2, r.Bottom);
  DrawText(ACanvas, FCaption, r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

// Either effect being on counts as on, while the setter switches both.
bool AnimationBulles() { return QApplication::isEffectEnabled(Qt::UI_AnimateTooltip) || QApplication::isEffectEnabled(Qt::UI_FadeTooltip); }

void SetAnimationBulles(bool AActive) {
  QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, AActive);
  QApplication::setEffectEnabled(Qt::UI_FadeTooltip, AActive);
}
