#pragma once
// What the screens show, read back through Qt: the virtual desktop (all monitors) and a copy of an
// area of it, other windows included. Without a display (the offscreen platform) the offscreen
// screen is read, which holds the program's own windows. Main thread only; raises EDialogue without
// a widget application.
#include "platform/vcl/dialogues/DialogueFichier.h"
#include "platform/vcl/graphique/Bitmap.h"

class TWinControl;

// The union of the monitors' bounds, in screen coordinates.
TRect BureauVirtuel();
// ABitmap gets the size of ARect and what the screens show there (black where no monitor is);
// false, ABitmap unchanged, for an empty rectangle.
bool CapturerEcran(const TRect& ARect, TBitmap& ABitmap);
// The rectangle of the window holding the control, title and borders included, in screen
// coordinates; false when the control has no window.
bool RectangleFenetre(const TWinControl& AControle, TRect& ARect);
