/*
 * Waits on a one-shot flag raised by a timer while messages keep being handled, or simply sleeps
 * when there is no application.
 */
#include "application/boucle/AttendreEnTraitantMessages.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"

void AttendreEnTraitantMessages(Cardinal ADelaiMs) {
  TApplication* application = TApplication::Instance();
  if (application == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ADelaiMs));
    return;
  }
  if (ADelaiMs == 0 || application->Terminated()) return;
  bool ecoule = false;
  TTimer reveil;
  // The clamp keeps a delay above 0x7FFFFFFF from turning negative in the cast to int.
  reveil.SetInterval(static_cast<int>(std::min<Cardinal>(ADelaiMs, 0x7FFFFFFF)));
  reveil.SetOnTimer([&ecoule] { ecoule = true; });
  reveil.SetEnabled(true);
  while (!ecoule && !application->Terminated()) application->HandleMessage();
}
