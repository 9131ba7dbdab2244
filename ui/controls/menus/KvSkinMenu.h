#pragma once
// TKvSkinPopupMenu: the popup menu that takes its colours from the colour set of the skin of the
// control opening it (its PopupComponent, else its owner): a flat light bar and text area with a
// 10-pixel bar, or a gradient between two shifted shades with Degrade; the selection and the
// separators in the set's dark shade. Without a skin found it keeps its own colours.
#include "ui/controls/menus/KvPopupMenu.h"

class TKvSkinPopupMenu : public TKvPopupMenu {
 public:
  using TKvPopupMenu::TKvPopupMenu;
  void Popup(int X, int Y) override;
};
