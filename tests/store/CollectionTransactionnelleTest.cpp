#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "foundation/support/String.h"
#include "store/tables/CollectionTransactionnelle.h"
#include "store/tables/ObjetTransactionnel.h"

namespace {

using V = std::vector<Cardinal>;

TEST(CollectionTransactionnelle, RollbackReplaysTheInversesOfALevel) {
  TListe_Transactionnelle l;
  l.Insert(0, 5);
  l.InitTrans();
  l.Insert(0, 7);
  l.Delete(1);
  l.Add(9);
  l.MovePos(0, 1);
  l.SetVal(0, 3);
  EXPECT_EQ(l.Items(), (V{3, 7}));
  l.Rollback();
  EXPECT_EQ(l.Items(), (V{5}));
  EXPECT_EQ(l.Profondeur(), 0);
}

TEST(CollectionTransactionnelle, ClearInAnInnerLevelIsHandedOverOnCommit) {
  TListe_Transactionnelle l;
  for (Cardinal v : {1u, 2u, 3u}) l.Add(v);
  l.InitTrans();
  l.Add(4);
  l.InitTrans();
  l.Clear();
  l.Add(8);
  l.Commit();
  EXPECT_EQ(l.Items(), (V{8}));
  l.Rollback();
  EXPECT_EQ(l.Items(), (V{1, 2, 3}));
  EXPECT_EQ(l.NbBackups(), 0);
}

TEST(CollectionTransactionnelle, ClearThenInsertionsRollBackToTheValuesBeforeTheClear) {
  TListe_Transactionnelle l;
  for (Cardinal v : {4u, 5u}) l.Add(v);
  l.InitTrans();
  l.Clear();
  for (Cardinal v : {1u, 2u, 3u}) l.Add(v);
  l.Rollback();
  EXPECT_EQ(l.Items(), (V{4, 5}));
}

TEST(CollectionTransactionnelle, InnerCopyIsDroppedWhenTheOuterLevelHasOne) {
  TListe_Transactionnelle l;
  l.Add(1);
  l.InitTrans();
  l.Clear();
  l.Add(2);
  l.InitTrans();
  l.Add(3);
  l.Clear();
  l.Add(4);
  l.Commit();
  EXPECT_EQ(l.NbBackups(), 1);
  l.Rollback();
  EXPECT_EQ(l.Items(), (V{1}));
}

TEST(CollectionTransactionnelle, CommitOfTheOutermostLevelMakesChangesFinal) {
  TEnsemble_Transactionnel e;
  e.InitTrans();
  e.InitTrans();
  e.Add(3);
  e.Commit();
  e.Add(1);
  e.Commit();
  EXPECT_EQ(e.Profondeur(), 0);
  EXPECT_EQ(e.Items(), (V{1, 3}));
}

TEST(EnsembleTransactionnel, StaysSortedWithoutDuplicates) {
  TEnsemble_Transactionnel e;
  for (Cardinal v : {40u, 10u, 30u, 20u, 0x80000000u}) EXPECT_TRUE(e.Add(v));
  EXPECT_FALSE(e.Add(30));
  EXPECT_EQ(e.Items(), (V{10, 20, 30, 40, 0x80000000u}));
  EXPECT_TRUE(e.Remove(0x80000000u));
  EXPECT_EQ(e.Find(30), 2);
  EXPECT_EQ(e.Find(25), -5) << "minus (count + 1), not the insertion point";
  EXPECT_FALSE(e.Remove(25));
}

TEST(CollectionTransactionnelle, BatchModeLeavesOnlyTheKeptValuesAndForbidsOtherOperations) {
  TListe_Transactionnelle l;
  for (Cardinal v : {10u, 20u, 30u, 40u}) l.Add(v);
  l.InitTrans();
  l.DeclarerModeBatch({1, 3});
  EXPECT_THROW(l.GetVal(0), EModeBatchInterdit);
  try {
    l.DeclarerModeBatch({0});
    FAIL();
  } catch (const EModeBatchInterdit& e) {
    EXPECT_EQ(e.Message(), S("modes batch imbriqués"));
  }
  try {
    l.Count();
    FAIL();
  } catch (const EModeBatchInterdit& e) {
    EXPECT_EQ(e.Message(), S("Opération interdite en mode batch suppression"));
  }
  l.SortirModeBatch();
  EXPECT_EQ(l.Items(), (V{10, 30}));
  l.Rollback();
  EXPECT_EQ(l.Items(), (V{10, 20, 30, 40})) << "the batch took a copy for the level";
}

TEST(CollectionTransactionnelle, OutOfRangePositionsRaiseWithoutChange) {
  TListe_Transactionnelle l;
  l.Add(1);
  EXPECT_THROW(l.GetVal(1), EListError);
  EXPECT_THROW(l.Delete(-1), EListError);
  EXPECT_THROW(l.DeclarerModeBatch({0, 5}), EListError);
  EXPECT_FALSE(l.ModeBatch());
  EXPECT_EQ(l.Items(), (V{1}));
}

TEST(CollectionTransactionnelle, GrowsAndEnumerates) {
  TListe_Transactionnelle l;
  V attendu;
  for (Cardinal v = 1; v <= 100; ++v) {
    l.Insert(0, v);
    attendu.insert(attendu.begin(), v);
  }
  V vus;
  for (Cardinal v : l) vus.push_back(v);
  EXPECT_EQ(vus, attendu);
  EXPECT_EQ(l.RemoveAll(50), 1);
  EXPECT_EQ(l.Count(), 99);
}

// Thousands of values, far beyond one storage block: seeded random insertions, removals, moves
// and assignments in nested levels, committed or rolled back, a clear and a batch deletion now and
// then, against a plain vector per level.
TEST(CollectionTransactionnelle, LargeListsFollowAModelThroughNestedLevels) {
  std::mt19937 aleas(4711);
  auto tirer = [&](Integer AMax) { return Integer(aleas() % Cardinal(AMax)); };
  TListe_Transactionnelle l;
  std::vector<V> niveaux{V{}};  // the model; back() is the current content
  for (Integer tour = 0; tour < 60; ++tour) {
    if (niveaux.size() < 4 && tirer(3) != 0) {
      l.InitTrans();
      niveaux.push_back(niveaux.back());
    }
    V& m = niveaux.back();
    const Integer operations = 200 + tirer(1500);
    for (Integer i = 0; i < operations; ++i) {
      const Integer n = Integer(m.size());
      const Integer genre = n == 0 ? 0 : tirer(10);
      const Cardinal v = aleas() % 100000 + 1;
      if (genre <= 4) {
        const Integer p = tirer(n + 1);
        l.Insert(p, v);
        m.insert(m.begin() + p, v);
      } else if (genre <= 6) {
        const Integer p = tirer(n);
        EXPECT_EQ(l.Delete(p), m[std::size_t(p)]);
        m.erase(m.begin() + p);
      } else if (genre == 7) {
        const Integer a = tirer(n), b = tirer(n);
        l.MovePos(a, b);
        const Cardinal x = m[std::size_t(a)];
        m.erase(m.begin() + a);
        m.insert(m.begin() + b, x);
      } else if (genre == 8) {
        const Integer p = tirer(n);
        l.SetVal(p, v);
        m[std::size_t(p)] = v;
      } else {
        const Integer p = tirer(n);
        ASSERT_EQ(l.GetVal(p), m[std::size_t(p)]) << tour << " " << i;
      }
    }
    if (tirer(15) == 0) {
      l.Clear();
      m.clear();
    }
    if (tirer(8) == 0 && !m.empty()) {
      std::vector<Integer> trous;
      for (Integer p = 0; p < Integer(m.size()); p += 1 + tirer(5)) trous.push_back(p);
      l.DeclarerModeBatch(trous);
      for (auto it = trous.rbegin(); it != trous.rend(); ++it) m.erase(m.begin() + *it);
      l.SortirModeBatch();
    }
    ASSERT_EQ(l.Items(), m) << tour;
    if (niveaux.size() > 1 && tirer(2) == 0) {
      if (tirer(2) == 0) {
        l.Rollback();
        niveaux.pop_back();
      } else {
        l.Commit();
        niveaux[niveaux.size() - 2] = niveaux.back();
        niveaux.pop_back();
      }
      ASSERT_EQ(l.Items(), niveaux.back()) << tour;
    }
  }
  while (niveaux.size() > 1) {
    l.Rollback();
    niveaux.pop_back();
    ASSERT_EQ(l.Items(), niveaux.back());
  }
  V vus;
  for (Cardinal v : l) vus.push_back(v);
  EXPECT_EQ(vus, niveaux.back());
}

// Large enough for its blocks to come from the big zones, then emptied and filled again: changes
// anywhere, a level rolled back, a batch deletion and a clear keep the values those of a model.
TEST(CollectionTransactionnelle, ListsOfManyBlocksFollowAModelThroughLevelsAndClears) {
  std::mt19937 aleas(2027);
  auto tirer = [&](Integer AMax) { return Integer(aleas() % Cardinal(AMax)); };
  TListe_Transactionnelle l;
  V m;
  for (Integer passe = 0; passe < 2; ++passe) {
    for (Integer i = 0; i < 150000; ++i) {
      const Cardinal v = aleas() % 1000000 + 1;
      l.Add(v);
      m.push_back(v);
    }
    l.InitTrans();
    const V avant = m;
    // A run near the end goes value by value (its blocks are given back), then as many values
    // come back among the last ones (new blocks reuse them).
    const Integer finRun = Integer(m.size()) - 10000;
    for (Integer p = finRun - 1; p >= finRun - 20000; --p) {
      ASSERT_EQ(l.Delete(p), m[std::size_t(p)]);
      m.erase(m.begin() + p);
    }
    for (Integer i = 0; i < 20000; ++i) {
      const Integer p = Integer(m.size()) - tirer(20000);
      const Cardinal v = aleas() % 1000000 + 1;
      l.Insert(p, v);
      m.insert(m.begin() + p, v);
    }
    ASSERT_EQ(l.Items(), m);
    for (Integer i = 0; i < 1000; ++i) {
      const Integer n = Integer(m.size());
      const Cardinal v = aleas() % 1000000 + 1;
      switch (tirer(3)) {
        case 0: {
          const Integer p = tirer(n + 1);
          l.Insert(p, v);
          m.insert(m.begin() + p, v);
          break;
        }
        case 1: {
          const Integer p = tirer(n);
          ASSERT_EQ(l.Delete(p), m[std::size_t(p)]);
          m.erase(m.begin() + p);
          break;
        }
        default: {
          const Integer p = tirer(n);
          l.SetVal(p, v);
          m[std::size_t(p)] = v;
        }
      }
    }
    ASSERT_EQ(l.Items(), m);
    l.Rollback();
    m = avant;
    ASSERT_EQ(l.Items(), m);
    // Most values go at once, which empties and merges blocks of the zones.
    std::vector<Integer> trous;
    for (Integer p = 0; p < Integer(m.size()); ++p)
      if (tirer(8) != 0) trous.push_back(p);
    l.DeclarerModeBatch(trous);
    for (auto it = trous.rbegin(); it != trous.rend(); ++it) m.erase(m.begin() + *it);
    l.SortirModeBatch();
    ASSERT_EQ(l.Items(), m);
    while (!m.empty()) {
      const Integer p = tirer(Integer(m.size()));
      ASSERT_EQ(l.Delete(p), m[std::size_t(p)]);
      m.erase(m.begin() + p);
      if (m.size() % 997 == 0) {
        ASSERT_EQ(l.Items(), m);
      }
    }
    EXPECT_EQ(l.Count(), 0);
  }
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}

// The block storage itself, grown then shrunk at random positions (splits, emptied and merged
// blocks rebuild parts of its size tree), reads every position as a flat array does, in an order
// that reaches each one through the tree rather than from its neighbour.
TEST(TableauParBlocs, EveryPositionFollowsAFlatArrayThroughSplitsAndRemovals) {
  std::mt19937 aleas(99);
  TTableauParBlocs<Cardinal> t;
  V m;
  for (Integer tour = 0; tour < 40000; ++tour) {
    const bool inserer = m.empty() || (tour < 25000 ? aleas() % 4 != 0 : aleas() % 4 == 0);
    if (inserer) {
      const Integer p = Integer(aleas() % Cardinal(m.size() + 1));
      t.Insert(p, Cardinal(tour + 1));
      m.insert(m.begin() + p, Cardinal(tour + 1));
    } else {
      const Integer p = Integer(aleas() % Cardinal(m.size()));
      t.Erase(p);
      m.erase(m.begin() + p);
    }
    if (tour % 1000 != 999) continue;
    ASSERT_EQ(t.Count(), Integer(m.size()));
    for (std::size_t k = 0; k < m.size(); ++k) {
      const std::size_t i = k * 7919 % m.size();
      ASSERT_EQ(t.Get(Integer(i)), m[i]) << tour << " " << i;
    }
  }
}

// Values appended in order, as an index is filled when a base is read, or assigned whole, as a
// sorted list is at the end of a load, fill their blocks whole; insertions and removals anywhere
// afterwards still follow a flat array, appends included.
TEST(TableauParBlocs, AppendedOrAssignedValuesFillWholeBlocksThatLaterChangesSplit) {
  for (const bool assigner : {false, true}) {
    SCOPED_TRACE(assigner ? "assigned" : "appended");
    constexpr Integer blocs = 10, taille = TTableauParBlocs<Cardinal>::KTailleMax;
    TTableauParBlocs<Cardinal> t;
    V m;
    for (Integer i = 0; i < blocs * taille + 3; ++i) {
      if (!assigner) t.Insert(t.Count(), Cardinal(i));
      m.push_back(Cardinal(i));
    }
    if (assigner) t.Assign(m.data(), Integer(m.size()));
    EXPECT_EQ(t.NombreBlocs(), blocs + 1);
    std::mt19937 aleas(5);
    for (Integer tour = 0; tour < 6000; ++tour) {
      const Integer choix = Integer(aleas() % 3);
      if (choix == 0 || m.empty()) {
        t.Insert(t.Count(), Cardinal(100000 + tour));
        m.push_back(Cardinal(100000 + tour));
      } else if (choix == 1) {
        const Integer p = Integer(aleas() % Cardinal(m.size() + 1));
        t.Insert(p, Cardinal(200000 + tour));
        m.insert(m.begin() + p, Cardinal(200000 + tour));
      } else {
        const Integer p = Integer(aleas() % Cardinal(m.size()));
        t.Erase(p);
        m.erase(m.begin() + p);
      }
      if (tour % 500 != 499) continue;
      ASSERT_EQ(t.Count(), Integer(m.size()));
      for (std::size_t k = 0; k < m.size(); ++k) {
        const std::size_t i = k * 7919 % m.size();
        ASSERT_EQ(t.Get(Integer(i)), m[i]) << tour << " " << i;
      }
    }
  }
}

// Values inserted at the partition point of their own value, as an index inserts its entries,
// with removals and runs of values replaced in order between: blocks split, empty and merge, and
// the bisection over the blocks' first values (and over the sample of them) must still find every
// place (a stale first value sends an insertion to the wrong block, and the order breaks).
TEST(TableauParBlocs, InsertionsAtThePartitionPointKeepTheValuesSorted) {
  std::mt19937 aleas(2026);
  TTableauParBlocs<Cardinal> t;
  V m;
  const auto place = [&](Cardinal AValeur) { return t.PartitionPoint(0, [&](Cardinal v) { return v < AValeur; }); };
  for (Integer tour = 0; tour < 60000; ++tour) {
    if (m.empty() || aleas() % 5 != 0) {
      // Clusters of close values as well as spread ones: some blocks fill much faster than others.
      const Cardinal v = tour % 3 == 0 ? aleas() % 1000 + 50000 : aleas() % 100000;
      const auto attendu = std::upper_bound(m.begin(), m.end(), v);
      t.Insert(place(v + 1), v);
      m.insert(attendu, v);
    } else if (aleas() % 2 == 0) {
      // A run of values, often across the first value of a block, replaced by others between its
      // neighbours.
      const std::size_t debut = aleas() % m.size(), fin = std::min(m.size(), debut + 32);
      const Cardinal bas = debut == 0 ? 0 : m[debut - 1], haut = fin == m.size() ? 100001 : m[fin];
      V run(fin - debut);
      for (Cardinal& v : run) v = bas + aleas() % (haut - bas + 1);
      std::sort(run.begin(), run.end());
      for (std::size_t i = debut; i < fin; ++i) {
        t.Set(Integer(i), run[i - debut]);
        m[i] = run[i - debut];
      }
    } else {
      const std::size_t i = aleas() % m.size();
      t.Erase(Integer(i));
      m.erase(m.begin() + std::ptrdiff_t(i));
    }
    if (tour % 2000 != 1999) continue;
    V contenu(m.size());
    t.CopyTo(contenu.data());
    ASSERT_EQ(contenu, m) << tour;
    for (Integer essai = 0; essai < 200; ++essai) {
      const Cardinal seuil = aleas() % 100002;
      ASSERT_EQ(place(seuil), Integer(std::lower_bound(m.begin(), m.end(), seuil) - m.begin())) << tour << " " << seuil;
    }
  }
}

// The partition point of a sorted collection spread over many blocks, from any start, is the
// lower bound of the flat values.
TEST(EnsembleTransactionnel, PartitionPointAgreesWithTheFlatLowerBound) {
  std::mt19937 aleas(12);
  TEnsemble_Transactionnel e;
  for (Integer i = 0; i < 6000; ++i) e.Add(aleas() % 50000 + 1);
  for (Integer i = 0; i < 1500; ++i) e.Remove(e.GetVal(Integer(aleas() % Cardinal(e.Count()))));
  const V valeurs = e.Items();
  const Integer n = Integer(valeurs.size());
  for (Integer essai = 0; essai < 3000; ++essai) {
    const Integer debut = essai < 40 ? (essai < 20 ? essai : n - 20 + essai % 21) : Integer(aleas() % Cardinal(n + 1));
    const Cardinal seuil = essai % 3 == 0 ? valeurs[std::size_t(aleas() % Cardinal(n))] : aleas() % 50003;
    const Integer attendu = Integer(std::lower_bound(valeurs.begin() + debut, valeurs.end(), seuil) - valeurs.begin());
    ASSERT_EQ(e.PartitionPoint(debut, [&](Cardinal v) { return v < seuil; }), attendu) << debut << " " << seuil;
  }
  EXPECT_EQ(e.PartitionPoint(n, [](Cardinal) { return true; }), n);
  EXPECT_THROW(e.PartitionPoint(n + 1, [](Cardinal) { return true; }), EListError);
}

TEST(EnsembleTransactionnel, LargeSetsStaySortedAndRollBack) {
  std::mt19937 aleas(815);
  TEnsemble_Transactionnel e;
  std::set<Cardinal> modele;
  for (Integer i = 0; i < 5000; ++i) {
    const Cardinal v = aleas() % 20000 + 1;
    EXPECT_EQ(e.Add(v), modele.insert(v).second);
  }
  e.InitTrans();
  const std::set<Cardinal> avant = modele;
  for (Integer i = 0; i < 8000; ++i) {
    const Cardinal v = aleas() % 20000 + 1;
    if (i % 2 == 0) EXPECT_EQ(e.Add(v), modele.insert(v).second);
    else EXPECT_EQ(e.Remove(v), modele.erase(v) == 1);
  }
  EXPECT_EQ(e.Items(), V(modele.begin(), modele.end()));
  for (Cardinal v : {1u, 777u, 19999u}) EXPECT_EQ(e.Contient(v), modele.count(v) == 1);
  e.Rollback();
  EXPECT_EQ(e.Items(), V(avant.begin(), avant.end()));
}

// A transactional object saving its one field.
class TCompteurTransactionnel : public TObjetTransactionnel {
  DECLARE_CLASS(TCompteurTransactionnel, TObjetTransactionnel)
 public:
  void Changer(int AValeur) {
    AvantChangement();
    FValeur = AValeur;
  }
  int Valeur() const { return FValeur; }
  void CopierDepuis(const TObjetTransactionnel& ASource) override {
    FValeur = static_cast<const TCompteurTransactionnel&>(ASource).FValeur;
  }
  void AnnulerSansSauvegarde() override { ++FAnnulationsSansCopie; }
  int FAnnulationsSansCopie = 0;

