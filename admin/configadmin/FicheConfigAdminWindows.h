#pragma once
// TFicheConfigAdminWindows: the plain window of the Windows-administration screen, for a process
// whose only window it is: at least 900 × 400, centred on the screen, keys previewed; it holds the
// screen's frame over its whole client area, with the skin of the published skin manager (skin 1;
// unskinned without one). Its key presses and its close query go to the frame; closing it ends the
// application's loop. Main thread only.
#include <memory>

#include "admin/configadmin/FrameConfigAdminWindows.h"
#include "platform/vcl/controles/Form.h"

class TFicheConfigAdminWindows : public TCustomForm {
 public:
  explicit TFicheConfigAdminWindows(TWinControl* AParent = nullptr);
  ~TFicheConfigAdminWindows() override;

  // The caption becomes the request's title; the frame's answer: true when a tab remains to show.
  bool AppliquerParametres(const TypeParamConfigAdminWindows& AParametres);
  TFrameConfigAdminWindows& Frame() const { return *FFrame; }

 private:
  TFrameConfigAdminWindows* FFrame = nullptr;
};
