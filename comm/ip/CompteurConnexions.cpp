/*
 * Gives out connection identifiers from a circular counter that passes over those in the held set.
 * One mutex guards both, so each call is atomic on its own, but Prendre does not hold what it
 * returns: Tenir must follow.
 */
#include "comm/ip/CompteurConnexions.h"

TCompteurConnexions::TCompteurConnexions(Integer APremier) : FSuivant(APremier >= 1 && APremier <= IdentMax ? APremier : 1) {}

Integer TCompteurConnexions::Prendre() {
  std::lock_guard verrou(FVerrou);
  // Fewer are held than there are identifiers: one free is found within as many steps as are held.
  for (;;) {
    const Integer ident = FSuivant;
    // With IdentMax next and 1 held, this call gives IdentMax and the following one gives 2.
    FSuivant = ident >= IdentMax ? 1 : ident + 1;
    if (FTenus.count(ident) == 0) return ident;
  }
}

Integer TCompteurConnexions::Prochain() const {
  std::lock_guard verrou(FVerrou);
  Integer ident = FSuivant;
  while (FTenus.count(ident) != 0) ident = ident >= IdentMax ? 1 : ident + 1;
  return ident;
}

void TCompteurConnexions::Tenir(Integer AIdent) {
  std::lock_guard verrou(FVerrou);
  FTenus.insert(AIdent);
}

void TCompteurConnexions::Rendre(Integer AIdent) {
  std::lock_guard verrou(FVerrou);
  FTenus.erase(AIdent);
}

std::size_t TCompteurConnexions::Tenus() const {
  std::lock_guard verrou(FVerrou);
  return FTenus.size();
}
