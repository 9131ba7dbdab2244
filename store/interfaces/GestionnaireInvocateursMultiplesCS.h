#pragma once
// The multicast-invoker manager of the client/server layer: the multicast objects of a base (its
// events), its own list of service proxies, and the forwarding of one service call to the proxies.
// Header only: an object model of the store creates one per database through the factory the
// client/server layer installs (none installed: the model has no manager).
#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/serialisation/Formatter.h"
#include "store/interfaces/ListeProxiesServicesInvocables.h"

struct IGestionnaireInvocateursMultiplesCS : IInterface {
  DECLARE_IID(IGestionnaireInvocateursMultiplesCS, "{D79C6D2C-CB73-4D26-A61F-48243FFFE912}")
  // The multicast objects, one per interface or event type.
  virtual TGestionnaireInvocateursMultiples& Invocateurs() = 0;
  // The manager's proxy list, possibly none.
  virtual Ref<IListeProxiesServicesInvocables> GetListeProxies() = 0;
  // Forwards one call of a service interface (its parameters serialised) to the proxy list.
  virtual void InvoquerViaProxy(const TGUID& AService, Integer AMethode, TBytes& AResultat, IInterface* AAnnexe,
                                const TBytes& AParametres, IContexteSerialisation* AContexte) = 0;
  // Unsubscribes every proxy from the multicast objects and empties the proxy list.
  virtual void ViderListeProxies() = 0;

  // The multicast of T (interface or event type) of this manager.
  template <class T>
  Ref<IInvocateurMultiple<T>> GetInvocateur() {
    return Invocateurs().GetInvocateur<T>();
  }
};

using TFabriqueGestionnaireInvocateursMultiplesCS = Ref<IGestionnaireInvocateursMultiplesCS> (*)();

// The factory of the client/server layer's managers; none until that layer installs one.
inline TFabriqueGestionnaireInvocateursMultiplesCS& FabriqueGestionnaireInvocateursMultiplesCS() {
  static TFabriqueGestionnaireInvocateursMultiplesCS fabrique = nullptr;
  return fabrique;
}

// A new manager from the installed factory; none when none is installed.
inline Ref<IGestionnaireInvocateursMultiplesCS> CreerGestionnaireInvocateursMultiplesCS() {
  TFabriqueGestionnaireInvocateursMultiplesCS f = FabriqueGestionnaireInvocateursMultiplesCS();
  return f == nullptr ? nullptr : f();
}
