// The wait that handles the application's messages: it ends when its delay has passed on the
// timers' clock, handling what the loop receives meanwhile, and at once when the application
// terminates.
#include <gtest/gtest.h>

#include <vector>

#include "application/boucle/AttendreEnTraitantMessages.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"

namespace {

class AttenteMessages : public ::testing::Test {
 protected:
  TApplication Application;
  THorlogeTest Horloge;
};

}  // namespace

TEST_F(AttenteMessages, ItHandlesMessagesUntilTheDelayHasPassedOnTheTimersClock) {
  std::vector<int> etapes;
  // Each call, handled during the wait, moves the clock and posts the next one.
  std::function<void(int)> etape = [&](int ANumero) {
    etapes.push_back(ANumero);
    Horloge.Avancer(ANumero == 1 ? 999 : 1);
    if (ANumero < 5) TApplication::PosterAppel([&etape, ANumero] { etape(ANumero + 1); });
  };
  TApplication::PosterAppel([&] { etape(1); });
  AttendreEnTraitantMessages(1000);
  // 999 ms after the first call the wait went on; the second one reached 1000 ms.
  EXPECT_EQ(etapes, (std::vector<int>{1, 2}));
  EXPECT_EQ(Horloge.Maintenant(), 1000);
}

TEST_F(AttenteMessages, TheApplicationTerminatingEndsTheWaitAtOnce) {
  TApplication::PosterAppel([&] { Application.Terminate(); });
  AttendreEnTraitantMessages(60000);
  EXPECT_TRUE(Application.Terminated());
  EXPECT_EQ(Horloge.Maintenant(), 0);
  // Terminated already: it returns without waiting.
  AttendreEnTraitantMessages(60000);
}
