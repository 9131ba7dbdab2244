/*
 * Checks the application's main loop: how it runs posted calls, timers and the idle cycle, and how
 * it stops. Each test builds its own TApplication, queues work through the static PosterAppel,
 * then either calls Run until something calls Terminate or advances the loop by hand with
 * ProcessMessage, ProcessMessages or HandleMessage. Handlers record what happened in local
 * variables captured by reference, which are checked once the loop has returned. Tests that call
 * Run also hold a TGardeDelai, whose flag distinguishes an expected end from a forced one.
 */
#include <gtest/gtest.h>

#include <QEventLoop>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/SurArret.h"
#include "platform/vcl/Timer.h"

namespace {

// Ends a loop that would otherwise hang the test run.
struct TGardeDelai {
  // Declared after the application in each test, so it is destroyed first and its timer can't call
  // an application that is gone. The handler captures this, so the guard must stay where it was
  // built.
  explicit TGardeDelai(TApplication& AApplication) {
    FTimer.SetInterval(20000);
    FTimer.SetOnTimer([&AApplication, this] {
      Declenche = true;
      AApplication.Terminate();
    });
  }
  TTimer FTimer;
  bool Declenche = false;
};

TEST(Application, CallsPostedFromEightThreadsRunOnTheMainThreadInPostingOrderPerThread) {
  TApplication application;
  TGardeDelai garde(application);
  constexpr int kThreads = 8;
  constexpr int kAppels = 2000;
  const std::thread::id principal = std::this_thread::get_id();
  std::vector<std::vector<int>> recus(kThreads);
  int total = 0;
  bool horsThreadPrincipal = false;
  // Holds the threads back until all have been created, so that they post at the same time.
  std::atomic<bool> depart{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!depart) std::this_thread::yield();
      for (int i = 0; i < kAppels; ++i) {
        // The calls change total and recus without a lock, which is sound only if they all run on
        // one thread; horsThreadPrincipal checks exactly that. The 16000th call (8 x 2000) ends
        // the loop.
        ASSERT_TRUE(TApplication::PosterAppel([&, t, i] {
          if (std::this_thread::get_id() != principal) horsThreadPrincipal = true;
          recus[t].push_back(i);
          if (++total == kThreads * kAppels) application.Terminate();
        }));
      }
    });
  }
  depart = true;
  application.Run();
  for (std::thread& th : threads) th.join();
  EXPECT_FALSE(garde.Declenche);
  EXPECT_FALSE(horsThreadPrincipal);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(recus[t].size(), static_cast<size_t>(kAppels)) << "thread " << t;
    // Order is required only within one thread; calls of different threads may interleave freely.
    for (int i = 0; i < kAppels; ++i) ASSERT_EQ(recus[t][i], i) << "thread " << t;
  }
}

TEST(Application, TerminateFromAnotherThreadWakesTheBlockedLoop) {
  TApplication application;
  TGardeDelai garde(application);
  int idles = 0;
  application.SetOnIdle([&](bool& ADone) {
    // The loop is about to block: let another thread end it.
    if (++idles == 1) std::thread([&application] { application.Terminate(); }).detach();
  });
  application.Run();
  EXPECT_FALSE(garde.Declenche);
  EXPECT_TRUE(application.Terminated());
}

TEST(Application, FalseIdleAnswerRunsTheIdleCycleAgainWithoutAMessage) {
  TApplication application;
  TGardeDelai garde(application);
  int idles = 0;
  int queueVide = 0;
  application.SetOnQueueVide([&] { ++queueVide; });
  application.SetOnIdle([&](bool& ADone) {
    // The answer is false for cycles 1 to 4, so each must lead to another without any call being
    // posted; the fifth answers true and ends the loop.
    ADone = ++idles >= 5;
    if (ADone) application.Terminate();
  });
  application.Run();
  EXPECT_FALSE(garde.Declenche);
  EXPECT_EQ(idles, 5);
  EXPECT_EQ(queueVide, 5) << "the empty-queue hook runs before every idle cycle";
}

TEST(Application, CallsThatNeverStopComingStillLetTheIdleCycleRun) {
  TApplication application;
  TGardeDelai garde(application);
  // Each call posts the next: the loop never finds its queue empty.
  int appels = 0;
  // A named std::function is needed for the call to post itself again. It is captured by reference
  // and so must outlive the loop.
  std::function<void()> appel = [&] {
    ++appels;
    TApplication::PosterAppel(appel);
  };
  TApplication::PosterAppel(appel);
  int idles = 0;
  int queueVide = 0;
  application.SetOnQueueVide([&] { ++queueVide; });
  application.SetOnIdle([&](bool&) {
    if (++idles == 3) application.Terminate();
  });
  application.Run();
  EXPECT_FALSE(garde.Declenche) << "the idle cycle waited for the calls to stop";
  EXPECT_EQ(idles, 3);
  EXPECT_EQ(queueVide, 3);
  EXPECT_GT(appels, 3);
}

