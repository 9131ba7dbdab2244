#pragma once
// TLabel: a caption drawn by us, aligned and laid out in its bounds, on one line or wrapped, with
// its accelerator marks shown unless ShowAccelChar is off. AutoSize fits the bounds to the text
// when the caption or the font changes (AdjustBounds). A transparent label draws no background.
// Main thread only.
#include <string>

#include "platform/vcl/controles/Control.h"
#include "platform/vcl/standard/Alignment.h"

class TLabel : public TWinControl {
 public:
  explicit TLabel(TWinControl* AParent = nullptr);

  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& AValeur);
  TAlignment Alignment = TAlignment::taLeftJustify;
  TTextLayout Layout = TTextLayout::tlTop;
  bool WordWrap = false;
  bool ShowAccelChar = true;
  bool AutoSize = true;
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool AValeur);
  // Fits the bounds to the text (AutoSize), keeping the top-left corner.
  void AdjustBounds();
  // The DT_ flags the caption is drawn with.
  unsigned FormatTexte() const;
  void Loaded() override { AdjustBounds(); }

 protected:
  void Paint(TCanvas& ACanvas) override;
  // The rectangle the caption is drawn in (the client area); nothing is drawn when it is empty.
  virtual TRect RectangleTexte() const { return ClientRect(); }

 private:
  std::u16string FCaption;
  bool FTransparent = false;
};
