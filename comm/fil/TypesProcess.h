#pragma once
// The kinds of processes of the suite and their products, as they travel in host announcements and
// presence requests (one byte each).
#include "foundation/types/ProduitKelvane.h"
#include "foundation/types/TypeInfo.h"

DECLARE_ENUM(TypeGenreProcess, GP_Inconnu, GP_Controleur, GP_Serveur, GP_Client, GP_ServeurHttp, GP_Relais,
             GP_ServiceWeb)
