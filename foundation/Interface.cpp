/*
 * Throws the error for an unsupported interface, with the identifier's text filling the message's
 * %s.
 */
#include "foundation/Interface.h"

#include "foundation/Exception.h"
#include "foundation/ResourceString.h"

RESOURCESTRING(Interface_RS_InterfaceNonSupportee_S, u"Interface non supportée %s");

void RaiseIntfCastError(const TGUID& AIid) { throw EIntfCastError(Interface_RS_InterfaceNonSupportee_S, {AIid.ToString()}); }
