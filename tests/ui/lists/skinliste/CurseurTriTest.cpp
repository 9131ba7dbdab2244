// The sort cursors of the skinned list panel: dropped, exchanged, moved off hidden columns.
#include <gtest/gtest.h>

#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/lists/skinliste/SkinListeEssai.h"
#include "ui/controls/menus/KvSkinMenu.h"

namespace {

// Keeps sort requests and inversions in separate lists, so a test can tell which of the two a drop
// caused. Brancher's handlers hold this object's address, so it must stay in place as long as the
// panel can fire them.
struct TTris {
  std::vector<TypeTrisChanges> Trier, Inverser;
  void Brancher(TKvSkinListe& P) {
    P.SurTrierColonnes = [this](TKvSkinListe*, const TypeTrisChanges& T) { Trier.push_back(T); };
    P.SurInverserTri = [this](TKvSkinListe*, const TypeTrisChanges& T) { Inverser.push_back(T); };
  }
};

// The cursor dropped with its picture's centre over column ANom's centre.
void Deposer(TKvSkinListe& P, TCurseurTri& C, const std::u16string& ANom) {
  // The rank counts shown columns from 1 while CellRect counts from 0, hence the minus one: a
  // column shown second is at index 1.
  const int rang = P.Liste().GetRangAfficheColParNum(P.Liste().GetNumColParNom(ANom));
  const TRect cellule = P.Liste().CellRect(rang - 1, 0);
  const int centre = P.XGrilleVersBande((cellule.Left + cellule.Right) / 2);
  const int x = C.LargeurImage() / 2;
  C.Presser(x);
  // The mouse position is relative to the cursor itself, so the sum comes down to centre - Left().
  // With x 8, Left() 100 and centre 150 it gives 50. Left() is read again for the release: if the
  // move has brought it to 142, the result is 8, the point first pressed.
  C.Deplacer(x + centre - (C.Left() + x));
  C.Relacher(x + centre - (C.Left() + x));
}

}  // namespace

TEST(CurseurTri, ACursorDroppedOnItsColumnInvertsElsewhereSorts) {
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  e.Montrer();
  p.SetNombreTris(1);
  TTris t;
  t.Brancher(p);
  p.SetNomColParNumTri(1, u"B");
  EXPECT_EQ(p.GetNomColParNumTri(1), u"B");
  // Set by the program to the column it has: nothing.
  const std::size_t avant = t.Trier.size();
  p.SetNomColParNumTri(1, u"B");
  EXPECT_EQ(t.Trier.size(), avant);
  TCurseurTri& c = *p.CurseurTri(1);
  Deposer(p, c, u"B");
  ASSERT_EQ(t.Inverser.size(), 1u);
  EXPECT_EQ(t.Inverser[0], TypeTrisChanges{1});
  // Emptied so that the count below covers the second drop alone.
  t.Trier.clear();
  Deposer(p, c, u"C");
  ASSERT_EQ(t.Trier.size(), 1u);
  EXPECT_EQ(t.Trier[0], TypeTrisChanges{1});
  EXPECT_EQ(p.GetNomColParNumTri(1), u"C");
  // The cursor's picture sits centred over its column.
  const TRect cellule = p.Liste().CellRect(2, 0);
  // Half of what the picture leaves free in a 60 wide column: a picture 16 wide would start 22 in.
  EXPECT_EQ(c.Left(), p.XGrilleVersBande(cellule.Left) + (60 - c.LargeurImage()) / 2);
}

TEST(CurseurTri, Cursor2DroppedOnCursor1sColumnExchangesThemInOneSort) {
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  e.Montrer();
  p.SetNombreTris(2);
  p.SetNomColParNumTri(1, u"A");
  p.SetNomColParNumTri(2, u"C");
  TTris t;
  t.Brancher(p);
  Deposer(p, *p.CurseurTri(2), u"A");
  ASSERT_EQ(t.Trier.size(), 1u);
  // A single event names both keys, so the owner sorts once for the exchange and not once per
  // cursor.
  EXPECT_EQ(t.Trier[0], (TypeTrisChanges{1, 2}));
  EXPECT_TRUE(t.Inverser.empty());
  EXPECT_EQ(p.GetNomColParNumTri(2), u"A");
  EXPECT_EQ(p.GetNomColParNumTri(1), u"C");
}

TEST(CurseurTri, HidingTheColumnMovesTheCursorToTheNearestShownOnItsLeft) {
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  e.Montrer();
  p.SetNombreTris(1);
  p.SetNomColParNumTri(1, u"C");
  TTris t;
  t.Brancher(p);
  // B goes first, so that when C is hidden too the nearest column still shown on its left is A.
  p.Liste().SetColVisibleParNom(u"B", false);
  p.Liste().SetColVisibleParNom(u"C", false);
  p.Disposer();
  EXPECT_EQ(p.GetNomColParNumTri(1), u"A");
  ASSERT_FALSE(t.Trier.empty());
  EXPECT_EQ(t.Trier.back(), TypeTrisChanges{1});
  // Nothing left of it: the nearest on its right.
  p.Liste().SetColVisibleParNom(u"C", true);
  p.SetNomColParNumTri(1, u"C");
  p.Liste().SetColVisibleParNom(u"A", false);
  // B is still hidden, so the first shown column to the right of A is C.
  p.SetNomColParNumTri(1, u"A");
  EXPECT_EQ(p.GetNomColParNumTri(1), u"C");
}

TEST(CurseurTri, WithOneKeyABandClickMovesCursor1WithoutAMenu) {
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  e.Montrer();
  p.SetNombreTris(1);
  p.SetNomColParNumTri(1, u"A");
  TTris t;
  t.Brancher(p);
  // Index 3 is column D, and 10 pixels in is a point inside it.
  const TRect cellule = p.Liste().CellRect(3, 0);
  p.CliquerBandeTri(p.XGrilleVersBande(cellule.Left + 10));
  EXPECT_EQ(p.GetNomColParNumTri(1), u"D");
  ASSERT_EQ(t.Trier.size(), 1u);
  EXPECT_EQ(p.MenuTri(), nullptr);
  // Two keys: the menu offers both, "Trier" without a label.
  p.SetNombreTris(2);
  ASSERT_NE(p.MenuTri(), nullptr);
  ASSERT_EQ(p.MenuTri()->Items()->Count(), 2);
  // Items count from 0 while the tag carries the key's number, so item 1 stands for key 2.
  EXPECT_EQ(p.MenuTri()->Items()->Items(1)->Caption(), u"Trier");
  EXPECT_EQ(p.MenuTri()->Items()->Items(1)->Tag, 2);
}
