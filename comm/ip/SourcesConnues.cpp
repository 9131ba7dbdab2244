/*
 * Remembers login sources by rank within their account, and drops the excess after each Noter.
 * FSources, FComptes and FPoids describe the same sources, so each change to an account's ranks
 * sits between two Peser calls.
 */
#include "comm/ip/SourcesConnues.h"

#include <algorithm>
#include <limits>

void TSourcesConnues::Peser(UInt64 ACompte, const TParRang& ASources, bool APoser) {
  if (ASources.empty()) return;
  // The complement makes the older account sort last among equals: with oldest ranks 5 and 9, max
  // - 5 is the greater.
  const auto poids = std::make_tuple(ASources.size(), std::numeric_limits<UInt64>::max() - ASources.begin()->first, ACompte);
  if (APoser)
    FPoids.insert(poids);
  else
    FPoids.erase(poids);
}

bool TSourcesConnues::Oublier(UInt64 ASource) {
  const auto it = FSources.find(ASource);
  if (it == FSources.end()) return false;
  const auto compte = FComptes.find(it->second.Compte);
  Peser(compte->first, compte->second, false);
  compte->second.erase(it->second.Rang);
  Peser(compte->first, compte->second, true);
  if (compte->second.empty()) FComptes.erase(compte);
  FSources.erase(it);
  return true;
}

void TSourcesConnues::Noter(UInt64 ASource, UInt64 ACompte) {
  const auto avant = FSources.find(ASource);
  const bool change = avant == FSources.end() || avant->second.Compte != ACompte;
  // Must precede taking the reference below, since it may erase the account's entry; the source
  // then returns with the newest rank.
  Oublier(ASource);
  FSources[ASource] = TSource{ACompte, ++FRang};
  TParRang& sources = FComptes[ACompte];
  Peser(ACompte, sources, false);
  sources.emplace(FRang, ASource);
  Peser(ACompte, sources, true);
  if (change && SurChangement) SurChangement(ASource, true, ACompte);
  const auto perdre = [this](UInt64 APerdue) {
    Oublier(APerdue);
    if (SurChangement) SurChangement(APerdue, false, 0);
  };
  while (sources.size() > std::max<std::size_t>(ParCompte, 1)) perdre(sources.begin()->second);
  while (FSources.size() > std::max<std::size_t>(Retenues, 1)) perdre(FComptes.at(std::get<2>(*FPoids.rbegin())).begin()->second);
}

std::size_t TSourcesConnues::DuCompte(UInt64 ACompte) const {
  const auto it = FComptes.find(ACompte);
  return it == FComptes.end() ? 0 : it->second.size();
}
