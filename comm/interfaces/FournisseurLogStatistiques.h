#pragma once
// A source of statistics logs: the file of its previous day and the name its statistics go under.
// Header only, declared here once so that the connection security (comm) and the HTTP journals
// (web) implement the same interface, and a query by its GUID always gives this shape.
#include "foundation/objets/Interface.h"
#include "foundation/support/String.h"

struct IFournisseurLogStatistiques : IInterface {
  DECLARE_IID(IFournisseurLogStatistiques, "{76411F22-03DC-4CE1-8D39-2141019E10C4}")
  // The path of the log of the day (or period) before the current one.
  virtual String FichierVeille() = 0;
  // The name of the statistics ("ConnexionsTCP" for the connection log).
  virtual String NomStatistiques() = 0;
};
