#pragma once
// What the reading of a base file tells about the load of a table: while the articles of a table
// that has an observer are read in, every PasProgressionChargement of them and once after the
// last, the observer gets the articles read and the count the file announced. Main thread; the
// owner of the table removes its observer before the table goes.
#include <functional>

#include "foundation/support/Types.h"

class TXiClientServeur_;

using TObservateurChargement = std::function<void(Integer ALus, Integer ATotal)>;
constexpr Integer PasProgressionChargement = 65536;

void ObserverChargement(const TXiClientServeur_* ATable, TObservateurChargement AObservateur, Integer APas = PasProgressionChargement);
void NePlusObserverChargement(const TXiClientServeur_* ATable);

// The observer of a table and its step (none: an empty function).
struct TObservationChargement {
  TObservateurChargement Observateur;
  Integer Pas = PasProgressionChargement;
};
TObservationChargement ObservationChargement(const TXiClientServeur_* ATable);
