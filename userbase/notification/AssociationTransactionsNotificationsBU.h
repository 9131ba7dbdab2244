#pragma once
// Which transaction provider holds the change notifications of which tables. While an association
// lives, a notification naming a table of its model, made while the model's provider has a current
// transaction, waits for that transaction (see NotificationChangementsBU.h). The provider is read
// from the model at each notification, so a model whose network database is gone notifies at once.
// The model owns the association (TBaseXi::AjouterObjet), which ends it before the tables are
// freed. Main thread only.
#include "foundation/support/ClassInfo.h"

class TBaseXi;
class TXiClientServeur_;
struct IBaseTrans;

class TAssociationTransactionsNotificationsBU : public TObject {
  DECLARE_CLASS(TAssociationTransactionsNotificationsBU, TObject)

 public:
  // Associates nothing.
  TAssociationTransactionsNotificationsBU() = default;
  explicit TAssociationTransactionsNotificationsBU(const TBaseXi* AModele);
  ~TAssociationTransactionsNotificationsBU() override;
  TAssociationTransactionsNotificationsBU(const TAssociationTransactionsNotificationsBU&) = delete;
  TAssociationTransactionsNotificationsBU& operator=(const TAssociationTransactionsNotificationsBU&) = delete;

 private:
  const TBaseXi* FModele = nullptr;
};

// The provider of the associated model ATable belongs to; none when no associated model holds the
// table or that model has no provider.
IBaseTrans* FournisseurTransactionsTable(const TXiClientServeur_* ATable);
