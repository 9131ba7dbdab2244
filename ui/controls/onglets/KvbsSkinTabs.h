#pragma once
// The program's page control and tab sheets over the pack's. In KvMode (on by default) the tabs
// are flat: filled with shades of the applied colour set (fixed colours without skin), a notch of
// KvRayonCourbure pixels at the right of each, a bold caption on the active tab, a dotted frame
// on the active tab while the control has the focus; the active tab is drawn last, 2 pixels over
// the page frame. With a skin the page area is filled with the set's light shade and framed by a
// rounded outline (the top-left corner, under the first tab, stays square). Without KvMode the
// pack draws. Main thread only.
#include <memory>
#include <optional>

#include "platform/skinpack/SkinPageControl.h"
#include "ui/controls/skins/Arrondi.h"
#include "ui/controls/skins/Skinnable.h"

// The tab fills without skin: hot, active while the control has the focus, active otherwise.
constexpr TColor KCouleurOngletSurvole = 0xD2BDB6;
constexpr TColor KCouleurOngletActifFocus = 0xB59385;
constexpr TColor KCouleurOngletActif = 0xD2BDB6;

class TKvbsSkinPageControl : public TbsSkinPageControl, public ISkinnable, public IArrondissable {
  INTERFACES_COMPOSANT(TKvbsSkinPageControl, ISkinnable, IArrondissable)
  FORWARD_SKINNABLE(FKvSkinnable)
  FORWARD_ARRONDISSABLE(FArrondi)
 public:
  explicit TKvbsSkinPageControl(TWinControl* AParent = nullptr);
  ~TKvbsSkinPageControl() override;

  bool KvMode = true;
  // The outline's radius at construction and the width of the notch; 2 again after loading.
  int KvRayonCourbure = 2;
  TKvCustomArrondi& Arrondi() { return *FArrondi; }
  // The N-th page (from 0) among those whose tab shows, none past them.
  TbsSkinCustomTabSheet* FeuilleVisible(int N) const;
  // The fill of a tab in the current colours.
  TColor CouleurOnglet(bool AHot, bool AActive) const;

  void Loaded() override;
  void WndProc(TMessage& AMessage) override;

 protected:
  virtual void SurInitialiseSkinData(TKvbsSkinData* ASkinData);
  void DessinerZonePage(TBitmap& B) override;
  void DessinerOnglets(TBitmap& B) override;
  void DessinerOnglet(int AIndex, const TRect& R, TBitmap& B, bool AHot, bool AActive) override;
  void CreerDefileur() override;
  void MettreAJourPolice() override;

 private:
  bool AvecSkin() const { return FJeu.has_value(); }
  std::unique_ptr<TKvBSCustomSkinnable> FKvSkinnable;
  std::unique_ptr<TKvCustomArrondi> FArrondi;
  std::optional<TRegion> FRegion;
  // The colour set of the applied skin; none before.
  std::optional<TJeuxCouleurs> FJeu;
};

class TKvbsSkinTabSheet : public TbsSkinCustomTabSheet {
 public:
  explicit TKvbsSkinTabSheet(TbsSkinPageControl* APageControl);
  // Never below round(radius × 0.3) + border width of the page control's outline.
  void SetBorderWidth(int AValue) override;
  void WndProc(TMessage& AMessage) override;

 protected:
  // In KvMode the page takes the page area's fill (its control's colour), not the pack's picture,
  // so that it and the transparent controls on it show the same background.
  void Paint(TCanvas& ACanvas) override;
};
