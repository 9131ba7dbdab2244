#include "comm/ip/SourcesConnues.h"

#include <algorithm>
#include <limits>

void TSourcesConnues::Peser(UInt64 ACompte, const TParRang& ASources, bool APoser) {
  if (ASources.empty()) return;
  const auto poids = std::make_tuple(ASources.size(), std::numeric_limits<UInt64>::max() - ASources.begin()->first, ACompte);
  if (APoser)
    FPoids.insert(poids);
  else
    FPoids.erase(poids);
}

void TSourcesConnues::Oublier(UInt64 ASource) {
  const auto it = FSources.find(ASource);
  if (it == FSources.end()) return;
  const auto compte = FComptes.find(it->second.Compte);
  Peser(compte->first, compte->second, false);
  compte->second.erase(it->second.Rang);
  Peser(compte->first, compte->second, true);
  if (compte->second.empty()) FComptes.erase(compte);
  FSources.erase(it);
}

void TSourcesConnues::Noter(UInt64 ASource, UInt64 ACompte) {
  Oublier(ASource);
  FSources[ASource] = TSource{ACompte, ++FRang};
  TParRang& sources = FComptes[ACompte];
  Peser(ACompte, sources, false);
  sources.emplace(FRang, ASource);
  Peser(ACompte, sources, true);
  while (sources.size() > std::max<std::size_t>(ParCompte, 1)) Oublier(sources.begin()->second);
  while (FSources.size() > std::max<std::size_t>(Retenues, 1)) {
    const UInt64 perdant = std::get<2>(*FPoids.rbegin());
    Oublier(FComptes.at(perdant).begin()->second);
  }
}

std::size_t TSourcesConnues::DuCompte(UInt64 ACompte) const {
  const auto it = FComptes.find(ACompte);
  return it == FComptes.end() ? 0 : it->second.size();
}
