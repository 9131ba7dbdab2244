#pragma once
// The bar of the main window's menu: the captions of the visible top items of a TKvMainMenu side
// by side; a click on one opens its menu just below it (enabled items only, and nothing while the
// bar is disabled, its window under a modal box). AvantMenu runs before
// each opening (the window brings its commands up to date there); the menu animation is off while
// a menu shows. From the keyboard, Alt with an item's accelerator (the letter after its "&", else
// its first letter, underlined when a "&" marks it) opens its menu, F10 or Alt pressed and released
// alone the first one; Left and Right in an open menu go to the previous and next menus of the
// bar. Main thread only.
#include <functional>

#include "platform/vcl/standard/Panel.h"

class TKvMainMenu;
class TMenuItem;

class TBarreMenuPrincipal : public TPanel {
 public:
  static constexpr int Hauteur = 20, MargeItem = 8;

  TBarreMenuPrincipal(TWinControl* AParent, TKvMainMenu& AMenu);
  std::function<void()> AvantMenu;
  // The top item at X of the bar, or none; its left and right edges.
  TMenuItem* ItemA(int X, int* AGauche = nullptr, int* ADroite = nullptr);
  // Opens the menu of that top item under it.
  void OuvrirMenu(TMenuItem* AItem);
  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  // The line under the letter a caption's "&" marks, the caption drawn at (X, Y).
  static void SoulignerMnemonique(TCanvas& ACanvas, const std::u16string& ACaption, int X, int Y);
  TKvMainMenu& FMenu;
};
