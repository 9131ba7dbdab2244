#pragma once
// TEvenementSuspendu: an event handler taken off for a scope (a change made by code that must not
// fire it) and put back when the scope ends, an exception included.
#include <utility>

template <class TEvenement>
class TEvenementSuspendu {
 public:
  explicit TEvenementSuspendu(TEvenement& AEvenement) : FEvenement(AEvenement), FGarde(std::move(AEvenement)) {
    FEvenement = nullptr;
  }
  ~TEvenementSuspendu() { FEvenement = std::move(FGarde); }
  TEvenementSuspendu(const TEvenementSuspendu&) = delete;
  TEvenementSuspendu& operator=(const TEvenementSuspendu&) = delete;

 private:
  TEvenement& FEvenement;
  TEvenement FGarde;
};
