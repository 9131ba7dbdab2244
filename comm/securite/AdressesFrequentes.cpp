/*
 * Keeps a bounded set of counters for the addresses noted and ranks them on request. Once the set
 * is full, counters are lowered to make room, so a counter may stand below the true number of
 * notes.
 */
#include "comm/securite/AdressesFrequentes.h"

#include <algorithm>
#include <iterator>
#include <utility>

void TAdressesFrequentes::Noter(Cardinal AAdresse) {
  ++FNotes;
  if (const auto it = FCompteurs.find(AAdresse); it != FCompteurs.end()) {
    ++it->second;
    return;
  }
  if (FCompteurs.size() < kCompteurs) {
    FCompteurs.emplace(AAdresse, 1);
    return;
  }
  // Full: every counter loses one, as the new address does (each decrease is paid by a note).
  for (auto it = FCompteurs.begin(); it != FCompteurs.end();)
    it = --it->second == 0 ? FCompteurs.erase(it) : std::next(it);
}

std::vector<Cardinal> TAdressesFrequentes::Premieres(std::size_t ANombre) const {
  std::vector<std::pair<UInt64, Cardinal>> tries;
  tries.reserve(FCompteurs.size());
  for (const auto& [adresse, nombre] : FCompteurs) tries.emplace_back(nombre, adresse);
  const std::size_t n = std::min(ANombre, tries.size());
  std::partial_sort(tries.begin(), tries.begin() + n, tries.end(),
                    [](const auto& A, const auto& B) { return A.first != B.first ? A.first > B.first : A.second < B.second; });
  std::vector<Cardinal> premieres;
  premieres.reserve(n);
  for (std::size_t i = 0; i < n; ++i) premieres.push_back(tries[i].second);
  return premieres;
}

bool TAdressesFrequentes::Autres(std::size_t ANombre) const {
  // Any lowering of the counters means that a 65th distinct address was noted. The sum falling
  // short of FNotes is therefore a sure sign of addresses beyond those named, even if they have no
  // counter left.
  UInt64 nommees = 0;
  for (const Cardinal a : Premieres(ANombre)) nommees += FCompteurs.at(a);
  return FNotes > nommees;
}

void TAdressesFrequentes::Vider() {
  FCompteurs.clear();
  FNotes = 0;
}
