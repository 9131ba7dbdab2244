#pragma once
// The internal menu's command "Test services base utilisateurs" (declared with TMenuKelvane when
// the program starts): the self-check of the user-base services run on a copy of the published
// live base, each state wait confirmed through a message box, the report shown as an information
// message titled with the command's caption. Without a published base it shows an error.
#include "foundation/support/Types.h"

// The command itself.
void ExecuterTestServicesBaseUtilisateurs();
