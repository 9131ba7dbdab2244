#include <gtest/gtest.h>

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
