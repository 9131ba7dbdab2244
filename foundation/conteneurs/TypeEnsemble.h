#pragma once
// Sorted sets without duplicates, passed around by value and searched by bisection:
// TypeEnsembleString (locale order of the user, case-sensitive), TypeEnsembleInteger (signed) and
// TypeEnsembleCardinal (unsigned). Same shared storage as the lists (copy-on-write).
#include <initializer_list>
#include <span>

#include "foundation/support/Ordre.h"
#include "foundation/conteneurs/TableauPartage.h"

template <class T, class TOrdre>
class TypeEnsemble : public TTableauPartage<T> {
  using Base = TTableauPartage<T>;
  using Base::FCount;
  using Base::FItems;

 public:
  // Keeps or drops an item in a filtered copy.
  using TypeMethodeFiltre = bool (*)(const T& AItem);

  TypeEnsemble() = default;
  TypeEnsemble(std::initializer_list<T> AElements) { AddNotSorted(AElements); }

  static int Comparer(const T& A, const T& B) { return TOrdre::Comparer(A, B); }

  // Binary search from ABorneInf: true when X is there, with its position in AOuInserer; else false
  // with the position where X would be inserted.
  bool Dichotomy(const T& X, Integer& AOuInserer, Integer ABorneInf = 0) const {
    Integer lo = std::max(ABorneInf, 0);
    Integer hi = FCount - 1;
    while (hi >= lo) {
      Integer mid = static_cast<Integer>((static_cast<Cardinal>(lo) + static_cast<Cardinal>(hi)) >> 1);
      int c = Comparer(this->Slot(mid), X);
      if (c < 0) {
        lo = mid + 1;
      } else if (c == 0) {
        AOuInserer = mid;
        return true;
      } else {
        hi = mid - 1;
      }
    }
    AOuInserer = lo;
    return false;
  }
  bool FindPos(const T& X, Integer& APos) const { return Dichotomy(X, APos, 0); }
  bool Contains(const T& X) const {
    Integer pos;
    return FCount != 0 && Dichotomy(X, pos, 0);
  }

  // Inserts X at its place; false when it was already there.
  bool Add(T X) {
    if (FCount == 0 || Comparer(this->Slot(FCount - 1), X) < 0) {
      this->AjouterEnFin(std::move(X));
      return true;
    }
    Integer pos;
    if (Dichotomy(X, pos, 0)) return false;
    this->InsererA(pos, std::move(X));
    return true;
  }
  // The union with unsorted items.
  void Add(std::span<const T> AListe) {
    TypeEnsemble autre;
    autre.AddNotSorted(AListe);
    *this = *this + autre;
  }
  void Add(std::initializer_list<T> AListe) { Add(std::span<const T>(AListe.begin(), AListe.size())); }
  // The union with another set; gives how many values were added.
  Integer Add(const TypeEnsemble& AEnsemble) {
    Integer avant = FCount;
    *this = *this + AEnsemble;
    return FCount - avant;
  }

  void AddNotSorted(std::span<const T> AListe) {
    for (const T& x : AListe) Add(x);
  }
  void AddNotSorted(std::initializer_list<T> AListe) { AddNotSorted(std::span<const T>(AListe.begin(), AListe.size())); }

  // Replaces the content by the given elements, sorted and without duplicates.
  void Assign(std::span<const T> AElements) {
    std::vector<T> elements(AElements.begin(), AElements.end());  // AElements may be this set's own items
    this->Reinitialiser(static_cast<Integer>(elements.size()));
    for (T& x : elements) Add(std::move(x));
  }
  void Assign(std::initializer_list<T> AElements) { Assign(std::span<const T>(AElements.begin(), AElements.size())); }

  // Removes and gives back the value at APos (negative from the end).
  T Delete(Integer APos) {
    APos = this->Normaliser(APos);
    this->VerifierPosition(APos);
    return this->SupprimerA(APos);
  }
  // Removes X; true when it was there.
  bool Remove(const T& X) {
    Integer pos;
    if (FCount == 0 || !Dichotomy(X, pos, 0)) return false;
    this->SupprimerA(pos);
    return true;
  }

  // The union: both sorted sequences merged, equal values taken once (from the left operand).
  friend TypeEnsemble operator+(const TypeEnsemble& A, const TypeEnsemble& B) {
    TypeEnsemble r;
    r.Reinitialiser(A.FCount + B.FCount);
    Integer i = 0, j = 0;
    while (i < A.FCount && j < B.FCount) {
      int c = Comparer(A.Slot(i), B.Slot(j));
      if (c <= 0) {
        r.Slot(r.FCount++) = A.Slot(i++);
        if (c == 0) ++j;
      } else {
        r.Slot(r.FCount++) = B.Slot(j++);
      }
    }
    while (i < A.FCount) r.Slot(r.FCount++) = A.Slot(i++);
    while (j < B.FCount) r.Slot(r.FCount++) = B.Slot(j++);
    return r;
  }
};

using TypeEnsembleString = TypeEnsemble<String, TOrdreChaineLocale>;
using TypeEnsembleInteger = TypeEnsemble<Integer, TOrdreNaturel>;
using TypeEnsembleCardinal = TypeEnsemble<Cardinal, TOrdreNaturel>;
