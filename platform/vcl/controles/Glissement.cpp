/*
 * Keeps the current target of one drag in FCible and sends it the enter, move, leave and drop
 * calls. Survoler can run many times, and Deposer asks it once more before dropping. FTermine
 * closes the drag for good, and the destructor cancels one that is still open.
 */
#include "platform/vcl/controles/Glissement.h"

#include "platform/vcl/controles/EntreeSynthetique.h"

TGlissement::~TGlissement() {
  if (!FTermine) Annuler();
}

bool TGlissement::Survoler(TPoint AEcran) {
  if (FTermine) return false;
  TWinControl* sous = WindowFromPoint(AEcran);
  TDragState etat = TDragState::dsDragMove;
  if (sous != FCible) {
    if (FCible != nullptr) {
      const TPoint q = FCible->ScreenToClient(AEcran);
      bool ignore = false;
      FCible->DragOver(FSource, q.X, q.Y, TDragState::dsDragLeave, ignore);
    }
    FCible = sous;
    etat = TDragState::dsDragEnter;
  }
  FDernier = AEcran;
  FAccepte = false;
  if (FCible != nullptr) {
    const TPoint q = FCible->ScreenToClient(AEcran);
    FCible->DragOver(FSource, q.X, q.Y, etat, FAccepte);
  }
  return FAccepte;
}

bool TGlissement::Deposer(TPoint AEcran) {
  if (FTermine) return false;
  if (!Survoler(AEcran) || FCible == nullptr) {
    Annuler();
    return false;
  }
  // Set before the handlers run, so a Survoler, Deposer or Annuler called from DragDrop or EndDrag
  // returns at once and EndDrag is not sent twice.
  FTermine = true;
  const TPoint q = FCible->ScreenToClient(AEcran);
  FCible->DragDrop(FSource, q.X, q.Y);
  FSource->EndDrag(FCible, q.X, q.Y);
  return true;
}

void TGlissement::Annuler() {
  if (FTermine) return;
  FTermine = true;
  if (FCible != nullptr) {
    const TPoint q = FCible->ScreenToClient(FDernier);
    bool ignore = false;
    FCible->DragOver(FSource, q.X, q.Y, TDragState::dsDragLeave, ignore);
  }
  FSource->EndDrag(nullptr, 0, 0);
}
