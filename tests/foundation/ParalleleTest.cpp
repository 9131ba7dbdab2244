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

namespace {

// Each batch is consumed once, in the order made, on the calling thread, and never overwritten
// before it is; a failure of the worker comes after the batches before it, one of the calling
// thread stops the worker. A table of runs: to the end, the worker failing, the consumer failing.
TEST(ProduireEtConsommer, ConsumesEveryBatchInOrderAndStopsOnEitherSidesFailure) {
  struct Cas {
    const char* Quoi;
    std::size_t EchecProduction, EchecConsommation;  // the batch that raises; kLots: none
    std::size_t ConsommesAttendus;
  };
  constexpr std::size_t kLots = 2000;
  const Cas cas[] = {
      {"to the end", kLots, kLots, kLots},
      {"the worker fails", 700, kLots, 700},
      {"the calling thread fails", kLots, 30, 30},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Quoi);
    std::vector<std::size_t> anneau(3);
    std::atomic<std::size_t> produits{0};
    std::vector<std::size_t> consommes;
    const std::thread::id appelant = std::this_thread::get_id();
    bool surLAppelant = true;
    try {
      ProduireEtConsommer(
          anneau.size(),
          [&](std::size_t ALot) {
            const std::size_t k = produits.load();
            if (k == c.EchecProduction) throw std::runtime_error("production");
            anneau[ALot] = k;
            ++produits;
            return k + 1 == kLots;
          },
          [&](std::size_t ALot) {
            surLAppelant = surLAppelant && std::this_thread::get_id() == appelant;
            if (consommes.size() == c.EchecConsommation) throw std::runtime_error("consommation");
            consommes.push_back(anneau[ALot]);
          });
      EXPECT_EQ(c.ConsommesAttendus, kLots) << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.EchecProduction < kLots ? "production" : "consommation");
    }
    EXPECT_TRUE(surLAppelant);
    ASSERT_EQ(consommes.size(), c.ConsommesAttendus);
    for (std::size_t k = 0; k < consommes.size(); ++k) ASSERT_EQ(consommes[k], k);
    // The worker never ran more than the ring ahead of the calling thread.
    EXPECT_LE(produits.load(), c.ConsommesAttendus + anneau.size() + 1);
  }
}

}  // namespace

namespace {

// The order of std::sort, whatever the number of shares (odd ones leave a share alone in a round
// of merges) and for ranges too small to be cut.
TEST(TrierEnParallele, GivesTheOrderOfASortOnOneThread) {
  struct Cas {
    std::size_t Nombre, ParPart;
    unsigned OuvriersMax;
  };
  for (const Cas& c : {Cas{0, 1, 8}, Cas{1, 1, 8}, Cas{1000, 4096, 8}, Cas{100'001, 1000, 3}, Cas{100'001, 1000, 8},
                       Cas{65'536, 16, 5}}) {
    SCOPED_TRACE(std::to_string(c.Nombre) + " items, " + std::to_string(c.OuvriersMax) + " shares at most");
    std::vector<std::pair<unsigned, unsigned>> v(c.Nombre);
    unsigned graine = 12345;
    for (std::size_t i = 0; i < v.size(); ++i) {
      graine = graine * 1103515245u + 12345u;
      v[i] = {(graine >> 16) % 5000, unsigned(i)};  // keys repeat; the second member breaks ties
    }
    std::vector<std::pair<unsigned, unsigned>> attendu = v;
    std::sort(attendu.begin(), attendu.end());
    TrierEnParallele(v.begin(), v.end(), std::less<>(), c.ParPart, c.OuvriersMax);
    EXPECT_EQ(v, attendu);
  }
}

}  // namespace
