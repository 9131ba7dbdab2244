/*
 * Runs the three built-in kinds of treatment behind one guard that turns an exception into false,
 * so that a failing handler does not break the idle pass that runs it.
 */
#include "application/differes/TraitementDiffere.h"

#include <utility>

namespace {
// Runs AAppel; any exception gives false.
template <class F>
bool SansException(F&& AAppel) {
  try {
    AAppel();
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

bool TTraitementDiffereMenu::Executer() {
  return SansException([this] {
    // The handler is copied before the call, so it may replace the item's own meanwhile. An item
    // left without a handler counts as a success.
    if (const TMenuItem::TNotifyEvent gestionnaire = FItem->OnClick) gestionnaire(FItem);
  });
}

TTraitementDiffereNotifyEvent::TTraitementDiffereNotifyEvent(TObject* ASender, bool APossedeSender,
                                                             TNotifyEvent AEvenement)
    : FSender(ASender), FPossedeSender(APossedeSender), FEvenement(AEvenement) {}

TTraitementDiffereNotifyEvent::~TTraitementDiffereNotifyEvent() {
  // A treatment dropped before it ran still frees what it owns.
  if (FPossedeSender) delete FSender;
}

bool TTraitementDiffereNotifyEvent::Executer() {
  const bool reussi = SansException([this] { FEvenement(FSender); });
  if (FPossedeSender) {
    // The flag and the pointer are cleared before the sender is destroyed, so the destructor of
    // this treatment does not free it a second time.
    FPossedeSender = false;
    delete std::exchange(FSender, nullptr);
  }
  return reussi;
}

bool TTraitementDiffereCallback::Executer() {
  return SansException([this] {
    // A null procedure does nothing and gives true.
    if (FProcedure) FProcedure(FValeur);
  });
}
