#pragma once
// Transactions of a database object model, provided by the network database: nested through
// their parents, a simulation or not.
#include <vector>

#include "foundation/objets/Interface.h"
#include "foundation/support/ClassInfo.h"
#include "foundation/support/Types.h"
#include "store/interfaces/GestionnaireInvocateursMultiplesCS.h"

// Extra information a database transaction keeps by name; the transaction owns it.
class TInfosTransactionSupplementaire : public TObject {
  DECLARE_CLASS(TInfosTransactionSupplementaire, TObject)

 public:
  explicit TInfosTransactionSupplementaire(String ANom = String()) : FNom(std::move(ANom)) {}
  const String& Nom() const { return FNom; }
  void SetNom(String ANom) { FNom = std::move(ANom); }
  // At the rollback and at the commit of the transaction holding it; nothing by default.
  virtual void Annuler(bool ASimulation) {}
  virtual void Valider() {}

 private:
  String FNom;
};

struct ITransactionBase : IInterface {
  DECLARE_IID(ITransactionBase, "{74971933-46B2-426F-8A67-2ADF27A9B759}")
  virtual Integer GetNiveau() = 0;
  virtual void Annuler() = 0;
  virtual void Valider() = 0;
  virtual Ref<ITransactionBase> CreerTransaction() = 0;
  // Takes the objects.
  virtual void AjouterInfosSupplementaires(const std::vector<TInfosTransactionSupplementaire*>& AInfos) = 0;
  virtual TInfosTransactionSupplementaire* GetInfoSupplementaire(const String& ANom) = 0;
  virtual Ref<ITransactionBase> GetTransactionParente() = 0;
  virtual bool EstSimulation() = 0;
};

// The transaction provider of an object model.
struct IBaseTrans : IInterface {
  DECLARE_IID(IBaseTrans, "{12C7EE41-6AF1-4B83-9EF8-69E560D0F7FF}")
  virtual Ref<ITransactionBase> CreerTransaction(bool ASimulation) = 0;
  virtual Ref<ITransactionBase> GetTransactionCourante() = 0;
  virtual bool SetTransactionCourante(const Ref<ITransactionBase>& ATransaction) = 0;
  // The base or its current transaction is a simulation.
  virtual bool EstEnSimulation() = 0;
  virtual Ref<IGestionnaireInvocateursMultiplesCS> GetGestionnaireInvocateursMultiples() = 0;
};
