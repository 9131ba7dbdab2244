#pragma once
// Support of the program's stable merge sort (TMergeSort, which sorts table articles): argument
// check of a range, minimum run length, the stack of pending runs and the merge buffer.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Types.h"

// Raises when [AFromIndex, AToIndex) is not a range of an array of AArrayLen items.
void VerifierBornesTri(Integer AFromIndex, Integer AToIndex, Integer AArrayLen);

// Shortest run worth sorting by insertion for N items: N itself below 32, else N halved until it
// is below 32, plus one when any bit shifted out was 1.
Integer LongueurMinimaleRun(Integer N);

// Raised when a comparison proves inconsistent during a merge.
[[noreturn]] void RaiseViolationContratComparaison();

// A sorted run waiting to be merged.
struct TRunTri {
  Integer Base = 0;
  Integer Longueur = 0;
};

// Pending runs, merged from the top.
class TPileRuns {
 public:
  void Empiler(Integer ABase, Integer ALongueur) { FRuns.push_back({ABase, ALongueur}); }
  Integer Nombre() const { return static_cast<Integer>(FRuns.size()); }
  TRunTri& operator[](Integer I) { return FRuns[static_cast<std::size_t>(I)]; }
  const TRunTri& operator[](Integer I) const { return FRuns[static_cast<std::size_t>(I)]; }
  // Removes the run at I (merged into its neighbour).
  void Retirer(Integer I) { FRuns.erase(FRuns.begin() + I); }

 private:
  std::vector<TRunTri> FRuns;
};

// Capacity of the merge buffer for a need of ABesoin elements: the next power of two above it, or
// the need itself when that power does not fit.
Integer CapaciteTamponFusion(Integer ABesoin);

// The temporary buffer of the merges; it only grows.
template <class T>
class TTamponFusion {
 public:
  // A buffer of at least ABesoin elements; the old content is not kept.
  T* Assurer(Integer ABesoin) {
    if (ABesoin > FCapacite) {
      Integer capacite = CapaciteTamponFusion(ABesoin);
      FTampon.reset();  // the old buffer goes first
      FTampon = std::make_unique<T[]>(static_cast<std::size_t>(capacite));
      FCapacite = capacite;
    }
    return FTampon.get();
  }
  Integer Capacite() const { return FCapacite; }

 private:
  std::unique_ptr<T[]> FTampon;
  Integer FCapacite = 0;
};
