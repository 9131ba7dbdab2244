#pragma once
// TGlissement: one drag of what a control offers across the windows. Survoler asks the control
// under a screen point whether it takes it (the previous one is told the drag left it, the new one
// that it came in); Deposer drops it there when that control accepted, and Annuler gives it up.
// Either ends the drag: the source's EndDrag gets the target and the point in the target's client
// coordinates, or no target when nothing took it. Main thread only; the controls must outlive it.
#include "platform/vcl/controles/Control.h"

class TGlissement {
 public:
  explicit TGlissement(TWinControl* ASource) : FSource(ASource) {}
  ~TGlissement();
  TGlissement(const TGlissement&) = delete;
  TGlissement& operator=(const TGlissement&) = delete;

  // True when the control under AEcran accepts the drop.
  bool Survoler(TPoint AEcran);
  // True when a target took the drop.
  bool Deposer(TPoint AEcran);
  void Annuler();
  TWinControl* Cible() const { return FCible; }
  bool Termine() const { return FTermine; }

 private:
  TWinControl* FSource;
  TWinControl* FCible = nullptr;
  TPoint FDernier{0, 0};
  bool FAccepte = false;
  bool FTermine = false;
};
