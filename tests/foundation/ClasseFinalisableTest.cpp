/*
 * Registers plain functions in a finalisation list, runs it and checks the order, the handling of
 * a throwing function and the limit on functions that register themselves again. The functions
 * take no argument, so they report through the globals, which each test resets before use.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "foundation/support/ClasseFinalisable.h"

namespace {

TListeFinalisation* gListe = nullptr;
int gAppels = 0;
std::vector<int> gOrdre;

void Reenregistre() {
  ++gAppels;
  gListe->Enregistrer(&Reenregistre);
}
void Premier() { gOrdre.push_back(1); }
void Second() { gOrdre.push_back(2); }
void Echoue() {
  gOrdre.push_back(3);
  throw std::runtime_error("finaliseur en échec");
}

TEST(ClasseFinalisable, LastRegisteredFinalisesFirstAndFailuresAreSwallowed) {
  TListeFinalisation liste;
  gOrdre.clear();
  liste.Enregistrer(&Premier);
  liste.Enregistrer(&Echoue);
  liste.Enregistrer(&Second);
  liste.FinaliserClasses();
  EXPECT_EQ(gOrdre, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(liste.Count(), 0u);
}

TEST(ClasseFinalisable, ReRegisteringFinaliserRunsAtMost101Times) {
  TListeFinalisation liste;
  gListe = &liste;
  gAppels = 0;
  gOrdre.clear();
  liste.Enregistrer(&Premier);
  liste.Enregistrer(&Reenregistre);
  liste.FinaliserClasses();
  // Registered last, Reenregistre runs first and puts itself back on top each time, so Premier is
  // not reached before the run stops.
  EXPECT_EQ(gAppels, 101);
  EXPECT_TRUE(gOrdre.empty()) << "classes left in the list when the run stops are not finalised";
  EXPECT_EQ(liste.Count(), 0u);
  gListe = nullptr;
}

}  // namespace
