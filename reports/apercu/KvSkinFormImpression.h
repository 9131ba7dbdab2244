#pragma once
// TKvSkinFormImpression: the base of the print dialogs, a rounded skinned form that is never
// scaled: shown on a monitor smaller than itself it keeps its size (its pages and controls are laid
// out in pixels). ControleApercu<T> makes the controls of these dialogs, owned by their parent.
// Main thread only.
#include <memory>
#include <string>

#include "ui/controls/fenetres/FormArrondie.h"

class TKvSkinFormImpression : public TKvSkinFormArrondie {
 public:
  explicit TKvSkinFormImpression(TWinControl* AParent = nullptr);
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

 protected:
  // The form's OnShow, without the scaling to the monitor.
  void DoShow() override;
};

// A child of T named ANom at those bounds in AParent, which owns it.
template <class T>
T* ControleApercu(TWinControl* AParent, const std::u16string& ANom, int ALeft, int ATop, int AWidth, int AHeight) {
  auto enfant = std::make_unique<T>(AParent);
  T* p = enfant.get();
  AParent->Posseder(std::move(enfant));
  p->Name = ANom;
  p->SetBounds(ALeft, ATop, AWidth, AHeight);
  return p;
}
