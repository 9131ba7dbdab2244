#pragma once
// The product kinds of the suite, as files, announcements and presence requests carry them (one
// byte), with their value names.
#include "foundation/types/TypeInfo.h"

DECLARE_ENUM(TypeProduitKelvane, PKV_NONASSIGNE, PKV_MERIDO, PKV_QUILLO, PKV_TALMIRE, PKV_SV, PKV_BASEUTILISATEUR,
             PKV_CSTEST, PKV_PROTECTION, PKV_OUTIL)
