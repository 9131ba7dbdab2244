#include "comm/fil/RestitutionMemoire.h"

#include <malloc.h>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define SOLVARA_ALLOCATEUR_SANITIZER 1
#endif
#endif
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

TRestitutionMemoire::TRestitutionMemoire(TRendre ARendre, std::chrono::milliseconds AIntervalle)
    : FRendre(std::move(ARendre)), FIntervalle(AIntervalle) {}

TRestitutionMemoire::~TRestitutionMemoire() {
  {
    std::lock_guard verrou(FVerrou);
    FArret = true;
  }
  FReveil.notify_all();
  if (FFil.joinable()) FFil.join();
}

void TRestitutionMemoire::Demander() {
  {
    std::lock_guard verrou(FVerrou);
    ++FDemandes;
    FDemandee = true;
    if (!FFil.joinable()) FFil = std::thread([this] { Executer(); });
  }
  FReveil.notify_all();
}

std::uint64_t TRestitutionMemoire::Demandes() const {
  std::lock_guard verrou(FVerrou);
  return FDemandes;
}

std::uint64_t TRestitutionMemoire::Faites() const {
  std::lock_guard verrou(FVerrou);
  return FFaites;
}

void TRestitutionMemoire::Executer() {
  std::unique_lock verrou(FVerrou);
  for (;;) {
    FReveil.wait(verrou, [this] { return FArret || FDemandee; });
    if (FArret) return;
    if (FDerniere && FReveil.wait_until(verrou, *FDerniere + FIntervalle, [this] { return FArret; })) return;
    FDemandee = false;
    verrou.unlock();
    FRendre();
    verrou.lock();
    FDerniere = THorloge::now();
    ++FFaites;
  }
}

TRestitutionMemoire& TRestitutionMemoire::Processus() {
  // Never freed: queues may still be freed while the process's statics are destroyed.
  static TRestitutionMemoire* restitution =
      new TRestitutionMemoire(
          [] {
#ifdef SOLVARA_ALLOCATEUR_SANITIZER
            // The address sanitizer's allocator holds the memory, and gives its free pages back
            // only when asked (or at a later allocation): an idle process would keep them.
            __sanitizer_purge_allocator();
#else
            malloc_trim(0);
#endif
          },
          std::chrono::milliseconds(3000));
  return *restitution;
}

void TRestitutionMemoire::RendrePages(const void* ADebut, std::size_t ATaille) noexcept {
  static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto debut = reinterpret_cast<std::uintptr_t>(ADebut);
  // Only the pages the range holds whole: the bytes around it may be somebody else's.
  const std::uintptr_t premier = (debut + page - 1) & ~(page - 1);
  const std::uintptr_t fin = (debut + ATaille) & ~(page - 1);
  if (ADebut == nullptr || fin <= premier) return;
  ::madvise(reinterpret_cast<void*>(premier), fin - premier, MADV_DONTNEED);
}
