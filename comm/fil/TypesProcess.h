#pragma once
// The kinds of processes of the suite and their products, as they travel in host announcements and
// presence requests (one byte each).
#include "foundation/types/TypeInfo.h"

DECLARE_ENUM(TypeGenreProcess, GP_Inconnu, GP_Controleur, GP_Serveur, GP_Client, GP_ServeurHttp, GP_Relais,
             GP_ServiceWeb)
DECLARE_ENUM(TypeProduitKelvane, PKV_NONASSIGNE, PKV_MERIDO, PKV_QUILLO, PKV_TALMIRE, PKV_SV, PKV_BASEUTILISATEUR,
             PKV_CSTEST, PKV_PROTECTION, PKV_OUTIL)
