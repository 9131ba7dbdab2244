// The WSDL the console serves: exactly the one generated from the registrations of its services.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/soap/WsdlGenerator.h"
#include "resources/embarques/RessourcesEmbarquees.h"
#include "web/console/AdministrationHttpControleurSV.h"
#include "web/soap/InvocationSoap.h"
#include "web/servicesadmin/RecensementServicesAdmin.h"

namespace {

const char16_t kRacineWsdl[] = u"http://{RequestHost}/sv/administration/controleur";

// The WSDL of every service the console may register (the debugging one included).
std::string WsdlGenere() {
  TRegistreInvocationSoap registre;
  RecenserSWDebogage(registre, TAdministrationHttpControleurSV::kNamespace, soap::ioDefault);
  RecenserServicesAdministration(registre, TAdministrationHttpControleurSV::kNamespace, soap::ioDefault);
  return soap::GenerateWsdl(registre.Registre(), kRacineWsdl);
}

}  // namespace

TEST(WsdlAdminControleur, TheEmbeddedWsdlIsTheOneGeneratedFromTheDeclarations) {
  const std::string attendu = WsdlGenere();
  const std::optional<std::string_view> embarque = TRessourcesEmbarquees::Chercher(TAdministrationHttpControleurSV::kRessourceWsdl);
  ASSERT_TRUE(embarque.has_value());
  if (*embarque != attendu) {
    // For the review: the text the file should hold.
    std::ofstream("AdminControleurSV.wsdl.attendu", std::ios::binary) << attendu;
    ADD_FAILURE() << "web/console/AdminControleurSV.wsdl differs from the declarations; the expected text is in "
                     "AdminControleurSV.wsdl.attendu of the test's folder";
  }
  // Every port, operation and type, with its action.
  for (const char* nom : {"ISWDebogage", "ISWGestionUtilisateurs", "ISWInfosHebergement", "ISWInfosServeurs",
                          "ISWParametresMiseAJourAutomatique", "ISWParametresSecurite", "ISWPublicationControleur",
                          "urn:SVSvcAdminControleur-PortInfosServeurs#GetListeServeursSecondaires",
                          "urn:SVSvcAdminControleur-PortGestionUtilisateurs#SetMotDePasseSPR", "TArrayOfGUID",
                          "TListeAdressesIP", "TParametresPublication", "TInfosServeurDonnees", "TInfosServeurSecondaire",
                          "TypeSWGenreServeurSecondaire", "TInfosMiseAJourAutomatique", "TInfosPublication",
                          "TContexteArretMiseEnService", "REMotDePasseNonValide", "REDesactivationImpossibleClientsConnectes",
                          "http://{RequestHost}/sv/administration/controleur/ISWParametresSecurite"})
    EXPECT_NE(attendu.find(nom), std::string::npos) << nom;
}
