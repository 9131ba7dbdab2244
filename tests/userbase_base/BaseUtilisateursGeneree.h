#pragma once
// A user-base file at scale for the benchmarks and the end-to-end tests: the built-in articles of a
// fresh base, one data server, and AN users (by default a login "Utilisateur<i>", the password of
// MotDePasseGenere(i); each with an assignment to the administration group on that server), made by
// the user-base tables and written by the network database, in the file format the controller
// loads.
#include <functional>

#include "tests/userbase_base/InstanciateurEssai.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiServeurDonnees.h"

namespace banc {

inline String LoginGenere(Integer AI) { return u"Utilisateur" + IntToStr(AI); }
// Past 271,181 users the product no longer fits an Integer: it is made in 64 bits.
inline String MotDePasseGenere(Integer AI) { return u"mdp-" + IntToStr(Int64(AI) * 7919); }

// What user i of a generated base is given.
struct UtilisateurGenere {
  String Nom, Prenom, Login, MotDePasse;
};
inline UtilisateurGenere UtilisateurParDefaut(Integer AI) { return {u"Nom" + IntToStr(AI), String(), LoginGenere(AI), MotDePasseGenere(AI)}; }

// AUtilisateur: what user i (from 0) is given.
inline void GenererBaseUtilisateurs(const String& AChemin, Integer AN,
                                    const std::function<UtilisateurGenere(Integer)>& AUtilisateur = UtilisateurParDefaut) {
  Ref<essai::TInstanciateurBasesEssai> instanciateur(Creer<essai::TInstanciateurBasesEssai>());
  // Option 1: the file is written once at the end, not at each change.
  essai::Paire p(*instanciateur, 1);
  p.Net->CreerBase(AChemin, {GOF_LectureEcriture});
  TypeServeurDonnees s = p.Base->XiServeursDonnees()->NouvelArticle();
  s.GUID = u"guid";
  s.NomSysteme = u"srv";
  const Cardinal srv = p.Base->XiServeursDonnees()->CreerArticle(s);
  const Cardinal groupe = p.Base->XiGroupes()->NumeroGroupeAdministration();
  for (Integer i = 0; i < AN; ++i) {
    const UtilisateurGenere g = AUtilisateur(i);
    TypeUtilisateur u = p.Base->XiUtilisateurs()->NouvelArticle();
    u.Nom = g.Nom;
    u.Prenom = g.Prenom;
    u.LoginUtilisateur.SetValeur(g.Login);
    u.MotDePasse.SetValeur(g.MotDePasse);
    const Cardinal n = p.Base->XiUtilisateurs()->CreerArticle(u);
    TypeAffectationUtilisateur a = p.Base->XiAffectations()->NouvelArticle();
    a.NumeroServeurDonnees = srv;
    a.NumeroUtilisateur = n;
    a.NumeroGroupeUtilisateurs = groupe;
    p.Base->XiAffectations()->CreerArticle(a);
  }
  p.Net->EcrireBase();
}

}  // namespace banc
