#pragma once
// The clipboard of the desktop: text and bitmaps. Main thread only; raises EDialogue without a
// widget application (service runs have no clipboard).
#include <string>

#include "platform/vcl/dialogues/DialogueFichier.h"
#include "platform/vcl/graphique/Bitmap.h"

class TClipboard {
 public:
  static bool HasText();
  static bool HasBitmap();
  // The text held, empty when none.
  static std::u16string AsText();
  static void SetAsText(const std::u16string& ATexte);
  // Copies the picture held into ABitmap; false (ABitmap unchanged) when the clipboard holds none.
  static bool GetBitmap(TBitmap& ABitmap);
  // Puts the picture on the clipboard; false for an empty picture.
  static bool SetBitmap(const TBitmap& ABitmap);
  static void Clear();
};
