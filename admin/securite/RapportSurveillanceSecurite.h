#pragma once
// The monitoring report of the connection security as the control panel shows it: the recent
// saturations of the server and the addresses that connected recently, each in a display table
// filled from the report's text ("IPPosteConnecte?...?PosteConnecteIdentifie??DateHeureSaturation?
// ...?"). Dates and times are read in the program's formats ("dd/mm/yyyy hh:nn", "hh:nn", seconds
// optional); one that does not read counts as 0. Main thread only.
#include "foundation/types/TypeInfo.h"
#include "store/tables/IndexXi.h"

struct TypePointeurAffichageDateHeureSaturation {
  TDateTime DateHeureSaturation;
};
DECLARE_RECORD(TypePointeurAffichageDateHeureSaturation, DateHeureSaturation)

class TXiPointeurAffichageDateHeureSaturation : public TXi<TypePointeurAffichageDateHeureSaturation> {
 public:
  TXiPointeurAffichageDateHeureSaturation();
  // Ascending by DateHeureSaturation.
  TIndexComparaison_* Index() const { return FIndex; }

 private:
  TIndexComparaison_* FIndex;
};

struct TypePointeurAffichageIPPosteConnecte {
  TDateTime Heure;
  String IdentifiantMachine;
  Cardinal IP_1;
  Cardinal IP_2;
  Cardinal IP_3;
  Cardinal IP_4;
  bool EnBlackListe;
  Cardinal NombreSuspension;
  Integer PointBlackList;
};
DECLARE_RECORD(TypePointeurAffichageIPPosteConnecte, Heure, IdentifiantMachine, IP_1, IP_2, IP_3, IP_4, EnBlackListe,
               NombreSuspension, PointBlackList)

// The four sort orders of the connection list, by their column.
enum TypeTriPosteConnecte : int {
  TriPosteConnecteHeure = 1,  // "ColPosteconnecteHeure": Heure, address, machine
  TriPosteConnecteIP = 2,     // "ColPosteconnecteIP": address, machine
  TriPosteConnecteEtat = 3,   // "ColPosteconnecteEtat": suspended first, address, machine
  TriPosteConnecteNbSusp = 4  // "ColPosteconnecteNbSusp": most suspensions first, address, machine
};

class TXiPointeurAffichageIPPosteConnecte : public TXi<TypePointeurAffichageIPPosteConnecte> {
 public:
  TXiPointeurAffichageIPPosteConnecte();
  // ATri 1 .. 4 (any other value: 1). The address compares its four numbers as unsigned, the
  // machine as text with case.
  TIndexComparaison_* Index(int ATri) const;
  // How many rows have the address of ARow, and the rank of the first of them in the address
  // order.
  Integer NombreLignesAdresse(const TypePointeurAffichageIPPosteConnecte& ARow, Integer& APremierRang);

 private:
  TIndexComparaison_* FIndex[4];
};

// Empties both tables and fills them from a report text: one saturation row per date, one
// connection row per group of six fields (suspended when the first is "En Black-Liste"; an address
// that does not read is 0.0.0.0).
void ChargerRapportSurveillance(const String& ATexte, TXiPointeurAffichageDateHeureSaturation& ASaturations,
                                TXiPointeurAffichageIPPosteConnecte& AConnexions);
// "dd/mm/yyyy hh:nn[:ss]", "dd/mm/yyyy" or "hh:nn[:ss]"; false for anything else.
bool LireDateHeureAffichage(const String& ATexte, TDateTime& AValeur);
