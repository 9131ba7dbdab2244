#pragma once
// TbsSkinScrollBox: a skinned container ("scrollbox") whose children may reach beyond its client
// area; a vertical and a horizontal scroll bar, made by the CreateScrollBar factory when the
// children overflow, move them. MettreAJourDefilement measures the children again (called on
// resize; call it after adding or moving children). The wheel scrolls vertically.
#include <memory>

#include "platform/skinpack/SkinScrollBar.h"

class TbsSkinScrollBox : public TbsSkinControl {
 public:
  explicit TbsSkinScrollBox(TWinControl* AParent = nullptr);
  // The offsets of the children's area.
  int VertScrollPosition() const { return FDecalage.Y; }
  int HorzScrollPosition() const { return FDecalage.X; }
  void ScrollTo(int AX, int AY);
  void MettreAJourDefilement();
  TbsSkinScrollBar* VScrollBar() const { return FVertical; }
  TbsSkinScrollBar* HScrollBar() const { return FHorizontal; }
  // The part of the client area that the children show in.
  TRect ZoneVisible() const;

  void SetSkinData(TbsSkinData* AValue) override;
  void WndProc(TMessage& AMessage) override;

 protected:
  virtual std::unique_ptr<TbsSkinScrollBar> CreateScrollBar(TScrollBarKind AKind);
  void Resize() override;

 private:
  bool EstBarre(const TWinControl* AControle) const { return AControle == FVertical || AControle == FHorizontal; }
  TbsSkinScrollBar* Barre(TScrollBarKind AKind);
  TbsSkinScrollBar* FVertical = nullptr;
  TbsSkinScrollBar* FHorizontal = nullptr;
  TPoint FDecalage;
  bool FMiseAJour = false;
};
