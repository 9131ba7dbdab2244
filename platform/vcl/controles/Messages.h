#pragma once
// Window messages: TMessage, the numbers of the messages the controls handle, hit-test codes,
// virtual keys, and the registration of private messages (each name gets its own number, the
// same for the whole run). Mouse messages carry their point in LParam (MAKELPARAM): client
// coordinates for client messages, screen coordinates for non-client ones, whose WParam is the
// hit-test code.
#include <cstdint>
#include <string>

#include "platform/winerror/ResultatsModaux.h"

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct TMessage {
  unsigned Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

constexpr LPARAM MAKELPARAM(int ABas, int AHaut) {
  return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(ABas)) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(AHaut)) << 16));
}
constexpr int GET_X_LPARAM(LPARAM L) { return static_cast<int16_t>(L & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM L) { return static_cast<int16_t>((L >> 16) & 0xFFFF); }

constexpr unsigned WM_NULL = 0x0000, WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007,
                   WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A, WM_PAINT = 0x000F, WM_CLOSE = 0x0010,
                   WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018, WM_ACTIVATEAPP = 0x001C,
                   WM_NCCALCSIZE = 0x0083, WM_NCHITTEST = 0x0084, WM_NCPAINT = 0x0085, WM_NCACTIVATE = 0x0086,
                   WM_NCMOUSEMOVE = 0x00A0, WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2,
                   WM_NCLBUTTONDBLCLK = 0x00A3, WM_NCRBUTTONDOWN = 0x00A4, WM_NCRBUTTONUP = 0x00A5,
                   WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112,
                   WM_TIMER = 0x0113, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
                   WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205,
                   WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209,
                   WM_MOUSEWHEEL = 0x020A, WM_USER = 0x0400, WM_SETCURSOR = 0x0020, WM_GETDLGCODE = 0x0087,
                   WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115;
// The kernel's own notifications: CM_ENABLEDCHANGED (SetEnabled), CM_FONTCHANGED (SetFont, and to
// the children that follow their parent's font), CM_PARENTCOLORCHANGED and CM_PARENTFONTCHANGED
// (to the children of a control whose colour or font changed), CM_TEXTCHANGED (a caption set),
// CM_MOUSEENTER and CM_MOUSELEAVE (Qt's enter and leave), CM_VISIBLECHANGED and
// CM_SHOWINGCHANGED (Qt's show and hide: the window became visible or hidden on screen, also
// through a parent), and CM_BUTTONPRESSED, which buttons broadcast to their siblings (WParam: the
// group, LParam: the button). CM_DIALOGKEY (WParam: Enter or Escape, LParam: the shift state) and
// CM_DIALOGCHAR (WParam: the character typed with Alt) go to the top window when the focused
// control left the key, and from control to control down its tree until one answers 1;
// CM_FOCUSCHANGED (LParam: the TWinControl that took the focus) goes to every control of the top
// window. CM_WANTSPECIALKEY asks the focused control whether it keeps a key
// (WParam: the virtual key) that the dialog navigation would take (Tab): 1 keeps it.
// CM_CTL3DCHANGED tells a control that its raised look changed (sent by whoever changes it).
constexpr unsigned CM_BASE = 0xB000, CM_CTL3DCHANGED = CM_BASE + 16, CM_ENABLEDCHANGED = CM_BASE + 2, CM_WANTSPECIALKEY = CM_BASE + 14, CM_FONTCHANGED = CM_BASE + 9,
                   CM_PARENTCOLORCHANGED = CM_BASE + 10, CM_PARENTFONTCHANGED = CM_BASE + 11,
                   CM_TEXTCHANGED = CM_BASE + 18, CM_MOUSEENTER = CM_BASE + 19, CM_MOUSELEAVE = CM_BASE + 20,
                   CM_VISIBLECHANGED = CM_BASE + 22, CM_BUTTONPRESSED = CM_BASE + 24, CM_SHOWINGCHANGED = CM_BASE + 25,
                   CM_DIALOGKEY = CM_BASE + 5, CM_DIALOGCHAR = CM_BASE + 6, CM_FOCUSCHANGED = CM_BASE + 7;

// A menu loop starts and ends: sent to the menu's owner window (WParam 1 for a popup menu, 0 for
// a menu of the main menu's bar).
constexpr unsigned WM_ENTERMENULOOP = 0x0211, WM_EXITMENULOOP = 0x0212;

// WM_SYSCOMMAND commands.
constexpr WPARAM SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
                 SC_CLOSE = 0xF060, SC_RESTORE = 0xF120;

// WM_NCHITTEST answers.
constexpr LRESULT HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12,
                  HTTOPLEFT = 13, HTTOPRIGHT = 14, HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17,
                  HTBORDER = 18, HTOBJECT = 19, HTHSCROLL = 6, HTVSCROLL = 7;

// Window scroll bars: the bar (SB_HORZ, SB_VERT) and the codes of WM_HSCROLL and WM_VSCROLL (low
// word of WParam; the high word carries the position of SB_THUMBPOSITION and SB_THUMBTRACK).
constexpr int SB_HORZ = 0, SB_VERT = 1;
constexpr unsigned SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
                   SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
                   SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
constexpr WPARAM MAKEWPARAM(unsigned ABas, unsigned AHaut) { return WPARAM((ABas & 0xFFFF) | ((AHaut & 0xFFFF) << 16)); }
constexpr unsigned LOWORD(WPARAM W) { return unsigned(W & 0xFFFF); }
constexpr unsigned HIWORD(WPARAM W) { return unsigned((W >> 16) & 0xFFFF); }

// WM_GETDLGCODE answers: the keys a control keeps from the dialog navigation (Tab moves the focus
// unless the focused control wants it).
constexpr LRESULT DLGC_WANTARROWS = 0x1, DLGC_WANTTAB = 0x2, DLGC_WANTALLKEYS = 0x4, DLGC_WANTCHARS = 0x80;

// Mouse-message key flags (WParam of client mouse messages).
constexpr WPARAM MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10;

// Virtual keys; letters and digits are their upper-case ASCII codes.
constexpr uint16_t VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
                   VK_MENU = 0x12, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
                   VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
                   VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70;


// The context menu: WM_CONTEXTMENU (WParam: the control, LParam: the screen point, (-1, -1) from
// the keyboard: the menu key or Shift+F10); WM_CANCELMODE ends the mouse gestures under way before
// a menu opens.
constexpr unsigned WM_CANCELMODE = 0x001F, WM_CONTEXTMENU = 0x007B;
constexpr uint16_t VK_APPS = 0x5D, VK_F2 = 0x71, VK_F10 = 0x79;

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// The number of the private message of this name, from 0xC000 up; the same name always gets the
// same number. Thread-safe.
unsigned RegisterWindowMessage(const std::u16string& ANom);
