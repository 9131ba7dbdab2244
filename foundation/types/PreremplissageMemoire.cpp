#include "foundation/types/PreremplissageMemoire.h"

#include <sys/mman.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // the kernel's value since Linux 5.14; the C library's headers may predate it
#endif

namespace {
// How long the thread waits for the next zone before it ends: a table being loaded asks for one
// every few milliseconds.
constexpr std::chrono::milliseconds kAttenteAvantFin{200};
}  // namespace

void TPreremplissageMemoire::Demander(void* ADebut, std::size_t ATaille) noexcept {
  try {
    std::unique_lock<std::mutex> verrou(FVerrou);
    if (FIndisponible || ATaille == 0) return;
    FZones.emplace_back(ADebut, ATaille);
    if (!FFini) {
      FCondition.notify_all();
      return;
    }
    // The thread that ended touches nothing more and takes the lock no more.
    if (FFil.joinable()) FFil.join();
    FFini = false;
    try {
      FFil = std::thread(&TPreremplissageMemoire::Executer, this);
    } catch (const std::system_error&) {
      FFini = true;
      FZones.clear();
    }
  } catch (...) {
    // A hint lost: the filling thread takes the faults itself.
  }
}

void TPreremplissageMemoire::Executer() {
  std::unique_lock<std::mutex> verrou(FVerrou);
  for (;;) {
    FCondition.wait_for(verrou, kAttenteAvantFin, [this] { return !FZones.empty() || FFin; });
    if (FZones.empty()) {
      FFini = true;
      FCondition.notify_all();
      return;
    }
    const auto [debut, taille] = FZones.front();
    FZones.pop_front();
    FEnCours = true;
    verrou.unlock();
    const int resultat = ::madvise(debut, taille, MADV_POPULATE_WRITE);
    const int erreur = errno;
    verrou.lock();
    FEnCours = false;
    // A kernel without it says so at once (other failures concern the zone alone: memory short).
    if (resultat != 0 && erreur == EINVAL) {
      FIndisponible = true;
      FZones.clear();
    }
    FCondition.notify_all();
  }
}

void TPreremplissageMemoire::Arreter() noexcept {
  try {
    std::unique_lock<std::mutex> verrou(FVerrou);
    FZones.clear();
    FCondition.wait(verrou, [this] { return !FEnCours; });
  } catch (...) {
    // Locking a standard mutex fails only on a broken system.
  }
}

TPreremplissageMemoire::~TPreremplissageMemoire() {
  Arreter();
  if (!FFil.joinable()) return;
  {
    const std::lock_guard<std::mutex> verrou(FVerrou);
    FZones.clear();
    FFin = true;
  }
  FCondition.notify_all();
  FFil.join();
}
