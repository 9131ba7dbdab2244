// The WSDL the console serves: exactly the one generated from the registrations of its services,
// and usable by an rpc/encoded client that shares nothing with ours (Debian's python3-suds).
#include <cstdio>
#include <fstream>

#include "platform/soap/WsdlGenerator.h"
#include "resources/embarques/RessourcesEmbarquees.h"
#include "tests/web_servicesadmin/ServicesAdminEssai.h"
#include "web/servicesadmin/RecensementServicesAdmin.h"

using namespace essai;

namespace {

// Debian's interpreter, where python3-suds lives.
const std::string kPython = "/usr/bin/python3";
const char16_t kRacineWsdl[] = u"http://{RequestHost}/sv/administration/controleur";

// The WSDL of every service the console may register (the debugging one included).
std::string WsdlGenere() {
  TRegistreInvocationSoap registre;
  RecenserSWDebogage(registre, TAdministrationHttpControleurSV::kNamespace, soap::ioDefault);
  RecenserServicesAdministration(registre, TAdministrationHttpControleurSV::kNamespace, soap::ioDefault);
  return soap::GenerateWsdl(registre.Registre(), kRacineWsdl);
}

// Runs a command, its standard output and error as text; AStatut its exit status.
std::string Executer(const std::string& ACommande, int& AStatut) {
  std::string sortie;
  FILE* f = ::popen((ACommande + " 2>&1").c_str(), "r");
  if (f == nullptr) {
    AStatut = -1;
    return sortie;
  }
  char tampon[4096];
  for (size_t n; (n = fread(tampon, 1, sizeof tampon, f)) > 0;) sortie.append(tampon, n);
  AStatut = ::pclose(f);
  return sortie;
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

TEST_F(ServicesAdmin, AnIndependentClientBuildsItselfFromTheServedWsdl) {
  int statut = -1;
  Executer(kPython + " -c 'import suds.client'", statut);
  if (statut != 0) GTEST_SKIP() << "python3-suds is not installed (scripts/install-deps.sh installs it)";
  const std::string script = SOLVARA_RACINE_SOURCES "/tests/web_servicesadmin/client_suds.py";
  std::string sortie;
  AvecConsole([&](int APort) {
    sortie = Executer(kPython + " " + script + " http://127.0.0.1:" + std::to_string(APort) +
                          "/sv/administration/controleur/AdminControleurSV.wsdl",
                      statut);
  });
  EXPECT_EQ(statut, 0) << sortie;
  EXPECT_NE(sortie.find("GetParametres: version 1.0;NiveauSecurite:3;"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("SetMotDePasseSPR: fault REMotDePasseNonValide"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("GetListeServeurDonnees: 0"), std::string::npos) << sortie;
}
