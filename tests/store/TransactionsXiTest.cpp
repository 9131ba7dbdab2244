/*
 * Checks that table levels opened, committed and cancelled leave the records, the numbers, the
 * hook state and the attached number set as they should be. The fixture tests work through chosen
 * sequences on one table with a counting hook. The random test applies the same operation to a
 * table and to TModele, then compares the two after the step. Its stack of model copies follows
 * the table's levels, so a cancelled level must bring back the copy taken when it was opened.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "store/tables/CustomXi.h"
#include "tests/store/EnregistrementsTest.h"
#include "tests/store/NiveauxModele.h"

namespace {

// A hook with state of its own: the creations it has seen, restored when a level is cancelled.
class THookCompteur : public THookXi {
 public:
  using THookXi::THookXi;
  // The saved state is a plain copy of the counter, handed out by SauverEtat and read back by
  // RestaurerEtat, whose cast relies on receiving that same type.
  struct TSauvegarde : TObject {
    explicit TSauvegarde(int ACompteur) : Compteur(ACompteur) {}
    int Compteur;
  };
  void ApresCreation(Cardinal) override { ++Compteur; }
  std::unique_ptr<TObject> SauverEtat() override { return std::make_unique<TSauvegarde>(Compteur); }
  void RestaurerEtat(TObject* S) override { Compteur = static_cast<TSauvegarde*>(S)->Compteur; }
  // Nothing to do on commit: the counter already holds the value to keep.
  void ValiderEtat(TObject*) override {}
  int Compteur = 0;
};

class TransactionsXiTest : public ::testing::Test {
 protected:
  Cardinal Creer(Integer V) { return FTable.Creer(TypeLigneTest{V, u"ligne numéro " + IntToStr(V)}); }
  bool Modifier(Cardinal N, Integer V) { return FTable.Modifier(N, TypeLigneTest{V, u"modifiée " + IntToStr(V)}); }
  Integer Valeur(Cardinal N) { return FTable.Article(N).Valeur; }
  TXi<TypeLigneTest> FTable;
  // Declared after FTable because members are built in that order and the hook's constructor is
  // given the table.
  THookCompteur* FHook = new THookCompteur(&FTable);
};

TEST_F(TransactionsXiTest, CancellingACreationGivesItsNumberBack) {
  Creer(1);
  FTable.DebuterTransaction();
  EXPECT_EQ(Creer(2), 2u);
  FTable.AnnulerTransaction();
  EXPECT_FALSE(FTable.Existe(2));
  EXPECT_EQ(FTable.GetNombreArticles(), 1u);
  EXPECT_EQ(FTable.NumeroProchaineCreation(), 2u);
  EXPECT_EQ(FHook->Compteur, 1);
}

// Record 1 is modified twice in one level, and the cancel must give back the value from before the
// level, 1, not the intermediate 10.
TEST_F(TransactionsXiTest, CancellingModificationsAndDeletionsRestoresRecordsAndFreedNumbers) {
  for (Integer v = 1; v <= 3; ++v) Creer(v);
  FTable.DebuterTransaction();
  Modifier(1, 10);
  Modifier(1, 11);
  EXPECT_TRUE(FTable.Supprimer(2));
  // Deleting 2 makes it the smallest free number; once the deletion is cancelled, 1 to 3 are in
  // use and the next is 4.
  EXPECT_EQ(FTable.NumeroProchaineCreation(), 2u);
  FTable.AnnulerTransaction();
  EXPECT_EQ(FTable.Article(1), (TypeLigneTest{1, u"ligne numéro 1"}));
  EXPECT_EQ(FTable.Article(2), (TypeLigneTest{2, u"ligne numéro 2"}));
  EXPECT_EQ(FTable.NumeroProchaineCreation(), 4u);
  EXPECT_EQ(FTable.Transaction(), nullptr);
}

TEST_F(TransactionsXiTest, EmptyLevelsSaveNothing) {
  Creer(1);
  FTable.DebuterTransaction();
  FTable.DebuterTransaction();
  FTable.ValiderTransaction();
  // One level is still open here, yet there is no transaction object, since nothing has changed.
  EXPECT_EQ(FTable.Transaction(), nullptr);
  FTable.AnnulerTransaction();
  EXPECT_EQ(FTable.NiveauxTransaction(), 0);
  EXPECT_EQ(Valeur(1), 1);
}

TEST_F(TransactionsXiTest, NestedLevelsCommitIntoTheirEnclosingLevel) {
  for (Integer v = 1; v <= 2; ++v) Creer(v);
  // A: modify 1; B: modify 1; cancel B; commit A.
  FTable.DebuterTransaction();
  Modifier(1, 100);
  FTable.DebuterTransaction();
  Modifier(1, 200);
  FTable.AnnulerTransaction();
  EXPECT_EQ(Valeur(1), 100);
  FTable.ValiderTransaction();
  EXPECT_EQ(Valeur(1), 100);
  EXPECT_EQ(FTable.GetArticle(1, 0)->Tampon, 0) << "committed outside any level: the stamp from before";

  // A: modify 1; B: create X; commit B; cancel A.
  FTable.DebuterTransaction();
  Modifier(1, 300);
  FTable.DebuterTransaction();
  const Cardinal x = Creer(3);
  FTable.ValiderTransaction();
  FTable.AnnulerTransaction();
  EXPECT_FALSE(FTable.Existe(x));
  EXPECT_EQ(Valeur(1), 100);

  // A, B with nothing between; create X; commit B; cancel A.
  FTable.DebuterTransaction();
  FTable.DebuterTransaction();
  const Cardinal y = Creer(4);
  FTable.ValiderTransaction();
  EXPECT_EQ(FTable.NiveauxTransaction(), 1);
  FTable.AnnulerTransaction();
  EXPECT_FALSE(FTable.Existe(y));
  EXPECT_EQ(FTable.GetNombreArticles(), 2u);
  // Both x and y had raised the counter to 3, and each cancel of A brought it back to 2.
  EXPECT_EQ(FHook->Compteur, 2);
}

TEST_F(TransactionsXiTest, ABatchDeletionAndAnEmptyingRollBack) {
  for (Integer v = 1; v <= 100; ++v) Creer(v);
  std::vector<Cardinal> numeros;
  for (Cardinal n = 11; n <= 90; ++n) numeros.push_back(n);
  FTable.DebuterTransaction();
  // Zero reports that no number of the list was missing. The 80 numbers from 11 to 90 go, which
  // leaves 20 records.
  EXPECT_EQ(FTable.SupprimerPlusieurs(numeros), 0u);
  FTable.DebuterTransaction();
  FTable.Vider();
  Creer(1000);
  FTable.AnnulerTransaction();
  EXPECT_EQ(FTable.GetNombreArticles(), 20u);
  FTable.AnnulerTransaction();
  EXPECT_EQ(FTable.GetNombreArticles(), 100u);
  for (Cardinal n = 1; n <= 100; ++n) ASSERT_EQ(Valeur(n), Integer(n));
  FTable.DebuterTransaction();
  FTable.Vider();
  FTable.ValiderTransaction();
  EXPECT_EQ(FTable.GetNombreArticles(), 0u);
  // A committed emptying frees the numbers too, so they start again at 1.
  EXPECT_EQ(Creer(1), 1u);
}

TEST_F(TransactionsXiTest, DestroyingATableCancelsItsOpenLevels) {
  auto* table = new TXi<TypeLigneTest>;
  table->Creer(TypeLigneTest{1, u"un"});
  table->DebuterTransaction();
  table->Modifier(1, TypeLigneTest{2, u"deux"});
  table->Supprimer(1);
  table->DebuterTransaction();
  table->Creer(TypeLigneTest{3, u"trois"});
  table->Free();  // no leak and no double free (checked by the sanitiser build)
}

// The reference: contents by number; the next number is the smallest one not in use.
struct TModele {
  std::map<Cardinal, TypeLigneTest> Articles;
  int Creations = 0;
  // Kept in the model so that the copy pushed for a level also brings the set back on a cancel.
  std::set<Cardinal> Ensemble;
  // Walks up from 1 to the first gap: with 1, 2 and 4 in use it gives 3, and with no record it
  // gives 1.
  Cardinal Prochain() const {
    Cardinal n = 1;
    while (Articles.count(n)) ++n;
    return n;
  }
};

class TransactionsAleatoiresTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(TransactionsAleatoiresTest, AgreesWithAReferenceModelAtEveryStep) {
  TXi<TypeLigneTest> table;
  auto* hook = new THookCompteur(&table);
  TEnsembleNumerosArticles* ensemble = TEnsembleNumerosArticles::Creer(&table);
  std::mt19937 alea(GetParam());
  // Gives 0 to n - 1, so n must be above zero; existant tests for an empty model before it draws
  // from the size.
  auto tirer = [&](int n) { return static_cast<int>(alea() % unsigned(n)); };
  TModele m;
  std::vector<TModele> pile;
  auto existant = [&]() -> Cardinal {
    if (m.Articles.empty() || tirer(8) == 0) return Cardinal(tirer(40) + 1);  // sometimes missing
    auto it = m.Articles.begin();
    std::advance(it, tirer(int(m.Articles.size())));
    return it->first;
  };

  for (int pas = 0; pas < 3000; ++pas) {
    // Out of 100: 30 create, 18 modify, 18 delete, 4 delete a batch, 2 empty the table, 4 add to
    // the set. The last 24 are level steps: 10 open, 7 commit, 7 cancel.
    const int op = tirer(100);
    String trace;
    if (op < 30) {
      const TypeLigneTest l{tirer(1000), String(std::size_t(tirer(40)), u'a' + char16_t(tirer(26)))};
      const Cardinal attendu = m.Prochain();
      ASSERT_EQ(table.Creer(l), attendu) << "step " << pas;
      m.Articles[attendu] = l;
      ++m.Creations;
    } else if (op < 48) {
      const Cardinal n = existant();
      const TypeLigneTest l{tirer(1000), u"m" + IntToStr(pas)};
      ASSERT_EQ(table.Modifier(n, l), m.Articles.count(n) == 1) << "step " << pas;
      // The test matters, since operator[] would insert a missing number into the model.
      if (m.Articles.count(n)) m.Articles[n] = l;
    } else if (op < 66) {
      const Cardinal n = existant();
      ASSERT_EQ(table.Supprimer(n), m.Articles.erase(n) == 1) << "step " << pas;
      m.Ensemble.erase(n);
    } else if (op < 70) {
      std::vector<Cardinal> liste;
      for (int i = tirer(4); i > 0 && !m.Articles.empty(); --i) {
        const Cardinal n = existant();
        liste.push_back(n);
      }
      // The batch stops at the first missing number and returns it; those before it stay deleted,
      // those after it are untouched. With records 5 and 6 and the list 5, 5, 6, the first 5 is
      // deleted, the second is returned and 6 remains.
      Cardinal attendu = 0;
      std::set<Cardinal> faits;
      for (Cardinal n : liste) {
        if (!m.Articles.count(n)) {
          attendu = n;
          break;
        }
        m.Articles.erase(n);
        m.Ensemble.erase(n);
      }
      ASSERT_EQ(table.SupprimerPlusieurs(liste), attendu) << "step " << pas;
    } else if (op < 72) {
      table.Vider();
      m.Articles.clear();
      m.Ensemble.clear();
    } else if (op < 76) {
      if (!m.Articles.empty()) {
        const Cardinal n = existant();
        // existant may return a missing number, and only numbers in use go into the set.
        if (m.Articles.count(n)) {
          ensemble->Add(n);
          m.Ensemble.insert(n);
        }
      }
    } else if (!FairePasNiveau(table, PasNiveauTire(op, 86, 93), m, pile)) {
      // No level was open, so neither side has changed and there is nothing new to compare.
      continue;
    }

    ASSERT_EQ(table.GetNombreArticles(), m.Articles.size()) << "step " << pas;
    ASSERT_EQ(table.NumeroProchaineCreation(), m.Prochain()) << "step " << pas;
    ASSERT_EQ(table.NiveauxTransaction(), Integer(pile.size())) << "step " << pas;
    ASSERT_EQ(hook->Compteur, m.Creations) << "step " << pas;
    std::vector<Cardinal> numeros;
    for (const auto& [n, l] : m.Articles) {
      numeros.push_back(n);
      ASSERT_EQ(table.Article(n), l) << "step " << pas << " article " << n;
    }
    // std::map iterates in ascending order, so the table must list its numbers ascending as well.
    ASSERT_EQ(table.ListeNumeros(), numeros) << "step " << pas;
    // Covers 0, which is not a record number, the numbers up to the first gap, and the one after
    // it.
    for (Cardinal n = 0; n <= m.Prochain() + 1; ++n) ASSERT_EQ(table.Existe(n), m.Articles.count(n) == 1) << n;
    ASSERT_EQ(ensemble->Items(), std::vector<Cardinal>(m.Ensemble.begin(), m.Ensemble.end())) << "step " << pas;
  }
  // Cancels from the innermost level outwards, so m ends as the copy taken when the outermost
  // level was opened.
  while (!pile.empty()) {
    table.AnnulerTransaction();
    m = pile.back();
    pile.pop_back();
  }
  EXPECT_EQ(table.GetNombreArticles(), m.Articles.size());
}

// The parameter seeds the generator, so a failing step comes back when its seed is run again.
INSTANTIATE_TEST_SUITE_P(Graines, TransactionsAleatoiresTest, ::testing::Values(1u, 7u, 42u, 2024u));

}  // namespace
