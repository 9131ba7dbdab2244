#pragma once
// The live user base of the registered file manager.
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "userbase/base/BaseXiUTI.h"

// The live base; raises when no manager is registered or no base is instantiated.
TBaseXiUTI* BaseUTIVivante();
