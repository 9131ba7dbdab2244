/*
 * Hands out the loaded user base, raising EInvalidOperation rather than returning null, so callers
 * need no check of their own.
 */
#include "web/servicesadmin/AccesServicesUTI.h"

#include "foundation/support/ResourceString.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"

RESOURCESTRING(AccesServicesUTI_RS_PasDeBase, u"La base des utilisateurs n'est pas chargée");

TBaseXiUTI* BaseUTIVivante() {
  TBaseXiUTI* base = GetBaseXiUTI();
  if (base == nullptr) throw EInvalidOperation(AccesServicesUTI_RS_PasDeBase);
  return base;
}
