#pragma once
// Input the program makes up and asks about as the system would: the control whose window lies
// under a screen point (WindowFromPoint), and key presses and releases queued as if typed
// (keybd_event), delivered to whatever has the keyboard when they are handled (an open popup menu
// first, else the focused control). Main thread only; without a widget application nothing lies
// under any point and no key is queued.
#include <cstdint>

#include "platform/vcl/graphique/Graphiques.h"

class TWinControl;

// The deepest visible control whose window holds the screen point (window regions count), or none.
TWinControl* WindowFromPoint(TPoint APoint);

// True while one of the program's windows is the active one.
bool ApplicationActive();

// keybd_event flags: without KEYEVENTF_KEYUP the key goes down.
constexpr uint32_t KEYEVENTF_KEYUP = 0x0002;
// Queues a press or release of the virtual key AVk. Keys without an equivalent here (only
// letters, digits, F1-F24 and the keys named in Messages.h have one) are ignored: false.
bool keybd_event(uint16_t AVk, uint8_t AScan, uint32_t AFlags, uintptr_t AExtra);
