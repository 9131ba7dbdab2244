/*
 * Carries one HTTP request on a curl easy handle, either blocking (Executer) or handed to the
 * session (Lancer), with Terminer reporting the end. Both ways go through Preparer, which clears
 * the previous response and sets the handle's options; curl's callbacks then fill the status line,
 * headers and body, and EnteteReponse reads the first two. Delays and client certificate must be
 * set before sending, since Preparer is where they are read. The handle keeps pointers into the
 * object, which must stay in place until the transfer ends.
 */
#include "platform/winhttp/RequeteCurl.h"

#include <algorithm>
#include <cctype>

#include "platform/winhttp/ErreursWinHttp.h"
#include "platform/winhttp/OutilsCurl.h"
#include "platform/winhttp/SessionCurlInterne.h"
#include "platform/winhttp/WinHttp.h"


using outilscurl::SansBlancs;

namespace {

// The system's authorities stay trusted beside the configured file.
constexpr const char* kDossierAutoritesSysteme = "/etc/ssl/certs";

// A status line starts the headers of a new response (after "100 Continue", a proxy's CONNECT
// answer or a refused authentication): only the last response's are kept.
size_t RecevoirEnteteRequete(char* ADonnees, size_t ATaille, size_t ANombre, void* AContexte) {
  auto* reception = static_cast<TRequeteCurl::TReceptionEntetes*>(AContexte);
  std::string ligne(ADonnees, ATaille * ANombre);
  while (!ligne.empty() && (ligne.back() == '\r' || ligne.back() == '\n')) ligne.pop_back();
  if (ligne.rfind("HTTP/", 0) == 0) {
    *reception->LigneStatut = ligne;
    reception->Entetes->clear();
  } else if (!ligne.empty()) {
    *reception->Entetes += ligne + "\r\n";
  }
  // Any other count would make curl abort the transfer.
  return ATaille * ANombre;
}

// The value of the header named ANom (case ignored) in lines ended by CR LF.
bool ValeurEntete(const std::string& AEntetes, const std::string& ANom, std::string& AValeur) {
  // ANom must be in lower case, as just the line's own name is lowered. The first match wins, and
  // AValeur is untouched when there is none.
  size_t debut = 0;
  while (debut < AEntetes.size()) {
    size_t fin = AEntetes.find("\r\n", debut);
    if (fin == std::string::npos) fin = AEntetes.size();
    const std::string ligne = AEntetes.substr(debut, fin - debut);
    const size_t deuxPoints = ligne.find(':');
    if (deuxPoints != std::string::npos && MinusculesAscii(SansBlancs(ligne.substr(0, deuxPoints))) == ANom) {
      AValeur = SansBlancs(ligne.substr(deuxPoints + 1));
      return true;
    }
    debut = fin + 2;
  }
  return false;
}

}  // namespace

TRequeteCurl::TRequeteCurl(TSessionCurl& ASession, std::string AServeur, std::uint16_t APort, std::string AMethode,
                           std::string AChemin, bool AHttps, bool APasDeCache, std::string AVersionHttp)
    : FSession(ASession),
      FServeur(std::move(AServeur)),
      FPort(APort),
      FMethode(std::move(AMethode)),
      FChemin(std::move(AChemin)),
      FHttps(AHttps),
      FPasDeCache(APasDeCache),
      FVersionHttp(std::move(AVersionHttp)),
      FImpl(std::make_unique<TImpl>()) {
  FImpl->Easy = curl_easy_init();
  if (FImpl->Easy == nullptr) throw EWinHttpErreur("Initialisation du client HTTP impossible", ERROR_WINHTTP_MEMOIRE_INSUFFISANTE);
}

TRequeteCurl::~TRequeteCurl() {
  // The session was given this pointer by Demarrer, so a transfer still under way is withdrawn
  // before its handle is freed.
  if (FImpl->Lancee && !FImpl->Finie) FSession.FImpl->Retirer(this);
  curl_easy_cleanup(FImpl->Easy);
  // Freed after the handle, which refers to both lists without copying them.
  curl_slist_free_all(FImpl->Entetes);
  curl_slist_free_all(FImpl->Resolution);
}

void TRequeteCurl::DefinirDelais(int AResolution, int AConnexion, int AEnvoi, int AReception) {
  // curl has one limit for name lookup and connection together, so the two are added: 5000 and
  // 60000 give 65000. Without a positive connection delay the result is 0, for which curl applies
  // its own default.
  FDelaiConnexion = AResolution > 0 && AConnexion > 0 ? AResolution + AConnexion : 0;
  if (AResolution <= 0 && AConnexion > 0) FDelaiConnexion = AConnexion;
  // One inactivity limit serves both directions: the longer delay wins, and there is none unless
  // both are positive.
  FDelaiInactivite = AEnvoi > 0 && AReception > 0 ? std::max(AEnvoi, AReception) : 0;
}

