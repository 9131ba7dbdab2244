#pragma once
// Runs the main loop until a condition holds, bounded by a guard timer that only a failing test
// waits for.
#include <functional>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"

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
