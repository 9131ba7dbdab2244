#pragma once
// TExecutionEnTranches: a long work run a slice at a time on the calling thread, so that the
// thread's loop goes on between slices. The work runs on a stack of its own; it gives the thread
// back at its pause points (PointDePause) once its slice's time is spent, and Reprendre carries it
// on from there. Between two slices the work's frames stay as they were: what it reads must not
// change meanwhile, or it checks on coming back (a TAutourDesPauses whose reprise raises).
//
// Abandonner unwinds a work that has not ended: its next pause point raises EAbandonTranches, and
// every destructor of its frames runs. A work ended by an exception gives it to Reprendre. The
// object is made, resumed and destroyed on one thread (the main one); its destructor abandons an
// unfinished work. Outside a sliced work (or under TSansPause) a pause point does nothing.
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

// Raised by a pause point in an abandoned work: not an error of the work, and not a std::exception,
// so that no handler of the work takes it for one.
struct EAbandonTranches {};

class TExecutionEnTranches {
 public:
  TExecutionEnTranches(std::function<void()> ATravail, std::chrono::microseconds ATranche);
  ~TExecutionEnTranches();
  TExecutionEnTranches(const TExecutionEnTranches&) = delete;
  TExecutionEnTranches& operator=(const TExecutionEnTranches&) = delete;

  // Runs the work until it ends (true) or pauses (false); an exception it ended with is raised
  // here, once. Nothing once it ended.
  bool Reprendre();
  bool Terminee() const;
  // Unwinds an unfinished work now (its pause point raises EAbandonTranches); nothing once ended.
  void Abandonner();
  bool Abandonnee() const;

  // In a sliced work whose slice is spent: gives the thread back until the next Reprendre. Raises
  // EAbandonTranches in a work being abandonned, or what a TAutourDesPauses raised on coming back.
  static void PointDePause();
  // The sliced work running on this thread, or none.
  static TExecutionEnTranches* Courante();

  // State held across a pause by the work: APause runs before the thread is given back, AReprise
  // when the work comes back (and may raise, which the pause point then raises). Scoped: the
  // innermost is paused first and taken back last. Nothing outside a sliced work.
  class TAutourDesPauses {
   public:
    TAutourDesPauses(std::function<void()> APause, std::function<void()> AReprise);
    ~TAutourDesPauses();
    TAutourDesPauses(const TAutourDesPauses&) = delete;
    TAutourDesPauses& operator=(const TAutourDesPauses&) = delete;

   private:
    friend class TExecutionEnTranches;
    TExecutionEnTranches* FExecution;
    TAutourDesPauses* FExterieur = nullptr;
    std::function<void()> FPause, FReprise;
  };

  // While it lives, the pause points of the calling work do nothing: the work goes on to its end.
  class TSansPause {
   public:
    TSansPause();
    ~TSansPause();
    TSansPause(const TSansPause&) = delete;
    TSansPause& operator=(const TSansPause&) = delete;

   private:
    TExecutionEnTranches* FExecution;
  };

 private:
  struct TPile;
  void Pauser();
  static void Entree(unsigned AHaut, unsigned ABas);
  void Basculer(bool AVersTravail);

  std::function<void()> FTravail;
  std::chrono::microseconds FTranche;
  std::chrono::steady_clock::time_point FFinTranche{};
  std::unique_ptr<TPile> FPile;
  std::exception_ptr FException;
  TExecutionEnTranches* FAppelante = nullptr;
  TAutourDesPauses* FAutour = nullptr;
  int FSansPause = 0;
  bool FCommencee = false, FTerminee = false, FAbandon = false;
};
