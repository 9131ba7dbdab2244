#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/OptionsLibrairies.h"
#include "foundation/support/String.h"
#include "foundation/support/ThreadPrincipal.h"
#include "store/tables/IndexXi.h"
#include "tests/store/EnregistrementsTest.h"
#include "tests/store/NiveauxModele.h"

struct TypeLoginTest {
  TypeChaineCourte31Ansi Login;
  String Nom;
  Integer Rang;
};
DECLARE_RECORD(TypeLoginTest, Login, Nom, Rang)

namespace {

class IndexXiTest : public ::testing::Test {
 protected:
  Cardinal Creer(Integer ACle, Integer ACle2 = 0, bool AActif = true) {
    return FTable.Creer(TypeCleTest{ACle, ACle2, AActif, u"n" + IntToStr(ACle)});
  }
  TXi<TypeCleTest> FTable;
};

TEST_F(IndexXiTest, CreationIndexSkipsFreedNumbers) {
  for (Integer i = 1; i <= 6; ++i) Creer(i);
  FTable.Supprimer(2);
  FTable.Supprimer(5);
  TIndexCreation_* index = FTable.IndexCreation();
  EXPECT_EQ(index->NombreArticles(), 4);
  const Cardinal attendus[] = {0, 1, 3, 4, 6, 0};
  for (Integer r = 0; r <= 5; ++r) EXPECT_EQ(index->NumeroParRang(r), attendus[r]) << r;
  EXPECT_EQ(index->RangDuNumero(5), 0);
  EXPECT_EQ(index->RangDuNumero(6), 4);
  EXPECT_EQ(index->RangDuNumero(3), 2);
  EXPECT_EQ(index->ListeNumeros(), (std::vector<Cardinal>{1, 3, 4, 6}));
  EXPECT_TRUE(FTable.Hooks().empty()) << "the creation index is no hook";

  // Many freed numbers: the bisection agrees with the table's own list.
  for (Integer i = 7; i <= 60; ++i) Creer(i);
  for (Cardinal n : {8u, 9u, 10u, 20u, 21u, 33u, 40u, 41u, 42u, 43u, 50u}) FTable.Supprimer(n);
  const std::vector<Cardinal> numeros = FTable.ListeNumeros();
  for (std::size_t i = 0; i < numeros.size(); ++i) {
    EXPECT_EQ(index->NumeroParRang(Integer(i + 1)), numeros[i]) << i;
    EXPECT_EQ(index->RangDuNumero(numeros[i]), Integer(i + 1));
  }
  TParcoursIndex p;
  ParcoursIndexDepuisDebut(p, index);
  std::vector<Cardinal> vus;
  while (ParcoursIndexSuivant(p)) vus.push_back(p.Numero);
  EXPECT_EQ(vus, numeros);
}

TEST_F(IndexXiTest, UniqueIndexRefusesDuplicatesOnCreationAndModification) {
  TIndexComparaison_* index = CreerIndex(&FTable, {u"Cle"}, true);
  EXPECT_EQ(index->ToString(), u"TIndexComparaison_ [Cle]");
  EXPECT_TRUE(index->EstUnique());
  const Cardinal a = Creer(10), b = Creer(20);
  EXPECT_EQ(Creer(10), 0u);
  EXPECT_EQ(FTable.Statut(), TCustomXi::STATUT_CREATION_REFUSEE);
  EXPECT_EQ(FTable.HookRefus(), index);
  EXPECT_EQ(FTable.GetNombreArticles(), 2u);

  EXPECT_FALSE(FTable.Modifier(b, TypeCleTest{10, 0, true, u"x"}));
  EXPECT_EQ(FTable.Statut(), TCustomXi::STATUT_MODIFICATION_REFUSEE);
  EXPECT_EQ(FTable.Article(b).Cle, 20);
  EXPECT_TRUE(FTable.Modifier(b, TypeCleTest{5, 0, true, u"x"}));
  EXPECT_EQ(index->ListeNumeros(), (std::vector<Cardinal>{b, a}));
  EXPECT_TRUE(FTable.Modifier(a, TypeCleTest{10, 0, true, u"same key, other name"}));
  EXPECT_EQ(index->ListeNumeros(), (std::vector<Cardinal>{b, a}));
}

TEST_F(IndexXiTest, NonUniqueIndexOrdersEqualKeysByNumberAndSearchesByLevel) {
  TIndexComparaison_* index = CreerIndex(&FTable, {u"Cle", u"!Cle2"}, false);
  Creer(2, 1);  // 1
  Creer(1, 5);  // 2
  Creer(2, 3);  // 3
  Creer(1, 5);  // 4
  Creer(3, 0);  // 5
  EXPECT_EQ(index->ListeNumeros(), (std::vector<Cardinal>{2, 4, 3, 1, 5}));
  TypeCleTest cle{2, 0, false, u""};
  EXPECT_EQ(index->Chercher(&cle, 1), 3u) << "level 1 compares Cle only";
  EXPECT_EQ(index->Chercher(&cle), 0u) << "no article has Cle2 = 0 with Cle = 2";
  Integer premier = 0;
  EXPECT_EQ(index->CompterEgaux(&cle, 1, premier), 2);
  EXPECT_EQ(premier, 3);
  EXPECT_EQ(index->ChercherNumeros(&cle, 1), (std::vector<Cardinal>{3, 1}));
  cle.Cle = 9;
  bool egal = true;
  EXPECT_EQ(index->ChercherRang(&cle, 1, egal), 6);
  EXPECT_FALSE(egal);
  EXPECT_EQ(index->TrierNumeros({5, 1, 99, 2, 1}, true), (std::vector<Cardinal>{2, 1, 5}));
  EXPECT_EQ(index->RangDuNumero(3), 3);
  EXPECT_EQ(index->RangDuNumero(99), 0);

  // A walk goes on from where its article moved.
  TParcoursIndex p;
  cle = TypeCleTest{1, 9, false, u""};
  ParcoursIndexDepuisCle(p, index, &cle, 1);
  ASSERT_TRUE(ParcoursIndexSuivant(p));
  EXPECT_EQ(p.Numero, 2u);
  FTable.Modifier(2, TypeCleTest{2, 2, true, u""});  // now between 3 and 1
  std::vector<Cardinal> suite;
  while (ParcoursIndexSuivant(p)) suite.push_back(p.Numero);
  EXPECT_EQ(suite, (std::vector<Cardinal>{1, 5}));
}

TEST_F(IndexXiTest, FilteredIndexesHoldTheArticlesOfTheirBooleanField) {
  TIndexComparaison_* actifs = CreerIndex(&FTable, {u"Cle"}, true, u"Actif");
  TIndexComparaison_* inactifs = CreerIndex(&FTable, {u"Cle"}, false, u"!Actif");
  EXPECT_FALSE(actifs->EstSansFiltre());
  const Cardinal a = Creer(1, 0, true), b = Creer(2, 0, false), c = Creer(1, 0, false);
  EXPECT_NE(c, 0u) << "a key held only by an article left out is free";
  EXPECT_EQ(actifs->ListeNumeros(), (std::vector<Cardinal>{a}));
  EXPECT_EQ(inactifs->ListeNumeros(), (std::vector<Cardinal>{c, b}));
  FTable.Modifier(a, TypeCleTest{1, 0, false, u""});
  EXPECT_EQ(actifs->NombreArticles(), 0);
  EXPECT_EQ(inactifs->ListeNumeros(), (std::vector<Cardinal>{a, c, b}));
  EXPECT_TRUE(FTable.Modifier(b, TypeCleTest{1, 0, true, u""}));
  EXPECT_FALSE(FTable.Modifier(c, TypeCleTest{1, 0, true, u""})) << "unique among the active ones";
  EXPECT_EQ(FTable.HookRefus(), actifs);
  EXPECT_THROW(FTable.CreerFiltreIndex(u"Nom", true), EExceptionErreurCreationIndex);
  EXPECT_THROW(FTable.CreerFiltreIndex(u"Absent", true), EExceptionErreurCreationIndex);
  EXPECT_EQ(FTable.ListeIndexComparaison(), (std::vector<TIndexComparaison_*>{actifs, inactifs}));
}

TEST_F(IndexXiTest, IndexMadeOnAFilledTableTakesItsArticlesIn) {
  Creer(3);
  Creer(1);
  Creer(3);
  TIndexComparaison_* index = CreerIndex(&FTable, {u"Cle"}, false);
  EXPECT_EQ(index->ListeNumeros(), (std::vector<Cardinal>{2, 1, 3}));
  EXPECT_THROW(CreerIndex(&FTable, {u"Cle"}, true), EExceptionErreurCreationIndex);
  EXPECT_EQ(FTable.Hooks().size(), 1u) << "the refused index is not left registered";
}

TEST_F(IndexXiTest, SearchIndexForReferencesPrefersUniqueIndexes) {
  const TInfosChamps& champs = FTable.GetInfosChamps();
  TInfoChamp* cle = champs.GetInfoChamp(u"Cle");
  TInfoChamp* cle2 = champs.GetInfoChamp(u"Cle2");
  CreerIndex(&FTable, {u"Cle"}, true, u"Actif");
  EXPECT_EQ(ChercherIndexSurChamps(&FTable, {cle}), nullptr) << "filtered indexes do not count";
  TIndexComparaison_* nonUnique = CreerIndex(&FTable, {u"Cle", u"Nom"}, false);
  TIndexComparaison_* unique = CreerIndex(&FTable, {u"Cle2", u"Cle"}, true);
  EXPECT_EQ(ChercherIndexSurChamps(&FTable, {cle}), nonUnique);
  EXPECT_EQ(ChercherIndexSurChamps(&FTable, {cle, cle2}), unique);
  EXPECT_EQ(ChercherIndexSurChamps(&FTable, {champs.GetInfoChamp(u"Nom")}), nullptr);
  TIndexComparaison_* interne = CreerIndexInterne(&FTable, TComparateurChamps::CreerDepuisInfosChamps({cle2}));
  EXPECT_EQ(interne->ToString(), u"TIndexComparaisonInterne_ IndexReferencement : [Cle2]");
}

// The articles waiting for an empty list go in at once at the first query; a level in which that
// happened gives back the list and the waiting articles it found when cancelled.
TEST_F(IndexXiTest, WaitingArticlesFillAnEmptyListAtOnceAndALevelCancelsIt) {
  TIndexComparaison_* groupes = CreerIndex(&FTable, {u"Cle2", u"!Cle"}, false);
  std::vector<std::tuple<Integer, Integer, Cardinal>> attendu;  // Cle2, -Cle, number
  for (Integer i = 1; i <= 700; ++i) {
    const Integer cle = (i * 37) % 701, cle2 = i % 9;
    attendu.emplace_back(cle2, -cle, Creer(cle, cle2));
  }
  const auto numeros = [&] {
    std::sort(attendu.begin(), attendu.end());
    std::vector<Cardinal> r;
    for (const auto& e : attendu) r.push_back(std::get<2>(e));
    return r;
  };
  OptionsLibrairies().Xi.VerifIndexes = true;
  FTable.DebuterTransaction();
  EXPECT_EQ(groupes->ListeNumeros(), numeros());
  ASSERT_TRUE(FTable.Modifier(1, TypeCleTest{5000, 4, true, u"changé"}));
  FTable.AnnulerTransaction();
  EXPECT_EQ(groupes->ListeNumeros(), numeros()) << "the cancelled level placed them";
  EXPECT_NO_THROW(groupes->VerifierTri());
  // Placed, the list takes the next ones one by one.
  attendu.emplace_back(8, -5, Creer(5, 8));
  EXPECT_EQ(groupes->ListeNumeros(), numeros());
  EXPECT_NO_THROW(groupes->VerifierTri());
  OptionsLibrairies().Xi.VerifIndexes = false;
}

TEST_F(IndexXiTest, BatchDeletionAndEmptyingKeepIndexesExact) {
  TIndexComparaison_* unique = CreerIndex(&FTable, {u"Cle"}, true);
  TIndexComparaison_* groupes = CreerIndex(&FTable, {u"Cle2"}, false);
  for (Integer i = 1; i <= 150; ++i) Creer((i * 37) % 151, i % 7);
  groupes->NombreArticles();  // placed
  for (Integer i = 151; i <= 160; ++i) Creer(i, i % 7);  // left pending
  std::vector<Cardinal> numeros;
  for (Cardinal n = 2; n <= 160; n += 2) numeros.push_back(n);
  FTable.DebuterTransaction();
  ASSERT_EQ(FTable.SupprimerPlusieurs(numeros), 0u);
  EXPECT_EQ(unique->NombreArticles(), 80);
  EXPECT_EQ(groupes->NombreArticles(), 80);
  OptionsLibrairies().Xi.VerifIndexes = true;
  EXPECT_NO_THROW(unique->VerifierTri());
  EXPECT_NO_THROW(groupes->VerifierTri());
  FTable.AnnulerTransaction();
  EXPECT_EQ(unique->NombreArticles(), 160);
  EXPECT_EQ(groupes->NombreArticles(), 160);
  FTable.Vider();
  OptionsLibrairies().Xi.VerifIndexes = false;
  EXPECT_EQ(unique->NombreArticles(), 0);
  EXPECT_EQ(groupes->ListeNumeros(), std::vector<Cardinal>{});
}

TEST_F(IndexXiTest, OrderCheckNamesTheFault) {
  // A routine that reads a global direction lets the order go stale behind the index's back.
  static Integer sens = 1;
  auto comparaison = [](const void*, const void* A, const void* B, Integer) -> Integer {
    const Integer a = static_cast<const TypeCleTest*>(A)->Cle, b = static_cast<const TypeCleTest*>(B)->Cle;
    return sens * (a < b ? -1 : (a > b ? 1 : 0));
  };
  TIndexComparaison_* index = TIndexComparaison_::CreerParFonction(&FTable, TIndexComparaison_::DeclarationIndex(true),
                                                                   comparaison, nullptr, {});
  Creer(1);
  Creer(2);
  EXPECT_NO_THROW(index->VerifierTri());
  sens = -1;
  try {
    index->VerifierTri();
    ADD_FAILURE() << "no fault found";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Erreur de tri !");
  }
  sens = 0;
  try {
    index->VerifierTri();
    ADD_FAILURE() << "no fault found";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Erreur de tri (doublon) !");
  }
  sens = 1;
}

TEST_F(IndexXiTest, PlacingAheadLeavesTheNextQueryABisection) {
  // Articles of a non-unique index wait to be placed; placed ahead, a search then costs a
  // bisection, not the sort, and finds what it finds when the search places them itself.
  static std::atomic<Integer> comparaisons{0};
  auto comparaison = [](const void*, const void* A, const void* B, Integer) -> Integer {
    ++comparaisons;
    const Integer a = static_cast<const TypeCleTest*>(A)->Cle, b = static_cast<const TypeCleTest*>(B)->Cle;
    return a < b ? -1 : (a > b ? 1 : 0);
  };
  TIndexComparaison_* index = TIndexComparaison_::CreerParFonction(&FTable, TIndexComparaison_::DeclarationIndex(false),
                                                                   comparaison, nullptr, {});
  constexpr Integer n = 4096;
  for (Integer i = 0; i < n; ++i) Creer((i * 7919) % (n / 2));  // each key twice, out of order
  TXi<TypeCleTest> temoin;
  TIndexComparaison_* reference = TIndexComparaison_::CreerParFonction(
      &temoin, TIndexComparaison_::DeclarationIndex(false), comparaison, nullptr, {});
  for (Cardinal num : FTable.ListeNumeros()) temoin.Creer(FTable.Article(num));

  index->PlacerTout();
  comparaisons = 0;
  const TypeCleTest cle{77, 0, true, u""};
  const std::vector<Cardinal> trouves = index->ChercherNumeros(&cle, 1);
  EXPECT_LT(comparaisons.load(), 64) << "the articles were not placed ahead";
  EXPECT_EQ(trouves.size(), 2u);
  EXPECT_EQ(trouves, reference->ChercherNumeros(&cle, 1));
  EXPECT_EQ(index->ListeNumeros(), reference->ListeNumeros());
  EXPECT_NO_THROW(index->VerifierTri());
}

// The reference of an index: its articles sorted by (key, number).
std::vector<Cardinal> Reference(const std::map<Cardinal, TypeCleTest>& AArticles, bool AFiltre) {
  std::vector<std::tuple<Integer, Integer, Cardinal>> t;
  for (const auto& [n, a] : AArticles)
    if (!AFiltre || a.Actif) t.emplace_back(a.Cle, -a.Cle2, n);
  std::sort(t.begin(), t.end());
  std::vector<Cardinal> numeros;
  for (const auto& e : t) numeros.push_back(std::get<2>(e));
  return numeros;
}

class IndexAleatoireTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(IndexAleatoireTest, IndexesAgreeWithASortedReferenceAtEveryStep) {
  OptionsLibrairies().Xi.VerifIndexes = GetParam() % 2 == 1;
  TXi<TypeCleTest> table;
  TIndexComparaison_* unique = CreerIndex(&table, {u"Cle"}, true);
  TIndexComparaison_* groupes = CreerIndex(&table, {u"Cle2"}, false);
  TIndexComparaison_* actifs = CreerIndex(&table, {u"Cle", u"!Cle2"}, false, u"Actif");
  // One whole-number key: equal prefixes are equal keys, and only the filtered index reads the
  // records of equal keys for their mode.
  TIndexComparaison_* groupesActifs = CreerIndex(&table, {u"Cle2"}, false, u"Actif");
  std::mt19937 alea(GetParam());
  auto tirer = [&](int n) { return static_cast<int>(alea() % unsigned(n)); };
  std::map<Cardinal, TypeCleTest> m;
  std::vector<std::map<Cardinal, TypeCleTest>> pile;
  auto cleLibre = [&](Integer c, Cardinal sauf) {
    for (const auto& [n, a] : m)
      if (a.Cle == c && n != sauf) return false;
    return true;
  };
  auto quelconque = [&]() -> Cardinal { return Cardinal(tirer(int(m.size()) + 10) + 1); };
  int batchs = 0, annulations = 0;

