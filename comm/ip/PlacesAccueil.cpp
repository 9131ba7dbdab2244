/*
 * Decides whether a connection gets a place and keeps the counts that decision rests on. Decider
 * only reads; its caller applies the answer through Rendre for the evicted connection and Prendre
 * for the newcomer. Both of these surround a change to a source's list with two Peser calls,
 * because the ordered sets store counts by value and an entry can be found only under its old
 * count.
 */
#include "comm/ip/PlacesAccueil.h"

#include <algorithm>

void TPlacesAccueil::Peser(in_addr_t AAdresse, const TSource& ASource, bool APoser) {
  const Cardinal tenues = static_cast<Cardinal>(ASource.Connexions.size());
  // A source holding nothing has no entry in the sets, so the same pair of calls serves its first
  // connection and its last.
  if (tenues == 0) return;
  if (!ASource.Connue) {
    if (APoser)
      FInconnues.emplace(tenues, AAdresse);
    else
      FInconnues.erase({tenues, AAdresse});
    return;
  }
  TCompte& compte = FComptes[ASource.Compte];
  if (APoser) {
    compte.Sources.emplace(tenues, AAdresse);
    compte.Tenues += tenues;
    FPoidsComptes.emplace(compte.Tenues, ASource.Compte);
  } else {
    // Erased before Tenues changes, since the old total is part of the key.
    FPoidsComptes.erase({compte.Tenues, ASource.Compte});
    compte.Sources.erase({tenues, AAdresse});
    compte.Tenues -= tenues;
    if (compte.Tenues != 0) FPoidsComptes.emplace(compte.Tenues, ASource.Compte);
  }
  // An account whose only source is being reweighed is dropped here, then made again by the second
  // call; after its last connection goes, that call returns early and the account stays gone.
  if (compte.Tenues == 0 && compte.Sources.empty()) FComptes.erase(ASource.Compte);
}

void TPlacesAccueil::Prendre(int AConnexion, in_addr_t AAdresse, bool AConnue, UInt64 ACompte) {
  if (FConnexions.count(AConnexion) != 0) return;
  TSource& source = FSources[AAdresse];
  if (source.Connexions.empty()) {
    // A source is weighed as it was when its first connection came.
    source.Connue = AConnue;
    source.Compte = ACompte;
  }
  Peser(AAdresse, source, false);
  source.Connexions.push_back(AConnexion);
  Peser(AAdresse, source, true);
  FConnexions.emplace(AConnexion, AAdresse);
  // List iterators survive changes to other elements, so Rendre can remove a connection from the
  // middle without a search.
  FRangs.emplace(AConnexion, std::prev(source.Connexions.end()));
  if (source.Connue) ++FConnues;
}

void TPlacesAccueil::Rendre(int AConnexion) {
  const auto it = FConnexions.find(AConnexion);
  if (it == FConnexions.end()) return;
  const in_addr_t adresse = it->second;
  TSource& source = FSources.at(adresse);
  Peser(adresse, source, false);
  source.Connexions.erase(FRangs.at(AConnexion));
  Peser(adresse, source, true);
  if (source.Connue) --FConnues;
  FRangs.erase(AConnexion);
  FConnexions.erase(it);
  if (source.Connexions.empty()) FSources.erase(adresse);
}

int TPlacesAccueil::PlusAncienneDuPlusTenant(const std::set<std::pair<Cardinal, in_addr_t>>& ASources,
                                             Cardinal AMoins) const {
  if (ASources.empty()) return -1;
  const auto& [tenues, adresse] = *ASources.rbegin();
  // Strictly more is required: at equal counts nobody is evicted, so two sources cannot keep
  // taking one place from each other.
  if (tenues <= AMoins) return -1;
  return FSources.at(adresse).Connexions.front();
}

TPlacesAccueil::TResultat TPlacesAccueil::Decider(in_addr_t AAdresse, bool AConnue, UInt64 ACompte,
                                                  std::size_t APrises) const {
  const Cardinal tenues = TenuesPar(AAdresse);
  // A source at its cap is refused even when places are free; a cap of 0 counts as 1.
  if (tenues >= std::max<Cardinal>(ParSource, 1)) return {};
  const std::size_t prises = FConnexions.size() + APrises;
  const auto evincer = [](int AConnexion) {
    return AConnexion < 0 ? TResultat{} : TResultat{TDecision::Eviction, AConnexion};
  };
  if (!AConnue) {
    // With Max 4096 and Gardees 1024, an unknown newcomer gets a place up to 3071 taken; from 3072
    // on it must evict. Adding Gardees rather than subtracting it from Max avoids an unsigned wrap
    // when Gardees is the larger.
    if (prises + std::max<std::size_t>(Gardees, 1) < Max) return {TDecision::Place, -1};
    return evincer(PlusAncienneDuPlusTenant(FInconnues, tenues));
  }
  const auto compte = FComptes.find(ACompte);
  const Cardinal duCompte = compte == FComptes.end() ? 0 : compte->second.Tenues;
  // An account holding its share makes room among its own sources, or waits.
  if (duCompte >= PartCompte())
    return compte == FComptes.end() ? TResultat{} : evincer(PlusAncienneDuPlusTenant(compte->second.Sources, tenues));
  if (prises < Max) return {TDecision::Place, -1};
  // The accounts' totals are compared here, so the chosen account's largest source gives way
  // whatever its own count, hence the 0.
  if (!FPoidsComptes.empty() && FPoidsComptes.rbegin()->first > duCompte)
    return evincer(PlusAncienneDuPlusTenant(FComptes.at(FPoidsComptes.rbegin()->second).Sources, 0));
  return evincer(PlusAncienneDuPlusTenant(FInconnues, 0));
}

std::list<int> TPlacesAccueil::DeLAdresse(in_addr_t AAdresse) const {
  const auto it = FSources.find(AAdresse);
  return it == FSources.end() ? std::list<int>{} : it->second.Connexions;
}

Cardinal TPlacesAccueil::TenuesPar(in_addr_t AAdresse) const {
  const auto it = FSources.find(AAdresse);
  return it == FSources.end() ? 0 : static_cast<Cardinal>(it->second.Connexions.size());
}

Cardinal TPlacesAccueil::TenuesDuCompte(UInt64 ACompte) const {
  const auto it = FComptes.find(ACompte);
  return it == FComptes.end() ? 0 : it->second.Tenues;
}
