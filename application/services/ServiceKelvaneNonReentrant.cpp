/*
 * Grants entry only at count zero; a refused caller must not call Sortir, which would free the
 * running service.
 */
#include "application/services/ServiceKelvaneNonReentrant.h"

bool TServiceKelvaneNonReentrant::EntrerSiLibre() {
  const bool libre = FCompteurEntrees == 0;
  FCompteurEntrees = 1;
  return libre;
}
