#pragma once
// The folder levels of the settings files, from the company's folder down to the versioned
// application's (the special folders of the application frame give each its path).
#include "foundation/support/Types.h"

enum TypeNiveauDossierSpecial : Byte {
  NDS_Societe,
  NDS_Produit,
  NDS_Application,
  NDS_ApplicationCommun,
  NDS_AppliVersionnee,
};
