#pragma once
// The HTTP client calls of the program over libcurl (no curl header here): the split of an URL
// into its parts and one synchronous request on a server. Texts are UTF-8. Failures of the
// transport (name, connection, TLS, time-out) raise EWinHttpErreur; any answer of the server,
// whatever its status, is a response.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class EWinHttpErreur : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  EWinHttpErreur(const std::string& AMessage, std::uint32_t ACode) : std::runtime_error(AMessage), Code(ACode) {}
  // The WinHTTP error code of the failure (ErreursWinHttp.h); 0 when none applies.
  std::uint32_t Code = 0;
};

// The parts of an URL: scheme://user:password@server:port/path?extra
struct TComposantsUrl {
  std::string Protocole;    // "http" or "https", lower case
  bool Securise = false;    // https
  std::string NomServeur;
  std::uint16_t PortTcp = 0;  // 80 or 443 when the URL gives none
  std::string Identifiant;
  std::string MotDePasse;
  std::string Chemin;       // "/" when the URL gives none
  std::string ExtraInfo;    // "?..." and "#...", as written
};

// False, with a reason, for an URL that is not an absolute http or https URL with a server and a
// valid port.
bool WinHttpCrackUrl(const std::string& AUrl, TComposantsUrl& AComposants, std::string& AErreur);

struct TRequeteWinHttp {
  std::string NomServeur;
  std::uint16_t PortTcp = 80;
  bool Securise = false;
  std::string Methode = "GET";
  std::string Chemin = "/";  // path and extra part
  std::vector<std::uint8_t> Corps;
  // Extra header lines, "Name: value", separated by CR LF.
  std::string Entetes;
  long DelaiConnexionMs = 30000;
  long DelaiTotalMs = 120000;  // 0: none
  // PEM file of the certificate authorities trusted for HTTPS; the system's when empty.
  std::string FichierAutorites;
  // The address NomServeur already resolved to (by WinHttpResoudreNom): the request connects there
  // and asks no resolver again. Empty: the name is resolved by the request.
  std::string AdresseResolue;
  // Never through a proxy, whatever the environment names.
  bool Direct = false;
};

struct TReponseWinHttp {
  int CodeStatut = 0;
  std::string TexteStatut;  // the reason phrase of the status line, or "HTTP <code>" when empty
  std::string TypeContenu;
  std::vector<std::uint8_t> Corps;
};

// The file of certificate authorities trusted for https (PEM); empty: the system's. Process-wide;
// set before the requests that rely on it (a test trusts its own authority this way). When none is
// set, the file the environment names in SSL_CERT_FILE, as for OpenSSL's own programs.
void WinHttpDefinirFichierAutorites(const std::string& AFichier);
std::string WinHttpFichierAutorites();

// One HTTP/1.1 exchange. Raises EWinHttpErreur when no answer was received.
TReponseWinHttp WinHttpExecuterRequete(const TRequeteWinHttp& ARequete);

// The standard base64 form of bytes, "=" padded, on one line.
std::string WinHttpBase64(const std::string& AOctets);
