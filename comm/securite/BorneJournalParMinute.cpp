#include "comm/securite/BorneJournalParMinute.h"

namespace {
constexpr Int64 kMinuteMs = 60000;
}  // namespace

bool TBorneJournalParMinute::Prendre(TDateTime AMaintenant) {
  if (!FMinuteOuverte || EcartMillisecondes(FDebutMinute, AMaintenant) >= kMinuteMs ||
      EcartMillisecondes(FDebutMinute, AMaintenant) < 0) {
    FMinuteOuverte = true;
    FDebutMinute = AMaintenant;
    FLignes = 0;
  }
  if (FLignes < FLignesParMinute) {
    ++FLignes;
    return true;
  }
  Compter(AMaintenant);
  return false;
}

void TBorneJournalParMinute::Compter(TDateTime AMaintenant) {
  if (FNonEcrites == 0) {
    FPremiereNonEcrite = AMaintenant;
    // The minute it came in: the one open, or one starting now when none is.
    const Int64 ecart = EcartMillisecondes(FDebutMinute, AMaintenant);
    FMinuteNonEcrite = FMinuteOuverte && ecart >= 0 && ecart < kMinuteMs ? FDebutMinute : AMaintenant;
  }
  if (FNonEcrites < 0x7FFFFFFF) ++FNonEcrites;
}

bool TBorneJournalParMinute::CompteEchu(TDateTime AMaintenant, Integer& ANombre, TDateTime& ADepuis, bool AToutDeSuite) {
  if (FNonEcrites == 0) return false;
  // Due at the end of the minute the first came in (a clock set back makes it due at once).
  const Int64 ecoule = EcartMillisecondes(FMinuteNonEcrite, AMaintenant);
  if (!AToutDeSuite && ecoule >= 0 && ecoule < kMinuteMs) return false;
  // One count a minute at most, however the minutes of the lines left out fell.
  const Int64 depuisCompte = EcartMillisecondes(FDernierCompte, AMaintenant);
  if (!AToutDeSuite && FCompteDonne && depuisCompte >= 0 && depuisCompte < kMinuteMs) return false;
  FCompteDonne = true;
  FDernierCompte = AMaintenant;
  ANombre = FNonEcrites;
  ADepuis = FPremiereNonEcrite;
  FNonEcrites = 0;
  return true;
}
