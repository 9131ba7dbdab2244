#pragma once
// Type-attribute registries: for a described type, its default comparer, serialiser and text
// representation, from an attribute of the type when there is one, else from its kind; each
// answer (none included) is computed once per type and kept for the life of the program.
#include <map>

#include "foundation/types/TypeInfo.h"

template <class TInfo>
class TSingletonInfosGlobales {
 public:
  virtual ~TSingletonInfosGlobales() = default;

  // The cached answer for the type; on a miss CreerInfo computes it (the size only takes part in
  // that first computation).
  TInfo GetInfo(PTypeInfo AInfos, Integer ASize) {
    auto it = FInfos.find(AInfos);
    if (it != FInfos.end()) return it->second;
    TInfo info = CreerInfo(AInfos, ASize);
    FInfos.emplace(AInfos, info);
    return info;
  }

 protected:
  virtual TInfo CreerInfo(PTypeInfo AInfos, Integer ASize) = 0;

 private:
  std::map<PTypeInfo, TInfo> FInfos;
};

class TInfosGlobalesComparateurs : public TSingletonInfosGlobales<TComparateur_> {
 public:
  static TComparateur_ GetComparateurParDefaut(PTypeInfo AInfos, Integer ASize);

 protected:
  TComparateur_ CreerInfo(PTypeInfo AInfos, Integer ASize) override;
};

// Only the DefaultSerializer attribute answers for now: the serialisers by kind write through
// the formatter, which this registry does not reach yet.
class TInfosGlobalesSerialiseurs : public TSingletonInfosGlobales<TSerialiseur_> {
 public:
  static TSerialiseur_ GetSerialiseurParDefaut(PTypeInfo AInfos, Integer ASize);

 protected:
  TSerialiseur_ CreerInfo(PTypeInfo AInfos, Integer ASize) override;
};

class TInfosGlobalesStringRepr : public TSingletonInfosGlobales<TClassStringReprDecl> {
 public:
  static TClassStringReprDecl GetStringReprParDefaut(PTypeInfo AInfos, Integer ASize);

 protected:
  TClassStringReprDecl CreerInfo(PTypeInfo AInfos, Integer ASize) override;
};
