/*
 * Runs one HTTP request over a shared or given session and turns the failures of the curl layer
 * into EExceptionWinhttp. The client only holds the session, server, port and optional wait
 * object; the request copies that wait object, whose presence selects the asynchronous path.
 * There, the worker thread records the outcome in fields guarded by a mutex and wakes the caller,
 * which loops until it finds a result. The response accessors read from the curl request, so they
 * belong after Executer and before destruction.
 */
#include "internet/http/ClientHttp.h"

#include "foundation/securite/Certificat.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/security/Certificates.h"
#include "platform/winhttp/ErreursWinHttp.h"
#include "platform/winhttp/RequeteCurl.h"
#include "platform/winhttp/WinHttp.h"

// Argument 0 is the Squid version and argument 1 the response headers.
RESOURCESTRING(ClientHttp_RS_VersionHttpIncorrecteSquid_SS,
               u"L'authentification Windows a échoué car vous utilisez la version %0:s de Squid qui ne gère pas HTTP "
               u"version 1.1\r\nEntêtes HTTP :\r\n%1:s");
RESOURCESTRING(ClientHttp_RS_VersionHttpIncorrecte_S,
               u"L'authentification Windows a échoué car vous utilisez un proxy qui ne gère pas HTTP version "
               u"1.1\r\nEntêtes HTTP :\r\n%s");

namespace {

// A failure of the layer below as this layer's exception.
template <class F>
void Appeler(F&& AAppel) {
  try {
    AAppel();
  } catch (const EWinHttpErreur& e) {
    // A code of 0 would read as success to whoever catches this, so it is replaced by the internal
    // error.
    throw EExceptionWinhttp(e.Code != 0 ? e.Code : ERROR_WINHTTP_INTERNAL_ERROR);
  }
}

}  // namespace

// The test on AAttente comes before its move because FSession is declared, and so initialised,
// ahead of FAttente; reordering the members would break this.
TClientHttp::TClientHttp(Ref<IAttenteRetourAsynchrone> AAttente, const String& AServeur, Word APortTcp, HSessionWinHttp ASession)
    : FSession(ASession != nullptr ? ASession : TSingletonSessionWinHttp::GetSession(AAttente != nullptr)),
      FServeur(AServeur),
      FPortTcp(APortTcp),
      FAttente(std::move(AAttente)) {}

TRequeteHttp::TRequeteHttp(TClientHttp& AClientHttp, const String& AMethode, const String& AParamUrl, bool AHttps,
                           bool APragmaNoCache, const String& AVersionHttp)
    : FAttente(AClientHttp.FAttente), FVersionHttpAttendue(AVersionHttp) {
  Appeler([&] {
    FRequete = std::make_unique<TRequeteCurl>(*AClientHttp.FSession, Utf8Encode(AClientHttp.FServeur), AClientHttp.FPortTcp,
                                              Utf8Encode(AMethode), Utf8Encode(AParamUrl), AHttps, APragmaNoCache,
                                              Utf8Encode(AVersionHttp));
  });
}

// The curl request goes first: a response still arriving is taken off its worker before the
// fields its end function sets.
TRequeteHttp::~TRequeteHttp() { FRequete.reset(); }

void TRequeteHttp::AffecterTimeOuts(Integer AnResolveTimeout, Integer AnConnectTimeout, Integer AnSendTimeout,
                                    Integer AnReceiveTimeout) {
  FRequete->DefinirDelais(AnResolveTimeout, AnConnectTimeout, AnSendTimeout, AnReceiveTimeout);
}

void TRequeteHttp::AjouterCertificatClient(ICertificat* ACertificat) {
  // A missing certificate, or one without a context, is ignored: the request then goes out without
  // a client certificate.
  if (ACertificat == nullptr || ACertificat->GetContexte() == nullptr) return;
  const TBytes pem = ACertificat->Serialiser();
  FRequete->DefinirCertificatClient(std::string(pem.begin(), pem.end()), CertKeyContainerPath(ACertificat->GetContexte()));
}

void TRequeteHttp::DesactiverCookies() { FRequete->DesactiverCookies(); }

void TRequeteHttp::DefinirAdresseResolue(const String& AAdresse) { FRequete->DefinirAdresseResolue(Utf8Encode(AAdresse)); }

void TRequeteHttp::Executer(const TBytes& ADonnees, const String& AEntetesSupplementaires, bool AVerifierVersionHttp) {
  const std::string entetes = AnsiEncode(AEntetesSupplementaires);
  if (FAttente)
    ExecuterAsynchrone(entetes, ADonnees);
  else
    Appeler([&] { FRequete->Executer(entetes, ADonnees); });
  // Reached only when a response came, since a failure has already raised.
  if (AVerifierVersionHttp) VerifierVersionHttp();
}

