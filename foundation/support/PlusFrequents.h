#pragma once
// TPlusFrequents<Cle>: the keys seen most often in a stream, in bounded memory. Each key is counted
// exactly until kCapacite keys are held; then the less counted half is dropped (and the greatest
// count dropped so far kept as the error bound), so a key seen more than twice the total divided
// by kCapacite is always held, with a count short of its own by at most that bound. Work per key is
// constant on average (the halving costs kCapacite log kCapacite every kCapacite / 2 new keys).
// Vider gives the memory back. Not thread-safe: one owner.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

template <class Cle, class Hachage = std::hash<Cle>>
class TPlusFrequents {
 public:
  explicit TPlusFrequents(std::size_t ACapacite = 1024) : FCapacite(std::max<std::size_t>(ACapacite, 2)) {}

  // ANombre more of ACle.
  void Ajouter(const Cle& ACle, std::uint64_t ANombre = 1) {
    if (ANombre == 0) return;
    FTotal += ANombre;
    const auto it = FComptes.find(ACle);
    if (it != FComptes.end()) {
      it->second += ANombre;
      return;
    }
    if (FComptes.size() >= FCapacite) Reduire();
    FComptes.emplace(ACle, ANombre);
  }

  // At most AMax keys, the most counted first (equal counts: the smaller key first), each with its
  // count.
  std::vector<std::pair<Cle, std::uint64_t>> Premiers(std::size_t AMax) const {
    std::vector<std::pair<Cle, std::uint64_t>> tous(FComptes.begin(), FComptes.end());
    const std::size_t n = std::min(AMax, tous.size());
    std::partial_sort(tous.begin(), tous.begin() + static_cast<std::ptrdiff_t>(n), tous.end(), PlusCompte);
    tous.resize(n);
    return tous;
  }
  // The keys held, and whether some keys seen are not among them.
  std::size_t Nombre() const { return FComptes.size(); }
  bool AutresOublies() const { return FErreur > 0; }
  std::uint64_t Total() const { return FTotal; }
  // Everything forgotten, the memory given back.
  void Vider() {
    std::unordered_map<Cle, std::uint64_t, Hachage>().swap(FComptes);
    FErreur = 0;
    FTotal = 0;
  }

 private:
  static bool PlusCompte(const std::pair<Cle, std::uint64_t>& A, const std::pair<Cle, std::uint64_t>& B) {
    return A.second != B.second ? A.second > B.second : A.first < B.first;
  }
  // The less counted half goes.
  void Reduire() {
    std::vector<std::uint64_t> comptes;
    comptes.reserve(FComptes.size());
    for (const auto& [cle, compte] : FComptes) comptes.push_back(compte);
    const auto milieu = comptes.begin() + static_cast<std::ptrdiff_t>(comptes.size() / 2);
    std::nth_element(comptes.begin(), milieu, comptes.end());
    const std::uint64_t seuil = *milieu;
    // Fewer than half are above the median: those below it go, then enough of those at it.
    for (auto it = FComptes.begin(); it != FComptes.end();) {
      if (it->second < seuil) {
        FErreur = std::max(FErreur, it->second);
        it = FComptes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = FComptes.begin(); it != FComptes.end() && FComptes.size() > FCapacite / 2;) {
      if (it->second == seuil) {
        FErreur = std::max(FErreur, it->second);
        it = FComptes.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::size_t FCapacite;
  std::unordered_map<Cle, std::uint64_t, Hachage> FComptes;
  std::uint64_t FErreur = 0;
  std::uint64_t FTotal = 0;
};
