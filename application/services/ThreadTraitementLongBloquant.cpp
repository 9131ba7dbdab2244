#include "application/services/ThreadTraitementLongBloquant.h"

#include <chrono>

#include "foundation/support/String.h"
#include "application/services/ReveilBoucle.h"

TThreadTraitementLongBloquant::~TThreadTraitementLongBloquant() {
  // Reached with a joinable thread only by the abandoned thread itself, or by an owner that
  // dropped a running thread: it is never joined from here.
  if (FThread.joinable()) FThread.detach();
}

void TThreadTraitementLongBloquant::Demarrer() {
  if (FThread.joinable() || FTermine) return;
  std::shared_ptr<TThreadTraitementLongBloquant> soi = shared_from_this();
  FThread = std::thread([soi] { soi->Corps(); });
}

void TThreadTraitementLongBloquant::Corps() {
  try {
    Executer();
  } catch (const Exception& e) {
    FExceptionARedeclencher.reset(e.Clone());
  } catch (const std::exception& e) {
    FExceptionARedeclencher = std::make_unique<Exception>(Utf8Decode(e.what()));
  } catch (...) {
    FExceptionARedeclencher = std::make_unique<Exception>(u"Exception inconnue dans un traitement secondaire");
  }
  {
    std::lock_guard<std::mutex> verrou(FVerrou);
    FTermine = true;
  }
  FFin.notify_all();
  ReveillerBouclePrincipale();
}

bool TThreadTraitementLongBloquant::AttendreFin(int AMillisecondes) {
  if (!FThread.joinable()) return FTermine;
  {
    std::unique_lock<std::mutex> verrou(FVerrou);
    if (AMillisecondes < 0)
      FFin.wait(verrou, [this] { return FTermine.load(); });
    else if (!FFin.wait_for(verrou, std::chrono::milliseconds(AMillisecondes), [this] { return FTermine.load(); }))
      return false;
  }
  // The body has ended: the join only waits for the thread's exit.
  FThread.join();
  return true;
}

void TThreadTraitementLongBloquant::Abandonner() {
  if (FThread.joinable()) FThread.detach();
}
