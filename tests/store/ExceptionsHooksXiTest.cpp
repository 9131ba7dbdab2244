#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "foundation/support/Exception.h"
#include "store/netbase/NetXi.h"
#include "store/tables/IndexXi.h"
#include "store/tables/XiCourant.h"
#include "tests/store/EnregistrementsTest.h"
#include "tests/store/HookLevant.h"

namespace {

using TLignes = TXi<TypeCleTest>;

class ExceptionsHooksXiTest : public ::testing::Test {
 protected:
  Cardinal Creer(Integer ACle) { return FTable.Creer(TypeCleTest{ACle, 0, true, u"n" + IntToStr(ACle)}); }
  // The numbers of the table in key order: what the unique index must list.
  std::vector<Cardinal> ParCle() {
    std::vector<std::pair<Integer, Cardinal>> t;
    for (Cardinal n : FTable.Numeros()) t.emplace_back(FTable.Article(n).Cle, n);
    std::sort(t.begin(), t.end());
    std::vector<Cardinal> r;
    for (const auto& e : t) r.push_back(e.second);
    return r;
  }
  TLignes FTable;
  TIndexComparaison_* FIndex = CreerIndex(&FTable, {u"Cle"}, true);
  THookLevant* FHook = new THookLevant(&FTable);
};

// A hook failing to restore or commit its state stops neither the table nor the other hooks;
// the failure is reported by the table afterwards.
TEST_F(ExceptionsHooksXiTest, CommitAndCancelGoThroughAHookThatRaises) {
  for (Integer i = 1; i <= 3; ++i) Creer(i);
  // Registered after the raising hook, so it is told after it.
  THookLevant* apres = new THookLevant(&FTable);
  apres->Creations = 3;
  for (const EtapeHook etape : {EtapeHook::Restaurer, EtapeHook::Valider}) {
    FTable.DebuterTransaction();
    FTable.Supprimer(2);
    Creer(10);  // number 2 again
    FHook->LeverA = etape;
    if (etape == EtapeHook::Restaurer)
      EXPECT_NO_THROW(FTable.AnnulerTransaction());
    else
      EXPECT_NO_THROW(FTable.ValiderTransaction());
    FHook->LeverA = EtapeHook::Aucune;
    EXPECT_EQ(FTable.NiveauxTransaction(), 0);
    EXPECT_EQ(FTable.Transaction(), nullptr);
    ASSERT_TRUE(FTable.ErreursHooks()) << "the failure is reported";
    ASSERT_EQ(FTable.ErreursHooks()->NbResultats(), 1);
    EXPECT_NE(FTable.ErreursHooks()->GetResultats()[0]->GetMessage().find(u"levée"), String::npos);
    EXPECT_EQ(FIndex->ListeNumeros(), ParCle());
    const Integer creations = etape == EtapeHook::Restaurer ? 3 : 4;
    EXPECT_EQ(apres->Creations, creations) << "the hook after the failing one was told too";
    // The table works on: a new level, a change and its cancel.
    FTable.DebuterTransaction();
    Creer(20);
    FTable.AnnulerTransaction();
    EXPECT_FALSE(FTable.ErreursHooks());
    EXPECT_EQ(apres->Creations, creations);
    EXPECT_EQ(FIndex->ListeNumeros(), ParCle());
  }
  EXPECT_EQ(FTable.ListeNumeros(), (std::vector<Cardinal>{1, 2, 3}));
  EXPECT_EQ(FTable.Article(2).Cle, 10);
}

// A hook failing after a change: the change stands, every other hook hears of it, and the
// failure is raised afterwards.
TEST_F(ExceptionsHooksXiTest, AHookFailingAfterAChangeStopsNoOtherHook) {
  THookLevant* apres = new THookLevant(&FTable);
  struct TCas {
    EtapeHook Etape;
    std::function<void()> Changer;
    std::vector<Cardinal> Attendu;
  };
  Creer(5);
  Creer(6);
  const std::vector<TCas> cas = {
      {EtapeHook::ApresCreation, [&] { Creer(1); }, {3, 1, 2}},
      {EtapeHook::ApresModification, [&] { FTable.Modifier(1, TypeCleTest{9, 0, true, u"neuf"}); }, {3, 2, 1}},
      {EtapeHook::ApresSuppression, [&] { FTable.Supprimer(2); }, {3, 1}},
      {EtapeHook::AvantVidage, [&] { FTable.Vider(); }, {}},
  };
  for (const TCas& c : cas) {
    FHook->LeverA = c.Etape;
    EXPECT_THROW(c.Changer(), EInvalidOperation);
    FHook->LeverA = EtapeHook::Aucune;
    EXPECT_EQ(FIndex->ListeNumeros(), c.Attendu);
    EXPECT_EQ(FIndex->ListeNumeros(), ParCle());
  }
  EXPECT_EQ(apres->Creations, 3) << "the creation reached the hook after the failing one";
}

// A hook failing to save its state when a level materialises: the change does not happen, the
// level stays pending, and the hooks that saved theirs are not left with a level open.
TEST_F(ExceptionsHooksXiTest, AHookFailingToSaveItsStateLeavesTheLevelPending) {
  Creer(1);
  FTable.DebuterTransaction();
  FHook->LeverA = EtapeHook::Sauver;
  EXPECT_THROW(Creer(2), EInvalidOperation);
  FHook->LeverA = EtapeHook::Aucune;
  EXPECT_EQ(FTable.GetNombreArticles(), 1u);
  EXPECT_EQ(FTable.NbTransEnAttente(), 1);
  EXPECT_EQ(FTable.Transaction(), nullptr);
  Creer(2);
  FTable.AnnulerTransaction();
  EXPECT_EQ(FTable.ListeNumeros(), std::vector<Cardinal>{1});
  EXPECT_EQ(FIndex->ListeNumeros(), std::vector<Cardinal>{1});
  // Had the index kept a level from the failed save, this cancel would have rolled it back too far.
  EXPECT_EQ(FTable.NiveauxTransaction(), 0);
  Creer(3);
  EXPECT_EQ(FIndex->ListeNumeros(), (std::vector<Cardinal>{1, 2}));
}

// Indexes and number sets made while a level is open follow its cancel like the others.
TEST_F(ExceptionsHooksXiTest, HooksRegisteredInsideALevelFollowItsCancel) {
  Creer(1);
  Creer(2);
  FTable.DebuterTransaction();
  Creer(3);
  FTable.Supprimer(1);
  TIndexComparaison_* tardif = CreerIndex(&FTable, {u"Cle"}, false);
  TEnsembleNumerosArticles* ensemble = TEnsembleNumerosArticles::Creer(&FTable);
  ensemble->Add(2);
  ensemble->Add(3);
  Creer(4);  // a number set freed by the deletion: number 1 again
  EXPECT_EQ(tardif->ListeNumeros(), (std::vector<Cardinal>{2, 3, 1}));
  FTable.AnnulerTransaction();
  EXPECT_FALSE(FTable.ErreursHooks());
  EXPECT_EQ(FTable.ListeNumeros(), (std::vector<Cardinal>{1, 2}));
  EXPECT_EQ(tardif->ListeNumeros(), (std::vector<Cardinal>{1, 2}));
  EXPECT_EQ(FIndex->ListeNumeros(), (std::vector<Cardinal>{1, 2}));
  EXPECT_EQ(ensemble->Items(), std::vector<Cardinal>{2});

  // Registered in an outer level, saved by an inner one: the inner cancel restores it, the
  // outer one rebuilds it.
  FTable.DebuterTransaction();
  Creer(7);
  TIndexComparaison_* deuxieme = CreerIndex(&FTable, {u"Cle"}, true);
  FTable.DebuterTransaction();
  Creer(8);
  FTable.AnnulerTransaction();
  EXPECT_EQ(deuxieme->ListeNumeros(), (std::vector<Cardinal>{1, 2, 3}));
  FTable.AnnulerTransaction();
  EXPECT_EQ(deuxieme->ListeNumeros(), (std::vector<Cardinal>{1, 2}));
  ensemble->Liberer();
}

// A hook failing as batch mode starts: the hooks already in batch mode leave it.
TEST_F(ExceptionsHooksXiTest, AHookFailingToEnterBatchModeLeavesNoIndexInIt) {
  for (Integer i = 1; i <= 100; ++i) Creer(i);
  std::vector<Cardinal> tous = FTable.ListeNumeros();
  FTable.DebuterTransaction();
  FHook->LeverA = EtapeHook::DebuterBatch;
  EXPECT_THROW(FTable.SupprimerPlusieurs(tous), EInvalidOperation);
  FHook->LeverA = EtapeHook::Aucune;
  // Out of batch mode, the index follows single deletions.
  FTable.Supprimer(50);
  EXPECT_EQ(FIndex->ListeNumeros(), ParCle());
  FTable.AnnulerTransaction();
  EXPECT_EQ(FIndex->ListeNumeros(), tous);
}

// A hook failing after a deletion or a modification: the table's cursor still follows the change.
TEST(ExceptionsCurseurXi, TheCursorFollowsAChangeWhoseHookRaised) {
  TXi<TypeGroupeTest, TXiCourant> table;
  auto* hook = new THookLevant(&table);
  for (Integer i = 1; i <= 3; ++i) table.Creer(TypeGroupeTest{Cardinal(i), i, u"g"});
  TGestionCourant_* curseur = table.GestionCourant();
  ASSERT_TRUE(curseur->Acceder(2));
  hook->LeverA = EtapeHook::ApresModification;
  EXPECT_THROW(table.Modifier(2, TypeGroupeTest{2, 20, u"vingt"}), EInvalidOperation);
  EXPECT_EQ(static_cast<const TypeGroupeTest*>(curseur->Fenetre())->Code, 20);
  hook->LeverA = EtapeHook::ApresSuppression;
  EXPECT_THROW(table.Supprimer(2), EInvalidOperation);
  EXPECT_EQ(curseur->NumeroCourant(), 0u) << "the cursor left the deleted article";
}

// The replay of a batch deletion whose subscriber raises halfway: the table's hooks leave
// batch mode, and the cancel that follows brings every index back.
class TNetXiLevant : public TNetXi {
  DECLARE_CLASS(TNetXiLevant, TNetXi)

