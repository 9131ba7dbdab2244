/*
 * Runs queued jobs in turn on a worker thread, then posts each follow-up to the main loop with a
 * weak pointer to FVivant, so one that arrives after destruction does nothing.
 */
#include "comm/ip/FilTravaux.h"

#include "platform/vcl/Application.h"

// FFil is declared last, so the mutex, queue and flag exist before the thread uses them.
TFilTravaux::TFilTravaux() : FFil([this] { Executer(); }) {}

TFilTravaux::~TFilTravaux() {
  {
    std::lock_guard verrou(FVerrou);
    FArret = true;
    FAttente.clear();
  }
  FReveil.notify_all();
  FFil.join();
}

void TFilTravaux::Ajouter(std::function<void()> ATravail, std::function<void()> AEnsuite) {
  {
    std::lock_guard verrou(FVerrou);
    FAttente.push_back(TTravail{std::move(ATravail), std::move(AEnsuite)});
  }
  FReveil.notify_all();
}

void TFilTravaux::Executer() {
  std::unique_lock verrou(FVerrou);
  for (;;) {
    FReveil.wait(verrou, [this] { return FArret || !FAttente.empty(); });
    if (FArret) return;
    TTravail travail = std::move(FAttente.front());
    FAttente.pop_front();
    // Unlocked while the job runs, so Ajouter need not wait for it.
    verrou.unlock();
    try {
      travail.Travail();
    } catch (...) {
    }
    travail.Travail = nullptr;
    TApplication::PosterAppel([vivant = std::weak_ptr<bool>(FVivant), ensuite = std::move(travail.Ensuite)] {
      if (!vivant.expired() && ensuite) ensuite();
    });
    verrou.lock();
  }
}
