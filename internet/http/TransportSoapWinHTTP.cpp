/*
 * Turns one SOAP call into one HTTP POST and decides whether the answer goes back as bytes or
 * becomes an exception. The factory hands the proxy its transport; the proxy then has to call
 * BeforeExecute, whose action and options are kept in fields, before Execute, which posts the
 * envelope. Those stored options choose the SOAP version both for the headers sent and for
 * recognising a fault in the answer.
 */
#include "internet/http/TransportSoapWinHTTP.h"

#include "foundation/securite/Certificat.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "internet/http/ClientHttp.h"
#include "platform/xml/DomDocument.h"

namespace {

constexpr char16_t kEnveloppeSoap11[] = u"http://schemas.xmlsoap.org/soap/envelope/";
constexpr char16_t kEnveloppeSoap12[] = u"http://www.w3.org/2003/05/soap-envelope";

// SOAP 1.2 carries the action inside the content type: action urn:a gives application/soap+xml;
// charset="utf-8";action="urn:a". In SOAP 1.1 the action is ignored here and travels in its own
// header.
String TypeContenuSoap(bool ASoap12, const String& AAction) {
  if (ASoap12) return Format(u"%s;action=\"%s\"", {String(u"application/soap+xml; charset=\"utf-8\""), AAction});
  return u"text/xml; charset=\"utf-8\"";
}

// An action that is already a pair of quotes is kept as it is, since quoting it again would send
// four quotes. An empty action sends the header with no value.
String EnteteSoapAction(const String& AAction) {
  if (AAction.empty()) return u"SOAPAction:";
  if (AAction == u"\"\"") return u"SOAPAction: \"\"";
  return u"SOAPAction: \"" + AAction + u"\"";
}

}  // namespace

TTransportSoapWinHTTP::TTransportSoapWinHTTP(const String& AUrl, Ref<IAttenteRetourAsynchrone> AAttente,
                                             const String& AEntetes, Ref<ICertificat> ACertificat)
    : FAttente(std::move(AAttente)), FEntetes(AEntetes), FCertificat(std::move(ACertificat)) {
  TypeUrlDecomposee::SetUrlComplete(FAdresse, AUrl);
}

TTransportSoapWinHTTP::~TTransportSoapWinHTTP() = default;

void TTransportSoapWinHTTP::BeforeExecute(const std::u16string& AAction, unsigned AOptions) {
  FAction = AAction;
  FOptions = AOptions;
}

std::string TTransportSoapWinHTTP::Execute(const std::string& ARequest) {
  const TBytes reponse = PosterRequeteSoap(TBytes(ARequest.begin(), ARequest.end()));
  return std::string(reponse.begin(), reponse.end());
}

String TTransportSoapWinHTTP::EntetesRequete() const {
  const bool soap12 = (FOptions & soap::ioSoap12) != 0;
  String entetes = Format(u"Content-Type: %s", {TypeContenuSoap(soap12, FAction)});
  if (!soap12) entetes += u"\r\n" + EnteteSoapAction(FAction);
  return entetes + u"\r\n" + FEntetes;
}

TBytes TTransportSoapWinHTTP::PosterRequeteSoap(const TBytes& ARequete) {
  TClientHttp client(FAttente, FAdresse.NomServeur, FAdresse.PortTcp);
  TRequeteHttp requete(client, u"POST", FAdresse.ParamUrl + FAdresse.ExtraInfo, FAdresse.Https, false, u"HTTP/1.1");
  requete.AffecterTimeOuts(0, 60000, 600000, 600000);
  if (FCertificat) requete.AjouterCertificatClient(FCertificat.get());
  requete.Executer(ARequete, EntetesRequete(), true);
  // The status is compared as text. A fault is let through whatever its status, so the caller
  // receives its bytes just as it would those of a 200 answer.
  if (requete.StatutReponse() != u"200" && !EstUneFauteSoap(requete.Reponse(), requete.TypeMimeReponse())) {
    const TBytes& corps = requete.Reponse();
    throw EExceptionSoapWinhttp(Utf8Decode(std::string(corps.begin(), corps.end())), StrToInt(requete.StatutReponse()));
  }
  return requete.Reponse();
}

bool TTransportSoapWinHTTP::EstUneFauteSoap(const TBytes& AReponse, const String& ATypeMime) const {
  // Matches both text/xml and application/soap+xml, and spares the parser a plain HTML error page.
  if (LowerCase(ATypeMime).find(u"xml") == String::npos) return false;
  try {
    const DomDocument document = DomDocument::Create();
    if (!document.loadBytes(std::string_view(reinterpret_cast<const char*>(AReponse.data()), AReponse.size()))) return false;
    const bool soap12 = (FOptions & soap::ioSoap12) != 0;
    // The prefix is local to the query: a fault is found whatever prefix the answer uses, but only
    // in the namespace of the version that was sent.
    document.setSelectionNamespaces(Format(u"xmlns:soap=\"%s\"", {String(soap12 ? kEnveloppeSoap12 : kEnveloppeSoap11)}));
    return static_cast<bool>(document.selectSingleNode(u"//soap:Fault"));
  } catch (...) {
    // A parser failure counts as no fault, so the caller reports the HTTP code instead of an XML
    // error.
    return false;
  }
}

std::unique_ptr<soap::SoapProxy> TFabriqueInvocateursSoapWinHttp::CreerInvocateur(const soap::SoapService& AService,
                                                                                  const String& AUrl,
                                                                                  Ref<IAttenteRetourAsynchrone> AAttente,
                                                                                  const String& AEntetes,
                                                                                  Ref<ICertificat> ACertificat) {
  return std::make_unique<soap::SoapProxy>(
      AService, std::make_unique<TTransportSoapWinHTTP>(AUrl, std::move(AAttente), AEntetes, std::move(ACertificat)));
}
