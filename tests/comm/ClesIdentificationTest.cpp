// The identification keys kept with the user table, byte for byte: those the workers derive ahead
// from the scrambled logins, and those derived one user at a time, are the MD5 digests of the key
// texts of the login pairs, for every kind of login a base may hold.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "comm/chiffrement/ChiffreurClientServeur.h"
#include "comm/login/ClesIdentification.h"
#include "foundation/chiffrement/Hachage.h"
#include "tests/comm/BaseLoginEssai.h"
#include "userbase/chiffrement/Brouillage.h"

using namespace essai;

namespace {

std::optional<TCleAES128> CleAttendue(const TypeLoginChiffre& ALogin, bool AEtendu) {
  String clair;
  if (!ALogin.EstVide() && !DechiffrerTexte(ALogin.FValeurChiffree, clair)) return std::nullopt;
  const String texte = AEtendu ? TChiffreurClientServeur::CleTexteLogins(u"INV", clair)
                               : TChiffreurClientServeur::CleTexteLogins(clair, u"");
  return CalculerMD5Chaine(texte);
}

struct ClesIdentification : testing::Test {
  BaseLogin Base;
  TXiUtilisateur& U = *Base.T.Utilisateurs;
  int FCrees = 0;

  Cardinal Creer(const TBytes& ALoginBrouille) {
    TypeUtilisateur u = U.NouvelArticle();
    u.LoginUtilisateur.FValeurChiffree = ALoginBrouille;
    // Names are unique too.
    u.Nom = u"essai " + IntToStr(++FCrees);
    return U.CreerArticle(u);
  }
  // Every article's keys in both modes, each checked against the digest of its key text.
  std::vector<std::optional<TCleAES128>> Cles() {
    std::vector<std::optional<TCleAES128>> r;
    TClesIdentification& cles = TClesIdentification::De(U);
    for (Cardinal n : U.Numeros()) {
      for (bool etendu : {false, true}) {
        r.push_back(cles.Cle(n, etendu));
        EXPECT_EQ(r.back(), CleAttendue(U.Donnees(n)->LoginUtilisateur, etendu))
            << "article " << n << (etendu ? " (extended)" : "");
      }
    }
    return r;
  }
};

TEST_F(ClesIdentification, KeysDerivedAheadAreThoseOfOneUserAtATime) {
  const String logins[] = {
      u"Dupont", u"MIXED.case_42", u"a:b", u"INV:x", S("Rémi"), S("ÉLÈVE"), S("ΣΟΦΙΑΣ"), S("œuvre"), S("ｆｕｌｌ"),
      S("日本"), String(300, u'Z'), String(140, u'x') + S("é"), String(1, u'\0') + u"nul",
  };
  std::vector<Cardinal> lisibles;
  for (const String& l : logins) lisibles.push_back(Creer(ChiffrerTexte(l)));
  // Never set (the empty text), then values that cannot be read: too short, a length that is not
  // whole blocks, a padding that does not hold.
  Creer({});
  const Cardinal illisibles[] = {Creer({1, 2, 3}), Creer(TBytes(4 + 17, 7)), Creer(TBytes(4 + 16, 0))};
  // Enough users for several workers.
  for (int i = 0; i < 3000; ++i) Creer(ChiffrerTexte(u"Utilisateur" + IntToStr(i)));

  TClesIdentification::De(U).DeriverEnArrierePlan();
  const auto enAvance = Cles();
  for (Cardinal n : illisibles) EXPECT_FALSE(TClesIdentification::De(U).Cle(n, false));
  for (Cardinal n : lisibles) EXPECT_TRUE(TClesIdentification::De(U).Cle(n, true));

  // Everything derived again one user at a time.
  TClesIdentification::De(U).Resynchroniser();
  EXPECT_EQ(Cles(), enAvance);
}

}  // namespace
