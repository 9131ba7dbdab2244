// Timers on the test clock and modal forms driven by them.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/Form.h"
#include "tests/platform/vcl/Harnais.h"

// Drives timers and modal loops from a test clock advanced by hand, so the instant of a firing can
// be stated exactly. ShowModal does not return until its form closes, so in the modal tests OnIdle
// advances the clock from inside that loop. The timer then fires there, and its handler sends the
// key or the Close that ends the loop.
TEST(HorlogeTest, ATimerFiresWhenTheClockReachesItsIntervalNotBefore) {
  TApplication application;
  THorlogeTest horloge;
  TTimer minuterie;
  std::vector<int64_t> instants;
  minuterie.SetOnTimer([&] { instants.push_back(horloge.Maintenant()); });
  minuterie.SetInterval(400);
  horloge.Avancer(399);
  EXPECT_TRUE(instants.empty());
  horloge.Avancer(1);
  EXPECT_EQ(instants, (std::vector<int64_t>{400}));
  // From 400 the clock goes to 1250, passing 800 and 1200 but not 1600. Each firing sees its own
  // due time, not the 1250 where the advance ends.
  horloge.Avancer(850);
  EXPECT_EQ(instants, (std::vector<int64_t>{400, 800, 1200}));
  minuterie.SetEnabled(false);
  horloge.Avancer(1000);
  EXPECT_EQ(instants.size(), 3u);
  // Enabled again, it counts from now.
  minuterie.SetEnabled(true);
  horloge.Avancer(400);
  // The clock ran on to 2250 while the timer was disabled, so the next firing is at 2250 + 400.
  EXPECT_EQ(instants.back(), 2650);
}

TEST(HorlogeTest, ShowModalReturnsTheResultThatATimersKeySetsAndDisablesTheOtherForms) {
  TApplication application;
  THorlogeTest horloge;
  TCustomForm principale;
  principale.SetBounds(0, 0, 100, 100);
  principale.Show();
  TCustomForm dialogue;
  dialogue.SetBounds(20, 20, 80, 60);
  dialogue.OnKeyDown = [&](TWinControl*, uint16_t& ACle, TShiftState) {
    if (ACle == VK_RETURN) dialogue.SetModalResult(mrYes);
  };
  bool principaleActivePendant = true;
  TTimer minuterie;
  minuterie.SetInterval(400);
  minuterie.SetOnTimer([&] {
    minuterie.SetEnabled(false);
    // Read while the modal loop runs, since principale is enabled again once ShowModal returns.
    principaleActivePendant = principale.Enabled();
    QTest::keyClick(dialogue.ClientHandle(), Qt::Key_Return);
  });
  // Each idle pass moves the clock by 100 ms.
  application.SetOnIdle([&](bool& ADone) {
    horloge.Avancer(100);
    // Asks for another idle pass; otherwise the loop could wait for a message while the clock
    // stands still.
    ADone = false;
  });
  EXPECT_EQ(dialogue.ShowModal(), mrYes);
  EXPECT_EQ(horloge.Maintenant(), 400);
  EXPECT_FALSE(principaleActivePendant);
  EXPECT_TRUE(principale.Enabled());
  EXPECT_FALSE(dialogue.Visible());
  // Shown modally again, Close gives mrCancel.
  minuterie.SetOnTimer([&] { dialogue.Close(); });
  minuterie.SetEnabled(true);
  EXPECT_EQ(dialogue.ShowModal(), mrCancel);
  dialogue.Show();
  // A form that is already visible cannot be shown modally.
  EXPECT_THROW(dialogue.ShowModal(), EOperationFenetre);
}

TEST(HorlogeTest, AClosingModalFormGivesTheActivationBackToTheFormThatWasActive) {
  TApplication application;
  THorlogeTest horloge;
  TCustomForm principale, dialogue;
  principale.SetBounds(0, 0, 200, 150);
  dialogue.SetBounds(20, 20, 80, 60);
  principale.Show();
  principale.Handle()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(principale.Handle()));
  bool dialogueActif = false;
  TTimer minuterie;
  minuterie.SetInterval(400);
  minuterie.SetOnTimer([&] {
    // Stopped first, because the wait below processes events and the handler must not run twice.
    minuterie.SetEnabled(false);
    dialogueActif = QTest::qWaitForWindowActive(dialogue.Handle());
    dialogue.Close();
  });
  application.SetOnIdle([&](bool& ADone) {
    horloge.Avancer(100);
    ADone = false;
  });
  EXPECT_EQ(dialogue.ShowModal(), mrCancel);
  EXPECT_TRUE(dialogueActif);
  // The window system hands activation over asynchronously, so the test waits for it, up to two
  // seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return TCustomForm::ActiveForm() == &principale; }, 2000));
}
