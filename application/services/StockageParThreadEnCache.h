#pragma once
// A per-thread storage that keeps the calling thread's object in a thread-local slot after the
// first access and answers from there; once the storage is being destroyed, the general
// per-thread lookup is used again.
#include <utility>

#include "application/services/StockageParThread.h"

// A number for every storage made, so that a slot never answers for a later storage made at the
// same address.
UInt64 NouvelleGenerationStockage();

template <class TBase>
class TStockageParThreadEnCache : public TBase {
 public:
  template <class... A>
  explicit TStockageParThreadEnCache(A&&... AArgs)
      : TBase(std::forward<A>(AArgs)...), FGeneration(NouvelleGenerationStockage()) {}
  ~TStockageParThreadEnCache() override {
    FEnDestruction = true;
    if (Emplacement().Generation == FGeneration) Emplacement() = {};
  }

  TObject* GetDonnees() override {
    if (FEnDestruction) return TBase::GetDonnees();
    TEmplacement& emplacement = Emplacement();
    if (emplacement.Generation != FGeneration) emplacement = {FGeneration, TBase::GetDonnees()};
    return emplacement.Donnees;
  }

 private:
  struct TEmplacement {
    UInt64 Generation = 0;
    TObject* Donnees = nullptr;
  };
  static TEmplacement& Emplacement() {
    thread_local TEmplacement emplacement;
    return emplacement;
  }

  const UInt64 FGeneration;
  bool FEnDestruction = false;
};
