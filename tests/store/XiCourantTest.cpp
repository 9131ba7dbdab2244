/*
 * Exercises a table's cursor, made of a current article number and a window, a record holding that
 * article's content. Moves and searches through the key index load the window, and changes to the
 * table refresh or blank it. Operations leave a status in DernierCodeRetourXi, which the tests
 * read before the next call. After a move or search, 1 means the window already held the key of
 * the article reached, 2 that it held another, and 0 that no article was reached.
 */
#include <gtest/gtest.h>

#include "store/tables/XiCourant.h"
#include "tests/store/EnregistrementsTest.h"

namespace {

class XiCourantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FIndex = CreerIndex(&FTable, {u"Cle"}, true);
    // Creation order gives the numbers: key 30 is article 1, 10 is article 2 and 20 is article 3,
    // so the index order is 2, 3, 1.
    for (Integer cle : {30, 10, 20}) FTable.Creer(TypeCleTest{cle, 0, true, u"n" + IntToStr(cle)});
    FCurseur = FTable.GestionCourant();
  }
  // The window is untyped; the cast holds because FTable stores TypeCleTest. Writing through the
  // reference sets the search key or the record to create.
  TypeCleTest& Fenetre() { return *static_cast<TypeCleTest*>(FCurseur->Fenetre()); }
  void ExpectBlanc() {
    EXPECT_EQ(FCurseur->NumeroCourant(), 0u);
    EXPECT_EQ(Fenetre(), TypeCleTest{});
  }

  TXi<TypeCleTest, TXiCourant> FTable;
  TIndexComparaison_* FIndex = nullptr;
  TGestionCourant_* FCurseur = nullptr;
};

TEST_F(XiCourantTest, WalksThroughAnIndexAndPastTheEnd) {
  ASSERT_TRUE(FCurseur->AccederAuPremier(FIndex));
  EXPECT_EQ(FCurseur->NumeroCourant(), 2u);
  EXPECT_EQ(Fenetre().Nom, u"n10");
  EXPECT_EQ(DernierCodeRetourXi(), 2) << "the blank window's key differs from the article's";
  FCurseur->AccederAuPremier(FIndex);
  EXPECT_EQ(DernierCodeRetourXi(), 1) << "now the window holds that key";
  std::vector<Integer> cles;
  while (FCurseur->Avancer(FIndex)) cles.push_back(Fenetre().Cle);
  EXPECT_EQ(cles, (std::vector<Integer>{20, 30}));
  EXPECT_EQ(DernierCodeRetourXi(), 0);
  EXPECT_EQ(FTable.Statut(), 0);
  ExpectBlanc();
  EXPECT_TRUE(FCurseur->Avancer(FIndex)) << "from no article, the first";
  EXPECT_EQ(Fenetre().Cle, 10);
}

TEST_F(XiCourantTest, SearchPositionsOnTheKeyOrTheNextOne) {
  struct Cas {
    Integer Cle;
    Integer Rang, Statut;
    Cardinal Numero;
  };
  // The rank counts in key order from 1. Key 15 falls between 10 and 20, so it lands on rank 2,
  // article 3, with status 2; 31 is past all three entries and gives rank 4 with no article.
  for (const Cas& c : {Cas{20, 2, 1, 3}, Cas{15, 2, 2, 3}, Cas{5, 1, 2, 2}, Cas{31, 4, 0, 0}}) {
    Fenetre() = TypeCleTest{c.Cle, 0, false, u""};
    EXPECT_EQ(FCurseur->Chercher(FIndex), c.Rang) << c.Cle;
    EXPECT_EQ(DernierCodeRetourXi(), c.Statut) << c.Cle;
    EXPECT_EQ(FCurseur->NumeroCourant(), c.Numero) << c.Cle;
  }
  ExpectBlanc();
}

