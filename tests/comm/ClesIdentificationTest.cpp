// The identification keys kept with the user table, byte for byte: those the workers derive ahead
// from the scrambled logins, and those derived one user at a time, are the MD5 digests of the key
// texts of the login pairs, for every kind of login a base may hold.
#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "comm/chiffrement/ChiffreurClientServeur.h"
#include "comm/login/ClesIdentification.h"
#include "foundation/chiffrement/Hachage.h"
#include "platform/vcl/Application.h"
#include "tests/comm/ClientLoginEssai.h"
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
    // Without the bounds of the services' texts: a base read from a file may hold longer logins.
    return U.TXiClientServeur_::CreerArticle(&u);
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

  // And by the workers reading the table itself while the caller waits (the start): every key
  // is up to date on return, without a loop to take them in.
  TClesIdentification::De(U).Resynchroniser();
  TClesIdentification::De(U).DeriverMaintenant();
  EXPECT_TRUE(TClesIdentification::De(U).ClesAJour());
  EXPECT_EQ(Cles(), enAvance);
}

// A derivation ahead still running when the keys are wanted now is awaited, and what changed
// since it began (it derives from a copy of the logins) is derived again before the return.
TEST_F(ClesIdentification, KeysWantedNowTakeInTheDerivationAheadWithTheChangesMadeSince) {
  for (int i = 0; i < 3000; ++i) Creer(ChiffrerTexte(u"Utilisateur" + IntToStr(i)));
  const Cardinal change = Creer(ChiffrerTexte(u"Ancien"));
  TClesIdentification& cles = TClesIdentification::De(U);
  cles.DeriverEnArrierePlan();
  TypeUtilisateur u = *U.Donnees(change);
  u.LoginUtilisateur.FValeurChiffree = ChiffrerTexte(u"Nouveau");
  U.ModifierArticle(change, u);
  const Cardinal cree = Creer(ChiffrerTexte(u"Venu apres"));
  cles.DeriverMaintenant();
  EXPECT_TRUE(cles.ClesAJour());
  for (Cardinal n : {change, cree})
    for (bool etendu : {false, true}) EXPECT_EQ(cles.Cle(n, etendu), CleAttendue(U.Donnees(n)->LoginUtilisateur, etendu));
}

}  // namespace

