#pragma once
// Waits ADelaiMs milliseconds while handling the application's messages: a timer of that interval
// wakes the loop, and messages are handled one round at a time until it has fired or the
// application terminates. Without a running application it only sleeps. Main thread only.
#include "foundation/support/Types.h"

void AttendreEnTraitantMessages(Cardinal ADelaiMs);
