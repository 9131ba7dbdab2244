#pragma once
// The Windows-administration frame as the administration tool's skinned window holds it
// (TFicheConfigAdminWindowsSkinnee, ui/controls/dialogues/FicheConfigAdminWindowsSkinnee.h), and
// the creation routine through which the administration screens give it: the window makes its
// frame with the routine registered here, or shows the tool's own pages while none is. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "application/outils/ParamConfigAdminWindows.h"
#include "platform/vcl/controles/Messages.h"

class TWinControl;
class TKvbsSkinData;

// Implemented by the control the creation routine makes.
class IFrameConfigAdminWindows {
 public:
  virtual ~IFrameConfigAdminWindows() = default;
  // Applies the request (its checks first); true when a page remains to show.
  virtual bool AppliquerParametres(const TypeParamConfigAdminWindows& AParametres) = 0;
  // A key released in the window (the window previews its controls' keys).
  virtual void TraiterToucheRelachee(uint16_t& AKey, TShiftState AShift) = 0;
  // Whether the window may close now.
  virtual bool PeutFermer() = 0;
};

// Makes the frame in AParent with the window's skin (none: unskinned); the control answers
// IFrameConfigAdminWindows through dynamic_cast.
using TCreationFrameConfigAdminWindows =
    std::function<std::unique_ptr<TWinControl>(TWinControl* AParent, TKvbsSkinData* ASkinData)>;

inline TCreationFrameConfigAdminWindows& CreationFrameConfigAdminWindows() {
  static TCreationFrameConfigAdminWindows creation;
  return creation;
}

// Registers the routine (none: the tool's own pages again); answers the previous one.
inline TCreationFrameConfigAdminWindows DefinirCreationFrameConfigAdminWindows(TCreationFrameConfigAdminWindows ACreation) {
  return std::exchange(CreationFrameConfigAdminWindows(), std::move(ACreation));
}
