// The SOAP transport against the scripted python3 server: the headers of a post, the answers
// that go back to the runtime and those that raise.
#include "internet/http/TransportSoapWinHTTP.h"

#include <gtest/gtest.h>

#include "tests/commun/Leve.h"
#include "tests/internet_http/HttpEssai.h"

namespace {

using TransportSoap = HttpEssai;

TEST(TransportSoapEntetes, TheActionHeaderFollowsTheSoapVersion) {
  const struct {
    const char16_t* Action;
    unsigned Options;
    const char16_t* Entetes;
  } cas[] = {
      {u"", soap::ioDefault, u"Content-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction:\r\nX: 1"},
      {u"\"\"", soap::ioDefault, u"Content-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"\"\r\nX: 1"},
      {u"urn:a#Op", soap::ioDefault, u"Content-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"urn:a#Op\"\r\nX: 1"},
      {u"urn:a#Op", soap::ioSoap12, u"Content-Type: application/soap+xml; charset=\"utf-8\";action=\"urn:a#Op\"\r\nX: 1"},
  };
  for (const auto& c : cas) {
    TTransportSoapWinHTTP transport(u"http://h/p", nullptr, u"X: 1", nullptr);
    transport.BeforeExecute(c.Action, c.Options);
    EXPECT_EQ(transport.EntetesRequete(), c.Entetes);
  }
  // Empty extra headers still end the text with CR LF.
  TTransportSoapWinHTTP transport(u"http://h/p", nullptr, String(), nullptr);
  transport.BeforeExecute(u"", soap::ioDefault);
  EXPECT_EQ(transport.EntetesRequete(), u"Content-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction:\r\n");
}

TEST(TransportSoapEntetes, AnUrlThatCannotBeSplitRaisesAtCreation) {
  EXPECT_THROW(TTransportSoapWinHTTP(u"h/p", nullptr, String(), nullptr), EExceptionWinhttp);
}

TEST_F(TransportSoap, AnEmptyActionIsSentAsAnEmptyHeader) {
  TTransportSoapWinHTTP transport(Utf8Decode(Serveur().Url("/echo")), nullptr, String(), nullptr);
  transport.BeforeExecute(u"", soap::ioDefault);
  const std::string recu = transport.Execute("<enveloppe/>");
  EXPECT_NE(recu.find("\r\nSOAPAction: \r\n"), std::string::npos) << recu;
  EXPECT_NE(recu.find("\r\nContent-Type: text/xml; charset=\"utf-8\"\r\n"), std::string::npos) << recu;
}

TEST_F(TransportSoap, AFaultGoesBackToTheRuntimeAndAnErrorPageRaises) {
  soap::SoapRegistry registre;
  soap::SoapService& service = registre.RegisterInterface(u"IEssai", u"urn:essai", soap::ioDefault);
  service.Operations.push_back({u"Operation", {}, nullptr});
  // A 500 text/xml answer holding a Fault: the runtime raises the fault.
  std::unique_ptr<soap::SoapProxy> proxy =
      TFabriqueInvocateursSoapWinHttp::CreerInvocateur(service, Utf8Decode(Serveur().Url("/soap-faute")), nullptr, String(), nullptr);
  try {
    proxy->Call(u"Operation", {});
    ADD_FAILURE() << "no fault";
  } catch (const soap::SoapFault& f) {
    EXPECT_EQ(f.Message(), u"Refus du service");
  }
  // A 500 text/html answer: the transport raises with the HTTP code and the page.
  proxy = TFabriqueInvocateursSoapWinHttp::CreerInvocateur(service, Utf8Decode(Serveur().Url("/soap-html")), nullptr, String(), nullptr);
  try {
    proxy->Call(u"Operation", {});
    ADD_FAILURE() << "no exception";
  } catch (const EExceptionSoapWinhttp& e) {
    EXPECT_EQ(e.CodeHttp(), 500);
    EXPECT_EQ(e.Message(), u"<html>Page d'erreur</html>");
  }
}

}  // namespace
