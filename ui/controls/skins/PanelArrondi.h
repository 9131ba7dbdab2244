#pragma once
// The rounded panels: panels without bevels whose outline (radius, corners, border) is a
// TKvCustomArrondi, applied after their painting; the region is rebuilt at the next paint after
// a resize. TKvSkinPanelArrondi also takes a skin (its background is the skin's lightest shade,
// its border the skin's active shade) the first time it is painted under a skinned window.
#include <memory>
#include <optional>

#include "platform/vcl/standard/Panel.h"
#include "ui/controls/skins/Arrondi.h"
#include "ui/controls/skins/Skinnable.h"

class TKvCustomPanelArrondi : public TPanel, public IArrondissable {
  INTERFACES_COMPOSANT(TKvCustomPanelArrondi, IArrondissable)
  FORWARD_ARRONDISSABLE(FArrondi)

 public:
  explicit TKvCustomPanelArrondi(TWinControl* AParent = nullptr);
  ~TKvCustomPanelArrondi() override;
  TKvCustomArrondi& Arrondi() { return *FArrondi; }

 protected:
  void Paint(TCanvas& ACanvas) override;
  void Resize() override;

 private:
  std::unique_ptr<TKvCustomArrondi> FArrondi;
  std::optional<TRegion> FRegion;
};

class TKvPanelArrondi : public TKvCustomPanelArrondi {
 public:
  explicit TKvPanelArrondi(TWinControl* AParent = nullptr);
  bool AutoSize = false;
};

class TKvSkinPanelArrondi : public TKvCustomPanelArrondi, public ISkinnable {
  // Both interfaces of the panel, without reference counting.
  INTERFACES_COMPOSANT(TKvSkinPanelArrondi, ISkinnable, IArrondissable)
  FORWARD_SKINNABLE(FKvSkinInformations)

 public:
  explicit TKvSkinPanelArrondi(TWinControl* AParent = nullptr);
  ~TKvSkinPanelArrondi() override;
  TKvCustomSkinnable& KvSkinInformations() { return *FKvSkinInformations; }

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  std::unique_ptr<TKvCustomSkinnable> FKvSkinInformations;
};