namespace {

// Searches tried off the main thread answer on the loop in the order they were asked, as the
// search on the calling thread does; a login changed and a user created while the keys are being
// derived are found under their new keys, and the old login no longer finds its user.
TEST_F(ClesIdentification, SearchesOffTheMainThreadAnswerInOrderAndSeeTheChangesMadeMeanwhile) {
  TApplication app;
  std::vector<Cardinal> numeros;
  for (int i = 0; i < 3000; ++i) numeros.push_back(Creer(ChiffrerTexte(u"Utilisateur" + IntToStr(i))));
  TClesIdentification& cles = TClesIdentification::De(U);
  const auto bloc = [](const String& ALogin) {
    const Octets b = ClientLogin().BlocIdentification(ALogin);
    return TBytes(b.begin(), b.end());
  };
  std::vector<std::pair<int, std::vector<Cardinal>>> reponses;
  const auto demander = [&](int ARang, const String& ALogin) {
    cles.ChercherEnArrierePlan(bloc(ALogin), false, [&reponses, ARang](const std::vector<Cardinal>& ANumeros, const Byte (&)[16]) {
      reponses.emplace_back(ARang, ANumeros);
    });
  };
  demander(0, u"Utilisateur12");
  demander(1, u"inconnu");
  demander(2, u"Utilisateur2999");
  TypeUtilisateur renomme = *U.Donnees(numeros[5]);
  renomme.LoginUtilisateur.FValeurChiffree = ChiffrerTexte(u"Renomme");
  U.ModifierArticle(numeros[5], renomme);
  const Cardinal nouveau = Creer(ChiffrerTexte(u"Nouveau"));
  demander(3, u"Renomme");
  demander(4, u"Nouveau");
  demander(5, u"Utilisateur5");
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (reponses.size() < 6 && std::chrono::steady_clock::now() < fin) {
    app.ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(reponses.size(), 6u);
  const std::vector<std::vector<Cardinal>> attendues = {{numeros[12]}, {}, {numeros[2999]}, {numeros[5]}, {nouveau}, {}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(reponses[i].first, i);
    EXPECT_EQ(reponses[i].second, attendues[i]) << i;
  }
  EXPECT_EQ(cles.RecherchesEnCours(), 0u);
  Byte masque[16];
  EXPECT_EQ(cles.Chercher(bloc(u"Renomme"), false, masque), std::vector<Cardinal>{numeros[5]});
  EXPECT_EQ(cles.Chercher(bloc(u"Utilisateur5"), false, masque), std::vector<Cardinal>{});
}

}  // namespace

namespace {

// A search of a peer whose address authenticated before goes before the others not begun yet.
TEST_F(ClesIdentification, APrioritySearchGoesBeforeTheOthersNotBegunYet) {
  TApplication app;
  for (int i = 0; i < 3000; ++i) Creer(ChiffrerTexte(u"Utilisateur" + IntToStr(i)));
  TClesIdentification& cles = TClesIdentification::De(U);
  cles.DeriverMaintenant();
  ASSERT_TRUE(cles.ClesAJour());
  const Octets b = ClientLogin().BlocIdentification(u"inconnu");
  const TBytes bloc(b.begin(), b.end());
  std::vector<int> ordre;
  for (int rang = 0; rang <= 8; ++rang)
    cles.ChercherEnArrierePlan(bloc, false, [&ordre, rang](const std::vector<Cardinal>&, const Byte (&)[16]) { ordre.push_back(rang); },
                               rang == 8);
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ordre.size() < 9 && std::chrono::steady_clock::now() < fin) {
    app.ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(ordre.size(), 9u);
  // At most the searches already begun come before it: far fewer than the eight asked.
  const auto position = std::find(ordre.begin(), ordre.end(), 8) - ordre.begin();
  EXPECT_LT(position, 8) << "answered last";
  EXPECT_TRUE(std::is_sorted(ordre.begin(), ordre.begin() + position));
}

}  // namespace

namespace {

// Keys in use are derived again on worker threads as soon as the loop runs after an emptying (the
// table refilled meanwhile) or a resynchronisation, with no identification asked, and taken in by
// that same pass of the loop: the first one afterwards finds them ready. An emptying while a
// derivation runs starts it again from the new articles.
TEST_F(ClesIdentification, KeysInUseAreDerivedAgainRightAfterAnEmptyingOrAResynchronisation) {
  TApplication app;
  TClesIdentification& cles = TClesIdentification::De(U);
  const auto attendre = [&] {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!cles.ClesAJour() && std::chrono::steady_clock::now() < fin) {
      app.ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cles.ClesAJour();
  };
  const auto remplir = [&](const String& APrefixe) {
    for (int i = 0; i < 3000; ++i) Creer(ChiffrerTexte(APrefixe + IntToStr(i)));
  };
  remplir(u"Ancien");
  cles.DeriverEnArrierePlan();
  ASSERT_TRUE(attendre());
  const struct {
    const char* Cas;
    bool Vider, PendantDerivation;
  } cas[] = {{"emptied", true, false}, {"resynchronised", false, false}, {"emptied while deriving", true, true}};
  int tour = 0;
  String present = u"Ancien";
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    if (c.PendantDerivation) {
      cles.Resynchroniser();
      cles.DeriverEnArrierePlan();
    }
    const String prefixe = u"Tour" + IntToStr(++tour) + u"_";
    if (c.Vider) {
      U.Vider();
      remplir(prefixe);
      present = prefixe;
    } else {
      cles.Resynchroniser();
    }
    EXPECT_FALSE(cles.ClesAJour());
    app.ProcessMessages();
    EXPECT_TRUE(cles.ClesAJour());
    ASSERT_TRUE(attendre());
    EXPECT_EQ(cles.RecherchesEnCours(), 0u);
    Cles();
    Byte masque[16];
    const Octets b = ClientLogin().BlocIdentification(present + u"2999");
    EXPECT_EQ(cles.Chercher(TBytes(b.begin(), b.end()), false, masque).size(), 1u);
  }
}

}  // namespace