TEST(Application, ExceptionOfAPostedCallOrOfTheIdleCycleGoesToTheHandlerAndTheLoopGoesOn) {
  TApplication application;
  TGardeDelai garde(application);
  std::vector<std::string> recues;
  // The handler receives an exception_ptr, so it rethrows to reach the message.
  application.SetOnException([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      recues.push_back(x.what());
    }
  });
  int idles = 0;
  application.SetOnIdle([&](bool&) {
    // The first cycle throws and the second ends the loop: reaching it proves that the loop
    // survived both exceptions.
    if (++idles == 1) throw std::runtime_error("idle");
    application.Terminate();
  });
  TApplication::PosterAppel([] { throw std::runtime_error("appel"); });
  application.Run();
  EXPECT_FALSE(garde.Declenche);
  ASSERT_EQ(recues.size(), 2u);
  EXPECT_EQ(recues[0], "appel");
  EXPECT_EQ(recues[1], "idle");
}

TEST(Application, TimerTicksThroughTheLoopUntilDisabledAndAZeroIntervalNeverTicks) {
  TApplication application;
  TGardeDelai garde(application);
  TTimer arrete;
  int ticksArrete = 0;
  arrete.SetInterval(0);
  arrete.SetOnTimer([&] { ++ticksArrete; });
  TTimer timer;
  int ticks = 0;
  timer.SetInterval(1);
  timer.SetOnTimer([&] {
    if (++ticks == 3) {
      // The timer is disabled from within its own handler, and the end is posted as a call instead
      // of made at once, so the loop is still running after the third tick.
      timer.SetEnabled(false);
      TApplication::PosterAppel([&] { application.Terminate(); });
    }
  });
  application.Run();
  EXPECT_FALSE(garde.Declenche);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(ticksArrete, 0);
}

TEST(Application, ProcessMessagesRunsWhatIsWaitingWithoutIdleAndPostingFailsWithoutApplication) {
  // Must stay ahead of the next line: posting is refused because no application exists yet.
  EXPECT_FALSE(TApplication::PosterAppel([] {}));
  TApplication application;
  int appels = 0;
  bool idle = false;
  application.SetOnIdle([&](bool&) { idle = true; });
  for (int i = 0; i < 3; ++i) TApplication::PosterAppel([&] { ++appels; });
  application.ProcessMessages();
  EXPECT_EQ(appels, 3);
  EXPECT_FALSE(idle);
  EXPECT_FALSE(application.ProcessMessage()) << "nothing left";
}

// A stop asked from another thread while a loop of Qt's own runs under ours (a dialog's exec) runs
// the stop's routine on the main thread from that loop, which it may end.
TEST(Application, TerminateRunsTheStopRoutineOnTheMainThreadFromANestedLoopOfQts) {
  TApplication application;
  TGardeDelai garde(application);
  const std::thread::id principal = std::this_thread::get_id();
  QEventLoop* ouverte = nullptr;
  bool surLePrincipal = false;
  // The former routine is kept and put back after Run, because this one refers to local variables
  // of the test.
  const std::function<void()> ancienne = DefinirSurArret([&] {
    surLePrincipal = std::this_thread::get_id() == principal;
    // The value 3 becomes the result of exec, which proves that this routine ended the nested
    // loop.
    if (ouverte != nullptr) ouverte->exit(3);
  });
  int code = 0;
  TApplication::PosterAppel([&] {
    QEventLoop dialogue;
    ouverte = &dialogue;
    std::thread([&application] { application.Terminate(); }).detach();
    code = dialogue.exec();
    // The nested loop is about to be destroyed, so the stop routine must no longer find it.
    ouverte = nullptr;
  });
  application.Run();
  DefinirSurArret(ancienne);
  EXPECT_FALSE(garde.Declenche);
  EXPECT_TRUE(surLePrincipal);
  EXPECT_EQ(code, 3);
}

}  // namespace

namespace {

TEST(Application, WithoutTheDispatcherARoundRunsThePostedCallsAndTheIdleCycleAndNeverWaits) {
  TApplication application;
  int appels = 0;
  int idles = 0;
  application.SetOnIdle([&](bool&) { ++idles; });
  TApplication::PosterAppel([&] { ++appels; });
  // Stopping the dispatch also marks the application as terminated, yet the call posted before it
  // still runs, one per ProcessMessage, which returns false once none is left.
  application.CesserDispatch();
  EXPECT_TRUE(application.Terminated());
  EXPECT_TRUE(application.DispatchCesse());
  EXPECT_TRUE(application.ProcessMessage());
  EXPECT_EQ(appels, 1);
  EXPECT_FALSE(application.ProcessMessage()) << "nothing left";
  // A round with nothing waiting runs the idle cycle and returns: it would block otherwise.
  application.HandleMessage();
  EXPECT_EQ(idles, 1);
  TApplication::PosterAppel([&] { ++appels; });
  // With a call waiting, the same round runs it; posting therefore still works after the dispatch
  // has stopped.
  application.HandleMessage();
  EXPECT_EQ(appels, 2);
}

}  // namespace
