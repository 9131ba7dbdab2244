/*
 * Raises the single range-check exception that the shared-array templates call from their header
 * code.
 */
#include "foundation/conteneurs/TableauPartage.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(TableauPartage_RS_ErreurEtendue, u"Erreur de vérification d'étendue");

void RaiseErreurEtendue() { throw ERangeError(TableauPartage_RS_ErreurEtendue); }
