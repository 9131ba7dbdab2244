/*
 * Finds and lists assignments by filling a blank key record with the fields of interest and
 * searching one of three indexes. The unique index on data server then user answers the exact
 * lookups and, through its first field alone, the listing for one server. The other two indexes
 * start from the group or from the user. Lookups by number give 0 when nothing matches.
 */
#include "userbase/tables/XiAffectationUtilisateur.h"

#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiUtilisateur.h"

TXiAffectationUtilisateur_Base::TXiAffectationUtilisateur_Base(TXiGroupeUtilisateurs* AXiGroupes,
                                                               TXiServeurDonnees* AXiServeursDonnees,
                                                               TXiUtilisateur* AXiUtilisateurs)
    : FXiGroupes(AXiGroupes), FXiServeursDonnees(AXiServeursDonnees), FXiUtilisateurs(AXiUtilisateurs) {
  // The data server comes first so that a search at level 1 can list one server's assignments.
  // Uniqueness bears on the pair: user 7 may be assigned on servers 1 and 2, but not twice on
  // server 1.
  FIndexServeurUtilisateur = Index({u"NumeroServeurDonnees", u"NumeroUtilisateur"}, true);
  FIndexGroupe = Index({u"NumeroGroupeUtilisateurs"}, false);
  FIndexUtilisateur = Index({u"NumeroUtilisateur"}, false);
}

// The group, server and user numbers stay 0 here; the caller fills them before creation, because
// none of the three references accepts null.
void TXiAffectationUtilisateur_Base::InitialiserArticle(TypeAffectationUtilisateur& ARecord) { ARecord.Synchronise = true; }

void TXiAffectationUtilisateur_Base::DeclarerReferencements() {
  DeclarerReferencement(u"NumeroGroupeUtilisateurs", FXiGroupes, false);
  DeclarerReferencement(u"NumeroServeurDonnees", FXiServeursDonnees, false);
  DeclarerReferencement(u"NumeroUtilisateur", FXiUtilisateurs, false);
}

Cardinal TXiAffectationUtilisateur::ChercherAffectation(Cardinal ANumeroServeurDonnees, Cardinal ANumeroUtilisateur) {
  TypeAffectationUtilisateur cle = Cle();
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  return ChercherParCle(IndexServeurUtilisateur(), cle);
}

// The user comes first here and the data server second, the reverse of ChercherAffectation. Both
// are Cardinal, so the compiler does not catch a swap.
bool TXiAffectationUtilisateur::ChercherEtLireAffectation(Cardinal ANumeroUtilisateur, Cardinal ANumeroServeurDonnees,
                                                          TypeAffectationUtilisateur& ARecord) {
  TypeAffectationUtilisateur cle = Cle();
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  if (ChercherEtLire(IndexServeurUtilisateur(), cle, ARecord)) return true;
  // Wipes what the caller's record held, so a failed lookup does not leave an earlier assignment
  // in it.
  ARecord = TypeAffectationUtilisateur{};
  return false;
}

std::vector<Cardinal> TXiAffectationUtilisateur::ListerDuGroupe(Cardinal ANumeroGroupe) {
  TypeAffectationUtilisateur cle = Cle();
  cle.NumeroGroupeUtilisateurs = ANumeroGroupe;
  return ListerParCle(IndexGroupe(), cle, 1);
}

std::vector<Cardinal> TXiAffectationUtilisateur::ListerDuServeurDonnees(Cardinal ANumeroServeurDonnees) {
  TypeAffectationUtilisateur cle = Cle();
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  return ListerParCle(IndexServeurUtilisateur(), cle, 1);
}

std::vector<Cardinal> TXiAffectationUtilisateur::ListerDeLUtilisateur(Cardinal ANumeroUtilisateur) {
  TypeAffectationUtilisateur cle = Cle();
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  return ListerParCle(IndexUtilisateur(), cle, 1);
}

// Reads each assignment of the group and keeps those on the given server. A user appears at most
// once, since the pair of server and user is unique.
std::vector<Cardinal> TXiAffectationUtilisateur::ListerUtilisateursDuGroupeSurServeur(Cardinal ANumeroGroupe,
                                                                                      Cardinal ANumeroServeurDonnees) {
  std::vector<Cardinal> utilisateurs;
  for (Cardinal n : ListerDuGroupe(ANumeroGroupe)) {
    const TypeAffectationUtilisateur* a = Donnees(n);
    if (a->NumeroServeurDonnees == ANumeroServeurDonnees) utilisateurs.push_back(a->NumeroUtilisateur);
  }
  return utilisateurs;
}

// Stops at the first match instead of building the group's list. The answer is also true for a
// number that belongs to no group.
bool TXiAffectationUtilisateur::GroupeNonAffecte(Cardinal ANumeroGroupe) {
  TypeAffectationUtilisateur cle = Cle();
  cle.NumeroGroupeUtilisateurs = ANumeroGroupe;
  return ChercherParCle(IndexGroupe(), cle, 1) == 0;
}
