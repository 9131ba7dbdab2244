#pragma once
// The two ways a transactional collection keeps its values, behind one interface (Count, Get, Set,
// Insert, Erase, Clear, CopyTo, Assign, AssignPar, RemoveDefaults, PartitionPoint):
// - TTableauPlat: one contiguous array; reading any position costs nothing, inserting or removing
//   in the middle shifts the tail. For arrays only ever appended to and assigned (article slots).
// - TTableauParBlocs: blocks of at most KTailleMax values with a Fenwick tree of their sizes, so
//   that inserting, removing and reaching a position cost O(log n) (plus a block shift bounded by
//   KTailleMax), whatever the array's size. The block last reached is remembered: walks and
//   bisections, whose last steps fall into one block, rarely descend the tree. The blocks of a
//   large array come from zones the kernel may back with huge pages.
#include <algorithm>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/support/Types.h"
#include "foundation/types/AllocateurParBloc.h"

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
  // ACount values, the I-th being AValeur(I).
  template <class F>
  void AssignPar(Integer ACount, F AValeur) {
    FItems.clear();
    FItems.reserve(std::size_t(ACount));
    for (Integer i = 0; i < ACount; ++i) FItems.push_back(AValeur(i));
  }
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
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  static constexpr Integer KTailleMax = 256;

  TTableauParBlocs() = default;
  TTableauParBlocs(const TTableauParBlocs&) = delete;
  TTableauParBlocs& operator=(const TTableauParBlocs&) = delete;
  ~TTableauParBlocs() { Clear(); }

  Integer Count() const { return FCount; }
  // The blocks holding the values (each holds at most KTailleMax).
  Integer NombreBlocs() const { return Integer(FBlocs.size()); }

  T Get(Integer I) const {
    Localiser(I);
    return FBlocs[std::size_t(FCacheBloc)]->Valeurs[I - FCacheDebut];
  }

  void Set(Integer I, T V) {
    Localiser(I);
    TBloc& bloc = *FBlocs[std::size_t(FCacheBloc)];
    const Integer pos = I - FCacheDebut;
    bloc.Valeurs[pos] = V;
    if (pos == 0) Premier(std::size_t(FCacheBloc), V);
  }

  void Insert(Integer I, T V) {
    if (FBlocs.empty()) {
      FBlocs.reserve(1);
      FBlocs.push_back(NouveauBloc());
      FPremiers.emplace_back();
      FTailles.push_back(0);
      Reconstruire();
    }
    std::size_t b;
    Integer pos;
    if (I == FCount) {
      b = FBlocs.size() - 1;
      pos = FTailles[b];
    } else {
      Localiser(I);
      b = std::size_t(FCacheBloc);
      pos = I - FCacheDebut;
    }
    FCacheBloc = -1;
    if (FTailles[b] == KTailleMax && I == FCount) {
      // Past the end of a full last block, a new one: values appended in order (an index filled
      // in key order, as when a base is read) leave full blocks behind, not half-full ones.
      AjouterBlocEnFin();
      ++b;
      pos = 0;
    } else if (FTailles[b] == KTailleMax) {
      Scinder(b);
      const Integer moitie = FTailles[b];
      if (pos > moitie) {
        pos -= moitie;
        ++b;
      }
    }
    TBloc& bloc = *FBlocs[b];
    const Integer n = FTailles[b]++;
    std::copy_backward(bloc.Valeurs + pos, bloc.Valeurs + n, bloc.Valeurs + n + 1);
    bloc.Valeurs[pos] = V;
    Premier(b, bloc.Valeurs[0]);
    ++FCount;
    Ajouter(b, 1);
  }

  void Erase(Integer I) {
    Localiser(I);
    const std::size_t b = std::size_t(FCacheBloc);
    TBloc& bloc = *FBlocs[b];
    const Integer pos = I - FCacheDebut;
    const Integer n = --FTailles[b];
    std::copy(bloc.Valeurs + pos + 1, bloc.Valeurs + n + 1, bloc.Valeurs + pos);
    --FCount;
    FCacheBloc = -1;
    if (n == 0) {
      RendreBloc(&bloc);
      FBlocs.erase(FBlocs.begin() + std::ptrdiff_t(b));
      FPremiers.erase(FPremiers.begin() + std::ptrdiff_t(b));
      FTailles.erase(FTailles.begin() + std::ptrdiff_t(b));
      Reconstruire(b);
    } else if (n < KTailleMax / 4 && b + 1 < FBlocs.size() && n + FTailles[b + 1] <= KTailleMax / 2) {
      // A small block takes its neighbour in, so that removals never leave a trail of tiny blocks.
      TBloc* suivant = FBlocs[b + 1];
      std::copy(suivant->Valeurs, suivant->Valeurs + FTailles[b + 1], bloc.Valeurs + n);
      FTailles[b] = n + FTailles[b + 1];
      RendreBloc(suivant);
      FBlocs.erase(FBlocs.begin() + std::ptrdiff_t(b + 1));
      FPremiers.erase(FPremiers.begin() + std::ptrdiff_t(b + 1));
      FTailles.erase(FTailles.begin() + std::ptrdiff_t(b + 1));
      FPremiers[b] = bloc.Valeurs[0];
      Reconstruire(b);
    } else {
      Ajouter(b, -1);
      Premier(b, bloc.Valeurs[0]);
    }
  }

  void Clear() {
    for (TBloc* bloc : FBlocs)
      if (!bloc->EnZone) delete bloc;
    for (void* zone : FZones) LibererGrandesPages(zone, KTailleGrandePage);
    FZones.clear();
    FLibres = nullptr;
    FResteZone = 0;
    FBlocs.clear();
    FPremiers.clear();
    FEchantillons.clear();
    FTailles.clear();
    FArbre.clear();
    FCount = 0;
    FCacheBloc = -1;
  }

  // Every value in order, block by block.
  template <class F>
  void PourChaque(F AFonction) const {
    PourChaqueBloc([&](const T* ADebut, const T* AFin) { std::for_each(ADebut, AFin, AFonction); });
  }

  void CopyTo(T* ADest) const {
    PourChaqueBloc([&](const T* ADebut, const T* AFin) { ADest = std::copy(ADebut, AFin, ADest); });
  }

  // Full blocks: an array assigned whole (a sorted list filled at the end of a load, a level's copy
  // given back) is mostly read afterwards, and an insertion splits only the block it goes into.
  void Assign(const T* ASource, Integer ACount) {
    AssignPar(ACount, [ASource](Integer I) { return ASource[I]; });
  }
  // ACount values, the I-th being AValeur(I), written straight into full blocks: the values need
  // not be gathered in an array first.
  template <class F>
  void AssignPar(Integer ACount, F AValeur) {
    Clear();
    const Integer taille = KTailleMax;
    for (Integer i = 0; i < ACount; i += taille) {
      const Integer n = std::min(ACount - i, taille);
      TBloc& bloc = *FBlocs.emplace_back(NouveauBloc());
      for (Integer j = 0; j < n; ++j) bloc.Valeurs[j] = AValeur(i + j);
      FPremiers.push_back(bloc.Valeurs[0]);
      FTailles.push_back(n);
    }
    FCount = ACount;
    Reconstruire();
  }

  // The first position from ADebut whose value fails APred (true for a prefix of the values): a
  // bisection over the blocks' first values (side by side in one array, reached through a sample
  // of them small enough to stay in the cache), then one inside a block, without a descent of the
  // tree at each step.
  template <class P>
  Integer PartitionPoint(Integer ADebut, P APred) const {
    if (ADebut >= FCount) return FCount;
    Localiser(ADebut);
    const std::size_t premier = std::size_t(FCacheBloc);
    const Integer debutPremier = FCacheDebut;
    const std::size_t b = PartitionBlocs(premier + 1, APred) - 1;
    const Integer debutBloc = b == premier ? debutPremier : DebutBloc(b);
    FCacheBloc = Integer(b);
    FCacheDebut = debutBloc;
    const TBloc& bloc = *FBlocs[b];
    const T* depart = bloc.Valeurs + (b == premier ? ADebut - debutPremier : 0);
    return debutBloc + Integer(PartitionPrechargee(depart, bloc.Valeurs + FTailles[b], APred) - bloc.Valeurs);
  }

  void RemoveDefaults() {
    std::vector<T> tout;
    tout.reserve(std::size_t(FCount));
    PourChaqueBloc([&](const T* ADebut, const T* AFin) {
      std::copy_if(ADebut, AFin, std::back_inserter(tout), [](const T& v) { return v != T{}; });
    });
    Assign(tout.data(), Integer(tout.size()));
  }

 private:
  // The values of a block; its size is in FTailles.
  struct TBloc {
    bool EnZone = false;       // carved from a zone, else allocated alone
    TBloc* Suivant = nullptr;  // the next free block of the zones
    T Valeurs[KTailleMax];
  };
  // Once an array holds this many blocks, new ones are carved from zones of one huge page
  // (AllouerGrandesPages): a search or an insertion in a large array then rarely waits for the
  // translation of a block's address. A zone becomes a huge page once full: the last zone of an
  // array holds only the small pages its blocks use.
  static constexpr std::size_t KBlocsAvantZones = 512;

  TBloc* NouveauBloc() {
    if (FBlocs.size() < KBlocsAvantZones) return new TBloc;
    void* memoire;
    if (FLibres != nullptr) {
      memoire = std::exchange(FLibres, FLibres->Suivant);
    } else {
      if (FResteZone < sizeof(TBloc)) {
        FZones.reserve(FZones.size() + 1);  // room first: a failed push would lose the zone
        if (!FZones.empty()) PasserEnGrandesPages(FZones.back(), KTailleGrandePage);
        FZones.push_back(AllouerGrandesPages(KTailleGrandePage, true));
        FProchainDansZone = static_cast<Byte*>(FZones.back());
        FResteZone = KTailleGrandePage;
      }
      memoire = FProchainDansZone;
      FProchainDansZone += sizeof(TBloc);
      FResteZone -= sizeof(TBloc);
    }
    auto* bloc = new (memoire) TBloc;
    bloc->EnZone = true;
    return bloc;
  }

  void RendreBloc(TBloc* ABloc) {
    if (!ABloc->EnZone) {
      delete ABloc;
      return;
    }
    ABloc->Suivant = FLibres;
    FLibres = ABloc;
  }

  // AFonction(debut, fin) over the values of each block, in order.
  template <class F>
  void PourChaqueBloc(F AFonction) const {
    for (std::size_t k = 0; k < FBlocs.size(); ++k) AFonction(FBlocs[k]->Valeurs, FBlocs[k]->Valeurs + FTailles[k]);
  }

  // Sets the remembered block to the one holding position I.
  void Localiser(Integer I) const {
    // The first and the last block need no descent: bisections start at 0, and a sorted list
    // compares its last value before each one.
    if (I == 0 && !FBlocs.empty()) {
      FCacheBloc = 0;
      FCacheDebut = 0;
      return;
    }
    if (I == FCount - 1 && !FBlocs.empty()) {
      FCacheBloc = Integer(FBlocs.size()) - 1;
      FCacheDebut = FCount - FTailles.back();
      return;
    }
    if (FCacheBloc >= 0) {
      const Integer taille = FTailles[std::size_t(FCacheBloc)];
      if (I >= FCacheDebut && I < FCacheDebut + taille) return;
      // The next block, for walks.
      if (I >= FCacheDebut + taille && std::size_t(FCacheBloc) + 1 < FBlocs.size() &&
          I < FCacheDebut + taille + FTailles[std::size_t(FCacheBloc) + 1]) {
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

  // std::partition_point over [ADebut, AFin) in two rounds of loads instead of one load per step:
  // the value closing each run of KPasEchantillon is asked for at once and those are bisected,
  // then the lines of the one run the answer lies in are asked for at once and it is bisected.
  // As many calls of APred as a plain bisection.
  static constexpr std::size_t KPasEchantillon = 16;
  template <class P>
  static const T* PartitionPrechargee(const T* ADebut, const T* AFin, P APred) {
    constexpr std::size_t pas = KPasEchantillon;
    const std::size_t longueur = std::size_t(AFin - ADebut);
    const std::size_t tranches = longueur / pas;  // whole runs, each closed by its sample
    for (std::size_t k = 0; k < tranches; ++k) __builtin_prefetch(ADebut + k * pas + pas - 1);
    std::size_t bas = 0, haut = tranches;
    while (bas < haut) {
      const std::size_t m = (bas + haut) / 2;
      if (APred(ADebut[m * pas + pas - 1])) bas = m + 1;
      else haut = m;
    }
    // The answer is in run bas: before its sample when it has one (the sample fails APred).
    const T* premier = ADebut + bas * pas;
    const T* fin = bas < tranches ? premier + pas - 1 : AFin;
    if (premier < fin) Precharger(premier, fin);
    return std::partition_point(premier, fin, APred);
  }

  // The first block from ADebut whose first value fails APred: the sample's values (the first
  // value of every KPasEchantillon-th block) are bisected, then the first values of the blocks
  // between two of them, whose lines are asked for at once.
  template <class P>
  std::size_t PartitionBlocs(std::size_t ADebut, P APred) const {
    constexpr std::size_t pas = KPasEchantillon;
    std::size_t bas = 0, haut = FEchantillons.size();
    while (bas < haut) {
      const std::size_t m = (bas + haut) / 2;
      if (m * pas + pas - 1 >= ADebut && !APred(FEchantillons[m])) haut = m;
      else bas = m + 1;
    }
    const T* debut = FPremiers.data() + std::max(ADebut, bas * pas);
    const T* fin = FPremiers.data() + (bas < FEchantillons.size() ? bas * pas + pas - 1 : FPremiers.size());
    if (debut >= fin) return std::size_t(debut - FPremiers.data());
    Precharger(debut, fin);
    return std::size_t(std::partition_point(debut, fin, APred) - FPremiers.data());
  }

  // Asks for the lines of [ADebut, AFin) at once.
  static void Precharger(const T* ADebut, const T* AFin) {
    const char* fin = reinterpret_cast<const char*>(AFin);
    for (const char* ligne = reinterpret_cast<const char*>(ADebut); ligne < fin; ligne += 64) __builtin_prefetch(ligne);
    __builtin_prefetch(fin - 1);
  }

  // The first value of block AB, kept in the sample too when it is one of its values.
  void Premier(std::size_t AB, const T& AValeur) {
    FPremiers[AB] = AValeur;
    if (AB % KPasEchantillon == KPasEchantillon - 1) FEchantillons[AB / KPasEchantillon] = AValeur;
  }

  // The sample again from the blocks' first values, from the one of block ADepuis on.
  void Echantillonner(std::size_t ADepuis) {
    const std::size_t n = FPremiers.size() / KPasEchantillon;
    FEchantillons.resize(n);
    for (std::size_t k = ADepuis / KPasEchantillon; k < n; ++k)
      FEchantillons[k] = FPremiers[k * KPasEchantillon + KPasEchantillon - 1];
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

  // An empty block after the last one.
  void AjouterBlocEnFin() {
    TBloc* suite = NouveauBloc();
    FPremiers.emplace_back();
    FTailles.push_back(0);
    FBlocs.push_back(suite);
    Reconstruire(FBlocs.size() - 1);
  }

  // The upper half of a full block goes to a new block after it.
  void Scinder(std::size_t AB) {
    TBloc* suite = NouveauBloc();
    const TBloc& bloc = *FBlocs[AB];
    const Integer taille = FTailles[AB], moitie = taille / 2;
    std::copy(bloc.Valeurs + moitie, bloc.Valeurs + taille, suite->Valeurs);
    FTailles[AB] = moitie;
    FPremiers.insert(FPremiers.begin() + std::ptrdiff_t(AB + 1), suite->Valeurs[0]);
    FTailles.insert(FTailles.begin() + std::ptrdiff_t(AB + 1), taille - moitie);
    FBlocs.insert(FBlocs.begin() + std::ptrdiff_t(AB + 1), suite);
    Reconstruire(AB);
  }

  // The tree again from the blocks' sizes, for its nodes over blocks from ADepuis on (the blocks
  // before it kept their places and sizes, and so did the nodes over them only), in time linear
  // in what is rebuilt: a split or a removal rebuilds half the tree on average.
  void Reconstruire(std::size_t ADepuis = 0) {
    const std::size_t n = FTailles.size();
    FArbre.resize(n + 1);
    // Node i holds block i - 1 and its children i - 1, i - 2, i - 4... below its lowest bit; the
    // children kept are added here, the rebuilt ones by the pass below.
    for (std::size_t i = ADepuis + 1; i <= n; ++i) {
      Integer somme = FTailles[i - 1];
      for (std::size_t pas = 1; pas < (i & (~i + 1)); pas <<= 1)
        if (i - pas <= ADepuis) somme += FArbre[i - pas];
      FArbre[i] = somme;
    }
    for (std::size_t i = ADepuis + 1; i <= n; ++i) {
      const std::size_t parent = i + (i & (~i + 1));
      if (parent <= n) FArbre[parent] += FArbre[i];
    }
    Echantillonner(ADepuis);
    FPlusGrandPas = 1;
    while (FPlusGrandPas * 2 < FArbre.size()) FPlusGrandPas *= 2;
    FCacheBloc = -1;
  }

  std::vector<TBloc*> FBlocs;  // owned
  std::vector<void*> FZones;   // owned
  TBloc* FLibres = nullptr;    // blocks of the zones given back
  Byte* FProchainDansZone = nullptr;
  std::size_t FResteZone = 0;  // bytes of the newest zone never handed out
  std::vector<T> FPremiers;  // the first value of each block
  std::vector<T> FEchantillons;  // FPremiers[k * KPasEchantillon + KPasEchantillon - 1] for each k
  std::vector<Integer> FTailles;  // the size of each block
  std::vector<Integer> FArbre;  // Fenwick tree of the block sizes, 1-based
  std::size_t FPlusGrandPas = 1;
  Integer FCount = 0;
  mutable Integer FCacheBloc = -1;
  mutable Integer FCacheDebut = 0;
};
