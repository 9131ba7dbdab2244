#pragma once
// Support of the program's stable merge sort (TMergeSort, which sorts table articles): argument
// check of a range, minimum run length, the stack of pending runs and the merge buffer.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/support/Types.h"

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

// The stable merge sort: natural runs extended to the minimum run length by insertion with
// bisection, kept on a run stack and merged while the stack invariants fail. ACompare(a, b) is a
// three-way comparison; equal items keep their order.
template <class T>
class TMergeSort {
 public:
  template <class C>
  static void SortRange(T* AItems, Integer AFromIndex, Integer AToIndex, C ACompare) {
    VerifierBornesTri(AFromIndex, AToIndex, AToIndex);
    Integer reste = AToIndex - AFromIndex;
    if (reste < 2) return;
    Integer lo = AFromIndex;
    if (reste < 32) {
      const Integer run = RunMontant(AItems, lo, AToIndex, ACompare);
      InsertionBisection(AItems, lo, AToIndex, lo + run, ACompare);
      return;
    }
    TMergeSort tri;
    const Integer minRun = LongueurMinimaleRun(reste);
    while (reste > 0) {
      Integer run = RunMontant(AItems, lo, AToIndex, ACompare);
      if (run < minRun) {
        const Integer force = reste <= minRun ? reste : minRun;
        InsertionBisection(AItems, lo, lo + force, lo + run, ACompare);
        run = force;
      }
      tri.FPile.Empiler(lo, run);
      tri.Fusionner(AItems, ACompare, false);
      lo += run;
      reste -= run;
    }
    tri.Fusionner(AItems, ACompare, true);
  }

  template <class C>
  static void Sort(std::vector<T>& AItems, C ACompare) {
    SortRange(AItems.data(), 0, static_cast<Integer>(AItems.size()), ACompare);
  }

 private:
  // The length of the run at ALo; a strictly descending run is reversed first.
  template <class C>
  static Integer RunMontant(T* A, Integer ALo, Integer AHi, C& ACompare) {
    Integer fin = ALo + 1;
    if (fin == AHi) return 1;
    if (ACompare(A[fin++], A[ALo]) < 0) {
      while (fin < AHi && ACompare(A[fin], A[fin - 1]) < 0) ++fin;
      std::reverse(A + ALo, A + fin);
    } else {
      while (fin < AHi && ACompare(A[fin], A[fin - 1]) >= 0) ++fin;
    }
    return fin - ALo;
  }

  // [ALo, AStart) is sorted; inserts the rest one by one after the last equal item.
  template <class C>
  static void InsertionBisection(T* A, Integer ALo, Integer AHi, Integer AStart, C& ACompare) {
    for (Integer i = AStart; i < AHi; ++i) {
      T pivot = std::move(A[i]);
      Integer g = ALo, d = i;
      while (g < d) {
        const Integer m = (g + d) >> 1;
        if (ACompare(pivot, A[m]) < 0) d = m;
        else g = m + 1;
      }
      std::move_backward(A + g, A + i, A + i + 1);
      A[g] = std::move(pivot);
    }
  }

  // Merges the runs at the top of the stack while the invariants fail (all of them at the end).
  template <class C>
  void Fusionner(T* A, C& ACompare, bool ATout) {
    while (FPile.Nombre() > 1) {
      Integer n = FPile.Nombre() - 2;
      if (ATout) {
        if (n > 0 && FPile[n - 1].Longueur < FPile[n + 1].Longueur) --n;
      } else if ((n > 0 && FPile[n - 1].Longueur <= FPile[n].Longueur + FPile[n + 1].Longueur) ||
                 (n > 1 && FPile[n - 2].Longueur <= FPile[n - 1].Longueur + FPile[n].Longueur)) {
        if (FPile[n - 1].Longueur < FPile[n + 1].Longueur) --n;
      } else if (FPile[n].Longueur > FPile[n + 1].Longueur) {
        break;
      }
      FusionnerA(A, n, ACompare);
    }
  }

  // Merges runs I and I + 1 through the buffer (the left run is copied out).
  template <class C>
  void FusionnerA(T* A, Integer I, C& ACompare) {
    const TRunTri gauche = FPile[I], droite = FPile[I + 1];
    FPile[I].Longueur += droite.Longueur;
    FPile.Retirer(I + 1);
    // Items of the left run not above the right run's first stay in place.
    Integer debut = gauche.Base;
    const Integer finGauche = gauche.Base + gauche.Longueur;
    while (debut < finGauche && ACompare(A[droite.Base], A[debut]) >= 0) ++debut;
    if (debut == finGauche) return;
    const Integer nGauche = finGauche - debut;
    T* tampon = FTampon.Assurer(nGauche);
    std::move(A + debut, A + finGauche, tampon);
    Integer g = 0, d = droite.Base, dest = debut;
    const Integer finDroite = droite.Base + droite.Longueur;
    while (g < nGauche && d < finDroite) {
      if (ACompare(A[d], tampon[g]) < 0) A[dest++] = std::move(A[d++]);
      else A[dest++] = std::move(tampon[g++]);
    }
    while (g < nGauche) A[dest++] = std::move(tampon[g++]);
  }

  TPileRuns FPile;
  TTamponFusion<T> FTampon;
};
