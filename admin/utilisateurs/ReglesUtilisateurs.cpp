/*
 * Answers three questions about a user's rights from the user, group and assignment tables:
 * administrator on some planning, supervisor or assigned anywhere, administrator on one given
 * planning. Each answer is read afresh from the tables, is false when a table is not available or
 * the user number is 0, and is true for the supervisor without looking at assignments.
 */
#include "admin/utilisateurs/ReglesUtilisateurs.h"

#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {

// The number is compared first, so the record is read only for other users; one that cannot be
// read is not a supervisor.
bool EstSuperUtilisateurNumero(TXiUtilisateur& AUtilisateurs, Cardinal ANumero) {
  TypeUtilisateur utilisateur{};
  return ANumero == AUtilisateurs.NumeroSuperviseur() ||
         (AUtilisateurs.LireArticleSiExiste(ANumero, utilisateur) && TXiUtilisateur::EstSuperUtilisateur(utilisateur));
}

}  // namespace

bool EstAdministrateurPlanning(Cardinal ANumeroUtilisateur) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  TXiAffectationUtilisateur* affectations = GetXiAffectationUtilisateur();
  if (utilisateurs == nullptr || groupes == nullptr || affectations == nullptr || ANumeroUtilisateur == 0) return false;
  if (EstSuperUtilisateurNumero(*utilisateurs, ANumeroUtilisateur)) return true;
  for (Cardinal numero : affectations->ListerDeLUtilisateur(ANumeroUtilisateur)) {
    TypeAffectationUtilisateur affectation{};
    // An unreadable assignment is passed over, as a later one may still lead to an administrator
    // group.
    if (!affectations->LireArticleSiExiste(numero, affectation)) continue;
    TypeGroupeUtilisateurs groupe{};
    if (groupes->LireArticleSiExiste(affectation.NumeroGroupeUtilisateurs, groupe) && groupe.Autorisations == GA_Admin) return true;
  }
  return false;
}

bool EstSuperviseurOuAffecte(Cardinal ANumeroUtilisateur) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  TXiAffectationUtilisateur* affectations = GetXiAffectationUtilisateur();
  if (utilisateurs == nullptr || affectations == nullptr || ANumeroUtilisateur == 0) return false;
  // The group of the assignment does not matter here: a single one of any kind is enough.
  return EstSuperUtilisateurNumero(*utilisateurs, ANumeroUtilisateur) || !affectations->ListerDeLUtilisateur(ANumeroUtilisateur).empty();
}

bool EstAdministrateurSurServeur(Cardinal ANumeroUtilisateur, Cardinal ANumeroServeurDonnees) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  TXiAffectationUtilisateur* affectations = GetXiAffectationUtilisateur();
  if (utilisateurs == nullptr || groupes == nullptr || affectations == nullptr || ANumeroUtilisateur == 0) return false;
  // Comes before the other tests, so the guest is refused even when assigned to an administrator
  // group.
  if (ANumeroUtilisateur == utilisateurs->NumeroInvite()) return false;
  if (EstSuperUtilisateurNumero(*utilisateurs, ANumeroUtilisateur)) return true;
  TypeAffectationUtilisateur affectation{};
  // Only the assignment on this data server counts: an administrator of planning 3 with no
  // assignment on planning 5 gets false for 5.
  if (!affectations->ChercherEtLireAffectation(ANumeroUtilisateur, ANumeroServeurDonnees, affectation)) return false;
  TypeGroupeUtilisateurs groupe{};
  return groupes->LireArticleSiExiste(affectation.NumeroGroupeUtilisateurs, groupe) && groupe.Autorisations == GA_Admin;
}
