/*
 * Articles are written straight into the tables, without going through the services. The numbers
 * returned for a server, a user and a group are what Affecter links, so it is called last. Contenu
 * turns a whole base into bytes that two bases can be compared by.
 */
#pragma once
// Articles made in a user base for the tests, and the content of its tables.
#include <vector>

#include "foundation/support/String.h"
#include "userbase/base/BaseXiUTI.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

namespace essai {

inline Cardinal Utilisateur(TBaseXiUTI& ABase, const char* ALogin, const char* ANom) {
  // Fields not set here, such as the password, keep what NouvelArticle gives.
  TypeUtilisateur u = ABase.XiUtilisateurs()->NouvelArticle();
  u.LoginUtilisateur.SetValeur(S(ALogin));
  u.Nom = S(ANom);
  u.Synchronise = true;
  return ABase.XiUtilisateurs()->CreerArticle(u);
}
inline Cardinal Groupe(TBaseXiUTI& ABase, const char* ANom, TypeGenreAutorisation AAutorisation) {
  TypeGroupeUtilisateurs g = ABase.XiGroupes()->NouvelArticle();
  g.Nom = S(ANom);
  g.Autorisations = AAutorisation;
  g.Synchronise = true;
  return ABase.XiGroupes()->CreerArticle(g);
}
inline Cardinal Serveur(TBaseXiUTI& ABase, const char* ANom) {
  TypeServeurDonnees s = ABase.XiServeursDonnees()->NouvelArticle();
  // The GUID follows the name: "a" gives "a-guid", so servers of different names get different
  // GUIDs.
  s.GUID = S(ANom) + u"-guid";
  s.NomSysteme = S(ANom);
  s.Synchronise = true;
  return ABase.XiServeursDonnees()->CreerArticle(s);
}
// The three numbers share one type, so the compiler does not catch a swapped order.
inline Cardinal Affecter(TBaseXiUTI& ABase, Cardinal AServeur, Cardinal AUtilisateur, Cardinal AGroupe) {
  TypeAffectationUtilisateur a = ABase.XiAffectations()->NouvelArticle();
  a.NumeroServeurDonnees = AServeur;
  a.NumeroUtilisateur = AUtilisateur;
  a.NumeroGroupeUtilisateurs = AGroupe;
  a.Synchronise = true;
  return ABase.XiAffectations()->CreerArticle(a);
}

// Every field of every article, in Ident order.
inline std::vector<TBytes> Contenu(const TBaseXiUTI& ABase) {
  std::vector<TBytes> r;
  // A table without a result adds empty bytes, which keeps one entry per table and the positions
  // aligned.
  for (TXiClientServeur_* t : ABase.TablesOrdreFusion())
    r.push_back(TDbgXi::ContenuArticles(t, Integer(t->GetNombreArticles()), 1, t->IndexIdent()).value_or(TBytes{}));
  return r;
}


template <class T>
void SynchroniserTable(TXiClientServeur<T>* ATable) {
  for (Cardinal n : ATable->ListeNumeros()) {
    T r = ATable->LireArticle(n);
    r.Synchronise = true;
    // Modifier takes an untyped address, so r must be the table's own record type; T is deduced
    // from ATable for that.
    static_cast<TCustomXi*>(ATable)->Modifier(n, static_cast<const void*>(&r));
  }
}

// Synchronise true everywhere, as a read gives it.
inline void ToutSynchroniser(TBaseXiUTI& ABase) {
  // The tables are named one by one because each has its own record type; a table added to the
  // base needs its line here.
  SynchroniserTable(ABase.XiBrisquel());
  SynchroniserTable(ABase.XiUtilisateurs());
  SynchroniserTable(ABase.XiGroupes());
  SynchroniserTable(ABase.XiServeursDonnees());
  SynchroniserTable(ABase.XiServeursSecondaires());
  SynchroniserTable(ABase.XiAffectations());
}

}  // namespace essai
