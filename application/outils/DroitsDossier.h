#pragma once
// Full control for the local group "users" on a folder (the "Users" group of the administration
// tool; never every account of the machine), kept in the folder's access list and in its default
// list, so files and folders created in it inherit it. ENOENT when the group does not exist. Paths come from a command line run as root: a path is used only when it is
// absolute and plain (ValidationLigneDeCommande.h), when none of its components is a symbolic
// link and when every existing parent belongs to root or to the running account and cannot be
// changed by anyone else (a sticky folder such as /tmp excepted), so nobody can redirect the
// change to another file. Answers 0 or an errno code (EINVAL for a refused path, ELOOP for a
// link); never raises.
#include "foundation/support/Types.h"

// Creates the folder and its missing parents (mode 0755) under the same checks.
int CreerDossierAdministration(const String& ADossier);
// Unless AForce, a folder whose entries for the group (access and default lists, with their mask)
// already grant read, write and execute is left as it is.
int DonnerControleTotalUtilisateursDossier(const String& ADossier, bool AForce);
