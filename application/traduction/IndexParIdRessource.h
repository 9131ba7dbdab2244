#pragma once
// The translations by identifier and module: a flat table probed slot after slot, never more than
// half full. A pair's first slot is its identifier shifted by a mix of its module, so the dense
// identifiers of one module sit side by side: a lookup reads one slot (a few neighbours at worst),
// whatever the number of translations, and lookups in order of identifier read the table in order.
#include <cstdint>
#include <vector>

#include "application/traduction/ModuleDeRessources.h"
#include "foundation/support/Types.h"

struct TTraduction;

class TIndexParIdRessource {
 public:
  // Null when the pair is absent.
  TTraduction* Chercher(Integer AId, THandleModule AModule) const;
  // Files ATraduction under the pair, in place of the one filed there before.
  void Affecter(Integer AId, THandleModule AModule, TTraduction* ATraduction);
  std::size_t Nombre() const { return FNombre; }

 private:
  struct TEntree {
    Integer Id = 0;
    THandleModule Module = 0;
    TTraduction* Traduction = nullptr;  // null: a free slot
  };
  std::size_t Depart(Integer AId, THandleModule AModule) const;
  // The slot holding the pair, or the free slot where it would go.
  std::size_t Case(Integer AId, THandleModule AModule) const;
  void Agrandir();

  std::vector<TEntree> FEntrees;  // a power of two, or empty
  std::size_t FNombre = 0;
};
