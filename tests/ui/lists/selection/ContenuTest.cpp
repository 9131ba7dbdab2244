// The contents of the selection lists: the one over a real record table and its index (the first
// fill, refills that keep the pending checks by record, check-all, fixed rows against record rows,
// validation) and the simple one that never refills.
#include <gtest/gtest.h>

#include "tests/ui/lists/selection/SelectionEssai.h"

namespace {

// Five records keyed 50, 10, 40, 20, 30 (numbers 1 to 5): the index lists 2, 4, 5, 3, 1.
class ContenuSelecXiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The index is built while the table is still empty, so the five records reach it as they are
    // created. With one fixed row in front, records 2, 4, 5, 3, 1 stand on rows 1 to 5; the row
    // numbers expected below come from that order.
    Index = CreerIndex(&Table, {u"Cle"}, false);
    const std::pair<Integer, const char16_t*> fiches[] = {{50, u"e"}, {10, u"a"}, {40, u"d"}, {20, u"b"}, {30, u"c"}};
    for (const auto& [cle, nom] : fiches) Table.Creer(TypeCleTest{cle, 0, true, nom});
  }
  // A check list over every record, with one fixed row "Tous" first.
  Ref<TContenuCles> Attacher(const std::vector<Cardinal>& ASelection) {
    Ref<TContenuCles> contenu(Creer<TContenuCles>(Index, ASelection));
    // The fixed text has to be there before SetContenu, because the list already has its rows when
    // that call returns.
    contenu->TextesFixes = {u"Tous"};
    EXPECT_TRUE(E.Liste->SetContenu(contenu, OptSelecCoches));
    return contenu;
  }
  // Declared before the index pointer and the list, so the table is destroyed after the list whose
  // content reads it.
  TXi<TypeCleTest> Table;
  TIndexComparaison_* Index = nullptr;
  TListeSelecEssai E;
};

TEST_F(ContenuSelecXiTest, TheFirstFillTurnsTheInitialSelectionIntoPlus) {
  Ref<TContenuCles> contenu = Attacher({3, 4});
  EXPECT_EQ(contenu->Objets, (std::vector<Cardinal>{2, 4, 5, 3, 1}));
  EXPECT_EQ(E.Liste->RowCount(), 6);
  EXPECT_EQ(E.Liste->Plus(), (TLignesSelec{2, 4})) << "record 4 on row 2, record 3 on row 4";
  EXPECT_TRUE(E.Liste->Moins().empty());
  EXPECT_TRUE(E.Liste->SelectionValidable()) << "the chosen records count as a change";
  EXPECT_EQ(E.Liste->EtatGlobal(), TypeEtatCoche::cEtatMixte);
}

TEST_F(ContenuSelecXiTest, ARecordTheIndexNoLongerListsLeavesPlus) {
  Attacher({3, 4});
  // Record 3 held row 4. Without it the rows are the fixed one and records 2, 4, 5, 1, so five
  // remain, and record 4 keeps its check on row 2.
  ASSERT_TRUE(Table.Supprimer(3));
  EXPECT_TRUE(E.Liste->Actualiser(true));
  EXPECT_EQ(E.Liste->RowCount(), 5);
  EXPECT_EQ(E.Liste->Plus(), (TLignesSelec{2}));
  // A record the index keeps but the filter refuses goes the same way.
  Ref<TContenuSelec> c = E.Liste->Contenu();
  // The cast holds because Attacher installed a TContenuCles. Refusing record 4 leaves the fixed
  // row and records 2, 5, 1, and the last pending check goes with it.
  static_cast<TContenuCles*>(c.get())->Filtre = [](Cardinal N) { return N != 4; };
  E.Liste->Actualiser(true);
  EXPECT_TRUE(E.Liste->Plus().empty());
  EXPECT_EQ(E.Liste->RowCount(), 4);
}

TEST_F(ContenuSelecXiTest, OnlyTheGivenNumbersThatTheIndexKnowsAreListedInIndexOrder) {
  // The first list is what may be shown, the second the initial selection. No record has number
  // 99, so it is dropped. There is no fixed row here, so record 1, last in index order, is on row
  // 2.
  Ref<TContenuCles> contenu(Creer<TContenuCles>(Index, std::vector<Cardinal>{1, 99, 4, 2}, std::vector<Cardinal>{1}));
  ASSERT_TRUE(E.Liste->SetContenu(contenu, OptSelecCoches));
  EXPECT_EQ(contenu->Objets, (std::vector<Cardinal>{2, 4, 1}));
  EXPECT_EQ(E.Liste->Plus(), (TLignesSelec{2}));
}

