#pragma once
// The data folders of the controller are never opened to others: each must belong to the account
// that runs the program and is narrowed to mode 0700 (0770 for the service, shared with its group;
// 02770 for a folder that hands its group down, as the service installation prepares them). A
// folder of another owner, or one that cannot be narrowed, is refused.
#include "foundation/support/Types.h"

// Creates the folder (and its parents) when missing; false when it belongs to another account,
// is no folder, or its mode cannot be set.
bool SecuriserDossierDonnees(const String& ADossier, bool AModeService);
// Whether a file can be created in the folder (a probe file, removed at once).
bool DroitEcritureDossier(const String& ADossier);