  for (int pas = 0; pas < 2500; ++pas) {
    const int op = tirer(100);
    const TypeCleTest l{tirer(300), tirer(6), tirer(3) != 0, u"p" + IntToStr(pas)};
    if (op < 35) {
      const Cardinal n = table.Creer(l);
      if (cleLibre(l.Cle, 0)) {
        ASSERT_NE(n, 0u) << pas;
        m[n] = l;
      } else {
        ASSERT_EQ(n, 0u) << pas;
        ASSERT_EQ(table.HookRefus(), unique);
      }
    } else if (op < 60) {
      const Cardinal n = quelconque();
      const bool attendu = m.count(n) == 1 && cleLibre(l.Cle, n);
      ASSERT_EQ(table.Modifier(n, l), attendu) << pas;
      if (attendu) m[n] = l;
    } else if (op < 75) {
      const Cardinal n = quelconque();
      ASSERT_EQ(table.Supprimer(n), m.erase(n) == 1) << pas;
    } else if (op < 78 && m.size() > 80) {
      std::vector<Cardinal> liste;
      for (const auto& [n, a] : m)
        if (tirer(10) < 9) liste.push_back(n);
      const bool batch = liste.size() > TCustomXi::SEUIL_SUPPRESSION_BATCH;
      ASSERT_EQ(table.SupprimerPlusieurs(liste), 0u) << pas << (batch ? " batch" : "");
      batchs += batch;
      for (Cardinal n : liste) m.erase(n);
    } else if (op < 79 && m.size() > 150) {
      table.Vider();
      m.clear();
    } else if (op < 83) {
      unique->NombreArticles();  // queries in between place what waits
      actifs->RangDuNumero(quelconque());
    } else {
      const PasNiveau pasNiveau = PasNiveauTire(op, 91, 95);
      if (!FairePasNiveau(table, pasNiveau, m, pile)) continue;
      if (pasNiveau == PasNiveau::Annuler) ++annulations;
    }

    std::vector<std::pair<Integer, Cardinal>> parCle;
    for (const auto& [n, a] : m) parCle.emplace_back(a.Cle, n);
    std::sort(parCle.begin(), parCle.end());
    std::vector<std::tuple<Integer, Cardinal>> g;
    for (const auto& [n, a] : m) g.emplace_back(a.Cle2, n);
    std::sort(g.begin(), g.end());
    std::vector<Cardinal> attenduUnique, attenduGroupes, attenduGroupesActifs;
    for (const auto& e : parCle) attenduUnique.push_back(e.second);
    for (const auto& e : g) {
      attenduGroupes.push_back(std::get<1>(e));
      if (m.at(std::get<1>(e)).Actif) attenduGroupesActifs.push_back(std::get<1>(e));
    }
    ASSERT_EQ(unique->ListeNumeros(), attenduUnique) << "step " << pas;
    ASSERT_EQ(groupes->ListeNumeros(), attenduGroupes) << "step " << pas;
    ASSERT_EQ(actifs->ListeNumeros(), Reference(m, true)) << "step " << pas;
    ASSERT_EQ(groupesActifs->ListeNumeros(), attenduGroupesActifs) << "step " << pas;
    // Searches by key: every article of the key, in number order, and none of another key.
    const TypeCleTest cherchee{tirer(300), tirer(7), true, u""};
    std::vector<Cardinal> deCle2, actifsDeCle2;
    Cardinal deCle = 0;
    for (const auto& [n, a] : m) {
      if (a.Cle == cherchee.Cle) deCle = n;
      if (a.Cle2 != cherchee.Cle2) continue;
      deCle2.push_back(n);
      if (a.Actif) actifsDeCle2.push_back(n);
    }
    ASSERT_EQ(unique->Chercher(&cherchee), deCle) << "step " << pas;
    ASSERT_EQ(groupes->ChercherNumeros(&cherchee), deCle2) << "step " << pas;
    ASSERT_EQ(groupesActifs->ChercherNumeros(&cherchee), actifsDeCle2) << "step " << pas;
    if (!attenduUnique.empty()) {
      const std::size_t i = std::size_t(tirer(int(attenduUnique.size())));
      ASSERT_EQ(unique->RangDuNumero(attenduUnique[i]), Integer(i + 1));
      ASSERT_EQ(groupes->NumeroParRang(Integer(i + 1)), attenduGroupes[i]);
    }
    // Searches, whatever the searches and changes before them: by a key held or not, then every
    // key in turn upwards and downwards (each search starting where the last one ended).
    const auto chercher = [&](Integer ACle, Integer ACle2) {
      const TypeCleTest cherchee{ACle, ACle2, true, u""};
      Cardinal premier = 0;
      for (const auto& e : parCle)
        if (e.first == ACle) premier = e.second;
      std::vector<Cardinal> memeGroupe;
      for (const auto& e : g)
        if (std::get<0>(e) == ACle2) memeGroupe.push_back(std::get<1>(e));
      ASSERT_EQ(unique->Chercher(&cherchee), premier) << "step " << pas << " key " << ACle;
      ASSERT_EQ(groupes->ChercherNumeros(&cherchee), memeGroupe) << "step " << pas << " group " << ACle2;
    };
    chercher(tirer(300), tirer(6));
    if (pas % 250 == 0)
      for (const int sens : {1, -1})
        for (Integer c = sens > 0 ? -1 : 300; c >= -1 && c <= 300; c += sens) chercher(c, (c + 6) % 6);
  }
  EXPECT_GT(batchs, 0) << "the run deletes in batch mode";
  EXPECT_GT(annulations, 10);
  OptionsLibrairies().Xi.VerifIndexes = false;
}

INSTANTIATE_TEST_SUITE_P(Graines, IndexAleatoireTest, ::testing::Values(1u, 2u, 42u, 2025u));

// Text keys whose index entries keep sort-key prefixes: texts that share long beginnings, differ
// only by case or accents, or are equal ignoring case. The orders follow the comparisons at every
// step, through levels, batches and a change of locale (after which the prefixes are not used).
class IndexTexteAleatoireTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(IndexTexteAleatoireTest, TextIndexesFollowTheLocaleComparisons) {
  OptionsLibrairies().Xi.VerifIndexes = GetParam() % 2 == 1;
  TXi<TypeLoginTest> table;
  TIndexComparaison_* logins = CreerIndex(&table, {u"Login"}, true);
  TIndexComparaison_* noms = CreerIndex(&table, {u"Nom", u"Rang"}, false);
  const char* debuts[] = {"utilisateur-principal-", "Utilisateur-principal-", "\xE9l\xE8ve-", "eleve-", "\xC9LEVE-", "z", ""};
  std::mt19937 alea(GetParam());
  auto tirer = [&](int n) { return static_cast<int>(alea() % unsigned(n)); };
  auto texte = [&] { return std::string(debuts[tirer(7)]) + std::to_string(tirer(40)); };
  std::map<Cardinal, TypeLoginTest> m;
  std::vector<std::map<Cardinal, TypeLoginTest>> pile;
  const auto login = [](const TypeLoginTest& A) { return A.Login.Octets(); };
  auto loginLibre = [&](const TypeLoginTest& l, Cardinal sauf) {
    for (const auto& [n, a] : m)
      if (n != sauf && AnsiCompareStrAnsi(login(a), login(l)) == 0) return false;
    return true;
  };
  for (int pas = 0; pas < 1500; ++pas) {
    const int op = tirer(100);
    const std::string t = texte();
    const TypeLoginTest l{TypeChaineCourte31Ansi(AnsiDecode(t)), AnsiDecode(texte()), tirer(3)};
    if (op < 40) {
      const Cardinal n = table.Creer(l);
      ASSERT_EQ(n != 0, loginLibre(l, 0)) << pas;
      if (n != 0) m[n] = l;
    } else if (op < 60) {
      const Cardinal n = Cardinal(tirer(int(m.size()) + 5) + 1);
      const bool attendu = m.count(n) == 1 && loginLibre(l, n);
      ASSERT_EQ(table.Modifier(n, l), attendu) << pas;
      if (attendu) m[n] = l;
    } else if (op < 72) {
      const Cardinal n = Cardinal(tirer(int(m.size()) + 5) + 1);
      ASSERT_EQ(table.Supprimer(n), m.erase(n) == 1) << pas;
    } else if (op < 74 && m.size() > 60) {
      std::vector<Cardinal> liste;
      for (const auto& [n, a] : m)
        if (tirer(10) < 8) liste.push_back(n);
      ASSERT_EQ(table.SupprimerPlusieurs(liste), 0u) << pas;
      for (Cardinal n : liste) m.erase(n);
    } else if (op < 75) {
      DefinirLocaleUtilisateur("fr");  // same order, new collators
    } else if (!FairePasNiveau(table, PasNiveauTire(op, 85, 92), m, pile)) {
      continue;
    }
    std::vector<Cardinal> parLogin, parNom;
    for (const auto& [n, a] : m) {
      parLogin.push_back(n);
      parNom.push_back(n);
    }
    std::stable_sort(parLogin.begin(), parLogin.end(),
                     [&](Cardinal a, Cardinal b) { return AnsiCompareStrAnsi(login(m[a]), login(m[b])) < 0; });
    std::stable_sort(parNom.begin(), parNom.end(), [&](Cardinal a, Cardinal b) {
      const int c = AnsiCompareText(m[a].Nom, m[b].Nom);
      return c != 0 ? c < 0 : m[a].Rang < m[b].Rang;
    });
    ASSERT_EQ(logins->ListeNumeros(), parLogin) << "step " << pas;
    ASSERT_EQ(noms->ListeNumeros(), parNom) << "step " << pas;
    if (!m.empty()) {
      const std::size_t i = std::size_t(tirer(int(parLogin.size())));
      const TypeLoginTest& a = m[parLogin[i]];
      ASSERT_EQ(logins->Chercher(&a), parLogin[i]) << pas;
      ASSERT_EQ(logins->RangDuNumero(parLogin[i]), Integer(i + 1)) << pas;
      Integer premier = 0;
      const Integer egaux = noms->CompterEgaux(&a, 1, premier);
      const auto memeNom = [&](Cardinal n) { return AnsiCompareText(m[n].Nom, a.Nom) == 0; };
      ASSERT_EQ(egaux, Integer(std::count_if(parNom.begin(), parNom.end(), memeNom))) << pas;
      if (egaux > 0) {
        ASSERT_TRUE(memeNom(noms->NumeroParRang(premier))) << pas;
      }
    }
  }
  OptionsLibrairies().Xi.VerifIndexes = false;
}

INSTANTIATE_TEST_SUITE_P(Graines, IndexTexteAleatoireTest, ::testing::Values(3u, 8u));

// An index over a costly comparison that keeps whole keys: the comparison of records is not called
// to place or find articles, each key is made about once per article, and the order, the lookups
// and the refusals of duplicates stay those of the comparison through changes, deletions and
// cancelled levels (in the checked runs, every kept key is also the key of its record as it is).
class IndexClesCompletesTest : public ::testing::TestWithParam<bool> {
 protected:
  static inline int Comparaisons = 0;
  static inline int Cles = 0;
  static Integer Comparer(const void*, const void* A, const void* B, Integer) {
    ++Comparaisons;
    return AnsiCompareText(static_cast<const TypeCleTest*>(A)->Nom, static_cast<const TypeCleTest*>(B)->Nom);
  }
  static void Cle(const void* A, std::string& ACle) {
    ++Cles;
    AjouterCleTri(true, static_cast<const TypeCleTest*>(A)->Nom, ACle);
  }
};

TEST_P(IndexClesCompletesTest, PlacesAndFindsArticlesByTheirKeptKeys) {
  OptionsLibrairies().Xi.VerifIndexes = GetParam();
  TXi<TypeCleTest> table;
  TIndexComparaison_* index = TIndexComparaison_::CreerParFonction(&table, TIndexComparaison_::DeclarationIndex(true),
                                                                   &Comparer, nullptr, {}, &Cle);
  Comparaisons = Cles = 0;
  // Names sharing a long beginning, in shuffled order, some equal but for case (fewer in the
  // checked run, which verifies the whole index after each change).
  const int nombre = GetParam() ? 500 : 3000;
  std::vector<int> ordre(std::size_t(nombre), 0);
  for (int i = 0; i < nombre; ++i) ordre[std::size_t(i)] = i;
  std::shuffle(ordre.begin(), ordre.end(), std::mt19937(7));
  std::map<String, Cardinal> modele;  // by the upper-case name
  for (int i : ordre) {
    const String nom = (i % 7 == 0 ? u"UTILISATEUR" : u"utilisateur") + IntToStr(i % (nombre - nombre / 30));
    const Cardinal n = table.Creer(TypeCleTest{i, 0, true, nom});
    if (modele.count(UpperCase(nom)) != 0) {
      EXPECT_EQ(n, 0u) << Utf8Encode(nom);
    } else {
      ASSERT_NE(n, 0u);
      modele[UpperCase(nom)] = n;
    }
  }
  if (!GetParam()) {
    EXPECT_EQ(Comparaisons, 0) << "placing compares kept keys";
    EXPECT_LE(Cles, nombre + 10) << "a key is made once per article";
  }
  const auto verifier = [&](const char* AEtape) {
    std::vector<Cardinal> attendus;
    for (const auto& [nom, n] : modele) attendus.push_back(n);
    ASSERT_EQ(index->ListeNumeros(), attendus) << AEtape;
    for (const auto& [nom, n] : modele) {
      TypeCleTest cle{};
      cle.Nom = LowerCase(nom);
      ASSERT_EQ(index->Chercher(&cle), n) << AEtape << " " << Utf8Encode(nom);
    }
  };
  verifier("filled");

  // Renamed, deleted, then a level that renames and is cancelled.
  for (auto it = modele.begin(); it != modele.end();) {
    const Cardinal n = it->second;
    it = modele.erase(it);
    const String nom = u"autre" + IntToStr(Integer(n));
    ASSERT_TRUE(table.Modifier(n, TypeCleTest{0, 0, true, nom}));
    modele[UpperCase(nom)] = n;
    if (it != modele.end()) ++it;
    if (it != modele.end() && it->first.rfind(u"AUTRE", 0) != 0) {
      ASSERT_TRUE(table.Supprimer(it->second));
      it = modele.erase(it);
    }
  }
  verifier("renamed");
  table.DebuterTransaction();
  const Cardinal premier = modele.begin()->second;
  const String ancien = modele.begin()->first;
  ASSERT_TRUE(table.Modifier(premier, TypeCleTest{0, 0, true, u"zzz"}));
  TypeCleTest cle{};
  cle.Nom = u"ZZZ";
  EXPECT_EQ(index->Chercher(&cle), premier);
  table.AnnulerTransaction();
  EXPECT_EQ(index->Chercher(&cle), 0u);
  verifier("cancelled");
  cle.Nom = ancien;
  EXPECT_EQ(table.Creer(TypeCleTest{0, 0, true, LowerCase(ancien)}), 0u) << "the kept key refuses the duplicate";
  OptionsLibrairies().Xi.VerifIndexes = false;
}

INSTANTIATE_TEST_SUITE_P(Verification, IndexClesCompletesTest, ::testing::Values(false, true));

// A load into an empty table: the unique indexes take the articles in at its end (their kept keys
// made on worker threads), a query, a change or a level during the load placing them first; the
// later articles of a duplicate key are answered at the end, by each index that refuses them.
// Once those are deleted, every index holds what the same creations made one by one give.
struct CasChargement {
  const char* Nom;
  int Nombre;          // articles loaded (shuffled keys; every 50th repeats an earlier name)
  int Requete;         // a lookup after this many creations (-1: none)
  int Modification;    // a change of an earlier article after this many (-1: none)
  int Niveau;          // a level opened, changed and cancelled after this many (-1: none)
};

class IndexChargementTest : public ::testing::TestWithParam<CasChargement> {
 protected:
  static inline std::atomic<int> Cles{0};
  static Integer Comparer(const void*, const void* A, const void* B, Integer) {
    return AnsiCompareText(static_cast<const TypeCleTest*>(A)->Nom, static_cast<const TypeCleTest*>(B)->Nom);
  }
  static void Cle(const void* A, std::string& ACle) {
    ++Cles;
    AjouterCleTri(true, static_cast<const TypeCleTest*>(A)->Nom, ACle);
  }
  struct Table {
    TXi<TypeCleTest> Xi;
    TIndexComparaison_* ParNom = TIndexComparaison_::CreerParFonction(&Xi, TIndexComparaison_::DeclarationIndex(true),
                                                                      &Comparer, nullptr, {}, &Cle);
    TIndexComparaison_* ParCle = CreerIndex(&Xi, {u"Cle"}, true);
    TIndexComparaison_* ParCle2 = CreerIndex(&Xi, {u"Cle2"}, false);
    // The records in the order of each index.
    std::vector<std::string> Ordres() {
      std::vector<std::string> r;
      for (TIndexXi* index : {static_cast<TIndexXi*>(ParNom), static_cast<TIndexXi*>(ParCle), static_cast<TIndexXi*>(ParCle2)}) {
        r.emplace_back();
        for (Cardinal n : index->ListeNumeros()) {
          const TypeCleTest a = Xi.Article(n);
          r.back() += std::to_string(a.Cle) + ":" + Utf8Encode(a.Nom) + " ";
        }
      }
      return r;
    }
  };
};

TEST_P(IndexChargementTest, UniqueIndexesPlaceTheLoadAtItsEndAsCreationsOneByOneWould) {
  const CasChargement& cas = GetParam();
  std::vector<int> cles(std::size_t(cas.Nombre), 0);
  for (int i = 0; i < cas.Nombre; ++i) cles[std::size_t(i)] = i;
  std::shuffle(cles.begin(), cles.end(), std::mt19937(11));
  const auto article = [&](int i) {
    const int k = cles[std::size_t(i)];
    // Every 50th article repeats the name of an earlier one (case aside), every 70th its key.
    const int nom = i % 50 == 49 ? cles[std::size_t(i / 2)] : k;
    const int cle = i % 70 == 69 ? cles[std::size_t(i / 3)] : k;
    return TypeCleTest{cle, k % 13, true, (i % 2 ? u"Utilisateur" : u"UTILISATEUR") + IntToStr(nom)};
  };
  const TypeCleTest change{-1, 5, true, u"renommé"};
  const TypeCleTest autre{-2, 6, true, u"dans le niveau"};

  // The same creations one by one.
  Table reference;
  for (int i = 0; i < cas.Nombre; ++i) {
    reference.Xi.Creer(article(i));
    if (i == cas.Modification) reference.Xi.Modifier(reference.ParCle->NumeroParRang(1), change);
  }

  Table chargee;
  ASSERT_TRUE(chargee.Xi.DebuterChargement());
  EXPECT_FALSE(chargee.Xi.DebuterChargement()) << "one load at a time";
  Cles = 0;
  std::set<Integer> clesChargees;
  for (int i = 0; i < cas.Nombre; ++i) {
    const Cardinal n = chargee.Xi.Creer(article(i));
    // A level ends the load for the indexes: the creations after it are refused as usual.
    if (cas.Niveau < 0 || i <= cas.Niveau) {
      ASSERT_NE(n, 0u) << "a load refuses nothing at the creation";
    }
    if (n != 0) clesChargees.insert(article(i).Cle);
    if (i == cas.Requete) {
      const TypeCleTest cherche = article(0);
      EXPECT_EQ(chargee.ParNom->Chercher(&cherche), 1u) << "a query places what waits";
      EXPECT_EQ(chargee.ParCle->NombreArticles(), Integer(clesChargees.size()));
    }
    if (i == cas.Modification) {
      ASSERT_TRUE(chargee.Xi.Modifier(chargee.ParCle->NumeroParRang(1), change));
    }
    if (i == cas.Niveau) {
      chargee.Xi.DebuterTransaction();
      ASSERT_NE(chargee.Xi.Creer(autre), 0u);
      chargee.Xi.AnnulerTransaction();
    }
  }
  const auto refuses = chargee.Xi.TerminerChargement();
  EXPECT_TRUE(chargee.Xi.TerminerChargement().empty());
  if (cas.Requete < 0 && cas.Modification < 0 && cas.Niveau < 0) {
    EXPECT_LE(Cles.load(), cas.Nombre) << "a key is made once per article";
  }
  // Those refused are the later articles of a name or a key held before, in number order.
  std::set<String> noms;
  std::set<Integer> clesVues;
  std::vector<Cardinal> attendus;
  for (Cardinal n = 1; n <= Cardinal(cas.Nombre); ++n) {
    const TypeCleTest a = chargee.Xi.Article(n);
    const bool nomPris = !noms.insert(UpperCase(a.Nom)).second;
    const bool clePrise = !clesVues.insert(a.Cle).second;
    if (nomPris || clePrise) attendus.push_back(n);
  }
  std::vector<Cardinal> numeros;
  for (const auto& [n, hook] : refuses) {
    numeros.push_back(n);
    EXPECT_TRUE(hook == chargee.ParNom || hook == chargee.ParCle) << n;
  }
  if (cas.Modification < 0 && cas.Niveau < 0) {
    EXPECT_EQ(numeros, attendus);
  }
  for (Cardinal n : numeros) ASSERT_TRUE(chargee.Xi.Supprimer(n));
  EXPECT_EQ(chargee.Xi.GetNombreArticles(), reference.Xi.GetNombreArticles());
  EXPECT_EQ(chargee.Ordres(), reference.Ordres());
  OptionsLibrairies().Xi.VerifIndexes = true;
  EXPECT_NO_THROW(chargee.ParNom->VerifierTri());
  EXPECT_NO_THROW(chargee.ParCle->VerifierTri());
  OptionsLibrairies().Xi.VerifIndexes = false;
  // After the load, a duplicate is refused at its creation again.
  EXPECT_EQ(chargee.Xi.Creer(article(0)), 0u);
  EXPECT_EQ(chargee.Xi.HookRefus(), chargee.ParNom);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, IndexChargementTest,
    ::testing::Values(CasChargement{"seul", 300, -1, -1, -1},
                      CasChargement{"surPlusieursThreads", 30000, -1, -1, -1},
                      CasChargement{"requeteEnCours", 9000, 4500, -1, -1},
                      CasChargement{"modificationEnCours", 9000, -1, 3000, -1},
                      CasChargement{"niveauEnCours", 9000, -1, -1, 5000}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// Keys too long to be kept whole (over 65,535 bytes) are made again at each comparison: those
// articles sort and refuse their duplicates at the end of a load as one by one.
using IndexChargementClesLongues = IndexChargementTest;
TEST_F(IndexChargementClesLongues, KeysTooLongToKeepSortAndRefuseAsOneByOne) {
  const String longue(70'000, u'k');
  std::string cle;
  AjouterCleTri(true, longue, cle);
  ASSERT_GT(cle.size(), 0xFFFFu);
  const std::vector<TypeCleTest> articles = {
      {1, 0, true, longue + u"b"}, {2, 0, true, u"moyen"},     {3, 1, true, longue + u"a"},
      {4, 1, true, longue + u"B"}, {5, 2, true, longue},       {6, 2, true, u"court"},
      {7, 3, true, u"MOYEN"},      {8, 3, true, longue + u"c"}};
  Table reference, chargee;
  std::vector<Cardinal> attendus;
  for (const TypeCleTest& a : articles)
    if (reference.Xi.Creer(a) == 0) attendus.push_back(Cardinal(&a - articles.data() + 1));
  ASSERT_EQ(attendus, (std::vector<Cardinal>{4, 7}));
  ASSERT_TRUE(chargee.Xi.DebuterChargement());
  for (const TypeCleTest& a : articles) ASSERT_NE(chargee.Xi.Creer(a), 0u);
  std::vector<Cardinal> refuses;
  for (const auto& [n, hook] : chargee.Xi.TerminerChargement()) refuses.push_back(n);
  EXPECT_EQ(refuses, attendus);
  for (Cardinal n : refuses) ASSERT_TRUE(chargee.Xi.Supprimer(n));
  EXPECT_EQ(chargee.Ordres(), reference.Ordres());
}

TEST(IndexChargement, RefusedOnATableThatIsNotEmptyOrInALevel) {
  TXi<TypeCleTest> table;
  TIndexComparaison_* index = CreerIndex(&table, {u"Cle"}, true);
  table.DebuterTransaction();
  EXPECT_FALSE(table.DebuterChargement());
  table.AnnulerTransaction();
  table.Creer(TypeCleTest{1, 0, true, u"a"});
  EXPECT_FALSE(table.DebuterChargement());
  EXPECT_TRUE(table.TerminerChargement().empty());
  EXPECT_EQ(table.Creer(TypeCleTest{1, 0, true, u"b"}), 0u) << "creations go as usual";
  EXPECT_EQ(index->NombreArticles(), 1);
}

// The indexes of a table end its load side by side on worker threads, each index on one thread,
// but for those whose routines may share state with the table's thread (a comparison routine
// given without a maker of whole keys) and hooks that do not say they may: those end it on the
// table's thread. Whatever the threads did first, the articles refused, each with the first
// index refusing it, and the order of every index after their deletion are those of a model of
// the keys; the non-unique indexes are whole at the end too.
class IndexChargementParalleleTest : public ::testing::Test {
 protected:
  static inline std::atomic<bool> HorsThreadPrincipal{false};
  static Integer ComparerModulo(const void*, const void* A, const void* B, Integer) {
    if (!EstThreadPrincipal()) HorsThreadPrincipal = true;
    const Integer a = static_cast<const TypeCleTest*>(A)->Cle % 13, b = static_cast<const TypeCleTest*>(B)->Cle % 13;
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  // A hook that ends the load on the table's thread, and raises there when told to.
  class THookTemoin : public THookXi {
   public:
    using THookXi::THookXi;
    std::unique_ptr<TObject> SauverEtat() override { return nullptr; }
    void RestaurerEtat(TObject*) override {}
    void ValiderEtat(TObject*) override {}
    void TerminerChargement(std::vector<Cardinal>&) override {
      SurThreadPrincipal = EstThreadPrincipal();
      if (Lever) throw EInvalidOperation(u"témoin");
    }
    bool SurThreadPrincipal = false;
    bool Lever = false;
  };
  struct Table {
    TXi<TypeCleTest> Xi;
    TIndexComparaison_* ParCle = CreerIndex(&Xi, {u"Cle"}, true);
    TIndexComparaison_* ParNom = CreerIndex(&Xi, {u"Nom"}, true);
    TIndexComparaison_* ParCle2Actifs = CreerIndex(&Xi, {u"Cle2"}, true, u"Actif");
    TIndexComparaison_* ParModulo = TIndexComparaison_::CreerParFonction(
        &Xi, TIndexComparaison_::DeclarationIndex(false), &ComparerModulo, nullptr, {});
    TIndexComparaison_* ParCle2 = CreerIndex(&Xi, {u"Cle2"}, false);
    THookTemoin* Temoin = new THookTemoin(&Xi);
  };
};

TEST_F(IndexChargementParalleleTest, RefusalsAndOrdersAreThoseOfTheKeysWhateverTheThreads) {
  for (const unsigned graine : {1u, 2u, 3u}) {
    SCOPED_TRACE(graine);
    constexpr int kNombre = 30000;  // entries made in several shares on worker threads
    std::vector<int> cles(kNombre);
    for (int i = 0; i < kNombre; ++i) cles[std::size_t(i)] = i;
    std::shuffle(cles.begin(), cles.end(), std::mt19937(graine));
    // Every 50th article repeats an earlier name (case aside), every 70th an earlier key, every
    // 30th the second key of an earlier one; every 7th is inactive.
    const auto article = [&](int i) {
      const int k = cles[std::size_t(i)];
      const int nom = i % 50 == 49 ? cles[std::size_t(i / 2)] : k;
      const int cle = i % 70 == 69 ? cles[std::size_t(i / 3)] : k;
      const int cle2 = i % 30 == 29 ? cles[std::size_t(i / 4)] : k;
      return TypeCleTest{cle, cle2, i % 7 != 3, (i % 2 ? u"Article" : u"ARTICLE") + IntToStr(nom)};
    };
    Table t;
    ASSERT_TRUE(t.Xi.DebuterChargement());
    for (int i = 0; i < kNombre; ++i) ASSERT_NE(t.Xi.Creer(article(i)), 0u);
    HorsThreadPrincipal = false;
    const auto refuses = t.Xi.TerminerChargement();
    EXPECT_TRUE(t.Temoin->SurThreadPrincipal);

    // The model: each unique index refuses the later articles of a key among those it holds.
    std::set<Integer> clesVues, cles2Vues;
    std::set<String> nomsVus;
    std::vector<std::pair<Cardinal, THookXi*>> attendus;
    for (Cardinal n = 1; n <= Cardinal(kNombre); ++n) {
      const TypeCleTest a = t.Xi.Article(n);
      const bool parCle = !clesVues.insert(a.Cle).second;
      const bool parNom = !nomsVus.insert(UpperCase(a.Nom)).second;
      const bool parCle2 = a.Actif && !cles2Vues.insert(a.Cle2).second;
      if (parCle) attendus.emplace_back(n, t.ParCle);
      else if (parNom) attendus.emplace_back(n, t.ParNom);
      else if (parCle2) attendus.emplace_back(n, t.ParCle2Actifs);
    }
    ASSERT_EQ(refuses, attendus);
    EXPECT_FALSE(HorsThreadPrincipal) << "a routine given alone is called on the table's thread only";

    for (const auto& [n, hook] : refuses) ASSERT_TRUE(t.Xi.Supprimer(n));
    // Each index in the order of a key of the model, then of the number.
    const std::vector<Cardinal> restants = t.Xi.ListeNumeros();
    const auto ordre = [&](auto ACle, bool AActifsSeuls) {
      std::vector<std::pair<decltype(ACle(TypeCleTest{})), Cardinal>> v;
      for (const Cardinal n : restants) {
        const TypeCleTest a = t.Xi.Article(n);
        if (!AActifsSeuls || a.Actif) v.emplace_back(ACle(a), n);
      }
      std::sort(v.begin(), v.end());
      std::vector<Cardinal> numeros;
      for (const auto& e : v) numeros.push_back(e.second);
      return numeros;
    };
    EXPECT_EQ(t.ParCle->ListeNumeros(), ordre([](const TypeCleTest& a) { return a.Cle; }, false));
    EXPECT_EQ(t.ParNom->ListeNumeros(), ordre([](const TypeCleTest& a) { return UpperCase(a.Nom); }, false));
    EXPECT_EQ(t.ParCle2Actifs->ListeNumeros(), ordre([](const TypeCleTest& a) { return a.Cle2; }, true));
    EXPECT_EQ(t.ParModulo->ListeNumeros(), ordre([](const TypeCleTest& a) { return a.Cle % 13; }, false));
    EXPECT_EQ(t.ParCle2->ListeNumeros(), ordre([](const TypeCleTest& a) { return a.Cle2; }, false));
    OptionsLibrairies().Xi.VerifIndexes = true;
    for (TIndexComparaison_* index : {t.ParCle, t.ParNom, t.ParCle2Actifs, t.ParModulo, t.ParCle2})
      EXPECT_NO_THROW(index->VerifierTri());
    OptionsLibrairies().Xi.VerifIndexes = false;
  }
}

TEST_F(IndexChargementParalleleTest, AHookFailingAtTheEndLetsTheOthersEndTheLoad) {
  Table t;
  ASSERT_TRUE(t.Xi.DebuterChargement());
  for (const Integer cle : {5, 3, 5, 8}) ASSERT_NE(t.Xi.Creer(TypeCleTest{cle, cle, true, u"n" + IntToStr(cle)}), 0u);
  t.Temoin->Lever = true;
  EXPECT_THROW(t.Xi.TerminerChargement(), EInvalidOperation);
  // The indexes ended the load all the same: the article refused stays out, and a duplicate is
  // refused at its creation again.
  EXPECT_EQ(t.ParCle->ListeNumeros(), (std::vector<Cardinal>{2, 1, 4}));
  EXPECT_EQ(t.ParCle2->ListeNumeros(), (std::vector<Cardinal>{2, 1, 3, 4}));
  t.Temoin->Lever = false;
  EXPECT_EQ(t.Xi.Creer(TypeCleTest{8, 0, true, u"autre"}), 0u);
  EXPECT_EQ(t.Xi.HookRefus(), t.ParCle);
}

}  // namespace
