// The launcher's wait with the wait object of the main loop: real programs, a real loop.
#include "foundation/attente/ExecutionAttendue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "foundation/support/Exception.h"
#include "platform/vcl/Application.h"
#include "tests/platform/vcl/ProcessusEssai.h"

TEST(ExecutionAttendue, WithAWaitObjectAProgramPastItsDelayIsEndedWithoutOneItRunsOn) {
  SetLanceur(nullptr);
  TApplication application;
  for (const bool avecAttente : {true, false}) {
    SCOPED_TRACE(avecAttente);
    essai::ProgrammeSurveille programme(5);
    // A call that arrives meanwhile is handled by the loop while the wait object waits.
    bool traite = false;
    TApplication::PosterAppel([&] { traite = true; });
    int code = -1;
    const Ref<IAttenteRetourAsynchrone> attente = avecAttente ? CreerAttenteRetourAsynchrone() : nullptr;
    EXPECT_FALSE(ExecuterEtAttendre(programme.Commande(), 1000, code, attente));
    EXPECT_EQ(programme.EnVie(), !avecAttente);
    EXPECT_EQ(traite, avecAttente);
    application.ProcessMessages();
  }
}

TEST(ExecutionAttendue, AnInterruptedWaitRaisesAndLetsTheProgramRun) {
  SetLanceur(nullptr);
  TApplication application;
  essai::ProgrammeSurveille programme(5);
  const Ref<IAttenteRetourAsynchrone> attente = CreerAttenteRetourAsynchrone();
  // The user's cancel button, pressed from another thread's point of view.
  std::thread annulation([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    attente->Interrompre();
  });
  int code = -1;
  String message;
  try {
    ExecuterEtAttendre(programme.Commande(), -1, code, attente);
  } catch (const EAbort& e) {
    message = e.Message();
  }
  annulation.join();
  EXPECT_EQ(message, u"Le traitement a été interrompu.");
  EXPECT_GT(programme.AttendrePid(), 0);
  EXPECT_TRUE(programme.EnVie());
}

TEST(ExecutionAttendue, AClosingApplicationEndsTheWaitAtOnce) {
  SetLanceur(nullptr);
  essai::ProgrammeSurveille programme(5);
  int code = -1;
  // No loop to run: the wait object refuses its first step.
  EXPECT_THROW(ExecuterEtAttendre(programme.Commande(), -1, code, CreerAttenteRetourAsynchrone()), EAbort);
}
