/*
 * Tests the pieces of a run-based merge sort one by one (minimum run length, range check, merge
 * buffer, stack of runs), then the whole sort against std::stable_sort. The pieces need no sort to
 * be running, so a fault in one shows up apart from the others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/support/MergeSort.h"

namespace {

TEST(MergeSort, MinimumRunLength) {
  // The length is halved until it is below 32, and one is added if any bit dropped was set: 65
  // gives 32, then 16, then 17.
  const std::pair<Integer, Integer> cas[] = {{0, 0}, {31, 31}, {32, 16}, {33, 17}, {64, 16}, {65, 17}, {1000, 32}, {INT_MAX, 32}};
  for (auto [n, attendu] : cas) EXPECT_EQ(LongueurMinimaleRun(n), attendu) << n;
}

TEST(MergeSort, RangeCheckNamesTheFirstFault) {
  auto message = [](Integer de, Integer a, Integer longueur) -> String {
    try {
      VerifierBornesTri(de, a, longueur);
    } catch (const Exception& e) {
      EXPECT_EQ(e.ClassType(), Exception::StaticClass());
      return e.Message();
    }
    return u"";
  };
  EXPECT_EQ(message(0, 5, 5), u"");
  EXPECT_EQ(message(3, 3, 3), u"");
  // The order of the checks shows here: the end 2 is also past the length 1, but the reversed
  // range is reported first.
  EXPECT_EQ(message(4, 2, 1), u"fromIndex > toIndex");
  EXPECT_EQ(message(-1, 2, 1), u"fromIndex < 0");
  EXPECT_EQ(message(0, 6, 5), u"toIndex > arrayLen");
  EXPECT_THROW(RaiseViolationContratComparaison(), Exception);
}

TEST(MergeSort, MergeBufferGrowsToThePowerOfTwoAboveTheNeed) {
  TTamponFusion<Integer> tampon;
  EXPECT_EQ(tampon.Capacite(), 0);
  Integer* p = tampon.Assurer(5);
  EXPECT_EQ(tampon.Capacite(), 8);
  EXPECT_EQ(tampon.Assurer(8), p);  // enough: unchanged
  tampon.Assurer(9);
  EXPECT_EQ(tampon.Capacite(), 16);
  tampon.Assurer(16);
  EXPECT_EQ(tampon.Capacite(), 16);
  // The power is strictly above the need, so 16 gives 32, yet a buffer already holding 16 is not
  // enlarged for a need of 16.
  EXPECT_EQ(CapaciteTamponFusion(16), 32);
  EXPECT_EQ(CapaciteTamponFusion(0x40000001), 0x40000001);  // the power above does not fit
}

TEST(MergeSort, RunStack) {
  TPileRuns pile;
  pile.Empiler(0, 10);
  pile.Empiler(10, 4);
  pile.Empiler(14, 2);
  // Merges two neighbouring runs by hand: lengths 4 and 2 make 6, the base stays at 10, and the
  // absorbed run is then removed.
  pile[1].Longueur += pile[2].Longueur;
  pile.Retirer(2);
  ASSERT_EQ(pile.Nombre(), 2);
  EXPECT_EQ(pile[1].Base, 10);
  EXPECT_EQ(pile[1].Longueur, 6);
}

}  // namespace

namespace {

TEST(MergeSort, SortsStablyAcrossRunsAndRanges) {
  std::mt19937 alea(5);
  for (int taille : {0, 1, 2, 31, 32, 33, 200, 1000, 5000}) {
    // Pairs (key, original position): keys repeat, so stability shows in the positions.
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < taille; ++i) v.emplace_back(int(alea() % 50), i);
    // Puts a long descending stretch before random keys. The reference copy is taken after this
    // step, so both sorts start from the same order of equal keys.
    if (taille == 1000) std::sort(v.begin(), v.begin() + 500, [](auto& a, auto& b) { return a.first > b.first; });
    auto attendu = v;
    std::stable_sort(attendu.begin(), attendu.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // Subtracting is a valid comparison here because keys stay between 0 and 49 and cannot
    // overflow.
    TMergeSort<std::pair<int, int>>::Sort(v, [](const auto& a, const auto& b) { return a.first - b.first; });
    EXPECT_EQ(v, attendu) << taille;
  }
  std::vector<int> partiel{5, 4, 3, 2, 1};
  // The start is included and the end is not: positions 1 to 3 are sorted, while 5 and the final 1
  // stay in place.
  TMergeSort<int>::SortRange(partiel.data(), 1, 4, [](int a, int b) { return a - b; });
  EXPECT_EQ(partiel, (std::vector<int>{5, 2, 3, 4, 1}));
}

}  // namespace
