#pragma once
// TbsSkinPanel: a skinned panel ("panel") that holds other controls; its caption is drawn in the
// entry's caption rectangle (or the middle without skin). Disabled, it shows the entry's disabled
// picture and its caption in the disabled colour.
#include "platform/skinpack/SkinControl.h"

class TbsSkinPanel : public TbsSkinControl {
 public:
  explicit TbsSkinPanel(TWinControl* AParent = nullptr);
  std::u16string Caption() const { return FCaption; }
  void SetCaption(const std::u16string& AValue);
  // DT_LEFT, DT_CENTER or DT_RIGHT.
  unsigned Alignment = DT_CENTER;

 protected:
  void CreateControlSkinImage(TBitmap& B) override;
  void CreateControlDefaultImage(TBitmap& B) override;
  // Draws the caption in R.
  virtual void DessinerLegende(TBitmap& B, TRect R);
  // The caption's colour while disabled: the entry's "disabledfontcolor", the button-shadow colour
  // without skin.
  virtual TColor CouleurLegendeInactive() const;

 private:
  std::u16string FCaption;
};
