#pragma once
// What the hosted installation records for the HTTP administration console: in the executable's
// settings file (its name with ".xcfg", common application folder), the port given and the console
// enabled. Raises when the settings file cannot be saved. Main thread.
#include "foundation/support/Types.h"

void ActiverAdministrationWebPourExecutable(const String& APort);
