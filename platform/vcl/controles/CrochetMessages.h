#pragma once
// The hook on the input messages of the main thread: each hook sees every keyboard message
// (WM_KEYDOWN, WM_KEYUP) and mouse message (WM_MOUSEMOVE, buttons, WM_MOUSEWHEEL) that the
// program's windows receive, with whether the application is the active one and the cursor's
// screen point; hooks only watch, the message goes on. Without a widget application there are no
// input messages and hooks see nothing. Main thread only; a hook stays until removed.
#include <functional>

#include "platform/vcl/graphique/Graphiques.h"

using TCrochetMessage = std::function<void(unsigned AMessage, bool AApplicationActive, TPoint APoint)>;

int InstallerCrochetMessages(TCrochetMessage ACrochet);
void RetirerCrochetMessages(int AIdentifiant);
// Hands one message to the hooks, as the loop does (for tests and for synthetic input).
void TransmettreAuxCrochetsMessages(unsigned AMessage, bool AApplicationActive, TPoint APoint);
