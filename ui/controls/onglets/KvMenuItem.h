#pragma once
// TKvMenuItem: the menu item of the menus built by the program, with the flag MenuContextuel
// (stored only); and THackedAction, the action that a category sub-menu built from an action list
// stands behind: its caption, picture index and the sub-menu item, visible only while one of the
// sub-menu's items is (checked at each update). The item unhooks itself from its action when
// freed. Main thread only.
#include "platform/vcl/actions/Action.h"
#include "platform/vcl/menus/Menu.h"

class TKvMenuItem : public TMenuItem {
 public:
  TKvMenuItem() = default;
  ~TKvMenuItem() override;
  bool MenuContextuel() const { return FMenuContextuel; }
  void SetMenuContextuel(bool AValeur) { FMenuContextuel = AValeur; }

 private:
  bool FMenuContextuel = false;
};

class THackedAction : public TCustomAction {
 public:
  TMenuItem* Item() const { return FItem; }
  // Links both ways (none: the item went).
  void Lier(TMenuItem* AItem);
  // Invisible, then visible as soon as one sub-item is, each sub-item's action updated first.
  void CalculerVisibilite();
  bool Update() override;

 private:
  TMenuItem* FItem = nullptr;
};
