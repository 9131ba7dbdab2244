#pragma once
// The bulleted section title of the settings screens: a bullet, the title, and a rule from the
// title to the right edge, all standing on the bottom edge. TKvSkinPuceTitre takes its bullet from
// the skin's "puce" element (a round dot of the default set without one) and its colours and
// font from the skin. Main thread only.
#include <memory>

#include "platform/vcl/menus/Menu.h"
#include "platform/vcl/standard/Label.h"
#include "ui/controls/skins/Skinnable.h"

class TKvCustomPuceTitre : public TLabel {
 public:
  explicit TKvCustomPuceTitre(TWinControl* AParent = nullptr);
  const TBitmap& Picture() const { return FPicture; }
  void SetPicture(const TBitmap& AValue);
  TColor CouleurTrait() const { return FCouleurTrait; }
  void SetCouleurTrait(TColor AValue);
  int LargeurTrait() const { return FLargeurTrait; }
  void SetLargeurTrait(int AValue);
  bool VertAutoSize() const { return FVertAutoSize; }
  void SetVertAutoSize(bool AValue);
  // Right to left (and the locale reads right to left): bullet at the right, the caption
  // right-aligned against it, the rule at the left.
  TBiDiMode BiDiMode = TBiDiMode::bdLeftToRight;

  virtual int LargeurPuce();
  virtual int HauteurPuce();
  virtual const TBitmap& GraphicPuce();
  // With VertAutoSize, the height of the text or of the bullet, whichever is higher, plus 3.
  void AjusterHauteur();
  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint(TCanvas& ACanvas) override;
  TBitmap FPicture;

 private:
  TColor FCouleurTrait;
  int FLargeurTrait = 1;
  bool FVertAutoSize = true;
};

class TKvSkinPuceTitre : public TKvCustomPuceTitre, public ISkinnable {
  INTERFACES_COMPOSANT(TKvSkinPuceTitre, ISkinnable)
  FORWARD_SKINNABLE(FKvSkinInformations)
 public:
  explicit TKvSkinPuceTitre(TWinControl* AParent = nullptr);
  TKvCustomSkinnable& KvSkinInformations() { return *FKvSkinInformations; }
  virtual void SurInitialiseSkinData(TKvbsSkinData* ASkinData);
  // Finds the "puce" element of the skin, once.
  void ChercherPuce();
  int LargeurPuce() override;
  int HauteurPuce() override;
  const TBitmap& GraphicPuce() override;
  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  std::unique_ptr<TKvCustomSkinnable> FKvSkinInformations;
  int FIndexPuce = -1;
  TRect FRectPuce;
  TColor FCouleurTransparente = 0;
  const TBitmap* FImageSkin = nullptr;
};
