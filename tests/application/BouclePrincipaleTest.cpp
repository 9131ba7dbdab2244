/*
 * Runs the real main loop with spy services and checks the order in which it calls them, and what
 * happens when one of them throws. The services are registered with TServicesApplication for the
 * idle phase or the main-loop phase, and the spies write their calls to a shared journal. Each
 * test ends its loop from within a service by calling Terminate, since Executer returns only once
 * the application terminates.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "application/boucle/BouclePrincipale.h"
#include "platform/vcl/Timer.h"
#include "tests/application/ServicesTestUtil.h"

namespace {

using V = std::vector<std::string>;

// The 20-second timer keeps a loop that fails to end from hanging the run: it terminates the
// application and sets GardeDeclenchee, which the tests then expect to be false.
struct BouclePrincipale : ::testing::Test {
  BouclePrincipale() {
    Garde.SetInterval(20000);
    Garde.SetOnTimer([this] {
      GardeDeclenchee = true;
      Application.Terminate();
    });
  }
  TApplication Application;
  TTimer Garde;
  bool GardeDeclenchee = false;
  TEspions Espions;
};

TEST_F(BouclePrincipale, IdleHandlerInstalledBeforeIsCalledFirstThenTheIdleServices) {
  Application.SetOnIdle([this](bool& ADone) { Espions.Journal.push_back("ancien"); });
  int tours = 0;
  TServiceEspion* idle = Espions.Creer("idle");
  TServiceEspion* boucle = Espions.Creer("boucle");
  TServicesApplication::Ajouter(idle, dsiIdle, psiIndifferent, true);
  TServicesApplication::Ajouter(boucle, dsiBouclePrincApp, psiIndifferent, true);
  // Two false answers: the idle cycle runs again at once, without a message.
  idle->Reponse = false;
  // The first two rounds leave the answer false; the third sets it to true and terminates.
  idle->Action = [&] {
    if (++tours == 3) {
      idle->Reponse = true;
      Application.Terminate();
    }
  };
  {
    // The block destroys principale before OnIdle is read again below.
    TBouclePrincipale principale(Application);
    principale.Executer();
  }
  EXPECT_FALSE(GardeDeclenchee);
  // Three rounds of boucle, ancien, idle make nine entries, and the closing boucle is the tenth.
  EXPECT_EQ(Espions.Journal, (V{"boucle", "ancien", "idle", "boucle", "ancien", "idle", "boucle", "ancien", "idle",
                                "boucle"}))
      << "main-loop services before each idle cycle, and once more after the loop";
  EXPECT_TRUE(Application.OnIdle() != nullptr) << "the former handler is back";
}

TEST_F(BouclePrincipale, ExceptionOfAServiceReachesTheLoopsHandlerAndTheServiceRunsAgain) {
  std::vector<std::string> exceptions;
  Application.SetOnException([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      exceptions.push_back(x.what());
    }
  });
  TServiceEspion* s = Espions.Creer("s");
  TServicesApplication::Ajouter(s, dsiIdle, psiEnPremier, true);
  int appels = 0;
  s->Action = [&] {
    // The first call throws and the second ends the loop, so the test can finish only if the
    // service is called again after its failure.
    if (++appels == 1) throw std::runtime_error("service en panne");
    Application.Terminate();
  };
  TBouclePrincipale principale(Application);
  // The exception lets the loop go on to wait: a posted call wakes it.
  TApplication::PosterAppel([] {});
  principale.Executer();
  EXPECT_FALSE(GardeDeclenchee);
  EXPECT_EQ(exceptions, V{"service en panne"});
  // Two for two calls, the one that threw included.
  EXPECT_EQ(s->Sorties, 2);
}

}  // namespace
