#pragma once
// Skinnable controls of the tests: an own control (its delegate keeps the skin) and a pack panel
// (its delegate writes the pack control's skin), each counting the calls of its skin handler.
#include <memory>

#include "platform/skinpack/SkinPanel.h"
#include "platform/vcl/controles/Form.h"
#include "ui/controls/skins/Skinnable.h"

class TControleKv : public TWinControl, public ISkinnable {
  INTERFACES_COMPOSANT(TControleKv, ISkinnable)
  FORWARD_SKINNABLE(FSkinnable)
 public:
  explicit TControleKv(TWinControl* AParent = nullptr)
      : TWinControl(AParent), FSkinnable(std::make_unique<TKvCustomSkinnable>(this)) {
    FSkinnable->OnInitialiseSkinData = [this](TKvbsSkinData*) { ++Appels; };
  }
  int Appels = 0;
  std::unique_ptr<TKvCustomSkinnable> FSkinnable;
};

// A pack control made skinnable.
template <class TPack>
class TPackSkinnable : public TPack, public ISkinnable {
  INTERFACES_COMPOSANT(TPackSkinnable, ISkinnable)
  FORWARD_SKINNABLE(FSkinnable)
 public:
  explicit TPackSkinnable(TWinControl* AParent = nullptr)
      : TPack(AParent), FSkinnable(std::make_unique<TKvBSCustomSkinnable>(this)) {
    FSkinnable->OnInitialiseSkinData = [this](TKvbsSkinData*) { ++Appels; };
  }
  int Appels = 0;
  std::unique_ptr<TKvBSCustomSkinnable> FSkinnable;
};
using TPanneauPack = TPackSkinnable<TbsSkinPanel>;

// A form whose own delegate keeps its skin.
class TFicheKv : public TCustomForm, public ISkinnable {
  INTERFACES_COMPOSANT(TFicheKv, ISkinnable)
  FORWARD_SKINNABLE(FSkinnable)
 public:
  TFicheKv() : FSkinnable(std::make_unique<TKvCustomSkinnable>(this)) {}
  std::unique_ptr<TKvCustomSkinnable> FSkinnable;
};

// A child of T made in AParent and owned by it.
template <class T>
T* Enfant(TWinControl* AParent) {
  auto enfant = std::make_unique<T>(AParent);
  T* p = enfant.get();
  AParent->Posseder(std::move(enfant));
  return p;
}