 private:
  int FValeur = 0;
};

TEST(ObjetTransactionnel, LevelsSaveAtTheFirstChangeAndRestoreOnCancel) {
  TCollectionSingletonsTransactionnels singletons;
  auto* o = new TCompteurTransactionnel;
  singletons.Ajouter(o);
  EXPECT_EQ(singletons.Get(TCompteurTransactionnel::StaticClass()), o);
  o->Changer(1);
  singletons.DebuterTransaction();
  singletons.DebuterTransaction();
  o->Changer(2);  // one copy covers both levels
  singletons.Commit();
  EXPECT_EQ(o->Valeur(), 2);
  EXPECT_EQ(o->NiveauxOuverts(), 1);
  singletons.Rollback();
  EXPECT_EQ(o->Valeur(), 1);
  EXPECT_EQ(o->NiveauxOuverts(), 0);

  o->DebuterTransaction();
  o->Changer(5);
  o->DebuterTransaction();
  o->Changer(6);
  o->AnnulerTransaction();
  EXPECT_EQ(o->Valeur(), 5);
  o->ValiderTransaction();
  EXPECT_EQ(o->Valeur(), 5);
  o->AnnulerTransaction();
  EXPECT_EQ(o->FAnnulationsSansCopie, 1);
}

}  // namespace
