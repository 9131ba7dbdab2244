#pragma once
// Work cut into shares over worker threads, for a long pure computation that the caller waits for
// (the keys of a large table being loaded, the indexes of a table placed side by side): the calling
// thread takes a share too.
#include <cstddef>
#include <functional>

// The processors this process may run on (its affinity), at least 1.
unsigned NombreProcesseursUtilisables();

// Lowers the scheduling priority of the calling thread by AIncrement nice steps (at most to the
// lowest), for background work that must yield to the main thread when they share a processor;
// the threads it starts afterwards inherit it. Nothing happens when the system refuses.
void AbaisserPrioriteDuThread(int AIncrement = 5) noexcept;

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
