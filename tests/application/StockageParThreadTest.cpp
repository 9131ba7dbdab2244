/*
 * Checks that TStockageObjetsParThread gives each thread a list of its own, and what becomes of
 * the listed objects when a thread ends before the storage, frees it while ending, or is still
 * running when it is destroyed. TCompte::Vivants is the measure: read after a join or a reset, it
 * tells what was freed. The last two tests turn to TServiceObjets, which also keeps a list per
 * thread and reports an element in error through an event.
 */
#include <gtest/gtest.h>

#include <thread>

#include "application/services/ServiceObjets.h"
#include "application/services/StockageParThread.h"
#include "foundation/support/Format.h"

namespace {

// Counts the living instances, to see what is freed and what is not.
struct TCompte : TObject {
  // Static, hence carried from one test to the next: those that read it set it to 0 first.
  static inline int Vivants = 0;
  TCompte() { ++Vivants; }
  ~TCompte() override { --Vivants; }
};

TEST(StockageParThread, EachThreadGetsItsOwnListAndEndedThreadsObjectsMoveToTheCaller) {
  TCompte::Vivants = 0;
  {
    TStockageObjetsParThread stockage(nullptr, true);
    stockage.Liste()->Items().push_back(new TCompte);
    TListeObjets* listeAutre = nullptr;
    std::thread([&] {
      listeAutre = stockage.Liste();
      listeAutre->Items().push_back(new TCompte);
      listeAutre->Items().push_back(new TCompte);
      EXPECT_EQ(stockage.Liste(), listeAutre) << "the same list at the thread's next access";
    }).join();
    EXPECT_NE(stockage.Liste(), listeAutre);
    EXPECT_EQ(stockage.NombreThreads(), 2);
    // The ended thread and its list still count until Nettoyer runs; then its two objects join the
    // caller's one, 2 + 1 = 3, without being freed.
    stockage.Nettoyer();
    EXPECT_EQ(stockage.NombreThreads(), 1);
    EXPECT_EQ(TCompte::Vivants, 3) << "the ended thread's objects are not freed";
    EXPECT_EQ(stockage.Liste()->Items().size(), 3u) << "they joined the caller's own list";
  }
  EXPECT_EQ(TCompte::Vivants, 0) << "the owning lists free them at the end";
}

TEST(StockageParThread, StorageFreedWhileItsThreadEndsReleasesThatThreadsObjects) {
  TCompte::Vivants = 0;
  std::thread([] {
    struct TPorteur {
      std::unique_ptr<TStockageObjetsParThread> Stockage;
    };
    // Constructed before the thread's identity, so destroyed after it, as storages freed at the
    // program's end are.
    thread_local TPorteur porteur;
    porteur.Stockage = std::make_unique<TStockageObjetsParThread>(nullptr, true);
    porteur.Stockage->Liste()->Items().push_back(new TCompte);
  }).join();
  // join returns once the thread's thread_local objects are destroyed, so porteur has released the
  // storage by now.
  EXPECT_EQ(TCompte::Vivants, 0);
}

TEST(StockageParThread, DestructionLeavesTheObjectsOfARunningThreadAlone) {
  TCompte::Vivants = 0;
  TCompte* objetDuThread = nullptr;
  std::mutex verrou;
  std::condition_variable cv;
  bool rempli = false, fin = false;
  auto stockage = std::make_unique<TStockageObjetsParThread>(nullptr, true);
  std::thread t([&] {
    objetDuThread = new TCompte;
    stockage->Liste()->Items().push_back(objetDuThread);
    std::unique_lock<std::mutex> l(verrou);
    rempli = true;
    cv.notify_all();
    // Waiting gives verrou back, which lets the caller see rempli and destroy the storage while
    // this thread is alive with its list filled.
    cv.wait(l, [&] { return fin; });
  });
  {
    std::unique_lock<std::mutex> l(verrou);
    cv.wait(l, [&] { return rempli; });
  }
  stockage->Liste()->Items().push_back(new TCompte);
  stockage.reset();
  EXPECT_EQ(TCompte::Vivants, 1) << "the caller's object is freed, the running thread's is not";
  {
    std::lock_guard<std::mutex> l(verrou);
    fin = true;
  }
  cv.notify_all();
  t.join();
  // Neither the storage nor the end of the thread freed it, so that falls to the test, after the
  // join so that the thread is done with it.
  delete objetDuThread;
}

// Reports an error naming how many objects the calling thread registered.
class TServiceObjetsEssai : public TServiceObjets {
 protected:
  Ref<IResultat> ElementEnErreur() override {
    if (Liste()->Items().empty()) return nullptr;
    return CreerResultat<TErreur>(Format(u"%d objets", {static_cast<int>(Liste()->Items().size())}));
  }
};

struct TRecepteurErreurs {
  std::vector<String> Recues;
  void SurErreur(IResultat* AResultat) { Recues.push_back(AResultat->GetMessage()); }
};

TEST(StockageParThread, ServiceObjetsAddsOncePerThreadAndRemoves) {
  Ref<IServiceObjets> service(Creer<TServiceObjetsEssai>());
  // On the stack, so the test relies on the service not freeing the objects it lists.
  TCompte a, b;
  EXPECT_TRUE(service->Ajouter(&a));
  EXPECT_FALSE(service->Ajouter(&a));
  EXPECT_TRUE(service->Ajouter(&b));
  EXPECT_EQ(service->Position(&b), 1);
  std::thread([&] { EXPECT_EQ(service->Position(&a), -1) << "another thread has its own list"; }).join();
  EXPECT_TRUE(service->Enlever(&a));
  EXPECT_FALSE(service->Enlever(&a));
  // Positions close up after a removal: b moves from 1 to 0.
  EXPECT_EQ(service->Position(&b), 0);
}

}  // namespace

namespace {

TEST(StockageParThread, OldStyleServiceRaisesItsErrorEventWithTheElementInError) {
  auto* objet = Creer<TServiceObjetsEssai>();
  Ref<IServiceObjets> service(objet);
  TRecepteurErreurs recepteur;
  objet->SurErreurService()->AjouterAbonne(TypeProcSurErreurService::De<&TRecepteurErreurs::SurErreur>(&recepteur));
  EXPECT_TRUE(service->Invoquer());
  EXPECT_TRUE(recepteur.Recues.empty()) << "nothing in error";
  TCompte a;
  service->Ajouter(&a);
  // The error goes out through the event and does not change the answer, which is still true.
  EXPECT_TRUE(service->Invoquer());
  EXPECT_EQ(recepteur.Recues, std::vector<String>{u"1 objets"});
}

}  // namespace
