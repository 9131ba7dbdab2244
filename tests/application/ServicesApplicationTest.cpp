/*
 * Exercises the rounds run by TServicesApplication::Invoquer: which services take part, in what
 * order, what the round answers, and what happens when a service unregisters, raises or starts
 * another round while it is running. The registry is reached through static calls and is shared by
 * the tests, so each TEspions unregisters its spies when it goes out of scope. The spies write
 * their names to one log, e.Journal, whose content shows who ran and when.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "application/services/ServicesApplication.h"
#include "tests/application/ServicesTestUtil.h"

namespace {

using V = std::vector<std::string>;

TEST(ServicesApplication, EmptyRoundAnswersTrue) {
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiBouclePrincApp));
}

TEST(ServicesApplication, PrioritiesRunInOrderAndOnlyActiveServicesOfTheTrigger) {
  TEspions e;
  TServicesApplication::Ajouter(e.Creer("dernier"), dsiIdle, psiEnDernier, true);
  TServicesApplication::Ajouter(e.Creer("indifferent"), dsiIdle, psiIndifferent, true);
  TServicesApplication::Ajouter(e.Creer("inactif"), dsiIdle, psiIndifferent, false);
  TServicesApplication::Ajouter(e.Creer("premier"), dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(e.Creer("boucle"), dsiBouclePrincApp, psiEnPremier, true);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(e.Journal, (V{"premier", "indifferent", "dernier"}));
}

TEST(ServicesApplication, SecondRegistrationAnswersFalseAndKeepsOneInTheNewPlace) {
  TEspions e;
  TServiceEspion* s = e.Creer("s");
  EXPECT_TRUE(TServicesApplication::Ajouter(s, dsiBouclePrincApp, psiEnPremier, true));
  // The new trigger and priority are taken, but the final false is not: the service was active and
  // stays so, as the dsiIdle round below shows.
  EXPECT_FALSE(TServicesApplication::Ajouter(s, dsiIdle, psiEnDernier, false));
  EXPECT_EQ(TServicesApplication::Nombre(dsiBouclePrincApp), 0);
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), 1);
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(e.Journal, V{"s"}) << "invoked once, under the new trigger, still active";
  EXPECT_TRUE(TServicesApplication::Enlever(s));
  EXPECT_FALSE(TServicesApplication::Enlever(s));
}

TEST(ServicesApplication, ServiceRemovingItselfDoesNotStopTheRestOfTheRound) {
  TEspions e;
  TServiceEspion* a = e.Creer("a");
  TServiceEspion* b = e.Creer("b");
  TServiceEspion* c = e.Creer("c");
  for (TServiceEspion* s : {a, b, c}) TServicesApplication::Ajouter(s, dsiIdle, psiIndifferent, true);
  // The action removes the very service that is running it; e still holds a reference, so b stays
  // alive. As b is absent from the second round, "nouveau" is created once.
  b->Action = [b, &e] {
    TServicesApplication::Enlever(b);
    // Registered during the round: runs from the next one.
    TServicesApplication::Ajouter(e.Creer("nouveau"), dsiIdle, psiIndifferent, true);
  };
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(e.Journal, (V{"a", "b", "c"}));
  e.Journal.clear();
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(e.Journal, (V{"a", "c", "nouveau"}));
}

TEST(ServicesApplication, OneFalseAnswerMakesTheRoundFalse) {
  TEspions e;
  TServiceEspion* a = e.Creer("a");
  TServiceEspion* b = e.Creer("b");
  TServicesApplication::Ajouter(a, dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(b, dsiIdle, psiEnDernier, true);
  // The service answering false runs first, so the log also proves that the round goes on to b.
  a->Reponse = false;
  EXPECT_FALSE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(e.Journal, (V{"a", "b"}));
}

TEST(ServicesApplication, AfterArreterARoundInvokesNothingAndServicesStayRegistered) {
  TEspions e;
  TServicesApplication::Ajouter(e.Creer("a"), dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(e.Creer("b"), dsiBouclePrincApp, psiEnDernier, true);
  TServicesApplication::Arreter();
  // A stopped round answers true just as an empty one does; the empty log is what tells that
  // nothing ran.
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiBouclePrincApp));
  EXPECT_TRUE(e.Journal.empty());
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), 1);
  EXPECT_EQ(TServicesApplication::Nombre(dsiBouclePrincApp), 1);
}

TEST(ServicesApplication, RaisingServiceStillLeavesAndTheExceptionEndsTheRound) {
  TEspions e;
  TServiceEspion* a = e.Creer("a");
  TServiceEspion* b = e.Creer("b");
  TServicesApplication::Ajouter(a, dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(b, dsiIdle, psiIndifferent, true);
  a->Action = [] { throw std::runtime_error("panne"); };
  EXPECT_THROW(TServicesApplication::Invoquer(dsiIdle), std::runtime_error);
  EXPECT_EQ(a->Sorties, 1);
  EXPECT_EQ(e.Journal, V{"a"});
  a->Action = nullptr;
  // Had a not been left after the exception, it would still count as running and be skipped here,
  // and the log would end as {"a", "b"}.
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(e.Journal, (V{"a", "a", "b"})) << "the service left: it is entered again";
}

TEST(ServicesApplication, ReEntrantRoundSkipsOnlyTheRunningService) {
  TEspions e;
  TServiceEspion* a = e.Creer("a");
  TServiceEspion* b = e.Creer("b");
  TServicesApplication::Ajouter(a, dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(b, dsiIdle, psiIndifferent, true);
  bool dedans = false;
  a->Action = [&] {
    // Ends the recursion should a be entered twice: the test would then fail on an extra "a"
    // instead of nesting without end.
    if (dedans) return;
    dedans = true;
    // The service pumps messages: the loop runs a round inside it.
    TServicesApplication::Invoquer(dsiIdle);
  };
  TServicesApplication::Invoquer(dsiIdle);
  // The outer round logs "a", the inner one skips a and logs "b", then the outer one reaches its
  // own "b". The refused entry is not followed by a Sortir, hence a single exit.
  EXPECT_EQ(e.Journal, (V{"a", "b", "b"}));
  EXPECT_EQ(a->Sorties, 1);
}

}  // namespace
