#pragma once
// What the users tab asks of the user base about one user, over the registered base's tables:
// whether it administers a planning (the supervisor, or a user whose profile on some data server
// is of level GA_Admin), whether it administers one data server, and whether it is the supervisor
// or has an assignment. False without a
// live base. Main thread only.
#include "foundation/support/Types.h"

bool EstAdministrateurPlanning(Cardinal ANumeroUtilisateur);
bool EstSuperviseurOuAffecte(Cardinal ANumeroUtilisateur);
// The supervisor always, the guest never, another user when its profile on that data server is of
// level GA_Admin.
bool EstAdministrateurSurServeur(Cardinal ANumeroUtilisateur, Cardinal ANumeroServeurDonnees);
