#pragma once
// A child control made in its parent, owned by it, at the given bounds: how the program's windows
// build their controls in code. Main thread only.
#include <memory>

#include "platform/vcl/controles/Control.h"

template <class T>
T* AjouterControle(TWinControl& AParent, int ALeft, int ATop, int AWidth, int AHeight) {
  auto controle = std::make_unique<T>(&AParent);
  T* cree = controle.get();
  AParent.Posseder(std::move(controle));
  cree->SetBounds(ALeft, ATop, AWidth, AHeight);
  return cree;
}
