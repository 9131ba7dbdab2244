// The windows during the main thread's wait for a reply: only the active form takes input, and each
// other is given back as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <memory>

#include "foundation/attente/AttenteRetourAsynchrone.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "tests/platform/vcl/Harnais.h"

TEST(AttenteFenetres, OnlyTheActiveFormTakesInputWhileAReplyIsAwaited) {
  TApplication application;
  TCustomForm active, autre, dejaInactive;
  auto fermee = std::make_unique<TCustomForm>();
  for (TCustomForm* f : {&active, &autre, &dejaInactive, fermee.get()}) f->Show();
  dejaInactive.SetEnabled(false);
  QApplication::setActiveWindow(active.Handle());
  ASSERT_EQ(TCustomForm::ActiveForm(), &active);

  const Ref<IAttenteRetourAsynchrone> attente = CreerAttenteRetourAsynchrone();
  attente->DesactiverFenetres(true);
  EXPECT_TRUE(active.Handle()->isEnabled());
  EXPECT_FALSE(autre.Handle()->isEnabled());
  EXPECT_FALSE(fermee->Handle()->isEnabled());
  // A form gone during the wait is skipped; the one disabled before stays so.
  fermee.reset();
  attente->DesactiverFenetres(false);
  EXPECT_TRUE(active.Handle()->isEnabled());
  EXPECT_TRUE(autre.Handle()->isEnabled());
  EXPECT_FALSE(dejaInactive.Handle()->isEnabled());
  // Forgotten once given back: a second call changes nothing.
  autre.SetEnabled(false);
  attente->DesactiverFenetres(false);
  EXPECT_FALSE(autre.Handle()->isEnabled());
}
