#pragma once
// The clock of the scheduled tasks: the local date-time by default; a test installs its own and
// moves time without waiting. Main thread.
#include <functional>

#include "foundation/support/Types.h"

using THorlogeTaches = std::function<TDateTime()>;

TDateTime MaintenantTaches();
// Installs AHorloge (none: the system clock) and answers the previous one.
THorlogeTaches DefinirHorlogeTaches(THorlogeTaches AHorloge);
