/*
 * Checks how the publisher carries an event path down a tree of nodes to its subscribers. Abonne
 * records what it receives and adds its name to a list shared by the fixture's subscribers, so the
 * order of delivery can be compared as well as the content. The tests then switch branches off and
 * on, follow the creation and removal of nodes, unsubscribe during a delivery and check the hash
 * of a segment.
 */
#include <gtest/gtest.h>

#include "store/modele/Publisher.h"

namespace {

class TPublisherTest : public TPublisherParametresBase {
  DECLARE_CLASS(TPublisherTest, TPublisherParametresBase)

 public:
  // Not blocked, so that a silent Notifier in these tests comes from the switches or the
  // subscriptions.
  bool EstBloque() override { return false; }
};

struct Abonne {
  String Nom;
  std::vector<String>* Ordre;
  std::vector<TypeCheminEvenement> Recus;
  void Recevoir(TPublisher*, const TypeCheminEvenement& ASegments, void* AArg) {
    Recus.push_back(ASegments);
    Ordre->push_back(Nom);
    // The argument is one int shared by the whole delivery, so it ends as the number of
    // subscribers that ran; null is allowed.
    if (AArg != nullptr) *static_cast<int*>(AArg) += 1;
  }
  // The callback holds the address of this object, which must stay in place while subscribed.
  TypeCallbackNotification Rappel() { return TypeCallbackNotification::De<&Abonne::Recevoir>(this); }
};

class PublisherTest : public ::testing::Test {
 protected:
  TPublisherTest publisher;
  std::vector<String> ordre;
  Abonne racine{u"racine", &ordre, {}}, xics{u"xics", &ordre, {}}, table{u"table", &ordre, {}};
};

TEST_F(PublisherTest, DeeperSubscribersFirstEachWithTheRestOfThePath) {
  publisher.AbonnerATout(racine.Rappel());
  publisher.Abonner({u"XICS"}, xics.Rappel());
  publisher.Abonner({u"XICS", u"TXiUtilisateur"}, table.Rappel());
  int arg = 0;
  // Each subscriber gets the path without the segments of its own node: two of the four remain for
  // table, three for xics, and all four for racine.
  publisher.Notifier({u"XICS", u"TXiUtilisateur", u"AvantCreation", u"12"}, &arg);
  EXPECT_EQ(ordre, (std::vector<String>{u"table", u"xics", u"racine"}));
  EXPECT_EQ(arg, 3);
  EXPECT_EQ(table.Recus[0], (TypeCheminEvenement{u"AvantCreation", u"12"}));
  EXPECT_EQ(xics.Recus[0], (TypeCheminEvenement{u"TXiUtilisateur", u"AvantCreation", u"12"}));
  EXPECT_EQ(racine.Recus[0].size(), 4u);

  // No node below the root for this path: the root's subscribers only.
  ordre.clear();
  publisher.Notifier({u"API", u"x"}, nullptr);
  EXPECT_EQ(ordre, (std::vector<String>{u"racine"}));
  // Segments match exactly, case included.
  ordre.clear();
  publisher.Notifier({u"xics"}, nullptr);
  EXPECT_EQ(ordre, (std::vector<String>{u"racine"}));
}

TEST_F(PublisherTest, ASwitchedOffBranchDeliversNothingUntilSwitchedOnAsOftenAsOff) {
  publisher.AbonnerATout(racine.Rappel());
  publisher.Abonner({u"XICS"}, xics.Rappel());
  // The switch stands on XICS, yet it silences the deeper path notified next.
  publisher.ActivationEvenement({u"XICS"}, false);
  publisher.Notifier({u"XICS", u"TXiUtilisateur", u"AvantCreation", u"12"}, nullptr);
  EXPECT_TRUE(ordre.empty()) << "the root's subscribers are not served either";
  publisher.ActivationEvenement({u"XICS"}, true);
  publisher.Notifier({u"XICS", u"TXiUtilisateur", u"AvantCreation", u"12"}, nullptr);
  EXPECT_EQ(xics.Recus, (std::vector<TypeCheminEvenement>{{u"TXiUtilisateur", u"AvantCreation", u"12"}}));

  // Off twice, on once: still off; an unmatched on does not swallow a later off.
  publisher.InhiberEvenementsBase();
  publisher.InhiberEvenementsBase();
  publisher.DesinhiberEvenementsBase();
  ordre.clear();
  publisher.Notifier({u"API"}, nullptr);
  publisher.Notifier({u"PARAMBASE", u"x"}, nullptr);
  EXPECT_TRUE(ordre.empty());
  publisher.DesinhiberEvenementsBase();
  // The first of these two calls undoes the remaining off, the second has nothing to undo. Were it
  // counted as -1, the next off would come back to 0 and events would pass.
  publisher.DesinhiberEvenementsBase();
  publisher.InhiberEvenementsBase();
  publisher.Notifier({u"API"}, nullptr);
  EXPECT_TRUE(ordre.empty());
}

TEST_F(PublisherTest, NodesCreatedForASwitchGoWhenItIsUndone) {
  publisher.ActivationEvenement({u"XICS", u"TXiUtilisateur"}, false);
  ASSERT_NE(publisher.Noeud({u"XICS", u"TXiUtilisateur"}), nullptr);
  EXPECT_EQ(publisher.Noeud({u"XICS", u"TXiUtilisateur"})->Niveau(), 2);
  // Undoing the switch removes the empty parent XICS along with its child, back to a bare root.
  publisher.ActivationEvenement({u"XICS", u"TXiUtilisateur"}, true);
  EXPECT_TRUE(publisher.Racine()->Suffixes().empty());

  publisher.Abonner({u"A", u"B"}, table.Rappel());
  publisher.ActivationEvenement({u"A", u"B", u"C"}, false);
  publisher.ActivationEvenement({u"A", u"B", u"C"}, true);
  ASSERT_NE(publisher.Noeud({u"A", u"B"}), nullptr) << "a node with subscribers stays";
  EXPECT_EQ(publisher.Noeud({u"A", u"B", u"C"}), nullptr);
  publisher.ViderAbonnes();
  EXPECT_TRUE(publisher.Racine()->Suffixes().empty());
}

// The deeper node is served first, so the callback removes xics before its turn; xics is still
// called once, and the second Notifier reaches neither.
TEST_F(PublisherTest, ACallbackMayUnsubscribeItselfAndOthersDuringDelivery) {
  struct Desabonneur {
    TPublisher* P;
    TypeCallbackNotification Autre;
    int Appels = 0;
    void Recevoir(TPublisher*, const TypeCheminEvenement&, void*) {
      ++Appels;
      P->Desabonner({u"XICS", u"T"}, TypeCallbackNotification::De<&Desabonneur::Recevoir>(this));
      P->Desabonner({u"XICS"}, Autre);
    }
  } d{&publisher, xics.Rappel()};
  publisher.Abonner({u"XICS", u"T"}, TypeCallbackNotification::De<&Desabonneur::Recevoir>(&d));
  publisher.Abonner({u"XICS"}, xics.Rappel());
  publisher.Notifier({u"XICS", u"T", u"1"}, nullptr);
  EXPECT_EQ(d.Appels, 1);
  EXPECT_EQ(xics.Recus.size(), 1u) << "the subscribers were taken before the delivery";
  EXPECT_TRUE(publisher.Racine()->Suffixes().empty());
  publisher.Notifier({u"XICS", u"T", u"1"}, nullptr);
  EXPECT_EQ(d.Appels, 1);
}

TEST(NoeudEvenement, HashOfASegment) {
  EXPECT_EQ(TNoeudEvenement::Hash(u""), 0);
  EXPECT_EQ(TNoeudEvenement::Hash(u"A"), (1 << 24) + 'A');
  // The length sits in the top byte and the last three characters below it, the last one lowest;
  // the X adds nothing to this value.
  EXPECT_EQ(TNoeudEvenement::Hash(u"XICS"), (4 << 24) + 'S' + 256 * 'C' + 65536 * 'I');
  // Wraps as signed 32-bit arithmetic.
  EXPECT_LT(TNoeudEvenement::Hash(String(200, u'a')), 0);
}

}  // namespace
