#pragma once
// The two ways a transactional collection keeps its values, behind one interface (Count, Get, Set,
// Insert, Erase, Clear, CopyTo, Assign, RemoveDefaults, PartitionPoint):
// - TTableauPlat: one contiguous array; reading any position costs nothing, inserting or removing
//   in the middle shifts the tail. For arrays only ever appended to and assigned (article slots).
// - TTableauParBlocs: blocks of at most KTailleMax values with a Fenwick tree of their sizes, so
//   that inserting, removing and reaching a position cost O(log n) (plus a block shift bounded by
//   KTailleMax), whatever the array's size. The block last reached is remembered: walks and
//   bisections, whose last steps fall into one block, rarely descend the tree.
#include <algorithm>
#include <iterator>
#include <vector>

#include "foundation/support/Types.h"

template <class T>
class TTableauPlat {
 public:
  Integer Count() const { return Integer(FItems.size()); }
  T Get(Integer I) const { return FItems[std::size_t(I)]; }
  void Set(Integer I, T V) { FItems[std::size_t(I)] = V; }
  void Insert(Integer I, T V) { FItems.insert(FItems.begin() + I, V); }
  void Erase(Integer I) { FItems.erase(FItems.begin() + I); }
  void Clear() { FItems.clear(); }
  void CopyTo(T* ADest) const { std::copy(FItems.begin(), FItems.end(), ADest); }
  template <class F>
  void PourChaque(F AFonction) const {
    for (const T& v : FItems) AFonction(v);
  }
  void Assign(const T* ASource, Integer ACount) { FItems.assign(ASource, ASource + ACount); }
  // Removes the default values (T{}), keeping the order of the others.
  void RemoveDefaults() { FItems.erase(std::remove(FItems.begin(), FItems.end(), T{}), FItems.end()); }
  // The first position from ADebut whose value fails APred (true for a prefix of the values).
  template <class P>
  Integer PartitionPoint(Integer ADebut, P APred) const {
    return Integer(std::partition_point(FItems.begin() + ADebut, FItems.end(), APred) - FItems.begin());
  }

 private:
  std::vector<T> FItems;
};

template <class T>
class TTableauParBlocs {
 public:
  static constexpr Integer KTailleMax = 256;

  Integer Count() const { return FCount; }

  T Get(Integer I) const {
    Localiser(I);
    return FBlocs[std::size_t(FCacheBloc)][std::size_t(I - FCacheDebut)];
  }

  void Set(Integer I, T V) {
    Localiser(I);
    FBlocs[std::size_t(FCacheBloc)][std::size_t(I - FCacheDebut)] = V;
    if (I == FCacheDebut) FPremiers[std::size_t(FCacheBloc)] = V;
  }

  void Insert(Integer I, T V) {
    if (FBlocs.empty()) {
      FBlocs.emplace_back().reserve(std::size_t(KTailleMax));
      FPremiers.emplace_back();
      Reconstruire();
    }
    std::size_t b;
    std::size_t pos;
    if (I == FCount) {
      b = FBlocs.size() - 1;
      pos = FBlocs[b].size();
    } else {
      Localiser(I);
      b = std::size_t(FCacheBloc);
      pos = std::size_t(I - FCacheDebut);
    }
    std::vector<T>& bloc = FBlocs[b];
    bloc.insert(bloc.begin() + std::ptrdiff_t(pos), V);
    ++FCount;
    FCacheBloc = -1;
    FPremiers[b] = bloc.front();
    if (Integer(bloc.size()) > KTailleMax) {
      Scinder(b);
    } else {
      Ajouter(b, 1);
    }
  }

  void Erase(Integer I) {
    Localiser(I);
    const std::size_t b = std::size_t(FCacheBloc);
    std::vector<T>& bloc = FBlocs[b];
    bloc.erase(bloc.begin() + (I - FCacheDebut));
    --FCount;
    FCacheBloc = -1;
    if (bloc.empty()) {
      FBlocs.erase(FBlocs.begin() + std::ptrdiff_t(b));
      FPremiers.erase(FPremiers.begin() + std::ptrdiff_t(b));
      Reconstruire();
    } else if (Integer(bloc.size()) < KTailleMax / 4 && b + 1 < FBlocs.size() &&
               Integer(bloc.size() + FBlocs[b + 1].size()) <= KTailleMax / 2) {
      // A small block takes its neighbour in, so that removals never leave a trail of tiny blocks.
      bloc.insert(bloc.end(), FBlocs[b + 1].begin(), FBlocs[b + 1].end());
      FBlocs.erase(FBlocs.begin() + std::ptrdiff_t(b + 1));
      FPremiers.erase(FPremiers.begin() + std::ptrdiff_t(b + 1));
      FPremiers[b] = bloc.front();
      Reconstruire();
    } else {
      Ajouter(b, -1);
      FPremiers[b] = bloc.front();
    }
  }

  void Clear() {
    FBlocs.clear();
    FPremiers.clear();
    FArbre.clear();
    FCount = 0;
    FCacheBloc = -1;
  }

  // Every value in order, block by block.
  template <class F>
  void PourChaque(F AFonction) const {
    for (const std::vector<T>& bloc : FBlocs)
      for (const T& v : bloc) AFonction(v);
  }

  void CopyTo(T* ADest) const {
    for (const std::vector<T>& bloc : FBlocs) ADest = std::copy(bloc.begin(), bloc.end(), ADest);
  }

  void Assign(const T* ASource, Integer ACount) {
    Clear();
    const Integer taille = KTailleMax / 2;
    for (Integer i = 0; i < ACount; i += taille) {
      std::vector<T>& bloc = FBlocs.emplace_back();
      bloc.reserve(std::size_t(KTailleMax));
      bloc.assign(ASource + i, ASource + std::min(ACount, i + taille));
      FPremiers.push_back(bloc.front());
    }
    FCount = ACount;
    Reconstruire();
  }

