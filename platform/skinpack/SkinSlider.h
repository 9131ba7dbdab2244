#pragma once
// TbsSkinSlider: a skinned slider ("hslider" or "vslider"): the track picture across the middle by
// its resize mode, the thumb ("thumbrect") at Value; a press or a drag places the thumb, the arrow
// keys move it by one. Every change of Value fires OnChange once. BackgroundColor fills what the
// pictures leave (magenta pixels are transparent).
#include "platform/skinpack/SkinControl.h"

class TbsSkinSlider : public TbsSkinControl {
 public:
  explicit TbsSkinSlider(TWinControl* AParent = nullptr, bool AVertical = false);
  bool Vertical() const { return FVertical; }
  int MinValue() const { return FMinValue; }
  int MaxValue() const { return FMaxValue; }
  int Value() const { return FValue; }
  void SetRange(int AMin, int AMax);
  void SetValue(int AValue);
  TColor BackgroundColor = 0xF0F0F0;
  TNotifyEvent OnChange;
  TRect ThumbRect() const;

  void WndProc(TMessage& AMessage) override;

 protected:
  void CreateControlSkinImage(TBitmap& B) override;
  void CreateControlDefaultImage(TBitmap& B) override;
  // The thumb's size along and across the slider.
  virtual TPoint TaillePouce() const;

 private:
  int ValeurDepuisPoint(TPoint P) const;
  bool FVertical;
  int FMinValue = 0, FMaxValue = 100, FValue = 0;
  bool FGlisse = false;
};
