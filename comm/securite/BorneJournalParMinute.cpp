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
  if (FNonEcrites == 0) {
    FPremiereNonEcrite = AMaintenant;
    FMinuteNonEcrite = FDebutMinute;
  }
  if (FNonEcrites < 0x7FFFFFFF) ++FNonEcrites;
  return false;
}

bool TBorneJournalParMinute::CompteEchu(TDateTime AMaintenant, Integer& ANombre, TDateTime& ADepuis, bool AToutDeSuite) {
  if (FNonEcrites == 0) return false;
  // Due at the end of the minute the first came in (a clock set back makes it due at once).
  const Int64 ecoule = EcartMillisecondes(FMinuteNonEcrite, AMaintenant);
  if (!AToutDeSuite && ecoule >= 0 && ecoule < kMinuteMs) return false;
  ANombre = FNonEcrites;
  ADepuis = FPremiereNonEcrite;
  FNonEcrites = 0;
  return true;
}
