/*
 * Spreads work over threads that live only for the duration of one call. Fixed shares, items drawn
 * from a shared counter, and a two-stage ring are the three schemes; in each the calling thread
 * works too, and the workers are joined before the call returns or raises. Exceptions of the work
 * are caught on the worker, kept, and raised again on the calling thread, since one escaping a
 * std::thread would end the program.
 */
#include "foundation/support/Parallele.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

unsigned NombreProcesseursUtilisables() {
  cpu_set_t ensemble;
  CPU_ZERO(&ensemble);
  // A refused affinity query counts as one processor, which leaves the work on the calling thread.
  const int n = ::sched_getaffinity(0, sizeof ensemble, &ensemble) == 0 ? CPU_COUNT(&ensemble) : 1;
  return static_cast<unsigned>(std::max(n, 1));
}

void AbaisserPrioriteDuThread(int AIncrement) noexcept {
  // On Linux a thread id given to PRIO_PROCESS addresses that thread alone, not the whole process.
  const auto fil = static_cast<id_t>(::gettid());
  // -1 is also a valid nice value, so only errno, cleared beforehand, tells a failure.
  errno = 0;
  const int actuelle = ::getpriority(PRIO_PROCESS, fil);
  if (errno != 0) return;
  ::setpriority(PRIO_PROCESS, fil, std::min(actuelle + std::max(AIncrement, 0), 19));
}

// 10000 items at 1024 a share allow 9 shares; 4 processors bring that down to 4. Fewer than 1024
// items give 0, raised to 1.
std::size_t NombreParts(std::size_t ANombre, std::size_t AParPart, unsigned AOuvriersMax) {
  return std::clamp<std::size_t>(
      std::min<std::size_t>(ANombre / std::max<std::size_t>(AParPart, 1), NombreProcesseursUtilisables()), 1,
      std::max(AOuvriersMax, 1u));
}

void ExecuterEnParallele(std::size_t ANombre, const std::function<void(std::size_t, std::size_t)>& ATravail,
                         std::size_t AParPart, unsigned AOuvriersMax) {
  if (ANombre == 0) return;
  const std::size_t parts = NombreParts(ANombre, AParPart, AOuvriersMax);
  // Consecutive shares meet without gap or overlap: 10 items in 3 shares start at 0, 3 and 6, and
  // end at 10.
  const auto debut = [&](std::size_t APart) { return ANombre * APart / parts; };
  // One slot per share lets the threads store their exceptions without a lock; the slots are read
  // after the joins.
  std::vector<std::exception_ptr> erreurs(parts);
  const auto part = [&](std::size_t APart) {
    try {
      ATravail(debut(APart), debut(APart + 1));
    } catch (...) {
      erreurs[APart] = std::current_exception();
    }
  };
  std::vector<std::thread> ouvriers;
  std::vector<std::size_t> restees;
  for (std::size_t p = 1; p < parts; ++p) {
    try {
      ouvriers.emplace_back(part, p);
    } catch (const std::system_error&) {
      restees.push_back(p);
    }
  }
  part(0);
  for (const std::size_t p : restees) part(p);
  for (std::thread& t : ouvriers) t.join();
  for (const std::exception_ptr& e : erreurs)
    if (e) std::rethrow_exception(e);
}

