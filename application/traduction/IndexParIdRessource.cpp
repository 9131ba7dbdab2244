/*
 * Open-addressing hash table from an identifier and module pair to a translation pointer it does
 * not own. Lookup and insertion share one probe, which stops only at the pair or at a free slot,
 * so the table must grow before it could fill.
 */
#include "application/traduction/IndexParIdRessource.h"

std::size_t TIndexParIdRessource::Depart(Integer AId, THandleModule AModule) const {
  const std::uint64_t module = (static_cast<std::uint64_t>(AModule) * 0x9E3779B97F4A7C15ull) >> 32;
  // Masking equals a modulo only for a power of two; callers rule out an empty table first.
  return static_cast<std::size_t>(static_cast<std::uint32_t>(AId) + module) & (FEntrees.size() - 1);
}

std::size_t TIndexParIdRessource::Case(Integer AId, THandleModule AModule) const {
  const std::size_t masque = FEntrees.size() - 1;
  std::size_t i = Depart(AId, AModule);
  while (FEntrees[i].Traduction != nullptr && (FEntrees[i].Id != AId || FEntrees[i].Module != AModule))
    i = (i + 1) & masque;
  return i;
}

TTraduction* TIndexParIdRessource::Chercher(Integer AId, THandleModule AModule) const {
  if (FEntrees.empty()) return nullptr;
  return FEntrees[Case(AId, AModule)].Traduction;
}

void TIndexParIdRessource::Affecter(Integer AId, THandleModule AModule, TTraduction* ATraduction) {
  if (ATraduction == nullptr) return;
  // With 16 slots the ninth pair gives 18 > 16 and doubles the table first, so a free slot remains
  // to stop the probe.
  if (2 * (FNombre + 1) > FEntrees.size()) Agrandir();
  TEntree& entree = FEntrees[Case(AId, AModule)];
  if (entree.Traduction == nullptr) ++FNombre;
  entree = {AId, AModule, ATraduction};
}

void TIndexParIdRessource::Agrandir() {
  std::vector<TEntree> anciennes(FEntrees.empty() ? 16 : 2 * FEntrees.size());
  anciennes.swap(FEntrees);
  for (const TEntree& e : anciennes)
    if (e.Traduction != nullptr) FEntrees[Case(e.Id, e.Module)] = e;
}
