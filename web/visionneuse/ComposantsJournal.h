#pragma once
// What the viewer frame and its window share: their children made in code, and the height of
// their bottom panels.
#include <memory>

#include "platform/vcl/controles/Control.h"

constexpr int KHauteurBoutonsJournal = 26;

// A child of T made in AParent and owned by it.
template <class T>
T* CreerEnfantJournal(TWinControl* AParent) {
  auto enfant = std::make_unique<T>(AParent);
  T* p = enfant.get();
  AParent->Posseder(std::move(enfant));
  return p;
}
