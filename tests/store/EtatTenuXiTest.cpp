// A table's held state reads its articles as they were when it was made, whatever the table does
// after; a table destroyed first leaves it empty.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "store/tables/CustomXi.h"
#include "store/tables/EtatTenuXi.h"
#include "tests/store/EnregistrementsTest.h"

namespace {

TypeLigneTest Ligne(Integer AValeur) { return {AValeur, u"ligne " + IntToStr(AValeur)}; }

std::optional<TypeLigneTest> Tenu(const TEtatTenuXi& AEtat, Cardinal N) {
  const auto* d = static_cast<const TypeLigneTest*>(AEtat.Donnees(N));
  return d ? std::optional<TypeLigneTest>(*d) : std::nullopt;
}

TEST(EtatTenuXi, ReadsTheArticlesAsTheyWereWhateverTheTableDoesSince) {
  TXi<TypeLigneTest> t;
  for (Integer v = 1; v <= 6; ++v) t.Creer(Ligne(v));
  ASSERT_TRUE(t.Supprimer(4));  // a free number when the state is held
  std::map<Cardinal, TypeLigneTest> avant;
  for (Cardinal n : t.ListeNumeros()) avant[n] = t.Article(n);

  TEtatTenuXi etat(t);
  ASSERT_TRUE(t.Modifier(1, Ligne(10)));
  ASSERT_TRUE(t.Modifier(1, Ligne(11)));  // kept once, as it was first
  ASSERT_TRUE(t.Supprimer(2));
  EXPECT_EQ(t.Creer(Ligne(20)), 2u);  // its number taken again
  EXPECT_EQ(t.Creer(Ligne(40)), 4u);  // a number that was free
  EXPECT_EQ(t.Creer(Ligne(70)), 7u);  // a number above them all
  // A level cancelled: its changes come back out, the state still reads the old records.
  t.DebuterTransaction();
  ASSERT_TRUE(t.Modifier(3, Ligne(30)));
  ASSERT_TRUE(t.Supprimer(5));
  t.AnnulerTransaction();
  // A level committed.
  t.DebuterTransaction();
  ASSERT_TRUE(t.Modifier(3, Ligne(33)));
  ASSERT_TRUE(t.Modifier(7, Ligne(77)));
  t.ValiderTransaction();
  EXPECT_EQ(t.Article(3), Ligne(33));
  EXPECT_EQ(t.Article(5), Ligne(5));
  // Emptied at last.
  t.Vider();
  EXPECT_EQ(t.GetNombreArticles(), 0u);

  EXPECT_TRUE(etat.Vivante());
  for (Cardinal n = 0; n <= 8; ++n) {
    SCOPED_TRACE(n);
    const auto it = avant.find(n);
    EXPECT_EQ(Tenu(etat, n), it == avant.end() ? std::nullopt : std::optional<TypeLigneTest>(it->second));
  }
  EXPECT_EQ(etat.NombreGardes(), 5u);  // 1, 2, 3, 5 and 6, each once
}

TEST(EtatTenuXi, ATableDestroyedFirstLeavesItWithoutArticles) {
  auto t = std::make_unique<TXi<TypeLigneTest>>();
  t->Creer(Ligne(1));
  t->Creer(Ligne(2));
  TEtatTenuXi etat(*t);
  ASSERT_TRUE(t->Modifier(1, Ligne(10)));
  EXPECT_EQ(Tenu(etat, 1), Ligne(1));
  EXPECT_EQ(Tenu(etat, 2), Ligne(2));
  t.reset();
  EXPECT_FALSE(etat.Vivante());
  EXPECT_EQ(etat.Donnees(1), nullptr);
  EXPECT_EQ(etat.Donnees(2), nullptr);
}

}  // namespace
