#pragma once
// TStockageParThread: one object per thread, created on the thread's first access; the objects
// of threads that have ended are recovered by Nettoyer. Any thread: the entry list is locked,
// and each object is used only by its own thread, except when Nettoyer or destruction hand the
// objects of ended threads to the calling thread.
#include <memory>
#include <mutex>
#include <vector>

#include "application/services/StockageDonnees.h"

class TStockageParThread : public TStockageDonnees {
  DECLARE_CLASS(TStockageParThread, TStockageDonnees)

 public:
  using TStockageDonnees::TStockageDonnees;
  // Releases what is left; a derived class whose LibererDonnees differs calls LibererTout in its
  // own destructor.
  ~TStockageParThread() override;

  // The calling thread's object.
  TObject* GetDonnees() override;
  // Takes out the entries of ended threads and hands their objects to RecupererDonnees.
  void Nettoyer() override;
  int NombreThreads();

  // The state of a thread, shared by its entries: set when the thread ends.
  struct TEtatThread;

 protected:
  virtual TObject* CreerDonnees() = 0;
  // Frees the object.
  virtual void LibererDonnees(TObject* AObjet, bool AEstThreadCourant, bool AEstThreadTermine);
  // With the objects of ended threads: releases each as not current and ended.
  virtual void RecupererDonnees(const std::vector<TObject*>& AListe);
  // Releases every entry: LibererDonnees(object, entry is the calling thread, its thread ended).
  void LibererTout();

 private:
  struct TObjetDeThread {
    std::shared_ptr<TEtatThread> FHandleThread;
    TObject* FObjet;
  };
  std::mutex FVerrou;
  std::vector<TObjetDeThread> FObjetsParThread;
};

// Per-thread lists of objects; with FOwnsObjects the lists own their objects, and the objects of
// an ended thread move into the list of the thread that recovers them.
class TStockageObjetsParThread : public TStockageParThread {
  DECLARE_CLASS(TStockageObjetsParThread, TStockageParThread)

 public:
  explicit TStockageObjetsParThread(TObject* AProprietaire = nullptr, bool AOwnsObjects = false)
      : TStockageParThread(AProprietaire), FOwnsObjects(AOwnsObjects) {}
  ~TStockageObjetsParThread() override { LibererTout(); }

  TListeObjets* Liste() { return static_cast<TListeObjets*>(GetDonnees()); }

 protected:
  TObject* CreerDonnees() override { return new TListeObjets(FOwnsObjects); }
  // The list of a thread that is neither the caller nor ended stops owning its objects first.
  void LibererDonnees(TObject* AObjet, bool AEstThreadCourant, bool AEstThreadTermine) override;
  void RecupererDonnees(const std::vector<TObject*>& AListe) override;

 private:
  bool FOwnsObjects;
};

// Per-thread interface lists.
class TStockageInterfacesParThread : public TStockageParThread {
  DECLARE_CLASS(TStockageInterfacesParThread, TStockageParThread)

 public:
  using TStockageParThread::TStockageParThread;
  ~TStockageInterfacesParThread() override { LibererTout(); }

  TInterfaceList* Liste() { return static_cast<TInterfaceList*>(GetDonnees()); }

 protected:
  TObject* CreerDonnees() override { return new TInterfaceList; }
};
