#include "admin/plannings/FichesPlannings.h"

#include "admin/plannings/FrameListeServeursPlanning.h"
#include "admin/principale/OngletsSV.h"

void EnregistrerFichesPlannings() {
  EnregistrerClasseFiche(u"TFrameListeServeursPlanning", [](TWinControl* AOwner) -> std::unique_ptr<TWinControl> {
    return CreerKvFrame<TFrameListeServeursPlanning>(AOwner);
  });
}

namespace {
// The library is linked whole: its classes are known before the main window is made.
const bool gFichesEnregistrees = (EnregistrerFichesPlannings(), true);
}  // namespace
