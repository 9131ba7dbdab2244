#pragma once
// TImage: a picture drawn as it is, centred, stretched or stretched keeping its proportions (a
// transparent one draws no background). Main thread only.
#include "platform/vcl/controles/Control.h"

class TImage : public TWinControl {
 public:
  explicit TImage(TWinControl* AParent = nullptr);

  TBitmap& Picture() { return FPicture; }
  const TBitmap& Picture() const { return FPicture; }
  void SetPicture(const TBitmap& ABitmap);
  bool Stretch = false;
  bool Proportional = false;
  bool Center = false;
  bool Transparent = false;
  // The rectangle the picture is drawn in.
  TRect DestRect() const;

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  TBitmap FPicture;
};
