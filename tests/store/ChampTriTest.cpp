/*
 * Checks fields computed from other fields of a table: ranks in a sort order, with or without a
 * parent field, and booleans given by a callback. A test fills the table, runs MettreAJour, then
 * compares the stored values or the indexes built on them. A hook on the table collects the
 * numbers of modified records and so shows whether an update writes only what changed; it is
 * emptied between two updates.
 */
#include <gtest/gtest.h>

#include <set>

#include "store/tables/ChampTri.h"
#include "store/tables/IndexXi.h"
#include "tests/store/EnregistrementsTest.h"

namespace {

// Counts the modifications it is told of.
class TCompteurModifications : public THookXi {
 public:
  using THookXi::THookXi;
  // A multiset keeps repeats, so a record written twice in one update would show up as a
  // difference.
  void ApresModification(Cardinal N) override { Modifies.insert(N); }
  std::unique_ptr<TObject> SauverEtat() override { return nullptr; }
  void RestaurerEtat(TObject*) override {}
  void ValiderEtat(TObject*) override {}
  std::multiset<Cardinal> Modifies;
};

Integer ParNom(void*, const void* A, const void* B) {
  const String &a = static_cast<const TypeRangeeTest*>(A)->Nom, &b = static_cast<const TypeRangeeTest*>(B)->Nom;
  return a < b ? -1 : (b < a ? 1 : 0);
}

class ChampTriTest : public ::testing::Test {
 protected:
  Cardinal Rangee(const char16_t* ANom, Cardinal AParent = 0) { return FTable.Creer(TypeRangeeTest{ANom, 0, AParent, false}); }
  // Reads the order through the index on Rang, so a rank stored without the index following would
  // show.
  std::vector<String> NomsParRang() {
    std::vector<String> noms;
    for (Cardinal n : FParRang->ListeNumeros()) noms.push_back(FTable.Article(n).Nom);
    return noms;
  }
  // Declared first because the index and the hook are created on its address.
  TXi<TypeRangeeTest> FTable;
  TIndexComparaison_* FParRang = CreerIndex(&FTable, {u"Rang"}, false);
  TCompteurModifications* FCompteur = new TCompteurModifications(&FTable);
};

TEST_F(ChampTriTest, RanksFollowTheOrderAndAreWrittenOnlyWhenItChanges) {
  Rangee(u"c");
  Rangee(u"a");
  Rangee(u"b");
  Ref<IChampTri> tri = CreerChampTri(&FTable, u"Rang", &ParNom, nullptr);
  tri->MettreAJour();
  EXPECT_EQ(FTable.Article(2).Rang, 1);
  EXPECT_EQ(FTable.Article(3).Rang, 2);
  EXPECT_EQ(FTable.Article(1).Rang, 3);
  EXPECT_EQ(NomsParRang(), (std::vector<String>{u"a", u"b", u"c"}));
  FCompteur->Modifies.clear();
  tri->MettreAJour();
  EXPECT_TRUE(FCompteur->Modifies.empty()) << "nothing changed, nothing written";

  // The new name takes rank 2, which moves b to 3 and c to 4.
  Rangee(u"ab");
  tri->MettreAJour();
  EXPECT_EQ(NomsParRang(), (std::vector<String>{u"a", u"ab", u"b", u"c"}));
  EXPECT_THROW(CreerChampTri(&FTable, u"Nom", &ParNom, nullptr), EExceptionErreurCreationIndex);
}

TEST_F(ChampTriTest, TreeOrderPutsChildrenAfterTheirParentBeforeItsNextSibling) {
  // The parents are created in reverse name order, b as 1 and a as 2, so numbers alone cannot give
  // the expected order.
  const Cardinal b = Rangee(u"b"), a = Rangee(u"a");
  Rangee(u"b2", b);
  const Cardinal b1 = Rangee(u"b1", b);
  Rangee(u"a1", a);
  Rangee(u"b1x", b1);
  Ref<IChampTri> tri = CreerChampTriAvecParente(&FTable, u"Rang", u"Parent", &ParNom, nullptr);
  tri->MettreAJour();
  EXPECT_EQ(NomsParRang(), (std::vector<String>{u"a", u"a1", u"b", u"b1", u"b1x", u"b2"}));
}

TEST_F(ChampTriTest, ComputedBooleansWriteOnlyChangesAndParentsFirst) {
  for (const char16_t* nom : {u"un", u"deux", u"trois", u"quatre"}) Rangee(nom);
  static std::set<Cardinal> vrais;
  vrais = {2, 4};
  Ref<IMajChampBool> calcul = CreerCalculChampBool(
      &FTable, u"Visible", [](void*, Cardinal N) { return vrais.count(N) == 1; }, nullptr);
  calcul->MettreAJour();
  // Creating records adds nothing here, and Visible starts false, so 1 and 3 are not written.
  EXPECT_EQ(FCompteur->Modifies, (std::multiset<Cardinal>{2, 4}));
  TIndexComparaison_* visibles = CreerIndex(&FTable, {u"Nom"}, false, u"Visible");
  EXPECT_EQ(visibles->ListeNumeros(), (std::vector<Cardinal>{2, 4}));
  vrais = {1, 2};
  FCompteur->Modifies.clear();
  calcul->MettreAJour();
  // Record 2 stays true and is not written; 1 turns true and 4 turns false.
  EXPECT_EQ(FCompteur->Modifies, (std::multiset<Cardinal>{1, 4}));
  EXPECT_EQ(visibles->ListeNumeros(), (std::vector<Cardinal>{2, 1}));

  // A child is visible when its parent is: the parent must be computed first, even when its
  // number is higher.
  TXi<TypeRangeeTest> arbre;
  // The chain runs 3, 1, 2: computed in number order, record 1 would read its parent 3 while that
  // is still false.
  arbre.Creer(TypeRangeeTest{u"enfant", 0, 3, false});
  arbre.Creer(TypeRangeeTest{u"petit-enfant", 0, 1, false});
  arbre.Creer(TypeRangeeTest{u"racine", 0, 0, false});
  static TXi<TypeRangeeTest>* table = nullptr;
  table = &arbre;
  Ref<IMajChampBool> parente = CreerCalculChampBoolAvecParente(
      &arbre, u"Visible", u"Parent",
      [](void*, Cardinal N) {
        const TypeRangeeTest r = table->Article(N);
        return r.Parent == 0 || table->Article(r.Parent).Visible;
      },
      nullptr);
  parente->MettreAJour();
  for (Cardinal n = 1; n <= 3; ++n) EXPECT_TRUE(arbre.Article(n).Visible) << n;
}

}  // namespace
