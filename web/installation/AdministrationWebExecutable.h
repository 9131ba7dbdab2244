#pragma once
// What the hosted installation records for the HTTP administration console: in the executable's
// settings file (its name with ".xcfg", common application folder), the port given and the console
// enabled. Raises when the settings file cannot be saved. Main thread.
#include "foundation/support/Types.h"

void ActiverAdministrationWebPourExecutable(const String& APort);

// What the hosted installation does to signal its presence to the administration tool: the
// remote-administration manager created (pipe prepared, not opened) on the settings file of the
// versioned folder, and the running version recorded for this executable in the
// administered-servers list. Raises what the list raises. Main thread.
void SignalerPresenceAppAdminPourExecutable();
