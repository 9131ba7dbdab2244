/*
 * Meters the bytes one kind of journal line may take, with a share that holds at most half the
 * daily allowance and refills in proportion to the time elapsed between calls.
 */
#include "comm/securite/PartJournalParJour.h"

#include <algorithm>

void TPartJournalParJour::SetOctetsParJour(Int64 AOctets) {
  FOctetsParJour = std::max<Int64>(AOctets, 0);
  // The next Prendre starts from a full half of the new allowance.
  FOuverte = false;
}

bool TPartJournalParJour::Prendre(Int64 AOctets, TDateTime AMaintenant) {
  if (FOctetsParJour <= 0) return true;
  const double moitie = static_cast<double>(FOctetsParJour) / 2;
  if (!FOuverte) {
    FOuverte = true;
    FDisponibles = moitie;
    FRenouvellement = AMaintenant;
  }
  // What came back since the last renewal (a clock set back gives nothing back).
  const Int64 ecoule = EcartMillisecondes(FRenouvellement, AMaintenant);
  // With 1000 bytes a day, an empty share regains 250 after 12 hours: 500 * 43'200'000 /
  // 86'400'000.
  if (ecoule > 0) FDisponibles = std::min(moitie, FDisponibles + moitie * static_cast<double>(ecoule) / 86'400'000.0);
  if (ecoule != 0) FRenouvellement = AMaintenant;
  if (FDisponibles < static_cast<double>(AOctets)) return false;
  FDisponibles -= static_cast<double>(AOctets);
  return true;
}
