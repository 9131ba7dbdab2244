#pragma once
// TTableauPartage<T>: the common body of the value lists and sets. A record of a count and a storage
// array whose length is the capacity; copies of the record share the array, and the first write
// through a copy gives that copy a private array (copy-on-write). Reads never copy.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "foundation/support/Types.h"

class TObject;

// Dynamic arrays of values, as the lists hand them out.
using TIntegerDynArray = std::vector<Integer>;
using TCardinalDynArray = std::vector<Cardinal>;
using TObjectDynArray = std::vector<TObject*>;
using TStringDynArray = std::vector<String>;

// ERangeError with the range-check message.
[[noreturn]] void RaiseErreurEtendue();

template <class T>
class TTableauPartage {
 public:
  using TypeElement = T;
  using TTableau = std::vector<T>;

  // Input iterator over a snapshot of the storage, one step up or down; ends on a sentinel.
  class TCurseur {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    TCurseur() = default;
    TCurseur(std::shared_ptr<const TTableau> AItems, Integer AIndex, Integer AFin, Integer APas)
        : FItems(std::move(AItems)), FIndex(AIndex), FFin(AFin), FPas(APas) {}
    const T& operator*() const { return (*FItems)[static_cast<std::size_t>(FIndex)]; }
    TCurseur& operator++() {
      FIndex += FPas;
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return FIndex == FFin; }

   private:
    std::shared_ptr<const TTableau> FItems;
    Integer FIndex = 0;
    Integer FFin = 0;
    Integer FPas = 1;
  };

  // Forward iteration over the items as they were when the iterator was made: later changes of
  // the list go to a private copy.
  //   auto it = liste.GetEnumerator(); while (it.MoveNext()) f(it.Current());
  // or: for (auto x : liste) / for (auto x : liste.GetEnumerator()).
  class TIterateurFwd {
   public:
    TIterateurFwd() = default;
    TIterateurFwd(std::shared_ptr<const TTableau> AItems, Integer ALimIndex)
        : FItems(std::move(AItems)), FLimIndex(ALimIndex) {}
    bool MoveNext() {
      if (FIndexCourant < FLimIndex) ++FIndexCourant;
      return FIndexCourant < FLimIndex;
    }
    const T& Current() const { return (*FItems)[static_cast<std::size_t>(FIndexCourant)]; }
    TCurseur begin() const { return TCurseur(FItems, FIndexCourant + 1, std::max(FIndexCourant + 1, FLimIndex), 1); }
    std::default_sentinel_t end() const { return {}; }

   private:
    std::shared_ptr<const TTableau> FItems;
    Integer FLimIndex = 0;
    Integer FIndexCourant = -1;
  };

  // The same from the last item down to the first.
  class TIterateurRev {
   public:
    TIterateurRev() = default;
    TIterateurRev(std::shared_ptr<const TTableau> AItems, Integer ACount)
        : FItems(std::move(AItems)), FIndexCourant(ACount) {}
    bool MoveNext() {
      if (FIndexCourant >= 0) --FIndexCourant;
      return FIndexCourant >= 0;
    }
    const T& Current() const { return (*FItems)[static_cast<std::size_t>(FIndexCourant)]; }
    TCurseur begin() const { return TCurseur(FItems, FIndexCourant - 1, -1, -1); }
    std::default_sentinel_t end() const { return {}; }

   private:
    std::shared_ptr<const TTableau> FItems;
    Integer FIndexCourant = 0;
  };

  Integer Count() const { return FCount; }
  bool EstVide() const { return FCount == 0; }
  // The storage length.
  Integer Capacite() const { return FItems ? static_cast<Integer>(FItems->size()) : 0; }

  // Item N; a negative N counts from the end. ERangeError outside the items.
  const T& GetVal(Integer N) const {
    N = Normaliser(N);
    VerifierPosition(N);
    return (*FItems)[static_cast<std::size_t>(N)];
  }
  const T& operator[](Integer N) const { return GetVal(N); }

  // A new array of exactly Count items, independent of the record.
  std::vector<T> Items() const {
    if (FCount == 0) return {};
    return std::vector<T>(FItems->begin(), FItems->begin() + FCount);
  }

