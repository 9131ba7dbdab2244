#pragma once
// The widget application of a benchmark that draws: offscreen when no display is there, 96 dpi
// fonts, made once before the first case needs it.
#include <cstdlib>

#include "platform/vcl/controles/Interface.h"

inline void InterfaceBanc() {
  static const bool pret = [] {
    if (!AffichageDisponible()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_FONT_DPI", "96", 1);
    return InitialiserInterface();
  }();
  (void)pret;
}
