/*
 * Turns the steady clock's 64-bit millisecond count into the wrapping 32-bit tick.
 */
#include "comm/canal/HorlogeTicks.h"

#include <chrono>

Cardinal TicksSysteme() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<Cardinal>(static_cast<UInt64>(ms.count()));
}
