#pragma once
// The sorted list of a comparison index: each entry holds an article number and as many bytes of
// the prefix of its first key as that key has (none, 4, 8 or 12), so that an index over a whole
// number of 32 bits costs 8 bytes an entry and one without prefixes 4, instead of 16 each. The
// entries are read and written whole (TEntreeIndex, the bytes not kept are zeros).
#include <cstring>
#include <type_traits>
#include <variant>
#include <vector>

#include "store/tables/CollectionTransactionnelle.h"
#include "store/tables/ComparateurChamps.h"

// An entry whole: the article number and the prefix of its first key.
struct TEntreeIndex {
  Cardinal Numero;
  Byte Cle[KTaillePrefixeCle];
  bool operator==(const TEntreeIndex&) const = default;
};

// An entry as the list keeps it: NOctets bytes of the prefix.
template <std::size_t NOctets>
struct TEntreeIndexCompacte {
  Cardinal Numero;
  Byte Cle[NOctets];
  bool operator==(const TEntreeIndexCompacte&) const = default;
};
template <>
struct TEntreeIndexCompacte<0> {
  Cardinal Numero;
  bool operator==(const TEntreeIndexCompacte&) const = default;
};

class TListeEntreesIndex {
 public:
  // The prefix bytes kept for a key of AOctets bytes (0 without prefixes): 0, 4, 8 or 12.
  static std::size_t OctetsGardes(std::size_t AOctets);
  // The prefix bytes of each entry, chosen while the list is empty and outside any level.
  void ChoisirOctetsCle(std::size_t AOctets);
  std::size_t OctetsCle() const { return KOctets[FListe.index()]; }

  Integer Count() const {
    return std::visit([](const auto& AListe) { return AListe.Count(); }, FListe);
  }
  TEntreeIndex GetVal(Integer APos) const {
    return std::visit([&](const auto& AListe) { return Etendre(AListe.GetVal(APos)); }, FListe);
  }
  // The first position from ADebut whose entry fails APred (APred(const TEntreeIndex&) holds on a
  // prefix of the list).
  template <class P>
  Integer PartitionPoint(Integer ADebut, P APred) const {
    return std::visit(
        [&](const auto& AListe) {
          return AListe.PartitionPoint(ADebut, [&](const auto& AEntree) { return APred(Etendre(AEntree)); });
        },
        FListe);
  }
  template <class F>
  void PourChaque(F AFonction) const {
    std::visit(
        [&](const auto& AListe) { AListe.PourChaque([&](const auto& AEntree) { AFonction(Etendre(AEntree)); }); },
        FListe);
  }
  void Insert(Integer APos, const TEntreeIndex& AEntree) {
    std::visit([&](auto& AListe) { AListe.Insert(APos, Compacter<Octets<decltype(AListe)>>(AEntree)); }, FListe);
  }
  TEntreeIndex Delete(Integer APos) {
    return std::visit([&](auto& AListe) { return Etendre(AListe.Delete(APos)); }, FListe);
  }
  void Clear() {
    std::visit([](auto& AListe) { AListe.Clear(); }, FListe);
  }
  // Every entry replaced by AEntrees (the list filled whole).
  void Remplacer(const std::vector<TEntreeIndex>& AEntrees) {
    RemplacerPar(Integer(AEntrees.size()), [&](Integer I) { return AEntrees[std::size_t(I)]; });
  }
  // Every entry replaced by ACount entries, the I-th being AEntree(I) (a TEntreeIndex), each kept
  // in its compact form as it comes.
  template <class F>
  void RemplacerPar(Integer ACount, F AEntree) {
    std::visit(
        [&](auto& AListe) {
          AListe.RemplacerPar(ACount, [&](Integer I) { return Compacter<Octets<decltype(AListe)>>(AEntree(I)); });
        },
        FListe);
  }

  void InitTrans() {
    std::visit([](auto& AListe) { AListe.InitTrans(); }, FListe);
  }
  void Commit() {
    std::visit([](auto& AListe) { AListe.Commit(); }, FListe);
  }
  void Rollback() {
    std::visit([](auto& AListe) { AListe.Rollback(); }, FListe);
  }
  bool ModeBatch() const {
    return std::visit([](const auto& AListe) { return AListe.ModeBatch(); }, FListe);
  }
  void DeclarerModeBatch(const std::vector<Integer>& APosTrous) {
    std::visit([&](auto& AListe) { AListe.DeclarerModeBatch(APosTrous); }, FListe);
  }
  void RemplirTrou(Integer APos, const TEntreeIndex& AEntree) {
    std::visit([&](auto& AListe) { AListe.RemplirTrou(APos, Compacter<Octets<decltype(AListe)>>(AEntree)); }, FListe);
  }
  void SortirModeBatch() {
    std::visit([](auto& AListe) { AListe.SortirModeBatch(); }, FListe);
  }

 private:
  template <std::size_t NOctets>
  class TListe : public TCollection_Transactionnelle<TEntreeIndexCompacte<NOctets>> {
   public:
    static constexpr std::size_t KOctets = NOctets;
    void Insert(Integer APos, TEntreeIndexCompacte<NOctets> AEntree) { this->Inserer(APos, AEntree); }
    void RetirerValeur(TEntreeIndexCompacte<NOctets> AEntree) override {
      for (Integer i = this->CountBrut() - 1; i >= 0; --i)
        if (this->Brut(i).Numero == AEntree.Numero) this->Delete(i);
    }
  };
  template <class L>
  static constexpr std::size_t Octets = std::remove_cvref_t<L>::KOctets;

  template <std::size_t NOctets>
  static TEntreeIndexCompacte<NOctets> Compacter(const TEntreeIndex& AEntree) {
    TEntreeIndexCompacte<NOctets> c;
    c.Numero = AEntree.Numero;
    if constexpr (NOctets > 0) std::memcpy(c.Cle, AEntree.Cle, NOctets);
    return c;
  }
  template <std::size_t NOctets>
  static TEntreeIndex Etendre(const TEntreeIndexCompacte<NOctets>& AEntree) {
    TEntreeIndex e{};
    e.Numero = AEntree.Numero;
    if constexpr (NOctets > 0) std::memcpy(e.Cle, AEntree.Cle, NOctets);
    return e;
  }

  // In the order of the alternatives below.
  static constexpr std::size_t KOctets[] = {12, 8, 4, 0};
  std::variant<TListe<12>, TListe<8>, TListe<4>, TListe<0>> FListe;
};
