/*
 * Switches one thread between its own stack and a second stack where a long piece of work runs, so
 * the work can stop mid-call and go on later. Reprendre makes the stack on the first call, records
 * itself in GCourante, sets the slice's deadline and switches in; Entree runs the work there.
 * PointDePause finds the running work through GCourante and, past the deadline, goes through
 * Pauser, which switches back. Abandonner uses the same path with FAbandon set, so the work
 * unwinds on its own stack.
 */
#include "foundation/support/ExecutionEnTranches.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SOLVARA_ASAN_FIBRES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLVARA_ASAN_FIBRES 1
#endif
#endif
#ifdef SOLVARA_ASAN_FIBRES
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// Null when no sliced work runs on this thread. Reprendre saves and restores it through
// FAppelante, so a work may itself resume another one.
thread_local TExecutionEnTranches* GCourante = nullptr;

// The work's own stack: reserved, its pages given only as they are touched (deep formatters under
// the sanitizers take far more than an optimised build); one page below it stops an overflow.
constexpr std::size_t KTaillePile = std::size_t(16) << 20;

}  // namespace

// One mapping holds both parts: the guard page lies at Base and the usable stack starts at Bas(),
// just above it. The stack grows down, so an overflow runs into the guard page and faults instead
// of overwriting other memory.
struct TExecutionEnTranches::TPile {
  void* Base = nullptr;
  std::size_t Taille = 0, Garde = 0;
  ucontext_t Travail{}, Appelant{};
  // The sanitizer's view of both stacks across the switches.
  void* FauxAppelant = nullptr;
  void* FauxTravail = nullptr;
  const void* BasAppelant = nullptr;
  std::size_t TailleAppelant = 0;

  TPile() {
    Garde = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    Taille = KTaillePile;
    Base = ::mmap(nullptr, Taille + Garde, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                  -1, 0);
    if (Base == MAP_FAILED) throw std::bad_alloc();
    ::mprotect(Base, Garde, PROT_NONE);
  }
  ~TPile() { ::munmap(Base, Taille + Garde); }
  void* Bas() const { return static_cast<char*>(Base) + Garde; }
};

TExecutionEnTranches::TExecutionEnTranches(std::function<void()> ATravail, std::chrono::microseconds ATranche)
    : FTravail(std::move(ATravail)), FTranche(ATranche) {}

TExecutionEnTranches::~TExecutionEnTranches() { Abandonner(); }

bool TExecutionEnTranches::Terminee() const { return FTerminee; }
bool TExecutionEnTranches::Abandonnee() const { return FAbandon; }
TExecutionEnTranches* TExecutionEnTranches::Courante() { return GCourante; }

void TExecutionEnTranches::Entree(unsigned AHaut, unsigned ABas) {
  // makecontext hands over int-sized arguments, so the object's address comes in two halves:
  // 0x00007F1234567890 is passed as 0x7F12 and 0x34567890.
  auto* e = reinterpret_cast<TExecutionEnTranches*>((static_cast<std::uintptr_t>(AHaut) << 32) | ABas);
#ifdef SOLVARA_ASAN_FIBRES
  __sanitizer_finish_switch_fiber(nullptr, &e->FPile->BasAppelant, &e->FPile->TailleAppelant);
#endif
  // Nothing may leave this function by exception, since no caller's frame lies below it on this
  // stack. The error is kept for Reprendre to raise on the caller's stack.
  try {
    e->FTravail();
  } catch (const EAbandonTranches&) {
  } catch (...) {
    e->FException = std::current_exception();
  }
  // Set before the last switch, because Reprendre tests it on return to decide whether to free
  // this stack.
  e->FTerminee = true;
  // Back to the caller for good: this stack is not entered again.
#ifdef SOLVARA_ASAN_FIBRES
  __sanitizer_start_switch_fiber(nullptr, e->FPile->BasAppelant, e->FPile->TailleAppelant);
#endif
  ::swapcontext(&e->FPile->Travail, &e->FPile->Appelant);
}

void TExecutionEnTranches::Basculer(bool AVersTravail) {
  TPile& p = *FPile;
#ifdef SOLVARA_ASAN_FIBRES
  if (AVersTravail) {
    __sanitizer_start_switch_fiber(&p.FauxAppelant, p.Bas(), p.Taille);
    ::swapcontext(&p.Appelant, &p.Travail);
    __sanitizer_finish_switch_fiber(p.FauxAppelant, nullptr, nullptr);
  } else {
    __sanitizer_start_switch_fiber(&p.FauxTravail, p.BasAppelant, p.TailleAppelant);
    ::swapcontext(&p.Travail, &p.Appelant);
    __sanitizer_finish_switch_fiber(p.FauxTravail, &p.BasAppelant, &p.TailleAppelant);
  }
#else
  if (AVersTravail)
    ::swapcontext(&p.Appelant, &p.Travail);
  else
    ::swapcontext(&p.Travail, &p.Appelant);
#endif
}

