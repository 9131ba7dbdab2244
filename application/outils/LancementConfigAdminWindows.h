#pragma once
// LancerConfigAdminWindows: a request of the administration tool run from the program's windows.
// Without the administrator rights the program runs itself again through pkexec (which asks for
// them) in its run mode "CONFIG_ADMIN_WINDOWS", the request's text being one argument of its own
// (no command line is built: no text of the request can add an argument; the run mode reads it
// with ChaineEnParamConfigAdminWindows, which refuses a malformed text), and waits for its end.
// With the rights, or when the elevation was refused or could not be asked, the request is shown
// in a window of this process. Either way a request about the proxy then hands its settings to
// this process's HTTP sessions (ReinitialisationProxy.h). Main thread.
#include <functional>
#include <string>

#include "application/outils/ParamConfigAdminWindows.h"
#include "platform/vcl/lanceur/Lanceur.h"

class TWinControl;

// The window of this process that shows a request; by default the tool's own pages
// (FenetreConfigAdmin.h). The program's own window installs itself here; the previous one is
// returned (none: the default again).
using TFenetreConfigAdminLocale =
    std::function<void(TWinControl* AFenetre, const TypeParamConfigAdminWindows& AParametres)>;
TFenetreConfigAdminLocale DefinirFenetreConfigAdminLocale(TFenetreConfigAdminLocale AFenetre);
// Shows the request in the window installed (the tool's run mode with a display uses it too).
void AfficherFenetreConfigAdminLocale(TWinControl* AFenetre, const TypeParamConfigAdminWindows& AParametres);

// The polkit action file `make install` writes (KFichierActionPolkit, in <prefix>/share/polkit-1/
// actions, its "org.freedesktop.policykit.exec.path" naming the installed program and
// "org.freedesktop.policykit.exec.allow_gui" set): true when the one beside the program's
// prefix, or the system's (/usr/share/polkit-1/actions), names AProgramme.
inline constexpr const char* KFichierActionPolkit = "org.solvara.controleursv.administration.policy";
bool ActionPolkitInstallee(const std::string& AProgramme);

// "pkexec", this program's path, "CONFIG_ADMIN_WINDOWS" and the request's text, each an argument:
// as they are when the program's polkit action names it (pkexec keeps the display then), else
// with the display passed through env (CommandeEleve).
TCommande CommandeConfigAdminWindowsElevee(const TypeParamConfigAdminWindows& AParametres);

// AFenetre: the window that asks, or none. With one, the elevated run is waited for with the main
// loop running and the other windows disabled; without one, the caller's thread waits.
void LancerConfigAdminWindows(TWinControl* AFenetre, const TypeParamConfigAdminWindows& AParametres);