void TRequeteCurl::DefinirCertificatClient(const std::string& ACertificatPem, const std::string& AFichierCle) {
  FCertificatPem = ACertificatPem;
  FFichierCle = AFichierCle;
}

void TRequeteCurl::Preparer(const std::string& AEntetes, const std::vector<std::uint8_t>& ACorps) {
  // Lancee stays set after a launch has finished, so a later Executer throws, whereas Lancer
  // clears it first.
  if (FImpl->Lancee) throw EWinHttpErreur("La requête a déjà été envoyée", ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  CURL* c = FImpl->Easy;
  FCorps.clear();
  FLigneStatut.clear();
  FEntetes.clear();
  FImpl->Erreur[0] = '\0';
  const bool ipv6 = FServeur.find(':') != std::string::npos;
  const std::string url = std::string(FHttps ? "https://" : "http://") + (ipv6 ? "[" + FServeur + "]" : FServeur) + ":" +
                          std::to_string(FPort) + (FChemin.empty() || FChemin[0] != '/' ? "/" : "") + FChemin;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_SHARE, FSession.FImpl->Partage);
  // Lets code that holds just the curl handle find this object again.
  curl_easy_setopt(c, CURLOPT_PRIVATE, this);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, FVersionHttp == "HTTP/1.0" ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  // Signal-based timeouts do not suit a process with several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, FSession.Agent().c_str());
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, FMethode.c_str());
  // The custom method changes just the word sent; without this option curl would wait for the body
  // that a HEAD answer announces but does not carry.
  if (FMethode == "HEAD") curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  // curl does not copy the data given as POSTFIELDS, so the body is kept in the object.
  FCorpsEnvoye = ACorps;
  const bool avecCorps = !FCorpsEnvoye.empty() || FMethode == "POST" || FMethode == "PUT";
  if (avecCorps) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(FCorpsEnvoye.data()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(FCorpsEnvoye.size()));
  }

  // The caller's lines as written; curl's own additions that WinHTTP does not make are removed.
  curl_slist_free_all(FImpl->Entetes);
  FImpl->Entetes = nullptr;
  bool typeContenu = false;
  auto ajouter = [&](const std::string& ALigne) {
    curl_slist* suite = curl_slist_append(FImpl->Entetes, ALigne.c_str());
    // A failed append leaves the old list intact in FImpl, where the destructor frees it.
    if (suite == nullptr) throw EWinHttpErreur("Mémoire insuffisante", ERROR_WINHTTP_MEMOIRE_INSUFFISANTE);
    FImpl->Entetes = suite;
  };
  size_t debut = 0;
  while (debut < AEntetes.size()) {
    size_t fin = AEntetes.find("\r\n", debut);
    if (fin == std::string::npos) fin = AEntetes.size();
    std::string ligne = AEntetes.substr(debut, fin - debut);
    debut = fin + 2;
    const size_t deuxPoints = ligne.find(':');
    if (ligne.empty() || deuxPoints == std::string::npos) continue;
    if (MinusculesAscii(SansBlancs(ligne.substr(0, deuxPoints))) == "content-type") typeContenu = true;
    // "Name:" with nothing after it is sent empty ("Name;" in curl's terms, which would otherwise drop it).
    if (SansBlancs(ligne.substr(deuxPoints + 1)).empty()) ligne = SansBlancs(ligne.substr(0, deuxPoints)) + ";";
    ajouter(ligne);
  }
  ajouter("Accept:");
  ajouter("Expect:");
  if (avecCorps && !typeContenu) ajouter("Content-Type:");
  if (FPasDeCache) {
    ajouter("Pragma: no-cache");
    ajouter("Cache-Control: no-cache");
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, FImpl->Entetes);

  const std::string proxy = WinHttpProxyPour(FSession.ProxyEffectif(), FServeur, FHttps);
  curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());  // empty: none, whatever the environment says
  // A direct request to an address already resolved asks no resolver again (a proxy resolves
  // the server's name itself).
  curl_slist_free_all(FImpl->Resolution);
  FImpl->Resolution = nullptr;
  if (proxy.empty() && !FAdresseResolue.empty()) {
    const bool adresseIpv6 = FAdresseResolue.find(':') != std::string::npos;
    const std::string entree = FServeur + ":" + std::to_string(FPort) + ":" +
                               (adresseIpv6 ? "[" + FAdresseResolue + "]" : FAdresseResolue);
    FImpl->Resolution = curl_slist_append(nullptr, entree.c_str());
    if (FImpl->Resolution == nullptr) throw EWinHttpErreur("Mémoire insuffisante", ERROR_WINHTTP_INTERNAL_ERROR);
  }
  curl_easy_setopt(c, CURLOPT_RESOLVE, FImpl->Resolution);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FDelaiConnexion));
  // The transfer is given up when it stays under 1 byte per second for this time. curl counts
  // whole seconds, so the delay is rounded up: 1500 ms gives 2 s, and 1 ms gives 1 rather than 0,
  // which would switch the check off.
  if (FDelaiInactivite > 0) {
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>((FDelaiInactivite + 999) / 1000));
  }
  const std::string autorites = WinHttpFichierAutorites();
  if (!autorites.empty()) {
    curl_easy_setopt(c, CURLOPT_CAINFO, autorites.c_str());
    curl_easy_setopt(c, CURLOPT_PROXY_CAINFO, autorites.c_str());
  }
  curl_easy_setopt(c, CURLOPT_CAPATH, kDossierAutoritesSysteme);
  curl_easy_setopt(c, CURLOPT_PROXY_CAPATH, kDossierAutoritesSysteme);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!FCertificatPem.empty()) {
    // The blob is copied by curl, so this local structure need not outlive the call.
    curl_blob certificat{const_cast<char*>(FCertificatPem.data()), FCertificatPem.size(), CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &certificat);
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "PEM");
    if (!FFichierCle.empty()) curl_easy_setopt(c, CURLOPT_SSLKEY, FFichierCle.c_str());
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &outilscurl::AjouterAuCorps);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &FCorps);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &RecevoirEnteteRequete);
  // A member rather than a local, because curl keeps its address and the header callback writes
  // through it after this method has returned.
  FReception = {&FLigneStatut, &FEntetes};
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &FReception);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, FImpl->Erreur);
}

