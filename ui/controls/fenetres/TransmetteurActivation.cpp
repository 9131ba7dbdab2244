#include "ui/controls/fenetres/TransmetteurActivation.h"

#include <algorithm>

ITransmetteurActivable* TransmetteurDe(TWinControl* AControl) { return dynamic_cast<ITransmetteurActivable*>(AControl); }

void TKvTransmetteurActivation::MAJActivationDesDescandants(bool AActivation) {
  if (FParent == nullptr) return;
  TransmettreActivation(FParent, AActivation);
  if (AActivation && SurActivation) SurActivation(FParent);
  FParent->Invalidate();
}

void TKvTransmetteurActivation::TransmettreActivation(TWinControl* AControl, bool AActivation) {
  TransmettreActivation(AControl, AActivation, {});
}

void TKvTransmetteurActivation::TransmettreActivation(TWinControl* AControl, bool AActivation,
                                                      const std::vector<TWinControl*>& AExclus) {
  if (AControl == nullptr) return;
  for (int i = 0; i < AControl->ControlCount(); ++i) {
    TWinControl* enfant = AControl->Controls(i);
    if (std::find(AExclus.begin(), AExclus.end(), enfant) != AExclus.end()) continue;
    enfant->SetEnabled(AActivation);
    if (TransmetteurDe(enfant) == nullptr) TransmettreActivation(enfant, AActivation);
  }
}
