/*
 * Moves pictures to and from the clipboard and puts screen captures on it. Capturing a form finds
 * its window rectangle, then goes through the area capture, which ends in the same copy as an
 * ordinary picture.
 */
#include "ui/controls/skins/KvClipboard.h"

#include <exception>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/dialogues/CaptureEcran.h"
#include "platform/vcl/dialogues/Clipboard.h"

std::unique_ptr<TBitmap> TKvClipboard::CreateGraphicFromClipboard() {
  if (!TClipboard::HasBitmap()) return nullptr;
  auto image = std::make_unique<TBitmap>();
  // Tested again because the clipboard is shared: its content may change between the check and the
  // read.
  if (!TClipboard::GetBitmap(*image)) return nullptr;
  return image;
}

bool TKvClipboard::CopyGraphicToClipboard(const TBitmap* AGraphic) {
  if (AGraphic == nullptr) return false;
  try {
    return TClipboard::SetBitmap(*AGraphic);
  } catch (const std::exception&) {
    return false;
  }
}

bool TKvClipboard::CaptureEcran(TRect ARect) {
  try {
    // Done before the capture, so a 0 × 0 rectangle is already the whole desktop when the screen
    // is read.
    if (ARect.Width() <= 0 || ARect.Height() <= 0) ARect = BureauVirtuel();
    TBitmap capture;
    if (!CapturerEcran(ARect, capture)) return false;
    return CopyGraphicToClipboard(&capture);
  } catch (const std::exception&) {
    return false;
  }
}

bool TKvClipboard::CaptureEcranForm(const TCustomForm* AForm) {
  TRect rectangle;
  if (AForm == nullptr) return false;
  try {
    if (!RectangleFenetre(*AForm, rectangle)) return false;
  } catch (const std::exception&) {
    return false;
  }
  return CaptureEcran(rectangle);
}