void TRequeteCurl::Executer(const std::string& AEntetes, const std::vector<std::uint8_t>& ACorps) {
  Preparer(AEntetes, ACorps);
  const CURLcode code = curl_easy_perform(FImpl->Easy);
  // A status such as 404 is no failure here and is read through EnteteReponse. The handle's own
  // message is more precise than the generic text, so it is preferred when curl wrote one.
  if (code != CURLE_OK)
    throw EWinHttpErreur(FImpl->Erreur[0] != '\0' ? FImpl->Erreur : curl_easy_strerror(code), WinHttpCodeDeCurl(code));
}

void TRequeteCurl::Lancer(const std::string& AEntetes, const std::vector<std::uint8_t>& ACorps,
                          std::function<void(std::uint32_t)> AFin) {
  if (FImpl->Lancee && !FImpl->Finie)
    throw EWinHttpErreur("La requête est déjà en cours", ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  // Lets Preparer accept a request whose earlier launch has finished. Should Preparer throw, this
  // stays false and the destructor has nothing to withdraw.
  FImpl->Lancee = false;
  Preparer(AEntetes, ACorps);
  FFin = std::move(AFin);
  // The state is complete before the session receives the request; nothing here touches it after
  // Demarrer.
  FImpl->Finie = false;
  FImpl->Lancee = true;
  FSession.FImpl->Demarrer(this);
}

void TRequeteCurl::Terminer(int ACodeCurl) {
  const std::uint32_t code = WinHttpCodeDeCurl(ACodeCurl);
  // A transfer that curl calls successful but that brought no status line is reported as an
  // invalid answer, not as 0.
  if (FFin) FFin(code == 0 && FLigneStatut.empty() ? ERROR_WINHTTP_INVALID_SERVER_RESPONSE : code);
  FImpl->Finie = true;
}

bool TRequeteCurl::EnteteReponse(std::uint32_t ANiveau, std::string& AValeur) const {
  AValeur.clear();
  if (FLigneStatut.empty()) return false;
  // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12: the code is the 3 characters from 9,
  // and the text starts at 13.
  const size_t espace1 = FLigneStatut.find(' ');
  const size_t espace2 = espace1 == std::string::npos ? std::string::npos : FLigneStatut.find(' ', espace1 + 1);
  switch (ANiveau) {
    case WINHTTP_QUERY_VERSION:
      AValeur = FLigneStatut.substr(0, espace1);
      return true;
    case WINHTTP_QUERY_STATUS_CODE:
      if (espace1 == std::string::npos) return false;
      AValeur = FLigneStatut.substr(espace1 + 1, espace2 == std::string::npos ? std::string::npos : espace2 - espace1 - 1);
      return true;
    case WINHTTP_QUERY_STATUS_TEXT:
      // A status line may lack its text; that still counts as found, with an empty value.
      if (espace2 != std::string::npos) AValeur = FLigneStatut.substr(espace2 + 1);
      return true;
    case WINHTTP_QUERY_CONTENT_TYPE:
      return ValeurEntete(FEntetes, "content-type", AValeur);
    case WINHTTP_QUERY_RAW_HEADERS_CRLF:
      // The stored headers already end in CR LF, so the last one adds the blank line that closes
      // the block.
      AValeur = FLigneStatut + "\r\n" + FEntetes + "\r\n";
      return true;
    default:
      return false;
  }
}
