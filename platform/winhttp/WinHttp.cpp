/*
 * Splits URLs into their parts and makes one blocking HTTP request per call with a curl handle of
 * its own. WinHttpExecuterRequete builds the URL and header list, lets callbacks fill the response
 * during the transfer, then reads the status and content type from the handle. The file of
 * authorities is process-wide state behind a mutex, used when a request names none. Failures of
 * the transfer are raised as EWinHttpErreur, while WinHttpCrackUrl reports its own through a
 * return value and a text.
 */
#include "platform/winhttp/WinHttp.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/commun/Base64.h"
#include "platform/winhttp/OutilsCurl.h"

using outilscurl::InitialiserCurl;

namespace {

// Keeps the reason phrase of the last status line (after redirects or "100 Continue").
size_t RecevoirLigneStatut(char* ADonnees, size_t ATaille, size_t ANombre, void* AContexte) {
  // Curl calls this once per header line, so each new status line replaces the phrase of the one
  // before.
  auto* reponse = static_cast<TReponseWinHttp*>(AContexte);
  std::string ligne(ADonnees, ATaille * ANombre);
  while (!ligne.empty() && (ligne.back() == '\r' || ligne.back() == '\n')) ligne.pop_back();
  if (ligne.rfind("HTTP/", 0) == 0) {
    // "HTTP/1.1 404 Not Found": the text after the second space.
    const size_t espace1 = ligne.find(' ');
    const size_t espace2 = espace1 == std::string::npos ? std::string::npos : ligne.find(' ', espace1 + 1);
    // For "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, and the text starts at 13.
    // "HTTP/1.1 200" has no second space and leaves the text empty, which WinHttpExecuterRequete
    // fills in later.
    reponse->TexteStatut = espace2 == std::string::npos ? std::string() : ligne.substr(espace2 + 1);
  }
  // Any other count than the one received would make curl abort the transfer.
  return ATaille * ANombre;
}

// These two deleters let unique_ptr free curl's objects on every way out, exceptions included.
struct TLibererCurl {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TLibererListe {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

bool WinHttpCrackUrl(const std::string& AUrl, TComposantsUrl& AComposants, std::string& AErreur) {
  AComposants = TComposantsUrl();
  const size_t finSchema = AUrl.find("://");
  if (finSchema == std::string::npos) {
    AErreur = "URL sans protocole";
    return false;
  }
  AComposants.Protocole = MinusculesAscii(AUrl.substr(0, finSchema));
  if (AComposants.Protocole != "http" && AComposants.Protocole != "https") {
    AErreur = "Protocole non géré : " + AComposants.Protocole;
    return false;
  }
  AComposants.Securise = AComposants.Protocole == "https";
  const size_t debutAutorite = finSchema + 3;
  size_t finAutorite = AUrl.find_first_of("/?#", debutAutorite);
  if (finAutorite == std::string::npos) finAutorite = AUrl.size();
  std::string autorite = AUrl.substr(debutAutorite, finAutorite - debutAutorite);
  // The last @ separates the user from the server, and the first colon the name from the password:
  // "u:a@b:c@h" gives password a@b:c and server h.
  const size_t arobase = autorite.rfind('@');
  if (arobase != std::string::npos) {
    const std::string utilisateur = autorite.substr(0, arobase);
    const size_t deuxPoints = utilisateur.find(':');
    AComposants.Identifiant = utilisateur.substr(0, deuxPoints);
    if (deuxPoints != std::string::npos) AComposants.MotDePasse = utilisateur.substr(deuxPoints + 1);
    autorite = autorite.substr(arobase + 1);
  }
  std::string port;
  if (!autorite.empty() && autorite.front() == '[') {
    const size_t fin = autorite.find(']');
    if (fin == std::string::npos) {
      AErreur = "Adresse IPv6 non terminée";
      return false;
    }
    AComposants.NomServeur = autorite.substr(1, fin - 1);
    if (fin + 1 < autorite.size()) {
      if (autorite[fin + 1] != ':') {
        AErreur = "Serveur invalide";
        return false;
      }
      port = autorite.substr(fin + 2);
    }
  } else {
    const size_t deuxPoints = autorite.rfind(':');
    AComposants.NomServeur = autorite.substr(0, deuxPoints);
    if (deuxPoints != std::string::npos) port = autorite.substr(deuxPoints + 1);
  }
  if (AComposants.NomServeur.empty()) {
    AErreur = "URL sans serveur";
    return false;
  }
  if (port.empty()) {
    AComposants.PortTcp = AComposants.Securise ? 443 : 80;
  } else {
    unsigned long valeur = 0;
    for (char c : port) {
      // Testing the value before each multiplication keeps it below 655360, so a long run of
      // digits cannot overflow. "655360" stops at its sixth digit, while "65536" passes the loop
      // and is refused by the range test after it. The cast is needed because isdigit is undefined
      // for negative char values.
      if (!std::isdigit(static_cast<unsigned char>(c)) || valeur > 65535) {
        AErreur = "Port invalide";
        return false;
      }
      valeur = valeur * 10 + static_cast<unsigned long>(c - '0');
    }
    if (valeur == 0 || valeur > 65535) {
      AErreur = "Port invalide";
      return false;
    }
    AComposants.PortTcp = static_cast<std::uint16_t>(valeur);
  }
  const size_t debutExtra = AUrl.find_first_of("?#", finAutorite);
  const size_t finChemin = debutExtra == std::string::npos ? AUrl.size() : debutExtra;
  AComposants.Chemin = AUrl.substr(finAutorite, finChemin - finAutorite);
  if (AComposants.Chemin.empty()) AComposants.Chemin = "/";
  if (debutExtra != std::string::npos) AComposants.ExtraInfo = AUrl.substr(debutExtra);
  AErreur.clear();
  return true;
}

namespace {
std::mutex VerrouAutorites;
// Built at the first call, so it can be used during the start-up of other static objects. Callers
// hold VerrouAutorites.
std::string& FichierAutorites() {
  static std::string fichier;
  return fichier;
}
}  // namespace

void WinHttpDefinirFichierAutorites(const std::string& AFichier) {
  const std::lock_guard<std::mutex> verrou(VerrouAutorites);
  FichierAutorites() = AFichier;
}

std::string WinHttpFichierAutorites() {
  {
    const std::lock_guard<std::mutex> verrou(VerrouAutorites);
    // The copy returned is made while the lock is still held. Setting an empty name brings the
    // environment's file back into use.
    if (!FichierAutorites().empty()) return FichierAutorites();
  }
  // The file of trusted authorities that OpenSSL's programs take from the environment: a site
  // whose servers have certificates of its own authority names it for the program.
  const char* environnement = std::getenv("SSL_CERT_FILE");
  return environnement != nullptr ? std::string(environnement) : std::string();
}

// Blocks until the response is complete or a delay runs out. An HTTP error such as 404 is an
// ordinary response here: only a transfer that fails raises.
TReponseWinHttp WinHttpExecuterRequete(const TRequeteWinHttp& ARequete) {
  InitialiserCurl();
  std::unique_ptr<CURL, TLibererCurl> curl(curl_easy_init());
  if (!curl) throw EWinHttpErreur("Initialisation du client HTTP impossible");
  const bool ipv6 = ARequete.NomServeur.find(':') != std::string::npos;
  const std::string hote = ipv6 ? "[" + ARequete.NomServeur + "]" : ARequete.NomServeur;
  const std::string url = std::string(ARequete.Securise ? "https://" : "http://") + hote + ":" +
                          std::to_string(ARequete.PortTcp) + (ARequete.Chemin.empty() ? "/" : ARequete.Chemin);

  std::unique_ptr<curl_slist, TLibererListe> entetes;
  size_t debut = 0;
  while (debut < ARequete.Entetes.size()) {
    size_t fin = ARequete.Entetes.find("\r\n", debut);
    if (fin == std::string::npos) fin = ARequete.Entetes.size();
    const std::string ligne = ARequete.Entetes.substr(debut, fin - debut);
    if (!ligne.empty()) {
      curl_slist* suite = curl_slist_append(entetes.get(), ligne.c_str());
      if (suite == nullptr) throw EWinHttpErreur("Mémoire insuffisante");
      // Append returns the same head once the list has one, so reset alone would free the list it
      // is about to keep. When append fails, the old list still belongs to entetes and is freed by
      // the exception.
      entetes.release();
      entetes.reset(suite);
    }
    // Skips the CR LF. With "A: 1", CR LF, "B: 2", the lines start at 0 and 6, and the next start,
    // 12, is past the size of 10 and ends the loop.
    debut = fin + 2;
  }

  TReponseWinHttp reponse;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  // Keeps curl from using signals for its timeouts, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, ARequete.Methode.c_str());
  // The custom method changes only the word sent; without this option curl would wait for a body
  // that a HEAD response never has.
  if (ARequete.Methode == "HEAD") curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  if (!ARequete.Corps.empty() || ARequete.Methode == "POST" || ARequete.Methode == "PUT") {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(ARequete.Corps.data()));
    // The explicit size lets the body contain zero bytes. Curl keeps only the pointer, so
    // ARequete.Corps must stay unchanged until the transfer ends.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ARequete.Corps.size()));
  }
  if (entetes) curl_easy_setopt(c, CURLOPT_HTTPHEADER, entetes.get());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ARequete.DelaiConnexionMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ARequete.DelaiTotalMs);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &outilscurl::AjouterAuCorps);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &reponse.Corps);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &RecevoirLigneStatut);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &reponse);
  // The request's own authorities, else the process-wide ones, else the system's.
  const std::string autorites = !ARequete.FichierAutorites.empty() ? ARequete.FichierAutorites : WinHttpFichierAutorites();
  if (!autorites.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, autorites.c_str());
  char erreur[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erreur);
  if (ARequete.Direct) curl_easy_setopt(c, CURLOPT_PROXY, "");
  std::unique_ptr<curl_slist, TLibererListe> resolution;
  if (!ARequete.AdresseResolue.empty()) {
    const bool adresseIpv6 = ARequete.AdresseResolue.find(':') != std::string::npos;
    // The entry reads name:port:address, for example "h:443:[::1]". The URL keeps the name, so the
    // Host header and the certificate check still use it.
    const std::string entree = ARequete.NomServeur + ":" + std::to_string(ARequete.PortTcp) + ":" +
                               (adresseIpv6 ? "[" + ARequete.AdresseResolue + "]" : ARequete.AdresseResolue);
    resolution.reset(curl_slist_append(nullptr, entree.c_str()));
    if (!resolution) throw EWinHttpErreur("Mémoire insuffisante");
    curl_easy_setopt(c, CURLOPT_RESOLVE, resolution.get());
  }

  const CURLcode code = curl_easy_perform(c);
  // Curl does not write a detailed text for each failure; the general text of the code then takes
  // its place.
  if (code != CURLE_OK) throw EWinHttpErreur(erreur[0] != '\0' ? erreur : curl_easy_strerror(code));
  long statut = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &statut);
  reponse.CodeStatut = static_cast<int>(statut);
  if (reponse.TexteStatut.empty()) reponse.TexteStatut = "HTTP " + std::to_string(statut);
  const char* type = nullptr;
  // The text belongs to the curl handle, so it is copied into the response before the handle is
  // freed on return.
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr) reponse.TypeContenu = type;
  return reponse;
}

std::string WinHttpBase64(const std::string& S) { return EncoderBase64(S); }
