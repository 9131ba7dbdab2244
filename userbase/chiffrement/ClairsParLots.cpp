/*
 * Lays one buffer per value end to end in a single zone, has the whole lot unscrambled there, and
 * hands out views that hold only until the next Dechiffrer or Effacer.
 */
#include "userbase/chiffrement/ClairsParLots.h"

#include "platform/crypto/CryptoApi.h"
#include "userbase/chiffrement/Brouillage.h"

void TClairsParLots::Dechiffrer(std::span<const std::span<const Byte>> AValeurs) {
  // Must precede the resize, which could free the old block with clear bytes still in it.
  Effacer();
  std::size_t taille = 0;
  for (const std::span<const Byte>& v : AValeurs) taille += v.size();
  FZone.resize(taille);
  FClairs.resize(AValeurs.size());
  FTailles.resize(AValeurs.size());
  for (std::size_t i = 0, p = 0; i < AValeurs.size(); p += AValeurs[i++].size()) FClairs[i] = FZone.data() + p;
  DechiffrerOctetsParLots(AValeurs, FClairs.data(), FTailles.data());
}

std::optional<std::string_view> TClairsParLots::Clair(std::size_t I) const {
  if (FTailles[I] < 0) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(FClairs[I]), std::size_t(FTailles[I]));
}

void TClairsParLots::Effacer() {
  if (!FZone.empty()) SecureZeroMemory(FZone.data(), FZone.size());
}
