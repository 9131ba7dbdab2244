#pragma once
// TKvCustomSkinPanel, the plain container of the screens: a standard panel (bevels, caption) that
// offers ISkinnable (its colour is the lightest shade of the skin applied) and
// ITransmetteurActivable. It finds its skin by itself: when made in a parent outside loading, and
// at every paint or background erase while it has none (so a panel whose ancestors have no skin
// yet takes one later). With GestionActivation, each change of its Enabled state goes to all its
// descendants. OnPreResize and OnPostResize surround each size change (not while loading),
// OnPaint follows its painting, OnShowingChanged each CM_SHOWINGCHANGED, OnPostInitSkinData each
// skin applied (its argument: the skin data). TKvSkinPanel is the class stored descriptions name.
// Main thread only.
#include <memory>

#include "platform/vcl/descriptions/ClasseDescriptible.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/fenetres/TransmetteurActivation.h"
#include "ui/controls/skins/Skinnable.h"

class TKvCustomSkinPanel : public TPanel, public ISkinnable, public ITransmetteurActivable {
  INTERFACES_COMPOSANT(TKvCustomSkinPanel, ISkinnable, ITransmetteurActivable)
  FORWARD_SKINNABLE(FKvSkinInformations)
  FORWARD_TRANSMETTEUR(FTransmetteur)

 public:
  explicit TKvCustomSkinPanel(TWinControl* AParent = nullptr);
  ~TKvCustomSkinPanel() override;

  TKvCustomSkinnable* KvSkinInformations() const { return FKvSkinInformations.get(); }
  bool GestionActivation = false;
  TNotifyEvent OnPreResize;
  TNotifyEvent OnPostResize;
  TNotifyEvent OnShowingChanged;
  TEventInitSkinData OnPostInitSkinData;

  void WndProc(TMessage& AMessage) override;

 protected:
  virtual void SurInitialiseSkinData(TKvbsSkinData* ASkinData);
  virtual void DoPreResize();
  virtual void DoPostResize();

 private:
  std::unique_ptr<TKvTransmetteurActivation> FTransmetteur;
  std::unique_ptr<TKvCustomSkinnable> FKvSkinInformations;
};

class TKvSkinPanel : public TKvCustomSkinPanel {
 public:
  using TKvCustomSkinPanel::TKvCustomSkinPanel;
};

// The class of TKvSkinPanel for stored descriptions (registered with the library).
const TClasseDescriptible& ClasseKvSkinPanel();
