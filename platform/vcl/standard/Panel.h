#pragma once
// Containers drawn by us: TPanel (bevels and a caption) and TGroupBox (a frame with its caption
// on the top line). Main thread only.
#include <string>

#include "platform/vcl/controles/Control.h"
#include "platform/vcl/standard/Alignment.h"

// Draws a 3-D frame of AEpaisseur pixels around R (AHaut on the top and left sides, ABas on the
// others) and shrinks R inside it.
void Frame3D(TCanvas& ACanvas, TRect& R, TColor AHaut, TColor ABas, int AEpaisseur);

class TPanel : public TWinControl {
 public:
  explicit TPanel(TWinControl* AParent = nullptr);

  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& AValeur);
  TAlignment Alignment = TAlignment::taCenter;
  TBevelCut BevelOuter = TBevelCut::bvRaised;
  TBevelCut BevelInner = TBevelCut::bvNone;
  int BevelWidth = 1;

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  std::u16string FCaption;
};

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TWinControl* AParent = nullptr);

  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& AValeur);

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  std::u16string FCaption;
};
