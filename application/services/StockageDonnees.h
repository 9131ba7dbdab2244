#pragma once
// Storages of the data an application service works on: the abstract storage, the lists it may
// hold (of objects, of interfaces) and the storage of one interface list for the whole process.
#include <vector>

#include "foundation/objets/Interface.h"
#include "foundation/support/ClassInfo.h"

class TStockageDonnees : public TObject {
  DECLARE_CLASS(TStockageDonnees, TObject)

 public:
  explicit TStockageDonnees(TObject* AProprietaire = nullptr) : FProprietaire(AProprietaire) {}
  TStockageDonnees(const TStockageDonnees&) = delete;
  TStockageDonnees& operator=(const TStockageDonnees&) = delete;

  // The data of the caller (a list of the classes below).
  virtual TObject* GetDonnees() = 0;
  virtual void Nettoyer() {}
  TObject* Proprietaire() const { return FProprietaire; }

 protected:
  TObject* FProprietaire;  // not owned
};

// A list of objects that frees them when it owns them.
class TListeObjets : public TObject {
  DECLARE_CLASS(TListeObjets, TObject)

 public:
  explicit TListeObjets(bool AOwnsObjects = false) : FOwnsObjects(AOwnsObjects) {}
  TListeObjets(const TListeObjets&) = delete;
  TListeObjets& operator=(const TListeObjets&) = delete;
  ~TListeObjets() override;

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool AValeur) { FOwnsObjects = AValeur; }
  std::vector<TObject*>& Items() { return FItems; }
  int IndexOf(TObject* AObjet) const;

 private:
  std::vector<TObject*> FItems;
  bool FOwnsObjects;
};

// A list of counted interfaces.
class TInterfaceList : public TObject {
  DECLARE_CLASS(TInterfaceList, TObject)

 public:
  std::vector<Ref<IInterface>>& Items() { return FItems; }
  // Compares identities (IInterface pointers).
  int IndexOf(IInterface* AInterface) const;

 private:
  std::vector<Ref<IInterface>> FItems;
};

// One interface list for the whole process.
class TStockageInterfaces : public TStockageDonnees {
  DECLARE_CLASS(TStockageInterfaces, TStockageDonnees)

 public:
  using TStockageDonnees::TStockageDonnees;
  TObject* GetDonnees() override { return &FInterfaces; }

 private:
  TInterfaceList FInterfaces;
};
