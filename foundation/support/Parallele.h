#pragma once
// Work cut into shares over worker threads, for a long pure computation that the caller waits for
// (the keys of a large table being loaded, the indexes of a table placed side by side): the calling
// thread takes a share too. Or work in two stages, one on a worker thread feeding the calling one
// (the records of a file read and converted while the caller stores them).
#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>

// The processors this process may run on (its affinity), at least 1.
unsigned NombreProcesseursUtilisables();

// Lowers the scheduling priority of the calling thread by AIncrement nice steps (at most to the
// lowest), for background work that must yield to the main thread when they share a processor;
// the threads it starts afterwards inherit it. Nothing happens when the system refuses.
void AbaisserPrioriteDuThread(int AIncrement = 5) noexcept;

// The shares that ANombre items are cut into: one per processor this process may run on, at most
// AOuvriersMax, none below AParPart items, at least one.
std::size_t NombreParts(std::size_t ANombre, std::size_t AParPart, unsigned AOuvriersMax);

// Runs ATravail(debut, fin) over [0, ANombre) cut into consecutive shares, one per processor this
// process may run on (at most AOuvriersMax, and no share below AParPart items), the calling
// thread doing the first one. A thread that cannot be made leaves its share to the calling thread.
// Returns when every share is done; the first exception of a share is raised then. ATravail must
// be safe to run on several threads at once, each over its own share.
void ExecuterEnParallele(std::size_t ANombre, const std::function<void(std::size_t, std::size_t)>& ATravail,
                         std::size_t AParPart = 1024, unsigned AOuvriersMax = 8);

// Runs ATravail(i) for every i in [0, ANombre) over worker threads, each item by one thread, the
// threads (one per processor this process may run on, at most AOuvriersMax, the calling thread
// among them) taking the next item as they finish one, in order, so that a long item does not hold
// back the others. Returns when every item is done; then raises the exception of the lowest item
// that raised one. ATravail must be safe to run on several items at once. The items for which
// ASurCeThread answers true (none when it is empty) run first, on the calling thread alone, one
// after the other: work that must stay on that thread.
void ExecuterChacunEnParallele(std::size_t ANombre, const std::function<void(std::size_t)>& ATravail,
                               const std::function<bool(std::size_t)>& ASurCeThread = {}, unsigned AOuvriersMax = 8);

// Two stages over a ring of ANombreLots slots (at least 2): AProduire(slot) runs on one worker
// thread and fills the slot with the next batch, answering true when that batch is the last one;
// AConsommer(slot) runs on the calling thread over each batch filled, in the order they were
// filled, while the next ones are being made. A slot is given back to AProduire only once
// AConsommer is done with it. An exception of AProduire is raised on the calling thread once the
// batches filled before it are consumed; one of AConsommer stops the production and is raised
// once the worker has stopped. Without a thread to be had, both stages run on the calling thread
// by turns, over slot 0.
void ProduireEtConsommer(std::size_t ANombreLots, const std::function<bool(std::size_t)>& AProduire,
                         const std::function<void(std::size_t)>& AConsommer);

// Sorts [ADebut, AFin) by AAvant (a strict order, safe to call on several threads at once): the
// range cut into shares as ExecuterEnParallele cuts it (at most AOuvriersMax, none below AParPart
// items), each sorted on a thread of its own, then neighbouring shares merged two by two, the
// merges of a round side by side, until one remains. Equal items end in an unspecified order, as
// with std::sort.
template <class It, class Avant>
void TrierEnParallele(It ADebut, It AFin, Avant AAvant, std::size_t AParPart = 16384, unsigned AOuvriersMax = 8) {
  const auto n = static_cast<std::size_t>(std::distance(ADebut, AFin));
  const std::size_t parts = NombreParts(n, AParPart, AOuvriersMax);
  const auto borne = [&](std::size_t APart) {
    return ADebut + static_cast<std::ptrdiff_t>(n * std::min(APart, parts) / parts);
  };
  ExecuterChacunEnParallele(parts, [&](std::size_t APart) { std::sort(borne(APart), borne(APart + 1), AAvant); });
  for (std::size_t largeur = 1; largeur < parts; largeur *= 2) {
    const std::size_t paires = (parts + 2 * largeur - 1) / (2 * largeur);
    ExecuterChacunEnParallele(paires, [&](std::size_t APaire) {
      const std::size_t debut = 2 * largeur * APaire;
      std::inplace_merge(borne(debut), borne(debut + largeur), borne(debut + 2 * largeur), AAvant);
    });
  }
}
