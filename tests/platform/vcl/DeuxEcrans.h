#pragma once
// Two monitors side by side for the widget tests: the primary at the left with a panel at its
// bottom (work area 40 pixels shorter), a second one of 1000 × 600 at its right. While a
// TAvecDeuxEcrans lives, the widget kernel sees them instead of the offscreen screen.
#include <memory>

#include "platform/vcl/controles/Moniteurs.h"

class TDeuxEcrans : public IMoniteurs {
 public:
  int MonitorCount() const override { return 2; }
  TMoniteur Monitors(int AIndex) const override {
    if (AIndex == 0) return TMoniteur{Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 760), true};
    return TMoniteur{Rect(1000, 0, 2000, 600), Rect(1000, 0, 2000, 600), false};
  }
};

struct TAvecDeuxEcrans {
  TAvecDeuxEcrans() { SetMoniteurs(std::make_unique<TDeuxEcrans>()); }
  ~TAvecDeuxEcrans() { SetMoniteurs(nullptr); }
};
