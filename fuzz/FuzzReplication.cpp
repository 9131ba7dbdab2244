// libFuzzer target of the replication orders of the user base, as a process keeping a copy
// receives them: random bytes read as a request (the five orders accepted), then run on a user
// base of the tests. Bad data must end in an exception of the program. An order that reads is
// written again; those bytes must read back and be written again to the same bytes. After the
// order ran (or was refused), every article of every table must be found again by its Ident.
#include <cstddef>
#include <cstdint>

#include "comm/ordres/TransportOrdres.h"
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "foundation/support/Exception.h"
#include "tests/comm/BaseUtilisateursEssai.h"

namespace {

essai::TBaseUtilisateursEssai* Base() {
  static Ref<essai::TBaseUtilisateursEssai> base = [] {
    Ref<essai::TBaseUtilisateursEssai> b(Creer<essai::TBaseUtilisateursEssai>());
    AccepterOrdresReplication();
    TSingletonDictionnaireExtensions::AjouterExtension(IAccesBaseUtilisateurs::iid,
                                                       static_cast<IAccesBaseUtilisateurs*>(b.get()));
    // Something to modify, delete and refer to.
    const Cardinal s = b->Serveur(u"S");
    const Cardinal g = b->Groupe(u"G");
    const Cardinal u = b->Utilisateur(u"U", u"mdp");
    TypeAffectationUtilisateur a = b->Affectations->NouvelArticle();
    a.NumeroServeurDonnees = s;
    a.NumeroGroupeUtilisateurs = g;
    a.NumeroUtilisateur = u;
    b->Affectations->CreerArticle(a);
    return b;
  }();
  return base.get();
}

TBytes Ecrire(TOrdreReseau& AOrdre) { return SerialiserRequeteOrdre(AOrdre, nullptr, false); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  essai::TBaseUtilisateursEssai* base = Base();
  TOrdreReseauPossede ordre;
  bool attendue = true;
  try {
    ordre = LireRequeteOrdre(TBytes(AData, AData + ATaille), nullptr, attendue);
  } catch (const std::exception&) {
    return 0;
  }
  const TBytes premier = Ecrire(*ordre);
  TOrdreReseauPossede relu;
  try {
    relu = LireRequeteOrdre(premier, nullptr, attendue);
  } catch (const std::exception&) {
    __builtin_trap();
  }
  if (Ecrire(*relu) != premier) __builtin_trap();
  try {
    ordre->Executer();
  } catch (const std::exception&) {
  }
  for (TXiClientServeur_* t : base->Tables())
    for (Cardinal n : t->ListeNumeros())
      if (t->NumeroParIdent(t->IdentParNumero(n)) != n) __builtin_trap();
  return 0;
}
