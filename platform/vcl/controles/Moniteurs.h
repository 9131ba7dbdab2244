#pragma once
// The monitors, behind an interface that tests replace: each with its bounds and its work area
// (without panels) in screen coordinates. By default Qt's screens; none without a widget
// application. Main thread only.
#include <memory>

#include "platform/vcl/graphique/Graphiques.h"

class TWinControl;

struct TMoniteur {
  TRect BoundsRect;
  TRect WorkareaRect;
  bool Primary = false;
};

class IMoniteurs {
 public:
  virtual ~IMoniteurs() = default;
  virtual int MonitorCount() const = 0;
  virtual TMoniteur Monitors(int AIndex) const = 0;
};

// The monitors in use (Qt's unless replaced).
IMoniteurs& Moniteurs();
// Replaces the monitors (none: Qt's again).
void SetMoniteurs(std::unique_ptr<IMoniteurs> AMoniteurs);
// The monitor holding the point, else the nearest one, else the primary; -1 without monitors.
int MonitorFromPoint(TPoint APoint);
// The monitor of the window holding the control (by its centre).
int MonitorFromWindow(const TWinControl& AControle);