void TRequeteHttp::ExecuterAsynchrone(const std::string& AEntetes, const TBytes& ADonnees) {
  {
    // Cleared before the launch, because the worker may finish at once and its result must not be
    // erased.
    const std::lock_guard<std::mutex> verrou(FSectionCritique);
    FTraitee = false;
    FErreur = false;
    FCodeErreur = 0;
  }
  // Runs on the worker thread; the wait object may be woken from any thread.
  const Ref<IAttenteRetourAsynchrone> attente = FAttente;
  auto fin = [this, attente](std::uint32_t ACode) {
    {
      const std::lock_guard<std::mutex> verrou(FSectionCritique);
      if (ACode == 0) {
        FTraitee = true;
      } else {
        FErreur = true;
        FCodeErreur = ACode;
      }
    }
    // Woken after the lock is released, so the waiting thread does not run straight into a mutex
    // still held.
    attente->Reveiller();
  };
  Appeler([&] { FRequete->Lancer(AEntetes, ADonnees, fin); });
  for (;;) {
    bool traitee = false;
    bool erreur = false;
    Cardinal code = 0;
    {
      const std::lock_guard<std::mutex> verrou(FSectionCritique);
      // Each flag is taken and cleared in one locked step. A wake-up without a result finds them
      // all false and goes back to waiting.
      std::swap(traitee, FTraitee);
      std::swap(erreur, FErreur);
      std::swap(code, FCodeErreur);
    }
    if (traitee) return;
    if (erreur) {
      // The resend code is a demand to start again, not a failure: the same headers, body and end
      // function are launched once more. The swap has already reset the flags for that new
      // attempt.
      if (code != ERROR_WINHTTP_RESEND_REQUEST) throw EExceptionWinhttp(code);
      Appeler([&] { FRequete->Lancer(AEntetes, ADonnees, fin); });
      continue;
    }
    FAttente->Attendre();
  }
}

void TRequeteHttp::VerifierVersionHttp() const {
  const String statut = StatutReponse();
  const String version = VersionReponse();
  // Goes on only for status 407 with an HTTP/1.0 answer where HTTP/1.1 was expected; any other
  // response is left to the caller.
  if (statut == u"200" || !(version < FVersionHttpAttendue) || FVersionHttpAttendue != u"HTTP/1.1" ||
      version != u"HTTP/1.0" || statut != u"407")
    return;
  const String entetes = TousLesEntetesReponse();
  // The messages speak of Windows authentication, so a proxy that does not offer NTLM raises
  // nothing here.
  if (entetes.find(u"Proxy-Authenticate: NTLM") == String::npos) return;
  // The version is matched as a prefix: "(squid/2.6.STABLE" is reported as 2.6. A proxy matching
  // none gets the general message below.
  for (const char16_t* versionSquid : {u"2.4", u"2.5", u"2.6", u"2.7", u"3.0", u"3.1"})
    if (entetes.find(u"(squid/" + String(versionSquid)) != String::npos)
      throw Exception(Format(ClientHttp_RS_VersionHttpIncorrecteSquid_SS.Texte(), {String(versionSquid), entetes}));
  throw Exception(Format(ClientHttp_RS_VersionHttpIncorrecte_S.Texte(), {entetes}));
}

String TRequeteHttp::GetEnteteReponse(Cardinal ANiveau) const {
  std::string valeur;
  // An absent header and an empty one both give an empty string.
  if (!FRequete->EnteteReponse(ANiveau, valeur)) return String();
  return AnsiDecode(valeur);
}

String TRequeteHttp::VersionReponse() const { return GetEnteteReponse(WINHTTP_QUERY_VERSION); }
String TRequeteHttp::StatutReponse() const { return GetEnteteReponse(WINHTTP_QUERY_STATUS_CODE); }
String TRequeteHttp::StrStatutReponse() const { return GetEnteteReponse(WINHTTP_QUERY_STATUS_TEXT); }
String TRequeteHttp::TypeMimeReponse() const { return GetEnteteReponse(WINHTTP_QUERY_CONTENT_TYPE); }
String TRequeteHttp::TousLesEntetesReponse() const { return GetEnteteReponse(WINHTTP_QUERY_RAW_HEADERS_CRLF); }
// The bytes belong to the curl request: copy them if they must outlive this object.
const TBytes& TRequeteHttp::Reponse() const { return FRequete->Corps(); }
