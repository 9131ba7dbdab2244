#pragma once
// The common wiring of the program's subclasses of the pack's controls: a skin delegate over the
// pack control, answered as ISkinnable; the skin of the nearest skinned ancestor taken at the
// first background erase or paint; never a window region.
#include <memory>

#include "platform/vcl/controles/Messages.h"
#include "ui/controls/skins/Skinnable.h"

template <class TPack>
class TKvbsSkinnablePack : public TPack, public ISkinnable {
  INTERFACES_COMPOSANT(TKvbsSkinnablePack, ISkinnable)
  FORWARD_SKINNABLE(FKvSkinnable)
 public:
  explicit TKvbsSkinnablePack(TWinControl* AParent = nullptr)
      : TPack(AParent), FKvSkinnable(std::make_unique<TKvBSCustomSkinnable>(this)) {}

  void WndProc(TMessage& AMessage) override {
    if ((AMessage.Msg == WM_ERASEBKGND || AMessage.Msg == WM_PAINT) && !FKvSkinnable->IsInitialized()) FKvSkinnable->Init();
    TPack::WndProc(AMessage);
  }

 protected:
  void SetControlRegion() override {}
  // The height the program gives its entry fields and combo boxes.
  void HauteurParDefaut() { this->SetBounds(this->Left(), this->Top(), this->Width(), 17); }
  std::unique_ptr<TKvBSCustomSkinnable> FKvSkinnable;
};
