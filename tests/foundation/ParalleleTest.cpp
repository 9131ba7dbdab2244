#include "foundation/support/Parallele.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <thread>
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

// The items kept on the calling thread run there, before the others, and a failure among them
// still lets every other item run.
TEST(ExecuterChacunEnParallele, KeepsTheItemsAskedOnTheCallingThreadAndRunsThemFirst) {
  constexpr std::size_t kItems = 24;
  const std::thread::id appelant = std::this_thread::get_id();
  std::vector<std::thread::id> threads(kItems);
  std::vector<std::atomic<int>> faits(kItems);
  std::atomic<int> autresCommences{0};
  int autresAvantLesDerniers = -1;
  const auto surCeThread = [](std::size_t i) { return i % 3 == 0; };
  try {
    ExecuterChacunEnParallele(
        kItems,
        [&](std::size_t i) {
          threads[i] = std::this_thread::get_id();
          ++faits[i];
          if (!surCeThread(i)) ++autresCommences;
          if (i == kItems - 3) autresAvantLesDerniers = autresCommences.load();
          if (i == 6) throw std::runtime_error("item 6");
        },
        surCeThread);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "item 6");
  }
  for (std::size_t i = 0; i < kItems; ++i) {
    EXPECT_EQ(faits[i].load(), 1) << i;
    if (surCeThread(i)) {
      EXPECT_EQ(threads[i], appelant) << i;
    }
  }
  EXPECT_EQ(autresAvantLesDerniers, 0) << "the calling thread's items come before the others";
}

}  // namespace

namespace {

int PrioriteDuThread() {
  errno = 0;
  return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

// Background work lowered below the main thread stays so in the threads it starts, and leaves the
// thread that started it as it was.
TEST(AbaisserPrioriteDuThread, LowersTheCallingThreadAndTheThreadsItStartsOnly) {
  const int principal = PrioriteDuThread();
  int abaissee = 0, heritee = 0;
  std::thread([&] {
    AbaisserPrioriteDuThread(5);
    abaissee = PrioriteDuThread();
    std::thread([&] { heritee = PrioriteDuThread(); }).join();
    // Never beyond the lowest priority.
    AbaisserPrioriteDuThread(40);
    EXPECT_EQ(PrioriteDuThread(), 19);
  }).join();
  EXPECT_EQ(abaissee, std::min(principal + 5, 19));
  EXPECT_EQ(heritee, abaissee);
  EXPECT_EQ(PrioriteDuThread(), principal);
}

}  // namespace