  // Count 0; the storage and its capacity remain.
  void Clear() {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      // Spare slots of a private array let their values go now rather than when overwritten.
      if (FItems && FItems.use_count() == 1) std::fill(FItems->begin(), FItems->begin() + FCount, T());
    }
    FCount = 0;
  }

  TIterateurFwd GetEnumerator() const { return TIterateurFwd(FItems, FCount); }
  TIterateurRev Rev() const { return TIterateurRev(FItems, FCount); }
  TCurseur begin() const { return GetEnumerator().begin(); }
  std::default_sentinel_t end() const { return {}; }

  friend bool operator==(const TTableauPartage& A, const TTableauPartage& B) {
    if (A.FCount != B.FCount) return false;
    if (A.FCount == 0 || A.FItems == B.FItems) return true;
    return std::equal(A.FItems->begin(), A.FItems->begin() + A.FCount, B.FItems->begin());
  }

 protected:
  Integer Normaliser(Integer APos) const { return APos < 0 ? APos + FCount : APos; }
  void VerifierPosition(Integer APos) const {
    if (APos < 0 || APos >= FCount) RaiseErreurEtendue();
  }
  T& Slot(Integer APos) { return (*FItems)[static_cast<std::size_t>(APos)]; }
  const T& Slot(Integer APos) const { return (*FItems)[static_cast<std::size_t>(APos)]; }

  // Makes the storage private before a write into it.
  void Privatiser() {
    if (FItems && FItems.use_count() > 1) FItems = std::make_shared<TTableau>(*FItems);
  }

  // Room for one more item at the end: grows a full storage (8, then by half), else makes it private.
  void PreparerAjout() {
    if (Capacite() == FCount)
      Redimensionner(FCount <= 7 ? 8 : static_cast<Integer>(std::min<Int64>(Int64(FCount) + FCount / 2, INT32_MAX)));
    else
      Privatiser();
  }

  // New storage of ALongueur slots holding the live items; always private.
  void Redimensionner(Integer ALongueur) {
    if (ALongueur <= FCount) RaiseErreurEtendue();  // the count has reached its limit
    auto nouveau = std::make_shared<TTableau>(static_cast<std::size_t>(ALongueur));
    if (FCount > 0) {
      if (FItems.use_count() == 1)
        std::move(FItems->begin(), FItems->begin() + FCount, nouveau->begin());
      else
        std::copy(FItems->begin(), FItems->begin() + FCount, nouveau->begin());
    }
    FItems = std::move(nouveau);
  }

  // Storage of exactly ALongueur empty slots (none for 0) and no item.
  void Reinitialiser(Integer ALongueur) {
    FCount = 0;
    FItems = ALongueur > 0 ? std::make_shared<TTableau>(static_cast<std::size_t>(ALongueur)) : nullptr;
  }

  Integer AjouterEnFin(T AValeur) {
    PreparerAjout();
    Slot(FCount) = std::move(AValeur);
    return FCount++;
  }

  // APos within 0..Count.
  void InsererA(Integer APos, T AValeur) {
    PreparerAjout();
    if (APos < FCount) std::move_backward(FItems->begin() + APos, FItems->begin() + FCount, FItems->begin() + FCount + 1);
    Slot(APos) = std::move(AValeur);
    ++FCount;
  }

  // APos within 0..Count-1.
  T SupprimerA(Integer APos) {
    Privatiser();
    T result = std::move(Slot(APos));
    if (APos + 1 < FCount) std::move(FItems->begin() + APos + 1, FItems->begin() + FCount, FItems->begin() + APos);
    Slot(FCount - 1) = T();
    --FCount;
    return result;
  }

  // The count and a private copy of the whole storage of another record.
  void CopierDe(const TTableauPartage& ASource) {
    if (this == &ASource) return;
    FCount = ASource.FCount;
    FItems = ASource.FItems ? std::make_shared<TTableau>(*ASource.FItems) : nullptr;
  }

  Integer FCount = 0;
  std::shared_ptr<TTableau> FItems;
};
