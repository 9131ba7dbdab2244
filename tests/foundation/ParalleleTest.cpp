#include "foundation/support/Parallele.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every item is done once, by one thread, also when some raise; the exception raised at the end
// is the one of the lowest item that raised, whatever thread finished first.
TEST(ExecuterChacunEnParallele, DoesEveryItemOnceAndRaisesTheLowestItemsFailure) {
  constexpr std::size_t kItems = 40;
  std::vector<std::atomic<int>> faits(kItems);
  const auto travail = [&](std::size_t i) {
    ++faits[i];
    if (i == 9 || i == 31) throw std::runtime_error("item " + std::to_string(i));
  };
  try {
    ExecuterChacunEnParallele(kItems, travail);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "item 9");
  }
  for (std::size_t i = 0; i < kItems; ++i) EXPECT_EQ(faits[i].load(), 1) << i;
  ExecuterChacunEnParallele(0, [](std::size_t) { ADD_FAILURE() << "no item"; });
}

// A sort by key only (equal keys in any order) of sizes around the shares: the keys come out
// ascending and no value is lost or doubled. With small shares, the rounds of merges meet an odd
// run left alone and an even number of rounds.
TEST(TrierEnParallele, SortsLikeASequentialSort) {
  const std::pair<std::size_t, std::size_t> cas[] = {{0, 4}, {1, 4}, {7, 4}, {9, 4}, {25, 4}, {1000, 7}, {5003, 100}};
  for (const auto& [taille, parPart] : cas) {
    SCOPED_TRACE(taille);
    std::mt19937 alea{static_cast<unsigned>(taille)};
    std::vector<std::pair<int, std::size_t>> valeurs;
    for (std::size_t i = 0; i < taille; ++i) valeurs.emplace_back(int(alea() % 50), i);
    std::vector<std::pair<int, std::size_t>> triees = valeurs;
    TrierEnParallele(triees.data(), triees.size(), [](const auto& A, const auto& B) { return A.first < B.first; }, parPart);
    EXPECT_TRUE(std::is_sorted(triees.begin(), triees.end(), [](const auto& A, const auto& B) { return A.first < B.first; }));
    std::sort(triees.begin(), triees.end());
    std::sort(valeurs.begin(), valeurs.end());
    EXPECT_EQ(triees, valeurs);
  }
}

}  // namespace
