#pragma once
// Hooks of a record table: observers offered every creation, modification and deletion first (they
// may refuse it), then told of it; told before an emptying; and saving, restoring or committing
// their own state with each transaction level of the table. Indexes and number sets are hooks.
#include <memory>
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "store/tables/CollectionTransactionnelle.h"

class TCustomXi;

class THookXi : public TObjetInterfacable {
  DECLARE_CLASS(THookXi, TObjetInterfacable)

 public:
  // Registers with the table unless told not to; the table then owns the hook.
  explicit THookXi(TCustomXi* ATable, bool AEnregistrer = true);
  // Unregisters from the table when still registered.
  ~THookXi() override;

  // N is the number the article will get, AData the new record.
  virtual bool AvantCreation(Cardinal N, const void* AData) { return true; }
  virtual void ApresCreation(Cardinal N) {}
  virtual bool AvantModification(Cardinal N, const void* AAncien, const void* ANouveau) { return true; }
  virtual void ApresModification(Cardinal N) {}
  virtual bool AvantSuppression(Cardinal N, const void* AData) { return true; }
  virtual void ApresSuppression(Cardinal N) {}
  virtual void AvantVidage() {}
  // A transaction level opens on the table: what the hook must restore if it is cancelled (none
  // allowed). The same object comes back to RestaurerEtat or ValiderEtat, then the table frees it.
  virtual std::unique_ptr<TObject> SauverEtat() = 0;
  virtual void RestaurerEtat(TObject* ASauvegarde) = 0;
  virtual void ValiderEtat(TObject* ASauvegarde) = 0;
  // A deletion of many articles (each a live article, given once) starts and ends; the
  // deletions in between are announced as usual.
  virtual void DebuterSuppressionBatch(const std::vector<Cardinal>& ANumeros) {}
  virtual void TerminerSuppressionBatch() {}
  // A level opened before the hook was registered has been cancelled: the hook has no saved
  // state for it and brings itself in line with the table as it now stands. Nothing by default.
  virtual void Resynchroniser() {}
  // A load into the empty table starts and ends (TCustomXi::DebuterChargement): a hook may take
  // the articles created in between in at the end, all at once. At the end it adds to ARefuses
  // the articles it refuses then (created meanwhile; the loader deletes them).
  virtual void DebuterChargement() {}
  virtual void TerminerChargement(std::vector<Cardinal>& ARefuses) {}
  // True when the hook ends a load on a worker thread, side by side with the other hooks of its
  // table that do (each on one thread): its TerminerChargement then changes only the hook's own
  // state and reads the table, which nothing changes meanwhile. False by default: the hook ends
  // it on the table's thread.
  virtual bool TermineChargementEnParallele() const { return false; }

  TCustomXi* Table() const { return FTable; }

 private:
  friend class TCustomXi;
  TCustomXi* FTable;
};

// Keeps a transactional collection of article numbers in step with its table: deleted articles
// leave it, emptying clears it, and it follows the table's transaction levels. Owns the collection.
class TWrapperCollection : public THookXi {
  DECLARE_CLASS(TWrapperCollection, THookXi)

 public:
  TWrapperCollection(TCustomXi* ATable, TCollection_Transactionnelle_Cardinal* ACollection);
  ~TWrapperCollection() override;

  void ApresSuppression(Cardinal N) override;
  void AvantVidage() override;
  // Numbers of articles that are gone leave the collection.
  void Resynchroniser() override;
  std::unique_ptr<TObject> SauverEtat() override;
  void RestaurerEtat(TObject* ASauvegarde) override;
  void ValiderEtat(TObject* ASauvegarde) override;

  TCollection_Transactionnelle_Cardinal* Collection() const { return FCollection; }
  // Stops owning the collection (it is being destroyed by someone else).
  void Detacher() { FCollection = nullptr; }

 private:
  TCollection_Transactionnelle_Cardinal* FCollection;
};

// A set of article numbers of one table that loses deleted numbers by itself and follows the
// table's transactions. Destroy it with Liberer; if the table goes first, the set goes with it.
class TEnsembleNumerosArticles : public TEnsemble_Transactionnel {
 public:
  static TEnsembleNumerosArticles* Creer(TCustomXi* ATable);
  ~TEnsembleNumerosArticles() override;

  // Changes open the table's pending transaction level first, so that cancelling it undoes them.
  bool Add(Cardinal AVal);
  bool Remove(Cardinal AVal);
  void Clear();
  // Frees the set and its hook.
  void Liberer() { delete this; }

 private:
  friend class TWrapperCollection;
  TEnsembleNumerosArticles() = default;
  TWrapperCollection* FWrapper = nullptr;
};
