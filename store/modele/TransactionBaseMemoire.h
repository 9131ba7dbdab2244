#pragma once
// TTransactionBaseMemoire: a transaction of a database object model, opened by its provider
// (IBaseTrans). It becomes the provider's current transaction at creation, nests under the one
// that was current (its parent), snapshots every table of the model, and commits or rolls back
// that snapshot; its end makes the parent current again. A commit first runs the work that can
// fail (EtapePreparer: saving the base); when that raises, the transaction is rolled back and the
// exception goes to the caller, so that nothing is committed that was not saved. Transactions end in the reverse order of
// their creation: ending one while a transaction opened inside it is still current rolls both back
// and raises "GestionOubliFinTransaction". Ending a transaction twice is refused. Main thread only.
#include <memory>
#include <vector>

#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "store/modele/BaseXi.h"
#include "store/modele/TransactionBase.h"

enum TypeEvenementTransaction : Byte { evtTransactionDebut, evtTransactionCommit, evtTransactionRollback };
// Raised through the provider's multicast-invoker manager at the start, commit and rollback of
// every transaction.
using TEvenementTransaction = TEvenement<ITransactionBase*, TypeEvenementTransaction>;

class TTransactionBaseMemoire : public TObjetInterfacable, public ITransactionBase {
  DECLARE_CLASS(TTransactionBaseMemoire, TObjetInterfacable)
  INTERFACES(TTransactionBaseMemoire, TObjetInterfacable, ITransactionBase)

 public:
  // ABase: the provider (not owned; it outlives its transactions). AModele: the object model
  // whose tables are snapshot (none: nothing to snapshot). Starts the transaction once
  // constructed.
  TTransactionBaseMemoire(IBaseTrans* ABase, bool ASimulation, TBaseXi* AModele);
  // Forgets the snapshot without committing or rolling it back; frees the supplementary infos.
  ~TTransactionBaseMemoire() override;
  void AfterConstruction() override;

  Integer GetNiveau() override { return FNiveau; }
  void Annuler() override { Terminer(false); }
  void Valider() override { Terminer(true); }
  // A transaction nested in this one (of the same kind of simulation).
  Ref<ITransactionBase> CreerTransaction() override;
  void AjouterInfosSupplementaires(const std::vector<TInfosTransactionSupplementaire*>& AInfos) override;
  TInfosTransactionSupplementaire* GetInfoSupplementaire(const String& ANom) override;
  Ref<ITransactionBase> GetTransactionParente() override { return FParente; }
  bool EstSimulation() override { return FSimulation; }

  bool EstTerminee() const { return FTerminee; }

 protected:
  // Before the point of no return of a commit: the work that can fail (nothing here). When it
  // raises, the rollback step runs and the exception reaches the caller of Valider.
  virtual void EtapePreparer() {}
  // The commit and rollback steps; the public forms check the order and end the transaction.
  // Neither fails.
  virtual void EtapeValider();
  virtual void EtapeAnnuler();
  // After the end: the parent is current again.
  virtual void ApresFin();
  IBaseTrans* Base() const { return FBase; }

 private:
  void Terminer(bool AValider);
  void Signaler(TypeEvenementTransaction AEvenement);

  Integer FNiveau = 0;
  IBaseTrans* FBase;
  Ref<ITransactionBase> FParente;
  TBaseXi* FModele;
  TypeTransactionBaseXi FInstantane;
  bool FSimulation;
  bool FTerminee = false;
  std::vector<std::unique_ptr<TInfosTransactionSupplementaire>> FInfos;
};
