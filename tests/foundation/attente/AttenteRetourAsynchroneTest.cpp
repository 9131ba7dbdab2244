/*
 * Tests an object that makes the main thread wait for an asynchronous reply while the
 * application's message loop goes on handling calls. A wait ends when it is woken, and raises
 * EAbort when it was interrupted earlier or when no application is running. The cases post calls
 * to the loop, then wait, so that the wake-up or the interruption comes from inside the loop.
 */
#include "foundation/attente/AttenteRetourAsynchrone.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/support/Exception.h"
#include "platform/vcl/Application.h"

namespace {

// Waits once and turns the outcome into text: the message of the EAbort, or a fixed marker when
// the wait ended normally.
String MessageDe(IAttenteRetourAsynchrone* AAttente) {
  try {
    AAttente->Attendre();
  } catch (const EAbort& e) {
    return e.Message();
  }
  return u"(rien)";
}

TEST(AttenteRetourAsynchrone, TheMainLoopRunsUntilTheReplyHasCome) {
  // An application object must exist before the wait, which otherwise raises, as the closing case
  // shows.
  TApplication application;
  const Ref<IAttenteRetourAsynchrone> attente = CreerAttenteRetourAsynchrone();
  const std::thread::id principal = std::this_thread::get_id();
  bool recu = false;
  bool surLeThreadPrincipal = false;
  // The reply arrives from another thread as a call handled by the loop, which wakes the waiter.
  std::thread reseau([&] {
    TApplication::PosterAppel([&] {
      recu = true;
      surLeThreadPrincipal = std::this_thread::get_id() == principal;
      attente->Reveiller();
    });
  });
  attente->DesactiverFenetres(true);
  int tours = 0;
  // A return from the wait does not by itself prove that the reply has come, so the flag decides.
  // It is set by the call that the loop runs on this same thread, and so needs no lock.
  while (!recu) {
    attente->Attendre();
    ++tours;
  }
  attente->DesactiverFenetres(false);
  reseau.join();
  EXPECT_TRUE(surLeThreadPrincipal);
  EXPECT_GE(tours, 1);
}

TEST(AttenteRetourAsynchrone, AnInterruptionMakesTheNextWaitRaise) {
  TApplication application;
  const Ref<IAttenteRetourAsynchrone> attente = CreerAttenteRetourAsynchrone();
  // A cancel request handled by the loop, as a button's handler would be.
  TApplication::PosterAppel([&] { attente->Interrompre(); });
  // This wait runs the posted call and still ends normally. The interruption shows from the next
  // wait on, and it persists: the second one raises too.
  attente->Attendre();
  EXPECT_EQ(MessageDe(attente.get()), u"Le traitement a été interrompu.");
  EXPECT_EQ(MessageDe(attente.get()), u"Le traitement a été interrompu.");
  // Another wait is not affected.
  const Ref<IAttenteRetourAsynchrone> autre = CreerAttenteRetourAsynchrone();
  // The wake-up comes before the wait, which must then return instead of blocking.
  autre->Reveiller();
  EXPECT_NO_THROW(autre->Attendre());
}

TEST(AttenteRetourAsynchrone, AClosingApplicationEndsTheWait) {
  const Ref<IAttenteRetourAsynchrone> attente = CreerAttenteRetourAsynchrone();
  EXPECT_EQ(MessageDe(attente.get()), u"Fermeture de l'application en cours");
  TApplication application;
  application.Terminate();
  EXPECT_EQ(MessageDe(attente.get()), u"Fermeture de l'application en cours");
}

}  // namespace
