#pragma once
// Passing a container's Enabled state down to its descendants. A container offering
// ITransmetteurActivable owns a TKvTransmetteurActivation and forwards the interface to it; its
// Enabled setter first changes its own state, then calls MAJActivationDesDescandants. The
// descent stops at the descendants that offer the interface themselves: they are only set, and
// their own setter carries the state further. Main thread only.
#include <initializer_list>
#include <vector>

#include "foundation/objets/Interface.h"
#include "platform/vcl/controles/Control.h"
#include "ui/controls/skins/InterfacesComposant.h"

struct ITransmetteurActivable : IInterface {
  DECLARE_IID(ITransmetteurActivable, "{FA3FC292-502A-49F1-B424-7FA518C6347D}")
  virtual TWinControl::TNotifyEvent GetSurActivation() = 0;
  virtual void SetSurActivation(TWinControl::TNotifyEvent AEvent) = 0;
  virtual void MAJActivationDesDescandants(bool AActivation) = 0;
};

// The ITransmetteurActivable of a control, or none.
ITransmetteurActivable* TransmetteurDe(TWinControl* AControl);

class TKvTransmetteurActivation {
 public:
  explicit TKvTransmetteurActivation(TWinControl* AParent) : FParent(AParent) {}

  TWinControl::TNotifyEvent GetSurActivationB() const { return SurActivation; }
  void SetSurActivationB(TWinControl::TNotifyEvent AEvent) { SurActivation = std::move(AEvent); }
  // Sets the owner's descendants to AActivation; when enabling, fires SurActivation (sender: the
  // owner) once they are; repaints the owner in both cases.
  void MAJActivationDesDescandants(bool AActivation);

  // Sets Enabled on every child of AControl, from the first to the last, and goes down into
  // those that do not offer ITransmetteurActivable.
  static void TransmettreActivation(TWinControl* AControl, bool AActivation);
  // The same, leaving the direct children listed in AExclus untouched (deeper levels go through
  // the first form).
  static void TransmettreActivation(TWinControl* AControl, bool AActivation, const std::vector<TWinControl*>& AExclus);

  TWinControl::TNotifyEvent SurActivation;

 private:
  TWinControl* FParent;
};

// The operations of ITransmetteurActivable forwarded to a delegate member that may be absent.
#define FORWARD_TRANSMETTEUR(FDelegue)                                                               \
 public:                                                                                            \
  TWinControl::TNotifyEvent GetSurActivation() override {                                           \
    return FDelegue ? FDelegue->GetSurActivationB() : TWinControl::TNotifyEvent();                  \
  }                                                                                                 \
  void SetSurActivation(TWinControl::TNotifyEvent AEvent) override {                                \
    if (FDelegue) FDelegue->SetSurActivationB(std::move(AEvent));                                   \
  }                                                                                                 \
  void MAJActivationDesDescandants(bool AActivation) override {                                     \
    if (FDelegue) FDelegue->MAJActivationDesDescandants(AActivation);                               \
  }                                                                                                 \
                                                                                                    \
 private:
