#pragma once
// The tool modes of the executable, chosen by its first argument compared exactly:
// "CONFIG_ADMIN_WINDOWS" (second argument: the "CAW1" request; without it, every page under the
// executable's file name) and "INSTALLATION_HB" (second argument: the "CIHB1" parameter). Each
// ends when its work is done; an error is written to the error output (or shown in a box when
// the window is used) and ends the run with status 1, or with the mapped 50000 (150) when the
// administrator rights were missing (the hosted installation always needs them; the administration
// tool when its request changes something: a request that only shows pages is read-only for
// other accounts). Each writes its dates in the short date form of the user's locale, as the
// controller's run does. Main thread.
#include <functional>
#include <iosfwd>

#include "foundation/support/Types.h"

enum class TypeModeOutil { Aucun, ConfigAdminWindows, InstallationHebergee };

TypeModeOutil ModeOutil(int AArgc, char** AArgv);
// Runs the mode; the process exit status. The console dialogue (no display) reads AEntree and
// writes ASortie; errors go to AErreurs. AActiverAdministrationWeb: what the hosted installation
// does with its listen port, ASignalerPresenceAppAdmin what it does to signal its presence to the
// administration tool (see ApplicationInstallationHebergee.h).
int LancerModeOutil(TypeModeOutil AMode, int AArgc, char** AArgv, std::istream& AEntree, std::ostream& ASortie,
                    std::ostream& AErreurs, std::function<void(const String&)> AActiverAdministrationWeb = {},
                    std::function<void()> ASignalerPresenceAppAdmin = {});
