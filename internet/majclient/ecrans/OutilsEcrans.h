#pragma once
// What the update client's windows share: the skin they are shown with (skin 1 of the published
// skin manager, none without one) and their children, made and owned by their parent. Main thread.
#include <memory>

#include "platform/vcl/controles/Control.h"

class TKvbsSkinData;

TKvbsSkinData* SkinDataEcransSvcMaj();

template <class T>
T* CreerEnfantSvcMaj(TWinControl* AParent) {
  auto enfant = std::make_unique<T>(AParent);
  T* p = enfant.get();
  AParent->Posseder(std::move(enfant));
  return p;
}

// A child laid below the others, aligned to the top, AHauteur high.
template <class T>
T* CreerEnfantEnHautSvcMaj(TWinControl* AParent, int AHauteur) {
  T* p = CreerEnfantSvcMaj<T>(AParent);
  p->SetBounds(0, 10000, AParent->Width(), AHauteur);
  p->SetAlign(TAlign::alTop);
  return p;
}
