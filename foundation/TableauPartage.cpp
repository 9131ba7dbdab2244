/*
 * Throws the range-check error, its message being declared as a resource string.
 */
#include "foundation/TableauPartage.h"

#include "foundation/Exception.h"
#include "foundation/ResourceString.h"

RESOURCESTRING(TableauPartage_RS_ErreurEtendue, u"Erreur de vérification d'étendue");

void RaiseErreurEtendue() { throw ERangeError(TableauPartage_RS_ErreurEtendue); }
