#pragma once
// Transactional objects: an object whose whole state is saved by levels. Opening a level only
// counts it; the first change inside a counted level (AvantChangement) saves a copy of the state,
// so read-only levels cost nothing. Committing drops the copy, cancelling copies it back.
#include <map>

#include "foundation/objets/ObjetInterfacable.h"

class TObjetTransactionnel : public TObjetInterfacable {
  DECLARE_CLASS(TObjetTransactionnel, TObjetInterfacable)

 public:
  using TObjetInterfacable::TObjetInterfacable;
  // Cancels every open level.
  ~TObjetTransactionnel() override;

  // Cancel of a level for which no copy was saved; nothing by default.
  virtual void AnnulerSansSauvegarde() {}
  // Releases what a saved copy holds before it is freed; nothing by default.
  virtual void LibererCopie() {}
  // Copies the state of ASource (same class); each class copies its own fields, then calls its base.
  virtual void CopierDepuis(const TObjetTransactionnel& ASource) {}
  virtual void Initialiser() {}
  virtual void DebuterTransaction();
  virtual void ValiderTransaction();
  virtual void AnnulerTransaction();

  // Open levels (counted or saved).
  Integer NiveauxOuverts() const;

 protected:
  // To call before changing the state: saves a copy when a counted level has none yet.
  void AvantChangement();
  // A new, empty instance of the object's class for a copy; by default the class's constructor.
  virtual TObjetTransactionnel* CreerCopieVide() const;

 private:
  void LibererUneCopie(TObjetTransactionnel* ACopie);

  Integer FNbTransSansCopie = 0;
  TObjetTransactionnel* FCopie = nullptr;
};

// One transactional object per class, owned; committed and cancelled together.
class TCollectionSingletonsTransactionnels {
 public:
  TCollectionSingletonsTransactionnels() = default;
  TCollectionSingletonsTransactionnels(const TCollectionSingletonsTransactionnels&) = delete;
  TCollectionSingletonsTransactionnels& operator=(const TCollectionSingletonsTransactionnels&) = delete;
  ~TCollectionSingletonsTransactionnels();

  // Takes the object under its class (replacing and freeing a previous one).
  void Ajouter(TObjetTransactionnel* AObjet);
  TObjetTransactionnel* Get(TClass AClasse) const;
  void Initialiser();
  void DebuterTransaction();
  void Commit();
  void Rollback();

 private:
  std::map<TClass, TObjetTransactionnel*> FObjets;
};