bool TExecutionEnTranches::Reprendre() {
  if (FTerminee) return true;
  if (!FCommencee) {
    FPile = std::make_unique<TPile>();
    ::getcontext(&FPile->Travail);
    FPile->Travail.uc_stack.ss_sp = FPile->Bas();
    FPile->Travail.uc_stack.ss_size = FPile->Taille;
    // With no successor context, returning from Entree would end the thread; it has to leave
    // through swapcontext.
    FPile->Travail.uc_link = nullptr;
    const auto adresse = reinterpret_cast<std::uintptr_t>(this);
    ::makecontext(&FPile->Travail, reinterpret_cast<void (*)()>(&TExecutionEnTranches::Entree), 2,
                  static_cast<unsigned>(adresse >> 32), static_cast<unsigned>(adresse & 0xFFFFFFFFu));
    FCommencee = true;
  }
  FAppelante = GCourante;
  GCourante = this;
  FFinTranche = std::chrono::steady_clock::now() + FTranche;
  Basculer(true);
  GCourante = FAppelante;
  FAppelante = nullptr;
  if (FTerminee) {
    // Control is back on the caller's stack here, so the work's stack can be unmapped. This comes
    // before the rethrow, which would otherwise skip it.
    FPile.reset();
    if (FException) std::rethrow_exception(std::exchange(FException, nullptr));
  }
  return FTerminee;
}

void TExecutionEnTranches::Abandonner() {
  // A work that never started has no frames to unwind, so it is marked as ended without being run.
  if (!FCommencee) {
    FTerminee = true;
    return;
  }
  FAbandon = true;
  // A work that caught the abandon and went on meets it again at its next pause point.
  while (!FTerminee) {
    try {
      Reprendre();
    } catch (...) {
      // What an unwound work raised is no one's any more.
    }
  }
  FException = nullptr;
}

void TExecutionEnTranches::Pauser() {
  for (TAutourDesPauses* a = FAutour; a != nullptr; a = a->FExterieur)
    if (a->FPause) a->FPause();
  Basculer(false);
  // Taken back from the outermost in: every one of them, the first failure raised after.
  std::exception_ptr echec;
  // The list links run from the innermost outwards, so they are collected and walked backwards.
  // With B nested in A, the pause order is B, A and the return order is A, B.
  std::vector<TAutourDesPauses*> pile;
  for (TAutourDesPauses* a = FAutour; a != nullptr; a = a->FExterieur) pile.push_back(a);
  for (auto it = pile.rbegin(); it != pile.rend(); ++it) {
    try {
      if ((*it)->FReprise) (*it)->FReprise();
    } catch (...) {
      if (!echec) echec = std::current_exception();
    }
  }
  // The abandon wins over a failed reprise: the work must unwind whatever its state holders
  // reported.
  if (FAbandon) throw EAbandonTranches{};
  if (echec) std::rethrow_exception(echec);
}

void TExecutionEnTranches::PointDePause() {
  TExecutionEnTranches* e = GCourante;
  // Tested before the abandon, so a section under TSansPause runs whole even in an abandoned work.
  if (e == nullptr || e->FSansPause > 0) return;
  // Tested before the deadline, so an abandoned work unwinds at once even when slice time is left.
  if (e->FAbandon) throw EAbandonTranches{};
  if (std::chrono::steady_clock::now() < e->FFinTranche) return;
  e->Pauser();
}

TExecutionEnTranches::TAutourDesPauses::TAutourDesPauses(std::function<void()> APause, std::function<void()> AReprise)
    : FExecution(GCourante), FPause(std::move(APause)), FReprise(std::move(AReprise)) {
  if (FExecution == nullptr) return;
  // The list is threaded through objects living in the work's frames. They must be destroyed in
  // reverse order of creation, as the destructor simply puts the outer one back at the head.
  FExterieur = FExecution->FAutour;
  FExecution->FAutour = this;
}

TExecutionEnTranches::TAutourDesPauses::~TAutourDesPauses() {
  if (FExecution != nullptr) FExecution->FAutour = FExterieur;
}

TExecutionEnTranches::TSansPause::TSansPause() : FExecution(GCourante) {
  // A counter rather than a flag, so nested scopes keep pauses off until the outermost ends.
  if (FExecution != nullptr) ++FExecution->FSansPause;
}

TExecutionEnTranches::TSansPause::~TSansPause() {
  if (FExecution != nullptr) --FExecution->FSansPause;
}
