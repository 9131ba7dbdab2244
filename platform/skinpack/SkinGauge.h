#pragma once
// TbsSkinGauge: a skinned progress gauge ("gauge"): the background picture by its resize mode and
// the bar picture ("progressrect") stretched over the part of the bar area ("progressarea", grown
// with the control) that Value fills between MinValue and MaxValue. ProgressPicture is the picture
// the bar is drawn from: the skin's by default; a derived gauge may point it to a copy of its own.
#include "platform/skinpack/SkinControl.h"

class TbsSkinGauge : public TbsGraphicSkinControl {
 public:
  explicit TbsSkinGauge(TWinControl* AParent = nullptr);
  int MinValue() const { return FMinValue; }
  int MaxValue() const { return FMaxValue; }
  int Value() const { return FValue; }
  void SetMinValue(int AValue);
  void SetMaxValue(int AValue);
  // Clamped into [MinValue, MaxValue].
  void SetValue(int AValue);
  // Shows "n %" in the middle.
  bool ShowPercent = false;
  // Shows ProgressText in the middle (before the percentage when both are on).
  bool ShowProgressText = false;
  std::u16string ProgressText;
  // The filled part of the bar area, in client coordinates.
  TRect RectangleRempli() const;
  void ChangeSkinData() override;

 protected:
  void SkinDataLue() override;
  void CreateControlSkinImage(TBitmap& B) override;
  void CreateControlDefaultImage(TBitmap& B) override;
  // The bar area at the control's size.
  TRect ZoneBarre() const;
  const TBitmap* ProgressPicture = nullptr;

 private:
  void DessinerTexte(TBitmap& B);
  int FMinValue = 0, FMaxValue = 100, FValue = 0;
};