TEST_F(XiCourantTest, TheWindowFollowsChangesOfTheTable) {
  FCurseur->Acceder(1);
  FTable.Modifier(1, TypeCleTest{31, 0, true, u"modifié"});
  EXPECT_EQ(Fenetre().Nom, u"modifié");
  EXPECT_EQ(DernierCodeRetourXi(), 0);
  // Passing the window itself.
  Fenetre().Nom = u"par la fenêtre";
  EXPECT_TRUE(FTable.Modifier(1, &Fenetre()));
  EXPECT_EQ(FTable.Article(1).Nom, u"par la fenêtre");

  FTable.DebuterTransaction();
  FTable.Modifier(1, TypeCleTest{32, 0, true, u"dans la transaction"});
  FTable.AnnulerTransaction();
  EXPECT_EQ(Fenetre().Nom, u"par la fenêtre") << "reloaded with the record from before";

  // Key 10 belongs to article 2, so the index refuses the new record.
  FTable.Creer(TypeCleTest{10, 0, true, u""});
  EXPECT_EQ(DernierCodeRetourXi(), TCustomXi::STATUT_CREATION_REFUSEE);
  EXPECT_TRUE(FTable.Supprimer(1));
  ExpectBlanc();

  FCurseur->Acceder(2);
  FCurseur->Sauver();
  FCurseur->Acceder(3);
  FTable.Supprimer(2);
  EXPECT_EQ(FCurseur->NumeroCourant(), 3u) << "deleting another article leaves the cursor";
  // The saved position was article 2, now deleted: restoring fails, blanks the window and still
  // uses up the saved entry.
  EXPECT_FALSE(FCurseur->Restaurer());
  ExpectBlanc();
  EXPECT_FALSE(FCurseur->Restaurer()) << "empty stack";

  FCurseur->Acceder(3);
  FTable.Vider();
  ExpectBlanc();
}

TEST_F(XiCourantTest, CreatingFromTheWindow) {
  Fenetre() = TypeCleTest{40, 0, true, u"nouveau"};
  const Cardinal n = FCurseur->CreerEtAcceder();
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(FCurseur->NumeroCourant(), 4u);
  // The window already holds key 40, hence 1 rather than 2.
  EXPECT_EQ(DernierCodeRetourXi(), 1);
  EXPECT_EQ(FCurseur->CreerEtAcceder(), 0u) << "same key";
  EXPECT_EQ(FTable.Statut(), TCustomXi::STATUT_CREATION_REFUSEE);
  EXPECT_EQ(FCurseur->NumeroCourant(), 4u);
}

// A record given by move: refused, it stays whole and the table as it was; created, the article
// holds it and the record, emptied, takes the next one.
TEST_F(XiCourantTest, CreatingByMoveLeavesARefusedRecordWholeAndTheRecordReusable) {
  const String longNom = u"un nom bien plus long que la chaîne courte";
  TypeCleTest r{10, 0, true, longNom};
  const std::uint64_t version = FTable.VersionContenu();
  EXPECT_EQ(FTable.CreerParDeplacement(&r), 0u) << "key 10 held";
  EXPECT_EQ(FTable.HookRefus(), FIndex);
  EXPECT_EQ(DernierCodeRetourXi(), TCustomXi::STATUT_CREATION_REFUSEE);
  EXPECT_EQ(r, (TypeCleTest{10, 0, true, longNom}));
  EXPECT_EQ(FTable.GetNombreArticles(), 3u);
  EXPECT_EQ(FTable.VersionContenu(), version);

  r.Cle = 40;
  const Cardinal n = FTable.CreerParDeplacement(&r);
  ASSERT_EQ(n, 4u);
  EXPECT_EQ(DernierCodeRetourXi(), TCustomXi::STATUT_ARTICLE_CREE);
  EXPECT_EQ(FTable.Article(n), (TypeCleTest{40, 0, true, longNom}));
  // The move leaves the integer key in r, so r still finds article 4.
  EXPECT_EQ(FIndex->Chercher(&r), n) << "the index placed it by the key it was given";
  r = TypeCleTest{50, 1, false, u"suivant"};
  EXPECT_EQ(FTable.CreerParDeplacement(&r), 5u);
  EXPECT_EQ(FTable.Article(4).Nom, longNom);
  EXPECT_EQ(FTable.Article(5), (TypeCleTest{50, 1, false, u"suivant"}));
}

}  // namespace
