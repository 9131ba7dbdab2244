#pragma once
// A user-base file at scale for the benchmarks: the built-in articles of a fresh base, one data
// server, and AN users (a login, a scrambled password, an assignment to the administration group
// on that server each), written in the file format the controller loads.
#include "tests/userbase_base/InstanciateurEssai.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiServeurDonnees.h"

namespace banc {

inline void GenererBaseUtilisateurs(const String& AChemin, Integer AN) {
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
    TypeUtilisateur u = p.Base->XiUtilisateurs()->NouvelArticle();
    u.Nom = u"Nom" + IntToStr(i);
    u.LoginUtilisateur.SetValeur(u"Utilisateur" + IntToStr(i));
    u.MotDePasse.SetValeur(u"mdp-" + IntToStr(i * 7919));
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
