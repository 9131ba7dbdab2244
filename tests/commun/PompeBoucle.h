#pragma once
// Runs the main loop until a condition holds, bounded by a guard timer that only a failing test
// waits for.
#include <unistd.h>

#include <chrono>
#include <functional>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"

// Runs the loop until ACondition holds, however slow the machine, looking again every 2 ms (the
// condition may change on another thread or socket, which wakes no loop); false when it still does
// not after ASecondes, a limit that only bounds what never gets there.
inline bool PomperJusqua(TApplication& AApplication, const std::function<bool()>& ACondition, int ASecondes = 30) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(ASecondes);
  while (!ACondition()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    AApplication.ProcessMessages();
    usleep(2000);
  }
  return true;
}

// False when the guard (AGardeMs) fired before ACondition held.
inline bool PomperBoucle(TApplication& AApplication, const std::function<bool()>& ACondition,
                         unsigned AGardeMs = 10000) {
  bool expire = false;
  TTimer garde;
  garde.SetInterval(AGardeMs);
  garde.SetOnTimer([&] { expire = true; });
  while (!ACondition() && !expire) AApplication.HandleMessage();
  return !expire;
}
