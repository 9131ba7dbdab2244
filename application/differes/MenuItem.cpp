/*
 * Appends owned sub-items; the address answered stays valid as the list grows, because each item
 * is held by its own pointer.
 */
#include "application/differes/MenuItem.h"

TMenuItem* TMenuItem::Add(std::unique_ptr<TMenuItem> AItem) {
  FItems.push_back(std::move(AItem));
  return FItems.back().get();
}