void ExecuterChacunEnParallele(std::size_t ANombre, const std::function<void(std::size_t)>& ATravail,
                               const std::function<bool(std::size_t)>& ASurCeThread, unsigned AOuvriersMax) {
  if (ANombre == 0) return;
  std::vector<std::exception_ptr> erreurs(ANombre);
  const auto faire = [&](std::size_t i) {
    try {
      ATravail(i);
    } catch (...) {
      erreurs[i] = std::current_exception();
    }
  };
  std::vector<std::size_t> items;
  for (std::size_t i = 0; i < ANombre; ++i) {
    // These run before any worker is started, and their exceptions are kept so that the other
    // items still run.
    if (ASurCeThread && ASurCeThread(i)) faire(i);
    else items.push_back(i);
  }
  std::atomic<std::size_t> suivant{0};
  const auto travailler = [&] {
    // fetch_add hands each index to one thread; a thread stops once its index is past the end.
    for (std::size_t k = suivant.fetch_add(1); k < items.size(); k = suivant.fetch_add(1)) faire(items[k]);
  };
  // The calling thread is the one subtracted. Without the empty case, 0 - 1 would wrap to a huge
  // unsigned count.
  const std::size_t fils =
      items.empty() ? 0
                    : std::min<std::size_t>(std::min<std::size_t>(items.size(), NombreProcesseursUtilisables()),
                                            std::max(AOuvriersMax, 1u)) - 1;
  std::vector<std::thread> ouvriers;
  for (std::size_t t = 0; t < fils; ++t) {
    try {
      ouvriers.emplace_back(travailler);
    } catch (const std::system_error&) {
      break;  // the threads made, the calling one among them, take every item
    }
  }
  travailler();
  for (std::thread& t : ouvriers) t.join();
  for (const std::exception_ptr& e : erreurs)
    if (e) std::rethrow_exception(e);
}

void ProduireEtConsommer(std::size_t ANombreLots, const std::function<bool(std::size_t)>& AProduire,
                         const std::function<void(std::size_t)>& AConsommer) {
  const std::size_t lots = std::max<std::size_t>(ANombreLots, 2);
  std::mutex verrou;
  std::condition_variable changement;
  std::size_t produits = 0, consommes = 0;  // batches so far, by the count of each stage
  bool fin = false, arret = false;
  std::exception_ptr echec;
  const auto produire = [&] {
    for (std::size_t k = 0;; ++k) {
      {
        std::unique_lock<std::mutex> v(verrou);
        // Batch k reuses the slot of batch k - lots, which must be consumed first: with 2 slots,
        // batch 2 waits until consommes reaches 1.
        changement.wait(v, [&] { return arret || k - consommes < lots; });
        if (arret) return;
      }
      bool dernier = true;
      try {
        // Runs outside the lock, so that the other stage can go on consuming meanwhile.
        dernier = AProduire(k % lots);
      } catch (...) {
        const std::lock_guard<std::mutex> v(verrou);
        echec = std::current_exception();
        // produits stays unchanged, so the failed batch is never consumed while those filled
        // before it still are.
        fin = true;
        changement.notify_all();
        return;
      }
      const std::lock_guard<std::mutex> v(verrou);
      produits = k + 1;
      fin = dernier;
      changement.notify_all();
      if (dernier) return;
    }
  };
  std::thread ouvrier;
  try {
    ouvrier = std::thread(produire);
  } catch (const std::system_error&) {
    for (bool dernier = false; !dernier;) {
      dernier = AProduire(0);
      AConsommer(0);
    }
    return;
  }
  // The worker may be asleep waiting for a slot, so it is woken before the join. The join must
  // precede the rethrow: the worker uses this call's locals, and destroying a joinable std::thread
  // ends the program.
  const auto arreter = [&] {
    {
      const std::lock_guard<std::mutex> v(verrou);
      arret = true;
      changement.notify_all();
    }
    ouvrier.join();
  };
  for (std::size_t k = 0;; ++k) {
    {
      std::unique_lock<std::mutex> v(verrou);
      changement.wait(v, [&] { return produits > k || fin; });
      // Tests the count rather than fin, so batches already filled when production ended are still
      // consumed.
      if (produits <= k) break;
    }
    try {
      AConsommer(k % lots);
    } catch (...) {
      arreter();
      throw;
    }
    const std::lock_guard<std::mutex> v(verrou);
    consommes = k + 1;
    changement.notify_all();
  }
  ouvrier.join();
  // Read without the lock, as the join has already ended the worker.
  if (echec) std::rethrow_exception(echec);
}
