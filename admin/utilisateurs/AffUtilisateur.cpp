/*
 * Keeps a small display table in which each row pairs a user's Ident with the rank that user had
 * in the login index when Remplir ran. The rank index turns a grid row into a record and back, and
 * the Ident then leads to the current user number in the user table. Remplir only adds rows, so it
 * expects an empty table.
 */
#include "admin/utilisateurs/AffUtilisateur.h"

#include "foundation/support/Comparaisons.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {

Integer ComparerRang(const void*, const void* A, const void* B, Integer) {
  int resultat = 0;
  ComparerCardinaux(static_cast<const TypeAffUtilisateur*>(A)->Rang, static_cast<const TypeAffUtilisateur*>(B)->Rang, resultat);
  return resultat;
}

}  // namespace

TXiAffUtilisateur::TXiAffUtilisateur() {
  FIndexRang = TIndexComparaison_::CreerParFonction(this, TIndexComparaison_::DeclarationIndex(false), &ComparerRang, nullptr, {});
}

void TXiAffUtilisateur::Remplir(TXiUtilisateur& AUtilisateurs) {
  const Cardinal invite = AUtilisateurs.NumeroInvite();
  for (Cardinal numero : AUtilisateurs.ListeNumeros()) {
    if (numero == invite) continue;
    TypeUtilisateur utilisateur{};
    if (!AUtilisateurs.LireArticleSiExiste(numero, utilisateur)) continue;
    Creer(TypeAffUtilisateur{utilisateur.Ident, static_cast<Cardinal>(AUtilisateurs.IndexLogin()->RangDuNumero(numero))});
  }
}

Cardinal TXiAffUtilisateur::NumeroUtilisateurDeLigne(TXiUtilisateur& AUtilisateurs, int ALigne) {
  // Rows count from 1, so 0 or a negative row has no user.
  if (ALigne < 1) return 0;
  const Cardinal numero = FIndexRang->NumeroParRang(ALigne);
  TypeAffUtilisateur ligne{};
  if (numero == 0 || !Lire(numero, ligne)) return 0;
  return AUtilisateurs.NumeroParIdent(ligne.IdentUtil);
}

// Walks the rows in rank order: a user found at index 0 is on row 1.
int TXiAffUtilisateur::LigneDeUtilisateur(TXiUtilisateur& AUtilisateurs, Cardinal ANumeroUtilisateur) {
  const std::vector<Cardinal> numeros = FIndexRang->ListeNumeros();
  for (std::size_t i = 0; i < numeros.size(); ++i) {
    TypeAffUtilisateur ligne{};
    if (Lire(numeros[i], ligne) && AUtilisateurs.NumeroParIdent(ligne.IdentUtil) == ANumeroUtilisateur) return int(i) + 1;
  }
  return 0;
}