TEST_F(ContenuSelecXiTest, CheckAllChecksEveryRecordRowFromMixedAndUnchecksAllFromChecked) {
  struct TCas {
    TypeEtatCoche Global;
    bool FixesSelectionnables;
    TLignesSelec Attendues;
  };
  const TCas cas[] = {
      {TypeEtatCoche::cEtatMixte, false, {1, 2, 3, 4, 5}},
      {TypeEtatCoche::cEtatDecoche, false, {1, 2, 3, 4, 5}},
      {TypeEtatCoche::cEtatMixte, true, {0, 1, 2, 3, 4, 5}},
      {TypeEtatCoche::cEtatCoche, false, {}},
      {TypeEtatCoche::cEtatPseudoCoche, false, {}},
  };
  Ref<TContenuCles> contenu = Attacher({});
  for (const TCas& c : cas) {
    contenu->LignesFixesSelectionnables = c.FixesSelectionnables;
    // The leftover 42 shows that CocherTout replaces what the caller passes instead of adding to
    // it.
    TLignesSelec lignes{42};
    EXPECT_TRUE(contenu->CocherTout(E.Liste.get(), c.Global, lignes));
    EXPECT_EQ(lignes, c.Attendues) << int(c.Global);
  }
  contenu->LignesFixesSelectionnables = false;
  TLignesSelec lignes;
  // CocherTout only computes rows; the list changes once AppliquerSelection receives them. The
  // global state then reads checked although fixed row 0 is not, since fixed rows are not
  // selectable here.
  contenu->CocherTout(E.Liste.get(), TypeEtatCoche::cEtatMixte, lignes);
  E.Liste->AppliquerSelection(lignes);
  EXPECT_EQ(E.Liste->GetLignesSelectionnees(), (TLignesSelec{1, 2, 3, 4, 5}));
  EXPECT_EQ(E.Liste->EtatGlobal(), TypeEtatCoche::cEtatCoche);
  contenu->CocherTout(E.Liste.get(), E.Liste->EtatGlobal(), lignes);
  E.Liste->AppliquerSelection(lignes);
  EXPECT_TRUE(E.Liste->GetLignesSelectionnees().empty());
  EXPECT_EQ(E.Liste->EtatGlobal(), TypeEtatCoche::cEtatDecoche);
}

TEST_F(ContenuSelecXiTest, AFixedRowAndARecordRowAreCheckedTogetherOnlyWhenFixedRowsAreSelectable) {
  for (bool selectionnables : {false, true}) {
    // A new content for each pass, so no check carries over. Records 4 and 5 start on rows 2 and
    // 3. When fixed rows are not selectable, checking row 0 clears both, and checking row 1 then
    // clears row 0.
    Ref<TContenuCles> contenu = Attacher({4, 5});
    contenu->LignesFixesSelectionnables = selectionnables;
    E.Liste->InverserCoche(0, 0);
    const TLignesSelec attendues = selectionnables ? TLignesSelec{0, 2, 3} : TLignesSelec{0};
    EXPECT_EQ(E.Liste->GetLignesSelectionnees(), attendues) << selectionnables;
    E.Liste->InverserCoche(1, 0);
    EXPECT_EQ(E.Liste->GetLignesSelectionnees(), selectionnables ? (TLignesSelec{0, 1, 2, 3}) : (TLignesSelec{1})) << selectionnables;
  }
}

TEST_F(ContenuSelecXiTest, ValidationKeepsTheChoiceByRecordAndAFreshSelectionRefillsTheRows) {
  Ref<TContenuCles> contenu = Attacher({4});
  // Row 1 (record 2) gets checked and row 2 (record 4) unchecked, so validation leaves record 2
  // alone. The selection defined afterwards names records 1 and 5, on rows 5 and 3, plus fixed row
  // 0.
  E.Liste->InverserCoche(1, 0);
  E.Liste->InverserCoche(2, 0);
  E.Liste->Valider();
  EXPECT_EQ(contenu->Selection().Objets.Items(), (std::vector<Cardinal>{2}));
  EXPECT_EQ(contenu->PlusValide().Objets.Items(), (std::vector<Cardinal>{2}));
  contenu->DefinirSelection(E.Liste.get(), {1, 5}, {0});
  EXPECT_EQ(E.Liste->Plus(), (TLignesSelec{0, 3, 5}));
}

TEST_F(ContenuSelecXiTest, FixedRowsAreReadOnlyTextsAndRecordRowsAskTheDerivedClass) {
  Attacher({});
  TContenuSelec* c = E.Liste->Contenu();
  TypeFondCellule fond = TypeFondCellule::cFondInchangeCellule;
  std::u16string texte;
  // The column comes before the row in these calls: (0, 1) is the name of record 2 and (1, 5) the
  // key of record 1. The background is reset between calls because the fixed row has just changed
  // it.
  c->GetTexteCellule(E.Liste.get(), 0, 0, fond, texte);
  EXPECT_EQ(texte, u"Tous");
  EXPECT_EQ(fond, TypeFondCellule::cFondNonEditableCellule);
  fond = TypeFondCellule::cFondInchangeCellule;
  c->GetTexteCellule(E.Liste.get(), 0, 1, fond, texte);
  EXPECT_EQ(texte, u"a");
  EXPECT_EQ(fond, TypeFondCellule::cFondInchangeCellule);
  c->GetTexteCellule(E.Liste.get(), 1, 5, fond, texte);
  EXPECT_EQ(texte, u"50");
}

TEST(ContenuSelecSimple, NeverRefillsAndKeepsTheRowsTheListWasGiven) {
  TListeSelecEssai e;
  Ref<TContenuSelec> simple(Creer<TContenuSelecSimple>());
  e.Liste->SetContenuSimple(simple, 4, {1}, 0, 200);
  EXPECT_TRUE(e.Liste->AOption(OptSelecMultiple));
  EXPECT_FALSE(e.Liste->Actualiser(false));
  EXPECT_EQ(e.Liste->RowCount(), 4);
  EXPECT_EQ(e.Liste->Plus(), (TLignesSelec{1}));
  EXPECT_EQ(e.Grille().RowCount() - e.Grille().FixedRows(), 4);
  EXPECT_TRUE(simple->EstLigneNonEditable(e.Liste.get(), 3));
  // The single column gets the 200 pixels asked for, less what the list uses outside its columns.
  EXPECT_EQ(e.Liste->Largeurs(), (std::vector<int>{200 - e.Liste->GetLargeurHorsColonnes()}));
}

}  // namespace
