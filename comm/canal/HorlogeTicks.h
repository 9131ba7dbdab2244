#pragma once
// The tick count of the waits and watchdogs: milliseconds of a steady clock, as a 32-bit value
// that wraps around (compare with unsigned differences). Injected where a test moves time.
#include <functional>

#include "foundation/support/Types.h"

using THorlogeTicks = std::function<Cardinal()>;

// Milliseconds of the monotonic clock, modulo 2^32.
Cardinal TicksSysteme();
