#pragma once
// Work cut into shares over worker threads, for a long pure computation that the caller waits for
// (the keys of a large table being loaded): the calling thread takes a share too.
#include <cstddef>
#include <functional>

// The processors this process may run on (its affinity), at least 1.
unsigned NombreProcesseursUtilisables();

// Runs ATravail(debut, fin) over [0, ANombre) cut into consecutive shares, one per processor this
// process may run on (at most AOuvriersMax, and no share below AParPart items), the calling
// thread doing the first one. A thread that cannot be made leaves its share to the calling thread.
// Returns when every share is done; the first exception of a share is raised then. ATravail must
// be safe to run on several threads at once, each over its own share.
void ExecuterEnParallele(std::size_t ANombre, const std::function<void(std::size_t, std::size_t)>& ATravail,
                         std::size_t AParPart = 1024, unsigned AOuvriersMax = 8);
