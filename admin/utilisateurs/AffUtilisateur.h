#pragma once
// TXiAffUtilisateur: the rows of the users tab, one per user of the user table except the guest,
// ordered by the user's rank in the unique login index, so that the list shows the users in login
// order. Rebuilt from the user table at every refresh. Main thread only.
#include <vector>

#include "foundation/types/TypeInfo.h"
#include "store/tables/XiCourant.h"

class TXiUtilisateur;

// One row: the user's Ident and its rank in the login index.
struct TypeAffUtilisateur {
  Cardinal IdentUtil;
  Cardinal Rang;
};
DECLARE_RECORD(TypeAffUtilisateur, IdentUtil, Rang)

class TXiAffUtilisateur : public TXi<TypeAffUtilisateur, TXiCourant> {
 public:
  TXiAffUtilisateur();
  // Ordered by Rang (unsigned).
  TIndexComparaison_* IndexRang() const { return FIndexRang; }
  // One row per user of AUtilisateurs but its guest.
  void Remplir(TXiUtilisateur& AUtilisateurs);
  // The user number shown at data row ALigne (from 1), 0 when none (out of range, user gone).
  Cardinal NumeroUtilisateurDeLigne(TXiUtilisateur& AUtilisateurs, int ALigne);
  // The data row (from 1) of a user, 0 when it is not listed.
  int LigneDeUtilisateur(TXiUtilisateur& AUtilisateurs, Cardinal ANumeroUtilisateur);

 private:
  TIndexComparaison_* FIndexRang;
};
