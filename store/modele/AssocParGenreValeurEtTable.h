#pragma once
// The value-kind association of a database: for a value type (its run-time information), the
// tables that hold values of that kind. Created by the object model and shared by its tables.
#include <map>
#include <vector>

#include "foundation/types/TypeInfo.h"

class TXiClientServeur_;

class TAssocParGenreValeurEtTable {
 public:
  void Ajouter(PTypeInfo AType, TXiClientServeur_* ATable) { FAssoc[AType].push_back(ATable); }
  // The tables of a value type, in the order they were added.
  const std::vector<TXiClientServeur_*>& Tables(PTypeInfo AType) const {
    static const std::vector<TXiClientServeur_*> aucune;
    auto it = FAssoc.find(AType);
    return it == FAssoc.end() ? aucune : it->second;
  }

 private:
  std::map<PTypeInfo, std::vector<TXiClientServeur_*>> FAssoc;
};
