#include "web/journaux/PartBorneeJournal.h"

#include "foundation/support/DateTime.h"

TPartBorneeJournal::TPartBorneeJournal(TypeHorloge AHorloge)
    : FHorloge(AHorloge ? std::move(AHorloge) : TypeHorloge([] { return std::chrono::steady_clock::now(); })) {}

bool TPartBorneeJournal::Prendre(bool APartPrise) {
  const auto maintenant = FHorloge();
  if (FEvenementsMinute == 0 || maintenant - FDebutMinute >= kIntervalle) {
    FDebutMinute = maintenant;
    FEvenementsMinute = 0;
  }
  if (!APartPrise && FEvenementsMinute < kEvenementsParMinute) {
    ++FEvenementsMinute;
    return true;
  }
  if (FNonEcrits == 0) {
    FPremierNonEcrit = maintenant;
    FDepuis = Now();
  }
  ++FNonEcrits;
  return false;
}

bool TPartBorneeJournal::CompteEchu(bool APartPrise, TCompte& ACompte) {
  if (FNonEcrits == 0) return false;
  if (FHorloge() - FPremierNonEcrit < (APartPrise ? kIntervallePartPrise : kIntervalle)) return false;
  ACompte = TCompte{FNonEcrits, FDepuis};
  FNonEcrits = 0;
  return true;
}
