/*
 * Supplies what the shared HTTP console leaves to its descendant: the constructor passes up the
 * root, journal templates and WSDL names, and the overrides fill the inherited SOAP registry and
 * show stop messages.
 */
#include "web/console/AdministrationHttpControleurSV.h"

#include "application/messages/MessagesSimples.h"
#include "platform/vcl/Application.h"
#include "web/fichiers/DeclarationFichiersHttp.h"
#include "web/servicesadmin/RecensementServicesAdmin.h"
#include "web/soap/InvocationSoap.h"
#include "web/traduction/GestionnaireTraductionHttp.h"

// Without an application instance the call does nothing.
void TSWDebogage::ArreterServeur() {
  if (TApplication* application = TApplication::Instance()) application->Terminate();
}

// With the console's own namespace the port becomes "urn:SVSvcAdminControleur-PortDebogage". The
// same option bits go to the registration and to DefinirOptions, so both must change together.
void RecenserSWDebogage(TRegistreInvocationSoap& ARegistre, const String& ANamespace, unsigned AOptions) {
  ARegistre.EnregistrerInterface<ISWDebogage>(ANamespace + u"-PortDebogage", AOptions);
  ARegistre.DefinirOptions<ISWDebogage>(AOptions);
  ARegistre.EnregistrerClasse<ISWDebogage, TSWDebogage>();
}

// The folder is joined as is: "/d/" gives "/d/Journaux/Controleur/Console/Traces/.txt", while "/d"
// would give "/dJournaux/...".
TAdministrationHttpControleurSV::TAdministrationHttpControleurSV(const String& ADossierDonnees,
                                                                 Ref<IPersistanceParametresApplicatif> APersistance)
    : TAdministrationADistanceHttp(kRacine, ADossierDonnees + u"Journaux/Controleur/Console/TracesICS/.txt",
                                   ADossierDonnees + u"Journaux/Controleur/Console/Traces/.txt",
                                   ADossierDonnees + u"Journaux/Controleur/Console/Evenements/.log", kNomWsdl,
                                   kRessourceWsdl, nullptr, nullptr, nullptr, std::move(APersistance)) {}

void TAdministrationHttpControleurSV::RecenserServicesSoap(unsigned AOptions) {
#ifdef SOLVARA_DEBOGAGE_SOAP
  RecenserSWDebogage(RegistreSoap(), kNamespace, AOptions);
#endif
  RecenserServicesAdministration(RegistreSoap(), kNamespace, AOptions);
}

// ADetail goes on a second line; when it is empty the text still ends with the line break.
void TAdministrationHttpControleurSV::SignalerArret(const String& AMessage, const String& ADetail) {
  AfficherMessageAvecDelai(AMessage + u"\r\n" + ADetail, String(), kDelaiMessageArret, kGenreErreur, mbFermer);
}