  // The first position from ADebut whose value fails APred (true for a prefix of the values): a
  // bisection over the blocks' first values (side by side in one array), then one inside a
  // block, without a descent of the tree at each step.
  template <class P>
  Integer PartitionPoint(Integer ADebut, P APred) const {
    if (ADebut >= FCount) return FCount;
    Localiser(ADebut);
    const std::size_t premier = std::size_t(FCacheBloc);
    const Integer debutPremier = FCacheDebut;
    std::size_t bas = premier + 1, haut = FBlocs.size();
    while (bas < haut) {
      const std::size_t m = (bas + haut) / 2;
      if (APred(FPremiers[m])) bas = m + 1;
      else haut = m;
    }
    const std::size_t b = bas - 1;
    const std::vector<T>& bloc = FBlocs[b];
    const auto depart = bloc.begin() + (b == premier ? ADebut - debutPremier : 0);
    const Integer debutBloc = b == premier ? debutPremier : DebutBloc(b);
    FCacheBloc = Integer(b);
    FCacheDebut = debutBloc;
    return debutBloc + Integer(PartitionPrechargee(&*depart, bloc.data() + bloc.size(), APred) - bloc.data());
  }

  void RemoveDefaults() {
    std::vector<T> tout;
    tout.reserve(std::size_t(FCount));
    for (const std::vector<T>& bloc : FBlocs)
      std::copy_if(bloc.begin(), bloc.end(), std::back_inserter(tout), [](const T& v) { return v != T{}; });
    Assign(tout.data(), Integer(tout.size()));
  }

 private:
  // Sets the remembered block to the one holding position I.
  void Localiser(Integer I) const {
    if (FCacheBloc >= 0) {
      const Integer taille = Integer(FBlocs[std::size_t(FCacheBloc)].size());
      if (I >= FCacheDebut && I < FCacheDebut + taille) return;
      // The next block, for walks.
      if (I >= FCacheDebut + taille && std::size_t(FCacheBloc) + 1 < FBlocs.size() &&
          I < FCacheDebut + taille + Integer(FBlocs[std::size_t(FCacheBloc) + 1].size())) {
        FCacheDebut += taille;
        ++FCacheBloc;
        return;
      }
    }
    // Descent of the tree: the most blocks whose sizes add up to at most I.
    std::size_t pos = 0;
    Integer reste = I;
    for (std::size_t pas = FPlusGrandPas; pas != 0; pas >>= 1) {
      if (pos + pas < FArbre.size() && FArbre[pos + pas] <= reste) {
        pos += pas;
        reste -= FArbre[pos];
      }
    }
    FCacheBloc = Integer(pos);
    FCacheDebut = I - reste;
  }

  // std::partition_point over [ADebut, AFin), loading the two halves that may come next while the
  // middle value is tested: a block's bisection waits for memory about half as long.
  template <class P>
  static const T* PartitionPrechargee(const T* ADebut, const T* AFin, P APred) {
    const T* premier = ADebut;
    std::size_t longueur = std::size_t(AFin - ADebut);
    while (longueur > 0) {
      const std::size_t moitie = longueur / 2;
      __builtin_prefetch(premier + moitie / 2);
      __builtin_prefetch(premier + moitie + 1 + (longueur - moitie - 1) / 2);
      if (APred(premier[moitie])) {
        premier += moitie + 1;
        longueur -= moitie + 1;
      } else {
        longueur = moitie;
      }
    }
    return premier;
  }

  // The position of the first value of block AB: the sizes of the blocks before it.
  Integer DebutBloc(std::size_t AB) const {
    Integer somme = 0;
    for (std::size_t i = AB; i != 0; i -= i & (~i + 1)) somme += FArbre[i];
    return somme;
  }

  // Adds ADelta to the size of block AB in the tree.
  void Ajouter(std::size_t AB, Integer ADelta) {
    for (std::size_t i = AB + 1; i < FArbre.size(); i += i & (~i + 1)) FArbre[i] += ADelta;
  }

  void Scinder(std::size_t AB) {
    std::vector<T>& bloc = FBlocs[AB];
    const std::size_t moitie = bloc.size() / 2;
    std::vector<T> suite;
    suite.reserve(std::size_t(KTailleMax));
    suite.assign(bloc.begin() + std::ptrdiff_t(moitie), bloc.end());
    bloc.resize(moitie);
    FPremiers.insert(FPremiers.begin() + std::ptrdiff_t(AB + 1), suite.front());
    FBlocs.insert(FBlocs.begin() + std::ptrdiff_t(AB + 1), std::move(suite));
    Reconstruire();
  }

  // The tree again from the blocks' sizes, in linear time.
  void Reconstruire() {
    FArbre.assign(FBlocs.size() + 1, 0);
    for (std::size_t i = 1; i < FArbre.size(); ++i) {
      FArbre[i] += Integer(FBlocs[i - 1].size());
      const std::size_t parent = i + (i & (~i + 1));
      if (parent < FArbre.size()) FArbre[parent] += FArbre[i];
    }
    FPlusGrandPas = 1;
    while (FPlusGrandPas * 2 < FArbre.size()) FPlusGrandPas *= 2;
    FCacheBloc = -1;
  }

  std::vector<std::vector<T>> FBlocs;
  std::vector<T> FPremiers;  // the first value of each block (what an empty block holds: none)
  std::vector<Integer> FArbre;  // Fenwick tree of the block sizes, 1-based
  std::size_t FPlusGrandPas = 1;
  Integer FCount = 0;
  mutable Integer FCacheBloc = -1;
  mutable Integer FCacheDebut = 0;
};
