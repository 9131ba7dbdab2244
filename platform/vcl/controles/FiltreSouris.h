#pragma once
// The mouse pre-filter of the main thread: each filter sees every mouse message before the control
// it is aimed at (the last installed first) and may swallow it. Main thread only; a filter stays
// until removed.
#include <functional>

#include "platform/vcl/controles/Control.h"

// AMessage is the client mouse message (WM_LBUTTONDOWN...), ACible the control under the mouse
// (none outside the program's controls), APoint the screen point. True swallows the message.
using TFiltreSouris = std::function<bool(unsigned AMessage, TWinControl* ACible, TPoint APoint)>;

int InstallerFiltreSouris(TFiltreSouris AFiltre);
void RetirerFiltreSouris(int AIdentifiant);
