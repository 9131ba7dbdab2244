#pragma once
// TApplication: the program's message loop on the main thread, headless, over the event dispatcher
// of Qt Core (no Qt header here). It handles what is waiting, runs the idle cycle when nothing is,
// then blocks until something arrives; calls posted from any thread run on the main thread in
// their posting order. Messages that never stop coming do not hold the idle cycle back for longer
// than IdleMaxMs. One instance at a time, created and used on the main thread; only
// Terminate and PosterAppel may be called from other threads.
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class TApplication {
 public:
  // ADone starts true; a handler that leaves it false asks for another idle cycle at once,
  // without waiting for a message.
  using TIdleEvent = std::function<void(bool& ADone)>;
  using TExceptionEvent = std::function<void(std::exception_ptr AException)>;

  // Creates the Qt Core application object when none exists yet (and frees it at destruction).
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The living instance, or none.
  static TApplication* Instance();

  // Loops until Terminate: handles one batch of messages, or, when none was waiting, runs the
  // empty-queue hook, then the idle cycle, then waits for the next message. An exception raised
  // by a round goes to HandleException and the loop goes on.
  void Run();
  // Asks the loop to end after its current round; from any thread.
  void Terminate();
  bool Terminated() const { return FTerminated.load(); }
  // Terminates; from now on a round never runs the event dispatcher (the display's connection,
  // timers, sockets) and never waits: it sends what was posted (PosterAppel's calls among it),
  // then runs the empty-queue hook and the idle cycle. For a process that ends without going back
  // to the loop: its display gone, a dispatch of the widget library would end the process under
  // the program's own stop. Main thread.
  void CesserDispatch();
  bool DispatchCesse() const { return FSansDispatch; }
  // True while Run loops.
  bool Running() const { return FRunning; }

  // Handles what is waiting, without waiting; true when something was handled.
  bool ProcessMessage();
  // Handles everything that is waiting, without waiting and without idle cycle.
  void ProcessMessages();
  // One round of the loop: ProcessMessage, else the empty-queue hook, the idle cycle and, when
  // the cycle is done and the loop goes on, a blocking wait. A round that handled something runs
  // the hook and the idle cycle too (never the wait) when they last ran IdleMaxMs ago or more:
  // a flood of messages (reads of many sockets) does not hold what only the idle cycle runs
  // (the HTTP servers' requests, deferred treatments) until it ends.
  void HandleMessage();
  int IdleMaxMs = 10;

  const TIdleEvent& OnIdle() const { return FOnIdle; }
  void SetOnIdle(TIdleEvent AEvenement) { FOnIdle = std::move(AEvenement); }
  // Called at every round that found nothing waiting (or ran the idle cycle after IdleMaxMs of
  // messages), before the idle cycle.
  const std::function<void()>& OnQueueVide() const { return FOnQueueVide; }
  void SetOnQueueVide(std::function<void()> AEvenement) { FOnQueueVide = std::move(AEvenement); }
  const TExceptionEvent& OnException() const { return FOnException; }
  void SetOnException(TExceptionEvent AEvenement) { FOnException = std::move(AEvenement); }
  // The loop's exception handler: OnException when set, else AfficherException.
  void HandleException(std::exception_ptr AException);
  // The standard display of an exception: one line on the standard error.
  static void AfficherException(std::exception_ptr AException);

  // Queues a call to run on the main thread by the loop; from any thread. Calls posted by one
  // thread run in their posting order. False (and nothing queued) when no application lives.
  static bool PosterAppel(std::function<void()> AAppel);

  // Counts what the loop handled (posted calls, timer ticks); for the loop and the timers.
  void CompterTraite() { ++FTraites; }

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  std::atomic<bool> FTerminated{false};
  bool FSansDispatch = false;
  bool FRunning = false;
  std::atomic<unsigned long long> FTraites{0};
  std::chrono::steady_clock::time_point FDernierIdle{};
  TIdleEvent FOnIdle;
  std::function<void()> FOnQueueVide;
  TExceptionEvent FOnException;
};
