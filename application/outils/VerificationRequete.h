#pragma once
// The checks the administration tool makes of a request before it changes anything as root: the
// request comes from another process, which may not be trusted with what root does with it.
// - no field holds a control character (a line break would add lines to a unit file);
// - DossierConfig is a plain absolute path inside the machine's common data tree
//   (DossierDonneesCommunesSociete), never another folder of the machine;
// - Executable, when given, is this installed program itself (the running executable, which only
//   root may change): a unit run as the service's account never runs another file;
// - a service action names a valid service; dependencies are valid service names;
// - UrlAReserver, when given, is a printable "http://" or "https://" prefix.
// Raises Exception with the reason of the first refusal.
#include "application/outils/ParamConfigAdminWindows.h"

void VerifierParamConfigAdminWindows(const TypeParamConfigAdminWindows& AParam);
