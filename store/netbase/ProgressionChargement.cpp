/*
 * Keeps one observer per table in a single map keyed by the table's address; observing a table
 * again replaces its entry, and a lookup hands out a copy.
 */
#include "store/netbase/ProgressionChargement.h"

#include <algorithm>
#include <map>

namespace {
std::map<const TXiClientServeur_*, TObservationChargement>& Observations() {
  static std::map<const TXiClientServeur_*, TObservationChargement> observations;
  return observations;
}
}  // namespace

void ObserverChargement(const TXiClientServeur_* ATable, TObservateurChargement AObservateur, Integer APas) {
  // A step of 0 or less becomes 1.
  Observations()[ATable] = {std::move(AObservateur), std::max<Integer>(APas, 1)};
}

void NePlusObserverChargement(const TXiClientServeur_* ATable) { Observations().erase(ATable); }

TObservationChargement ObservationChargement(const TXiClientServeur_* ATable) {
  const auto it = Observations().find(ATable);
  return it == Observations().end() ? TObservationChargement{} : it->second;
}
