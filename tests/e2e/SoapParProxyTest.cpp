// The built controller as the SOAP peer of the program's own SOAP transport: a call of its
// console sent through tinyproxy with access type 3 (the proxy's log holds it), then straight to
// it with access type 1.
#include <gtest/gtest.h>

#include "foundation/support/String.h"
#include "internet/http/SessionWinHttp.h"
#include "internet/http/TransportSoapWinHTTP.h"
#include "tests/commun/Occurrences.h"
#include "tests/commun/ProxyEssai.h"
#include "tests/commun/Requis.h"
#include "tests/e2e/ConsoleControleurEssai.h"
#include "web/servicesadmin/RecensementServicesAdmin.h"
#include "web/soap/InvocationSoap.h"

using namespace e2e;

namespace {

class SoapParProxy : public ControleurSV {};

TEST_F(SoapParProxy, UnAppelSoapPasseParLeProxyEnType3EtEnDirectEnType1) {
  EXIGER(TProxyEssai::Disponible(), essai::kManqueTinyproxy);
  const int portConsole = PortLibre();
  PoserParametres(false, SectionConsole(portConsole));
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  ASSERT_TRUE(AttendreConsole(portConsole)) << Lire(FRacine + "/erreurs");
  TProxyEssai proxy(std::filesystem::path(FRacine) / "proxy");
  ASSERT_TRUE(proxy.Pret());

  // The caller's description of the services, as the console registers them.
  TRegistreInvocationSoap registre;
  RecenserServicesAdministration(registre, u"urn:SVSvcAdminControleur", soap::ioDefault);
  const soap::SoapService* service = registre.Registre().FindByPort(u"ISWInfosServeurs");
  ASSERT_NE(service, nullptr);
  const std::string chemin = std::string(kRacineConsole) + "/ISWInfosServeurs";
  const String url = Utf8Decode("http://127.0.0.1:" + std::to_string(portConsole) + chemin);
  auto appeler = [&] {
    std::unique_ptr<soap::SoapProxy> invocateur = TFabriqueInvocateursSoapWinHttp::CreerInvocateur(*service, url, nullptr, String(), nullptr);
    const soap::SoapCall appel = invocateur->Call(u"GetListeServeurDonnees", {});
    EXPECT_EQ(appel.Result.Kind, soap::SoapKind::Array);
  };

  TSingletonSessionWinHttp::Reinitialiser({3, Utf8Decode(proxy.Adresse()), String()});
  appeler();
  const std::size_t parLeProxy = Occurrences(proxy.Journal(), chemin);
  EXPECT_GE(parLeProxy, 1u) << proxy.Journal();
  TSingletonSessionWinHttp::Reinitialiser({1, Utf8Decode(proxy.Adresse()), String()});
  appeler();
  EXPECT_EQ(Occurrences(proxy.Journal(), chemin), parLeProxy) << "straight to the console";

  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
