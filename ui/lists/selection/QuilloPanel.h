#pragma once
// TQuilloCustomPanel: a container with two bevels whose four edge colours can be chosen, a band of
// BorderWidth pixels between them, a colour of its own while disabled (clNone: keep Color), a
// centred caption and two resize notifications, one before and one after its children are laid
// out again. Its children are placed inside the whole frame (bevels and band). It gives its own
// Enabled state to each direct child. TQuilloPanel adds what stored forms read (the older
// "ShowHints"). ViderMenuPopup empties a popup menu. Main thread only.
#include <string>

#include "platform/vcl/controles/Control.h"
#include "platform/vcl/standard/Alignment.h"

class TMenu;

class TQuilloCustomPanel : public TWinControl {
 public:
  enum class TBorderStyle { bsNone, bsSingle };

  explicit TQuilloCustomPanel(TWinControl* AParent = nullptr);

  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& AValeur);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValeur);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut AValeur);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut AValeur);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int AValeur);
  // The band between the bevels, painted in Color (not the window's own client inset).
  int BorderWidth() const { return FBorderWidthPanneau; }
  void SetBorderWidth(int AValeur) override;
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AValeur);
  TColor BevelInnerLightColor() const { return FCouleurs[0]; }
  void SetBevelInnerLightColor(TColor AValeur) { SetCouleur(0, AValeur); }
  TColor BevelInnerShadowColor() const { return FCouleurs[1]; }
  void SetBevelInnerShadowColor(TColor AValeur) { SetCouleur(1, AValeur); }
  TColor BevelOuterLightColor() const { return FCouleurs[2]; }
  void SetBevelOuterLightColor(TColor AValeur) { SetCouleur(2, AValeur); }
  TColor BevelOuterShadowColor() const { return FCouleurs[3]; }
  void SetBevelOuterShadowColor(TColor AValeur) { SetCouleur(3, AValeur); }
  TColor DisabledColor() const { return FCouleurs[4]; }
  void SetDisabledColor(TColor AValeur) { SetCouleur(4, AValeur); }
  bool Locked = false;
  // The caption shown with its "&" doubled (not taken as an accelerator).
  bool DoublerEtCommercial = false;

  // BorderWidth + BevelWidth per bevel present (+ 1 with bsSingle).
  int LargeurCadre() const;

  TNotifyEvent OnPreResize;
  TNotifyEvent OnPostResize;

  void WndProc(TMessage& AMessage) override;

 protected:
  virtual void PreResize();
  virtual void PostResize();
  void Paint(TCanvas& ACanvas) override;
  void PaintNC(TCanvas& ACanvas) override;
  void AdjustClientRect(TRect& ARect) const override;

 private:
  void SetCouleur(int AIndex, TColor AValeur);
  void CadreModifie();
  std::u16string FCaption;
  TAlignment FAlignment = TAlignment::taCenter;
  TBevelCut FBevelInner = TBevelCut::bvNone;
  TBevelCut FBevelOuter = TBevelCut::bvRaised;
  int FBevelWidth = 1;
  int FBorderWidthPanneau = 0;
  TBorderStyle FBorderStyle = TBorderStyle::bsNone;
  // Inner light, inner shadow, outer light, outer shadow, disabled.
  TColor FCouleurs[5];
};

class TQuilloPanel : public TQuilloCustomPanel {
 public:
  using TQuilloCustomPanel::TQuilloCustomPanel;
  // The older stored property "ShowHints": read into ShowHint, never written.
  void LireShowHints(bool AValeur) { ShowHint = AValeur; }
};

// Deletes and frees the menu's items one by one from the first until none is left.
void ViderMenuPopup(TMenu& AMenu);
