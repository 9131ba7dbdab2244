#include "application/services/StockageParThread.h"

#include <atomic>

struct TStockageParThread::TEtatThread {
  std::atomic<bool> Termine{false};
};

namespace {

// Trivially destructible: still readable while the thread's own storage is destroyed.
thread_local bool tJetonDetruit = false;

// The identity of the calling thread: one state per thread, marked ended when the thread's own
// storage is destroyed at its exit. An identity is never reused, unlike thread ids.
struct TJetonThread {
  std::shared_ptr<TStockageParThread::TEtatThread> Etat = std::make_shared<TStockageParThread::TEtatThread>();
  ~TJetonThread() {
    Etat->Termine = true;
    tJetonDetruit = true;
  }
};

std::shared_ptr<TStockageParThread::TEtatThread> EtatThreadCourant() {
  if (tJetonDetruit) {
    // The thread is ending (storages freed by the program's end, for instance): an identity of
    // its own, already ended, so that what it holds is released rather than kept.
    auto etat = std::make_shared<TStockageParThread::TEtatThread>();
    etat->Termine = true;
    return etat;
  }
  thread_local TJetonThread jeton;
  return jeton.Etat;
}

}  // namespace

TStockageParThread::~TStockageParThread() { LibererTout(); }

TObject* TStockageParThread::GetDonnees() {
  const std::shared_ptr<TEtatThread> courant = EtatThreadCourant();
  {
    std::lock_guard<std::mutex> verrou(FVerrou);
    for (const TObjetDeThread& entree : FObjetsParThread)
      if (entree.FHandleThread == courant) return entree.FObjet;
  }
  // Only this thread adds its own entry: creating outside the lock races with nobody.
  TObject* objet = CreerDonnees();
  std::lock_guard<std::mutex> verrou(FVerrou);
  FObjetsParThread.push_back({courant, objet});
  return objet;
}

void TStockageParThread::Nettoyer() {
  std::vector<TObject*> recuperes;
  {
    std::lock_guard<std::mutex> verrou(FVerrou);
    std::vector<TObjetDeThread> restants;
    for (TObjetDeThread& entree : FObjetsParThread) {
      if (entree.FHandleThread->Termine)
        recuperes.push_back(entree.FObjet);
      else
        restants.push_back(std::move(entree));
    }
    FObjetsParThread = std::move(restants);
  }
  if (!recuperes.empty()) RecupererDonnees(recuperes);
}

int TStockageParThread::NombreThreads() {
  std::lock_guard<std::mutex> verrou(FVerrou);
  return static_cast<int>(FObjetsParThread.size());
}

void TStockageParThread::LibererDonnees(TObject* AObjet, bool AEstThreadCourant, bool AEstThreadTermine) {
  delete AObjet;
}

void TStockageParThread::RecupererDonnees(const std::vector<TObject*>& AListe) {
  for (TObject* objet : AListe) LibererDonnees(objet, false, true);
}

void TStockageParThread::LibererTout() {
  std::vector<TObjetDeThread> entrees;
  {
    std::lock_guard<std::mutex> verrou(FVerrou);
    entrees.swap(FObjetsParThread);
  }
  const std::shared_ptr<TEtatThread> courant = EtatThreadCourant();
  for (const TObjetDeThread& entree : entrees)
    LibererDonnees(entree.FObjet, entree.FHandleThread == courant, entree.FHandleThread->Termine);
}

void TStockageObjetsParThread::LibererDonnees(TObject* AObjet, bool AEstThreadCourant, bool AEstThreadTermine) {
  auto* liste = static_cast<TListeObjets*>(AObjet);
  // A thread still running keeps using its objects: they are not freed under it.
  if (!AEstThreadCourant && !AEstThreadTermine) liste->SetOwnsObjects(false);
  delete liste;
}

void TStockageObjetsParThread::RecupererDonnees(const std::vector<TObject*>& AListe) {
  if (FOwnsObjects) {
    std::vector<TObject*>& propres = Liste()->Items();
    for (TObject* objet : AListe) {
      auto* liste = static_cast<TListeObjets*>(objet);
      propres.insert(propres.end(), liste->Items().begin(), liste->Items().end());
      liste->SetOwnsObjects(false);
    }
  }
  TStockageParThread::RecupererDonnees(AListe);
}
