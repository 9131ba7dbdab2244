#pragma once
// The list of remote-service proxies of a base or a channel: a dictionary from service GUID to
// proxy, with a network identifier. The object store keeps references to such lists, compares
// them by identity and binds one to an object model. Header only: the store uses it before the
// client/server layer exists.
#include "foundation/objets/Interface.h"
#include "foundation/support/Guid.h"

struct IListeProxiesServicesInvocables : IInterface {
  DECLARE_IID(IListeProxiesServicesInvocables, "{7DE75D7C-2D7E-4667-8B8D-0CFFE3DD22FD}")
  // Removes every proxy of the list.
  virtual void Vider() = 0;
  virtual TGUID GetIdentifiantReseau() = 0;
};
