/*
 * Keeps a process-wide list of the models with a living association and searches it to find the
 * transaction provider for a table.
 */
#include "userbase/notification/AssociationTransactionsNotificationsBU.h"

#include <algorithm>
#include <vector>

#include "store/modele/BaseXi.h"

namespace {

std::vector<const TBaseXi*>& ModelesAssocies() {
  static std::vector<const TBaseXi*> modeles;
  return modeles;
}

}  // namespace

TAssociationTransactionsNotificationsBU::TAssociationTransactionsNotificationsBU(const TBaseXi* AModele) : FModele(AModele) {
  if (FModele != nullptr) ModelesAssocies().push_back(FModele);
}

TAssociationTransactionsNotificationsBU::~TAssociationTransactionsNotificationsBU() {
  std::vector<const TBaseXi*>& modeles = ModelesAssocies();
  const auto it = std::find(modeles.begin(), modeles.end(), FModele);
  // Erases one entry only: a model associated twice stays listed until its second association
  // ends.
  if (FModele != nullptr && it != modeles.end()) modeles.erase(it);
}

IBaseTrans* FournisseurTransactionsTable(const TXiClientServeur_* ATable) {
  if (ATable == nullptr) return nullptr;
  for (const TBaseXi* modele : ModelesAssocies()) {
    const std::vector<TXiClientServeur_*>& tables = modele->Tables();
    // The first model holding the table decides, even when its provider is null; later models are
    // not tried.
    if (std::find(tables.begin(), tables.end(), ATable) != tables.end()) return modele->GetFournisseurTransactions();
  }
  return nullptr;
}
