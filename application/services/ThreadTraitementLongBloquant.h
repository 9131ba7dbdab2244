#pragma once
// TThreadTraitementLongBloquant: a long blocking work run on a secondary thread. What the work
// raises is kept (FExceptionARedeclencher) instead of crossing threads; Termine is set last, then
// the main loop is woken. Held by std::shared_ptr: the running thread holds the object too, so a
// thread abandoned by its owner frees it itself when it ends.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/support/Exception.h"

class TThreadTraitementLongBloquant : public std::enable_shared_from_this<TThreadTraitementLongBloquant> {
 public:
  TThreadTraitementLongBloquant() = default;
  TThreadTraitementLongBloquant(const TThreadTraitementLongBloquant&) = delete;
  TThreadTraitementLongBloquant& operator=(const TThreadTraitementLongBloquant&) = delete;
  virtual ~TThreadTraitementLongBloquant();

  // Starts the thread, once.
  void Demarrer();
  bool Termine() const { return FTermine.load(); }
  // What the work raised, or none; read once Termine.
  Exception* ExceptionARedeclencher() const { return FExceptionARedeclencher.get(); }
  void LibererException() { FExceptionARedeclencher.reset(); }
  // Waits for the end of the thread, at most AMillisecondes (negative: without limit); true when
  // it has ended (and is joined).
  bool AttendreFin(int AMillisecondes);
  // Lets the thread run on alone; it frees what it holds when it ends.
  void Abandonner();

 protected:
  virtual void Executer() = 0;

 private:
  void Corps();

  std::thread FThread;
  std::atomic<bool> FTermine{false};
  std::unique_ptr<Exception> FExceptionARedeclencher;
  std::mutex FVerrou;
  std::condition_variable FFin;
};
