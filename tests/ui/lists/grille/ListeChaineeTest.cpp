// The linked list of plain nodes behind the column orders.
#include <gtest/gtest.h>

#include <vector>

#include "ui/lists/grille/ListeChainee.h"

namespace {

// A list of nodes holding the addresses of the given values, in order.
struct TListeEssai {
  // The nodes keep pointers into AValeurs, so the vector must outlive the list and must not be
  // resized while the list is in use.
  explicit TListeEssai(std::vector<int>& AValeurs) {
    for (int& v : AValeurs) {
      TMaillon* m = CreerMaillon();
      m->Valeur = &v;
      // Positions count from 1, so the count plus one lies just past the last node and the
      // insertion appends: three values go in at positions 1, 2 and 3.
      InsererMaillon(m, NombreMaillons(Liste) + 1, Liste);
    }
  }
  ~TListeEssai() { DetruireListeChainee(Liste); }
  std::vector<int> Contenu() const {
    std::vector<int> contenu;
    for (TMaillon* m = Liste->Premier; m != nullptr; m = m->Suivant) contenu.push_back(*static_cast<int*>(m->Valeur));
    // The backward links tell the same story.
    std::vector<int> envers;
    // Each value met while walking back is put at the front, so 3, 2, 1 becomes {1, 2, 3} again
    // and can be compared with the forward walk. A node linked in one direction but not the other
    // makes the two differ.
    for (TMaillon* m = Liste->Dernier; m != nullptr; m = m->Precedent) envers.insert(envers.begin(), *static_cast<int*>(m->Valeur));
    EXPECT_EQ(contenu, envers);
    return contenu;
  }
  // This initializer runs before the constructor's body, which already needs a list to insert
  // into.
  TListeChainee* Liste = CreerListeChainee();
};

}  // namespace

TEST(ListeChaineeTest, InsertionsAtTheHeadInsideAndPastTheEnd) {
  std::vector<int> valeurs{1, 2, 3};
  TListeEssai l(valeurs);
  TMaillon* dernier = l.Liste->Dernier;
  int tete = 10, milieu = 20, fin = 30, zero = 0;
  struct TCas {
    int* Valeur;
    unsigned Position;
    std::vector<int> Attendu;
  };
  // The cases build on one another: each inserts into the list the previous one left, so their
  // order matters. Position 99 is past the end and appends; position 0 acts like 1 and inserts at
  // the head.
  const TCas cas[] = {
      {&tete, 1, {10, 1, 2, 3}},
      {&milieu, 3, {10, 1, 20, 2, 3}},
      {&fin, 99, {10, 1, 20, 2, 3, 30}},
      {&zero, 0, {0, 10, 1, 20, 2, 3, 30}},
  };
  for (const TCas& c : cas) {
    TMaillon* m = CreerMaillon();
    m->Valeur = c.Valeur;
    InsererMaillon(m, c.Position, l.Liste);
    EXPECT_EQ(l.Contenu(), c.Attendu) << c.Position;
    if (c.Position == 1) {
      EXPECT_EQ(l.Liste->Dernier, dernier) << "a head insertion keeps the last node";
    }
  }
  EXPECT_EQ(*static_cast<int*>(l.Liste->Dernier->Valeur), 30);
}

TEST(ListeChaineeTest, ExtractionPositionsAndLookUps) {
  std::vector<int> valeurs{1, 2, 3};
  TListeEssai l(valeurs);
  // Position 4 in a list of three gives null and leaves the links as they were, whereas position 0
  // below is taken as the first node.
  EXPECT_EQ(ExtraireMaillon(4, l.Liste), nullptr);
  EXPECT_EQ(l.Contenu(), (std::vector<int>{1, 2, 3}));
  TMaillon* premier = ExtraireMaillon(0, l.Liste);
  ASSERT_NE(premier, nullptr);
  EXPECT_EQ(*static_cast<int*>(premier->Valeur), 1);
  EXPECT_EQ(premier->Suivant, nullptr);
  EXPECT_EQ(l.Contenu(), (std::vector<int>{2, 3}));
  // Zero means the node is not in the list, which cannot be confused with a real position since
  // those start at 1.
  EXPECT_EQ(PositionMaillon(premier, l.Liste), 0u);
  EXPECT_EQ(PositionMaillon(l.Liste->Dernier, l.Liste), 2u);
  EXPECT_EQ(MaillonALaPosition(0, l.Liste), l.Liste->Premier);
  EXPECT_EQ(MaillonALaPosition(3, l.Liste), nullptr);
  EXPECT_EQ(NombreMaillons(l.Liste), 2u);
  // An extracted node no longer belongs to the list, so the fixture's destructor would not reach
  // it; it has to be destroyed here.
  DetruireMaillon(premier, l.Liste);
  // The last one goes, the list empties.
  DetruireMaillon(ExtraireMaillon(2, l.Liste), l.Liste);
  // Position 2 had to go before position 1: after removing the first node, the remaining one would
  // have moved to position 1 and position 2 would give null.
  DetruireMaillon(ExtraireMaillon(1, l.Liste), l.Liste);
  EXPECT_EQ(l.Liste->Premier, nullptr);
  EXPECT_EQ(l.Liste->Dernier, nullptr);
  EXPECT_EQ(ExtraireMaillon(1, l.Liste), nullptr);
}

TEST(ListeChaineeTest, ANodeOfAnotherListIsNeitherDetachedNorCounted) {
  std::vector<int> a{1, 2}, b{3, 4};
  TListeEssai la(a), lb(b);
  TMaillon* etranger = lb.Liste->Premier;
  EXPECT_FALSE(ListeChaineeContient(etranger, la.Liste));
  // Detaching through a list that doesn't hold the node must change neither list, which the two
  // contents below confirm.
  DetacherMaillon(etranger, la.Liste);
  EXPECT_EQ(la.Contenu(), (std::vector<int>{1, 2}));
  EXPECT_EQ(lb.Contenu(), (std::vector<int>{3, 4}));
  // Destroying it through the wrong list frees it without touching either list's links... so
  // detach it from its own first.
  DetacherMaillon(etranger, lb.Liste);
  DetruireMaillon(etranger, la.Liste);
  EXPECT_EQ(lb.Contenu(), (std::vector<int>{4}));
  // A null list and a null node are both accepted by the destroying routines; reaching the end of
  // the test is the check.
  TListeChainee* vide = nullptr;
  DetruireListeChainee(vide);
  DetruireMaillon(nullptr, la.Liste);
}
