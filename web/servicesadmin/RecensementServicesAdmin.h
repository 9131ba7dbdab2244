#pragma once
// Registration of the SOAP administration services with the console's invocation registry, in
// this order: ISWGestionUtilisateurs, ISWInfosHebergement, ISWInfosServeurs,
// ISWParametresMiseAJourAutomatique, ISWParametresSecurite, ISWPublicationControleur (the
// console registers its debugging service ISWDebogage before them). For each: its remotable types
// in the types' namespace, the interface under the namespace + its port suffix with the options,
// its remotable exceptions, its implementing class.
#include "foundation/support/Types.h"

class TRegistreInvocationSoap;

// The XML namespace of the remotable types.
inline constexpr char16_t kNamespaceTypesAdministration[] = u"urn:SVSvcAdminControleur-Types";

void RecenserServicesAdministration(TRegistreInvocationSoap& ARegistre, const String& ANamespace, unsigned AOptions);
