#pragma once
// Multi-field comparator: records ordered by a list of fields, each compared with its type's
// comparer, ascending or (name prefixed by "!") descending.
#include <vector>

#include "foundation/support/Exception.h"
#include "store/tables/InfosChamps.h"

DECLARE_EXCEPTION(EExceptionErreurCreationIndex, Exception)

// One key of a comparator.
struct TypeComparateur {
  TInfoChamp* FField = nullptr;
  Integer FOffset = 0;
  TComparateur_ FComparateur = nullptr;
  bool FInverse = false;

  Integer AppliquerComparateur(const void* A, const void* B) const {
    const Integer r = FComparateur(static_cast<const Byte*>(A) + FOffset, static_cast<const Byte*>(B) + FOffset);
    return FInverse ? -r : r;
  }
  // The field name, "!" first when descending; "(nil)" without field.
  String ToString() const;
};

// Bytes of a key's prefix kept with index entries.
constexpr std::size_t KTaillePrefixeCle = 12;
// Writes the KTaillePrefixeCle prefix bytes of the field at AChamp: two fields whose prefixes
// differ compare as the prefixes do under memcmp.
using TPrefixeur_ = void (*)(const void* AChamp, Byte* ADest);

class TComparateurChamps {
 public:
  // Keys from field names of the catalogue; raises EExceptionErreurCreationIndex (and holds no
  // key) when a field is unknown or has no comparer.
  static TComparateurChamps CreerDepuisChamps(const std::vector<String>& AChamps, const TInfosChamps& AInfosChamps);
  // Ascending keys from descriptors; a none entry gives a key that must not be used to compare.
  static TComparateurChamps CreerDepuisInfosChamps(const std::vector<TInfoChamp*>& ATableauChamps);

  TComparateurChamps() = default;

  // The first non-zero key result over the first ALevel keys (all when ALevel <= 0).
  Integer ComparerArticles(const void* ARecord1, const void* ARecord2, Integer ALevel = 0) const;
  std::vector<TInfoChamp*> GetChamps() const;
  Integer NbChamps() const { return FNbChamps; }
  const std::vector<TypeComparateur>& Comparateurs() const { return FComparateurs; }
  // "[Nom, !Date]"
  String ToString() const;
  // The prefix maker of the first key, its offset and how many of the prefix's bytes can differ
  // (the width of a whole number, all of them for a text), when its comparer has one and the key
  // is ascending; none otherwise. AEntiere tells whether the prefix holds the whole key (a whole
  // number: two keys of equal prefixes are equal).
  TPrefixeur_ PrefixeurPremiereCle(Integer& AOffset, std::size_t& AOctets, bool& AEntiere) const;

 private:
  std::vector<TypeComparateur> FComparateurs;
  Integer FNbChamps = 0;
};
