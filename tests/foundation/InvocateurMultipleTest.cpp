/*
 * Exercises multicast objects, which pass one call on to several subscribers, for an invocable
 * interface and for a method-pointer event. The manager gives one multicast per type; a test
 * subscribes listeners to it, calls through Instance() and looks at what was received. Interface
 * listeners write to a journal reached through a global pointer, which the fixture sets before
 * each test and clears after it, so they can be notified only while a test runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "foundation/invocation/InterfaceInvocable.h"

namespace {

// Each entry gives the return type, the name, the typed parameters and then the bare argument
// names. The last two groups must list the same names in the same order, so that a call can be
// passed on from this one list.
#define IECOUTEURESSAI_METHODES(M)                                 \
  M(void, Notifier, (Integer AValeur), (AValeur))                   \
  M(void, Compter, (Integer & ACompteur), (ACompteur))
DECLARE_INTERFACE_INVOCABLE(IEcouteurEssai, "{2C9B44D0-7A51-4E0B-8C35-61F0A9D27B14}", IECOUTEURESSAI_METHODES)

std::vector<std::pair<int, Integer>>* gJournal = nullptr;

class TEcouteur : public TObjetInterfacable, public IEcouteurEssai {
  DECLARE_CLASS(TEcouteur, TObjetInterfacable)
  INTERFACES(TEcouteur, TObjetInterfacable, IEcouteurEssai)
 public:
  // Passing true lets a listener go with its last reference, so the tests keep listeners in Ref
  // variables and never free them.
  explicit TEcouteur(int ANumero) : TObjetInterfacable(true), FNumero(ANumero) {}
  void Notifier(Integer AValeur) override {
    gJournal->push_back({FNumero, AValeur});
    // Runs after the journal entry is made, so a listener that throws or unsubscribes here still
    // shows as called.
    if (ActionPendantAppel) ActionPendantAppel(this);
  }
  void Compter(Integer& ACompteur) override { ++ACompteur; }
  int FNumero;
  std::function<void(TEcouteur*)> ActionPendantAppel;
};

class InvocateurMultipleTest : public ::testing::Test {
 protected:
  void SetUp() override { gJournal = &journal; }
  void TearDown() override { gJournal = nullptr; }
  std::vector<std::pair<int, Integer>> journal;
  TGestionnaireInvocateursMultiples gestionnaire;
};

TEST_F(InvocateurMultipleTest, DeliversToEachSubscriberOnceInOrderSharingReferences) {
  Ref<IInvocateurMultiple<IEcouteurEssai>> multi = gestionnaire.GetInvocateur<IEcouteurEssai>();
  Ref<IEcouteurEssai> a(Creer<TEcouteur>(1)), b(Creer<TEcouteur>(2));
  multi->AjouterAbonne(a.get());
  multi->AjouterAbonne(b.get());
  multi->AjouterAbonne(a.get());  // already subscribed
  multi->Instance()->Notifier(7);
  EXPECT_EQ(journal, (std::vector<std::pair<int, Integer>>{{1, 7}, {2, 7}}));
  // The parameter is a reference: two subscribers add one each to this same variable, which goes
  // from 0 to 2.
  Integer compteur = 0;
  multi->Instance()->Compter(compteur);
  EXPECT_EQ(compteur, 2) << "each subscriber works on the caller's variable";
  // The same type, or the same GUID through a description, gives the same object.
  EXPECT_EQ(gestionnaire.GetInvocateur<IEcouteurEssai>(), multi);
  EXPECT_EQ(gestionnaire.GetInvocateurParInfoService(TInfoServiceInvocableAuto::Pour<IEcouteurEssai>()).get(),
            static_cast<IInterface*>(multi.get()));
}

TEST_F(InvocateurMultipleTest, SubscriberChangesDuringADeliveryTakeEffectAtTheNext) {
  Ref<IInvocateurMultiple<IEcouteurEssai>> multi = gestionnaire.GetInvocateur<IEcouteurEssai>();
  // The plain pointer serves only to set the action; the reference taken on the next line is what
  // keeps the listener alive.
  auto* premier = Creer<TEcouteur>(1);
  Ref<IEcouteurEssai> a(premier), nouveau(Creer<TEcouteur>(3));
  // The first subscriber removes itself and subscribes another during the call.
  premier->ActionPendantAppel = [&](TEcouteur* moi) {
    // By now the multicast's reference is the only one, so removing it could destroy the listener,
    // and this very function object, in mid-call. The delivery has to keep the listener alive
    // until it returns.
    multi->RetirerAbonne(moi);
    multi->AjouterAbonne(nouveau.get());
  };
  multi->AjouterAbonne(a.get());
  a = nullptr;  // the multicast holds the only reference now
  multi->Instance()->Notifier(1);
  // Listener 3 joined during this delivery and does not get the value 1: the delivery keeps to the
  // subscribers it started with.
  EXPECT_EQ(journal, (std::vector<std::pair<int, Integer>>{{1, 1}}));
  multi->Instance()->Notifier(2);
  EXPECT_EQ(journal, (std::vector<std::pair<int, Integer>>{{1, 1}, {3, 2}}));
}

TEST_F(InvocateurMultipleTest, SuspensionsNestAndAnExceptionStopsTheDelivery) {
  Ref<IInvocateurMultiple<IEcouteurEssai>> multi = gestionnaire.GetInvocateur<IEcouteurEssai>();
  auto* premier = Creer<TEcouteur>(1);
  Ref<IEcouteurEssai> a(premier), b(Creer<TEcouteur>(2));
  multi->AjouterAbonne(a.get());
  multi->AjouterAbonne(b.get());
  // Suspensions are counted: two suspends and one resume leave one, so the value 1 is not
  // delivered. It is not kept for later either, as the journal at the end shows.
  multi->Suspendre();
  multi->Suspendre();
  multi->Reprendre();
  multi->Instance()->Notifier(1);
  EXPECT_TRUE(journal.empty());
  multi->Reprendre();
  multi->Reprendre();  // below zero: delivery stops until a suspend brings it back
  multi->Instance()->Notifier(2);
  EXPECT_TRUE(journal.empty());
  // The count had gone 2, 1, 0, -1; this suspend brings it back to zero, the one value at which
  // calls are delivered.
  multi->Suspendre();
  premier->ActionPendantAppel = [](TEcouteur*) { throw std::runtime_error("refus"); };
  // The listener's exception reaches the caller with its own type.
  EXPECT_THROW(multi->Instance()->Notifier(3), std::runtime_error);
  EXPECT_EQ(journal, (std::vector<std::pair<int, Integer>>{{1, 3}})) << "the second subscriber is not called";
}

// An event type: a method pointer.
using TEvenementEssai = TEvenement<TObject*, Integer>;

struct TGestionnaire {
  void Recevoir(TObject*, Integer AValeur) { Recus.push_back(AValeur); }
  std::vector<Integer> Recus;
};

TEST_F(InvocateurMultipleTest, EventMulticastCallsEachHandlerOnce) {
  Ref<IInvocateurMultiple<TEvenementEssai>> multi = gestionnaire.GetInvocateur<TEvenementEssai>();
  TGestionnaire g1, g2;
  // Two events are the same subscriber when both object and method match: e1 counts once though
  // added twice, while the same method on g2 is another subscriber.
  auto e1 = TEvenementEssai::De<&TGestionnaire::Recevoir>(&g1);
  multi->AjouterAbonne(e1);
  multi->AjouterAbonne(TEvenementEssai::De<&TGestionnaire::Recevoir>(&g2));
  multi->AjouterAbonne(e1);
  // For an event type, Instance() is itself an event, so it is called directly with the handler's
  // arguments.
  multi->Instance()(nullptr, 5);
  EXPECT_EQ(g1.Recus, (std::vector<Integer>{5}));
  EXPECT_EQ(g2.Recus, (std::vector<Integer>{5}));
  multi->RetirerAbonne(e1);
  multi->Instance()(nullptr, 6);
  EXPECT_EQ(g1.Recus, (std::vector<Integer>{5}));
  EXPECT_EQ(gestionnaire.GetInvocateur<TEvenementEssai>(), multi);
}

}  // namespace
