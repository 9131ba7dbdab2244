#pragma once
// The shared drawing and menu-walking routines of the owner-drawn menus, without state, and the
// process-wide list of the 13 × 13 check mark drawn for checked items that have no picture.
#include "platform/vcl/menus/Menu.h"

class TImageList;

class TMenuUtilitaires {
 public:
  TMenuUtilitaires() = delete;
  // Gives the item, and every sub-item below it, these measure and draw handlers.
  static void Menu_SetItemEvent(TMenuItem* AMenuItem, const TMenuItem::TMenuMeasureItemEvent& AMeasureItemEvent,
                                const TMenuItem::TMenuDrawItemEvent& ADrawItemEvent);
  static void Menu_DrawBackGround(TCanvas& ACanvas, const TRect& ARect, TColor AColor);
  // A one-pixel frame.
  static void Menu_DrawBorder(TCanvas& ACanvas, const TRect& ARect, TColor AColor);
  // The separator line at the rectangle's vertical middle, leaving the bar (ABarWidth + 4) on the
  // side it lies.
  static void Menu_DrawLineItem(TCanvas& ACanvas, const TRect& ARect, TColor AColor, int ABarWidth, bool ALeftToRight);
  // The menu font and menu-text colour of the desktop.
  static void Menu_GetSystemFont(TFont& AFont);
  // The menu index of the last (first) visible sub-item; 0 for none or without item.
  static int GetLastVisibleMenuIndex(const TMenuItem* AMenuItem);
  static int GetFirstVisibleMenuIndex(const TMenuItem* AMenuItem);
  // True for a visible item that no visible item follows in its column.
  static bool IsLastMenuVisible(const TMenuItem* AMenuItem);
  // Menus are mirrored only when the menu asks for it and the locale reads right to left.
  static bool DroiteAGauche(const TMenu& AMenu);
  // The same rule for any control with that reading order.
  static bool DroiteAGauche(TBiDiMode ABiDiMode);
};

// The check mark of checked items without picture (one 13 × 13 image; empty when it could not be
// built). Made once for the process.
const TImageList& ImagesCoche();
