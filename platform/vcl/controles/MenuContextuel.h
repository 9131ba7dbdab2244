#pragma once
// TMenuContextuel: what a control's PopupMenu is to the window layer. The menus library's popup
// menus derive from it; the kernel only opens one at the point of a WM_CONTEXTMENU.
class TWinControl;

class TMenuContextuel {
 public:
  virtual ~TMenuContextuel() = default;
  // Opened by the window layer at the right button's release or the menu key; False leaves the
  // opening to the control's own code.
  bool AutoPopup = true;
  // The control that opened the menu (set by the caller before Popup).
  TWinControl* PopupComponent = nullptr;
  // Shows the menu at (X, Y), screen coordinates, until it closes.
  virtual void Popup(int X, int Y) = 0;
};
