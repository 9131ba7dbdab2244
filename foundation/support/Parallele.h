#pragma once
// Work cut into shares over worker threads, for a long pure computation that the caller waits for
// (the keys of a large table being loaded, the indexes of a table placed side by side): the calling
// thread takes a share too.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The processors this process may run on (its affinity), at least 1.
unsigned NombreProcesseursUtilisables();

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
// that raised one. ATravail must be safe to run on several items at once.
void ExecuterChacunEnParallele(std::size_t ANombre, const std::function<void(std::size_t)>& ATravail,
                               unsigned AOuvriersMax = 8);

// Sorts the ANombre values at AValeurs as std::sort does with ALess (equal values in any order):
// above AParPart values a share, the shares (one per processor this process may run on) are sorted
// side by side on worker threads, then merged by pairs, the pairs of a round side by side, through
// a second array left as it comes (its pages are first touched by the threads that merge). ALess
// must be safe to call on several threads at once.
template <class T, class L>
void TrierEnParallele(T* AValeurs, std::size_t ANombre, L ALess, std::size_t AParPart = 32768) {
  const std::size_t parts =
      std::min<std::size_t>(ANombre / std::max<std::size_t>(AParPart, 1), NombreProcesseursUtilisables());
  if (parts < 2) {
    std::sort(AValeurs, AValeurs + ANombre, ALess);
    return;
  }
  // The bounds of the sorted runs: run i is [bornes[i], bornes[i + 1]).
  std::vector<std::size_t> bornes(parts + 1);
  for (std::size_t p = 0; p <= parts; ++p) bornes[p] = ANombre * p / parts;
  ExecuterChacunEnParallele(parts, [&](std::size_t p) { std::sort(AValeurs + bornes[p], AValeurs + bornes[p + 1], ALess); });
  const std::unique_ptr<T[]> tampon = std::make_unique_for_overwrite<T[]>(ANombre);
  T* source = AValeurs;
  T* dest = tampon.get();
  while (bornes.size() > 2) {
    const std::size_t runs = bornes.size() - 1;
    ExecuterChacunEnParallele((runs + 1) / 2, [&](std::size_t k) {
      const std::size_t debut = bornes[2 * k], milieu = bornes[2 * k + 1];
      if (2 * k + 1 == runs) {  // the last run, alone
        std::copy(source + debut, source + milieu, dest + debut);
        return;
      }
      const std::size_t fin = bornes[2 * k + 2];
      std::merge(source + debut, source + milieu, source + milieu, source + fin, dest + debut, ALess);
    });
    std::vector<std::size_t> suivantes;
    for (std::size_t i = 0; i < bornes.size(); i += 2) suivantes.push_back(bornes[i]);
    if (suivantes.back() != ANombre) suivantes.push_back(ANombre);
    bornes = std::move(suivantes);
    std::swap(source, dest);
  }
  if (source != AValeurs)
    ExecuterEnParallele(ANombre, [&](std::size_t ADebut, std::size_t AFin) {
      std::copy(source + ADebut, source + AFin, AValeurs + ADebut);
    }, AParPart);
}
