/*
 * Raises the failure of InterfaceCast, with the requested GUID as text in the message.
 */
#include "foundation/objets/Interface.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(Interface_RS_InterfaceNonSupportee_S, u"Interface non supportée %s");

void RaiseIntfCastError(const TGUID& AIid) { throw EIntfCastError(Interface_RS_InterfaceNonSupportee_S, {AIid.ToString()}); }
