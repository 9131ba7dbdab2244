// The keys seen most often, in bounded memory.
#include <gtest/gtest.h>

#include <string>

#include "foundation/support/PlusFrequents.h"

namespace {

using TPremiers = std::vector<std::pair<std::string, std::uint64_t>>;

// Within its capacity every key is counted exactly; the most counted come first, equal counts by
// key.
TEST(PlusFrequents, WithinItsCapacityEachKeyIsCountedExactly) {
  TPlusFrequents<std::string> f(8);
  for (const auto& [cle, n] : TPremiers{{"b", 3}, {"a", 3}, {"c", 1}, {"d", 5}, {"b", 1}}) f.Ajouter(cle, n);
  f.Ajouter("e", 0);
  EXPECT_EQ(f.Premiers(3), (TPremiers{{"d", 5}, {"b", 4}, {"a", 3}}));
  EXPECT_EQ(f.Premiers(10).size(), 4u);
  EXPECT_EQ(f.Total(), 13u);
  EXPECT_FALSE(f.AutresOublies());
}

// Past its capacity it holds at most that many keys, and a key seen more than twice the total over
// the capacity is still there, first, however many keys seen once came before, between and after
// its own; emptied, it starts again.
TEST(PlusFrequents, AFrequentKeyAmongManyRareOnesIsKept) {
  TPlusFrequents<std::string> f(64);
  for (int i = 0; i < 100000; ++i) {
    f.Ajouter("rare" + std::to_string(i));
    if (i % 100 == 0) f.Ajouter("frequente", 5);
    if (i % 250 == 0) f.Ajouter("seconde", 5);
    ASSERT_LE(f.Nombre(), 64u);
  }
  const TPremiers premiers = f.Premiers(2);
  ASSERT_EQ(premiers.size(), 2u);
  EXPECT_EQ(premiers[0].first, "frequente");
  EXPECT_LE(premiers[0].second, 5000u);
  EXPECT_GE(premiers[0].second, 5000u - 200u);
  EXPECT_EQ(premiers[1].first, "seconde");
  EXPECT_TRUE(f.AutresOublies());
  f.Vider();
  EXPECT_EQ(f.Nombre(), 0u);
  EXPECT_FALSE(f.AutresOublies());
  EXPECT_TRUE(f.Premiers(5).empty());
}

}  // namespace