 public:
  using TNetXi::TNetXi;
  void AvantRejeu(Integer AGenre, Cardinal ANumero) override {
    if (++Rejeux == LeverAuRejeu) throw EInvalidOperation(u"abonné en échec");
  }
  Integer Rejeux = 0;
  Integer LeverAuRejeu = 0;
};

TEST(ExceptionsRejeuXi, ABatchDeletionReplayThatRaisesLeavesBatchMode) {
  TXi<TypeGroupeTest, TXiClientServeur_> table;
  TIndexComparaison_* parCode = CreerIndex(&table, {u"Code"}, true);
  for (Integer i = 1; i <= 100; ++i) {
    TypeGroupeTest g{Cardinal(i), i, u"g"};
    table.Creer(g);
  }
  table.SetCompteurIdent(100);
  TPossede<TNetXiLevant> donnee = CreerPossede<TNetXiLevant>(nullptr, TBytes{}, u"GROUPES", &table, nullptr);
  donnee->LeverAuRejeu = 40;
  const std::vector<Cardinal> numeros = table.ListeNumeros();
  table.DebuterTransaction();
  Ref<IErreur> erreur;
  EXPECT_THROW(donnee->RejouerSuppressionBatch(numeros, erreur), EInvalidOperation);
  EXPECT_EQ(table.GetNombreArticles(), 61u);
  table.Supprimer(80);
  std::vector<Cardinal> restants = table.ListeNumeros();
  EXPECT_EQ(parCode->ListeNumeros(), restants);
  EXPECT_EQ(table.IndexIdent()->ListeNumeros(), restants);
  table.AnnulerTransaction();
  EXPECT_EQ(parCode->ListeNumeros(), numeros);
  EXPECT_EQ(table.IndexIdent()->ListeNumeros(), numeros);
  EXPECT_EQ(table.NumeroParIdent(80), 80u);
}

// Tables live on the main thread: a debug build stops a call made from another one.
TEST(ThreadPrincipalXi, ATableUsedOffTheMainThreadStopsDebugBuilds) {
#ifdef NDEBUG
  GTEST_SKIP() << "checked in debug builds only";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TLignes table;
  EXPECT_DEATH(std::thread([&] { table.Creer(TypeCleTest{1, 0, true, u"un"}); }).join(), "hors du thread principal");
  EXPECT_EQ(table.Creer(TypeCleTest{1, 0, true, u"un"}), 1u);
#endif
}

}  // namespace
