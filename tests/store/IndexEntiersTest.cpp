// Indexes over whole numbers of every width a field can be indexed by, whose entries keep as many
// bytes of the key as it has: the extremes of each type, negative values, values that differ only
// in their low bytes, equal keys ordered by number, and levels cancelled over all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/support/OptionsLibrairies.h"
#include "foundation/types/TypeInfo.h"
#include "store/tables/IndexXi.h"
#include "store/tables/ListeEntreesIndex.h"
#include "tests/store/NiveauxModele.h"

struct TypeEntiersTest {
  ShortInt I8;
  Byte U8;
  SmallInt I16;
  Word U16;
  Integer I32;
  Cardinal U32;
  Integer Autre;
};
DECLARE_RECORD(TypeEntiersTest, I8, U8, I16, U16, I32, U32, Autre)

namespace {

// A field and its values in ascending order: a record holds the value of rank k.
struct CasEntier {
  const char16_t* Champ;
  std::size_t NbValeurs;
  void (*Ecrire)(TypeEntiersTest&, std::size_t);
};

template <class T>
std::vector<T> ValeursExtremes() {
  using L = std::numeric_limits<T>;
  std::vector<Int64> v = {L::min(), L::min() + 1, 0, 1, 2, L::max() - 1, L::max()};
  if constexpr (L::is_signed) v.insert(v.end(), {-1, -2, L::min() / 2});
  if constexpr (sizeof(T) >= 2) v.insert(v.end(), {0xFF, 0x100, 0x101});
  if constexpr (sizeof(T) >= 4) v.insert(v.end(), {0xFFFF, 0x10000, 0x7FFFFFFF});
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return std::vector<T>(v.begin(), v.end());
}

template <class T, T TypeEntiersTest::*Champ>
CasEntier Cas(const char16_t* ANom) {
  return {ANom, ValeursExtremes<T>().size(),
          [](TypeEntiersTest& R, std::size_t K) { R.*Champ = ValeursExtremes<T>()[K]; }};
}

class IndexEntiersTest : public ::testing::TestWithParam<CasEntier> {};

// Random creations, changes, deletions, batches and levels on a table of few distinct keys: a
// unique index, a non-unique one (equal keys by number), one on the key then another field
// descending, and one on the key descending (no prefix kept) agree with a sorted reference.
TEST_P(IndexEntiersTest, OrderAndSearchesHoldForEveryValueThroughLevels) {
  const CasEntier& cas = GetParam();
  const String champ = cas.Champ;
  OptionsLibrairies().Xi.VerifIndexes = true;
  TXi<TypeEntiersTest> table;
  TIndexComparaison_* unique = CreerIndex(&table, {champ}, true);
  TIndexComparaison_* egaux = CreerIndex(&table, {champ}, false);
  TIndexComparaison_* deuxCles = CreerIndex(&table, {champ, u"!Autre"}, false);
  TIndexComparaison_* descendant = CreerIndex(&table, {u"!" + champ}, false);
  const Integer nbValeurs = Integer(cas.NbValeurs);
  std::mt19937 alea(7 + unsigned(cas.NbValeurs));
  const auto tirer = [&](Integer n) { return Integer(alea() % unsigned(n)); };
  struct TLigne {
    Integer Rang;  // of the value
    Integer Autre;
  };
  std::map<Cardinal, TLigne> m;
  std::vector<std::map<Cardinal, TLigne>> pile;
  const auto enregistrement = [&](TLigne L) {
    TypeEntiersTest r{};
    cas.Ecrire(r, std::size_t(L.Rang));
    r.Autre = L.Autre;
    return r;
  };
  const auto rangLibre = [&](Integer k, Cardinal sauf) {
    return std::none_of(m.begin(), m.end(), [&](const auto& p) { return p.second.Rang == k && p.first != sauf; });
  };
  int annulations = 0;
  for (int pas = 0; pas < 900; ++pas) {
    const Integer op = tirer(100);
    const TLigne l{tirer(nbValeurs), tirer(4)};
    if (op < 40) {
      const Cardinal n = table.Creer(enregistrement(l));
      if (rangLibre(l.Rang, 0)) {
        ASSERT_NE(n, 0u) << pas;
        m[n] = l;
      } else {
        ASSERT_EQ(n, 0u) << pas;
      }
    } else if (op < 60) {
      const Cardinal n = Cardinal(tirer(Integer(m.size()) + 4) + 1);
      const bool attendu = m.count(n) == 1 && rangLibre(l.Rang, n);
      ASSERT_EQ(table.Modifier(n, enregistrement(l)), attendu) << pas;
      if (attendu) m[n] = l;
    } else if (op < 72) {
      const Cardinal n = Cardinal(tirer(Integer(m.size()) + 4) + 1);
      ASSERT_EQ(table.Supprimer(n), m.erase(n) == 1) << pas;
    } else if (op < 74 && m.size() > 12) {
      std::vector<Cardinal> liste;
      for (const auto& p : m)
        if (tirer(3) != 0) liste.push_back(p.first);
      ASSERT_EQ(table.SupprimerPlusieurs(liste), 0u) << pas;
      for (Cardinal n : liste) m.erase(n);
    } else {
      const PasNiveau pasNiveau = PasNiveauTire(op, 84, 90);
      if (!FairePasNiveau(table, pasNiveau, m, pile)) continue;
      if (pasNiveau == PasNiveau::Annuler) ++annulations;
    }
    // The unique index holds the articles by value; the others by value (ascending or not), then
    // the second key descending, then number.
    std::vector<std::tuple<Integer, Integer, Cardinal>> parValeur, parDeuxCles, parValeurDescendante;
    for (const auto& [n, ligne] : m) {
      parValeur.emplace_back(ligne.Rang, 0, n);
      parDeuxCles.emplace_back(ligne.Rang, -ligne.Autre, n);
      parValeurDescendante.emplace_back(-ligne.Rang, 0, n);
    }
    const auto numeros = [](std::vector<std::tuple<Integer, Integer, Cardinal>> t) {
      std::sort(t.begin(), t.end());
      std::vector<Cardinal> r;
      for (const auto& e : t) r.push_back(std::get<2>(e));
      return r;
    };
    ASSERT_EQ(unique->ListeNumeros(), numeros(parValeur)) << "step " << pas;
    ASSERT_EQ(egaux->ListeNumeros(), numeros(parValeur)) << "step " << pas;
    ASSERT_EQ(deuxCles->ListeNumeros(), numeros(parDeuxCles)) << "step " << pas;
    ASSERT_EQ(descendant->ListeNumeros(), numeros(parValeurDescendante)) << "step " << pas;
    // Every value is found, or placed where it would go.
    for (Integer k = 0; k < nbValeurs; ++k) {
      const TypeEntiersTest cle = enregistrement({k, 0});
      Integer premier = 0;
      const auto avant = std::count_if(m.begin(), m.end(), [&](const auto& p) { return p.second.Rang < k; });
      const auto egales = std::count_if(m.begin(), m.end(), [&](const auto& p) { return p.second.Rang == k; });
      ASSERT_EQ(egaux->CompterEgaux(&cle, 1, premier), Integer(egales)) << "step " << pas << " value " << k;
      ASSERT_EQ(premier, Integer(avant) + 1) << "step " << pas << " value " << k;
      const Cardinal trouve = unique->Chercher(&cle);
      if (egales == 0) {
        ASSERT_EQ(trouve, 0u) << "step " << pas << " value " << k;
      } else {
        ASSERT_EQ(m.at(trouve).Rang, k) << "step " << pas << " value " << k;
      }
    }
  }
  EXPECT_GT(annulations, 5);
  OptionsLibrairies().Xi.VerifIndexes = false;
}

INSTANTIATE_TEST_SUITE_P(
    Largeurs, IndexEntiersTest,
    ::testing::Values(Cas<ShortInt, &TypeEntiersTest::I8>(u"I8"), Cas<Byte, &TypeEntiersTest::U8>(u"U8"),
                      Cas<SmallInt, &TypeEntiersTest::I16>(u"I16"), Cas<Word, &TypeEntiersTest::U16>(u"U16"),
                      Cas<Integer, &TypeEntiersTest::I32>(u"I32"), Cas<Cardinal, &TypeEntiersTest::U32>(u"U32")),
    [](const ::testing::TestParamInfo<CasEntier>& AInfo) {
      return std::string(AInfo.param.Champ, AInfo.param.Champ + std::char_traits<char16_t>::length(AInfo.param.Champ));
    });

// The bytes an entry keeps follow the width of the first key: none without a prefix, 4 up to a
// 32-bit number, 8 for a 64-bit one, 12 for a text.
TEST(ListeEntreesIndex, KeepsTheBytesOfItsKeyAndGivesEntriesBackWhole) {
  const std::vector<std::pair<std::size_t, std::size_t>> largeurs = {{0, 0}, {1, 4}, {2, 4}, {4, 4}, {8, 8}, {12, 12}};
  for (const auto& [octets, gardes] : largeurs) EXPECT_EQ(TListeEntreesIndex::OctetsGardes(octets), gardes) << octets;
  for (const auto& largeur : largeurs) {
    const std::size_t octets = largeur.first, gardes = largeur.second;
    TListeEntreesIndex liste;
    liste.ChoisirOctetsCle(octets);
    ASSERT_EQ(liste.OctetsCle(), gardes);
    const auto entree = [&](Cardinal N) {
      TEntreeIndex e{};
      e.Numero = N;
      for (std::size_t i = 0; i < gardes; ++i) e.Cle[i] = Byte(0xF0 + i + N);
      return e;
    };
    liste.Remplacer({entree(1), entree(3)});
    liste.InitTrans();
    liste.Insert(1, entree(2));
    liste.Insert(3, entree(4));
    EXPECT_EQ(liste.Delete(0), entree(1)) << octets;
    ASSERT_EQ(liste.Count(), 3);
    for (Integer i = 0; i < 3; ++i) EXPECT_EQ(liste.GetVal(i), entree(Cardinal(i + 2))) << octets;
    EXPECT_EQ(liste.PartitionPoint(0, [](const TEntreeIndex& e) { return e.Numero < 4; }), 2);
    liste.Rollback();
    ASSERT_EQ(liste.Count(), 2);
    EXPECT_EQ(liste.GetVal(0), entree(1));
    EXPECT_EQ(liste.GetVal(1), entree(3));
  }
}

}  // namespace
