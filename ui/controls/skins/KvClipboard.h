#pragma once
// Pictures between the program and the desktop's clipboard, and screen captures put on it (the
// assistance menu's capture of the main window, the picture attached to a support request). The
// layer's one picture class is TBitmap: a picture taken from the clipboard is one. Main thread.
#include <memory>

#include "platform/vcl/graphique/Bitmap.h"

class TCustomForm;

class TKvClipboard {
 public:
  // A new picture of the clipboard's bitmap; none when it holds no picture (text, say).
  static std::unique_ptr<TBitmap> CreateGraphicFromClipboard();
  // False for none or an empty picture, or when the clipboard refused it.
  static bool CopyGraphicToClipboard(const TBitmap* AGraphic);
  // The screen area (screen coordinates) put on the clipboard; an empty rectangle stands for the
  // whole virtual desktop.
  static bool CaptureEcran(TRect ARect);
  // The area of the form's window, title and borders included; false for none.
  static bool CaptureEcranForm(const TCustomForm* AForm);
};
