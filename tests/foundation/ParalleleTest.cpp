#include "foundation/support/Parallele.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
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

}  // namespace
