#pragma once
// The modes of the program's data (user base, settings, journals): closed to every other account.
// Files 0600 and folders 0700; in a folder that hands its group down (set-group-ID, as the common
// folders that the service installation prepares for the service's group), files 0660 and
// folders 02770, so that the service and the members of its group share them and nobody else.
#include "foundation/support/Types.h"

// The mode of a new data file in the folder ADossier: 0600, or 0660 when the folder hands its
// group down (0600 when it cannot be read).
unsigned DroitsFichierDonnees(const String& ADossier);
// The mode of a new data folder in AParent: 0700, or 02770 when AParent hands its group down.
unsigned DroitsDossierDonnees(const String& AParent);
// Creates ADossier and its missing parents: those below ARacine (a leading part of ADossier)
// with the data mode of their parent, ARacine and the folders above it with the usual mode (0755
// less the file mask). Existing folders are left as they are. True when ADossier is a folder at
// the end.
bool CreerDossierDonnees(const String& ADossier, const String& ARacine);
