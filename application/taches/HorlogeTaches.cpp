/*
 * Keeps one replaceable clock for the process and falls back to Now() while none is installed.
 */
#include "application/taches/HorlogeTaches.h"

#include "foundation/support/DateTime.h"

namespace {
THorlogeTaches& Horloge() {
  static THorlogeTaches horloge;
  return horloge;
}
}  // namespace

TDateTime MaintenantTaches() { return Horloge() ? Horloge()() : Now(); }

THorlogeTaches DefinirHorlogeTaches(THorlogeTaches AHorloge) {
  // Moved out before the slot is overwritten, so the caller can reinstall it later.
  THorlogeTaches ancienne = std::move(Horloge());
  Horloge() = std::move(AHorloge);
  return ancienne;
}
