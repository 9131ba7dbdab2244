#pragma once
// The program's subclasses of the pack's scroll bar, gauge, panels and slider, each with the common
// skin wiring (TKvbsSkinnablePack): TKvbsSkinScrollBar paints its disabled picture when disabled;
// TKvbsSkinGauge shows its bar in KvCouleur (recolouring a private copy of the skin's picture, never
// the shared one); TKvbsSkinPanelEdit offers IControleFacadeEdition and, disabled, shows the skin's
// disabled picture with its caption in the CouleurMoyen2 shade, as the buttons do; TKvbsSkinSlider's background
// takes the lightest shade of the applied colour set. Main thread only.
#include <memory>

#include "platform/skinpack/SkinGauge.h"
#include "platform/skinpack/SkinPanel.h"
#include "platform/skinpack/SkinScrollBar.h"
#include "platform/skinpack/SkinSlider.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/controls/saisie/KvbsSkinnablePack.h"

class TKvbsSkinScrollBar : public TKvbsSkinnablePack<TbsSkinScrollBar> {
 public:
  explicit TKvbsSkinScrollBar(TWinControl* AParent = nullptr, TScrollBarKind AKind = TScrollBarKind::sbVertical);
  // The disabled picture rectangle ("disabledskinrect", else "skinrect") and its corner points.
  const TRect& RectInactif() const { return FRectInactif; }

 protected:
  void SkinDataLue() override;
  void CreateControlSkinImage(TBitmap& B) override;

 private:
  TRect FRectInactif;
  TPoint FGaucheHaut, FDroiteHaut, FGaucheBas, FDroiteBas;
};

class TKvbsSkinGauge : public TKvbsSkinnablePack<TbsSkinGauge> {
 public:
  explicit TKvbsSkinGauge(TWinControl* AParent = nullptr);
  TColor KvCouleur() const { return FKvCouleur; }
  void SetKvCouleur(TColor AColor);
  // The colour the bar picture shows now.
  TColor CouleurBarre() const { return FCouleurBarre; }
  const TBitmap* CopieImage() const { return FCopie.get(); }

 protected:
  void SkinDataLue() override;

 private:
  TColor FKvCouleur = 0x33FF33;
  TColor FCouleurBarre = 0x33FF33;
  std::unique_ptr<TBitmap> FCopie;
};

class TKvbsSkinPanel : public TKvbsSkinnablePack<TbsSkinPanel> {
 public:
  explicit TKvbsSkinPanel(TWinControl* AParent = nullptr);
};

class TKvbsSkinPanelEdit : public TKvbsSkinPanel, public IControleFacadeEdition {
 public:
  explicit TKvbsSkinPanelEdit(TWinControl* AParent = nullptr);
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override;
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  // The client rectangle inset by 2 pixels left and right, 1 at the top and bottom.
  void ZoneDeSaisie(Byte AGenre, TRect& ARect) override;

 protected:
  // The CouleurMoyen2 shade of the applied skin's colour set; the pack's colour without one.
  TColor CouleurLegendeInactive() const override;
};

class TKvbsSkinSlider : public TKvbsSkinnablePack<TbsSkinSlider> {
 public:
  explicit TKvbsSkinSlider(TWinControl* AParent = nullptr);
};
