#pragma once
// The controller's console: root "/sv/administration/controleur", WSDL "AdminControleurSV.wsdl"
// (embedded file "WsdlAdminControleur"), journals under the application's data folder, no
// translation manager, no statistics-log list, no published web files. Its SOAP services go in
// the namespace "urn:SVSvcAdminControleur"; the debugging service ISWDebogage only in builds made
// with SOLVARA_DEBOGAGE_SOAP. A stop is shown for 10000 ms. Main thread only.
#include "foundation/invocation/InterfaceInvocable.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "web/console/AdministrationADistanceHttp.h"

#define ISWDEBOGAGE_METHODES(M) M(void, ArreterServeur, (), ())
DECLARE_INTERFACE_INVOCABLE(ISWDebogage, "{10D5C3DD-37B7-DC1E-AA39-8CC2955A09A8}", ISWDEBOGAGE_METHODES)

// ArreterServeur asks the application to terminate: the main loop ends and the program stops
// normally.
class TSWDebogage : public TObjetInterfacable, public ISWDebogage {
  DECLARE_CLASS(TSWDebogage, TObjetInterfacable)
  INTERFACES(TSWDebogage, TObjetInterfacable, ISWDebogage)

 public:
  TSWDebogage() : TObjetInterfacable(true) {}
  void ArreterServeur() override;
};

// ISWDebogage under the port namespace ANamespace + "-PortDebogage", with its options and
// TSWDebogage as its class.
void RecenserSWDebogage(TRegistreInvocationSoap& ARegistre, const String& ANamespace, unsigned AOptions);

class TAdministrationHttpControleurSV : public TAdministrationADistanceHttp {
 public:
  static constexpr const char16_t* kRacine = u"/sv/administration/controleur";
  static constexpr const char16_t* kNomWsdl = u"AdminControleurSV.wsdl";
  static constexpr const char16_t* kRessourceWsdl = u"WsdlAdminControleur";
  static constexpr const char16_t* kNamespace = u"urn:SVSvcAdminControleur";
  static constexpr Cardinal kDelaiMessageArret = 10000;

  // ADossierDonnees: the application's data folder, ending with "/"; APersistance: its settings
  // file (application level).
  TAdministrationHttpControleurSV(const String& ADossierDonnees, Ref<IPersistanceParametresApplicatif> APersistance);

 protected:
  void RecenserServicesSoap(unsigned AOptions) override;
  void SignalerArret(const String& AMessage, const String& ADetail) override;
};
