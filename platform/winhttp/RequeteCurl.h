#pragma once
// One HTTP request of a session over curl: opened on a server and port with its method, path and
// HTTP version, then sent once, synchronously (Executer blocks until the response is read) or
// asynchronously (Lancer returns at once; the session's worker thread reads the response and calls
// the end function once). The response's status line and headers are kept for the WinHTTP query
// levels; the body grows as its pieces arrive. Server certificates and names are checked against
// the system's authorities and the configured PEM file (WinHttpDefinirFichierAutorites). No logon
// is ever made on the user's behalf (no NTLM or Negotiate).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TSessionCurl;

constexpr std::uint32_t WINHTTP_QUERY_CONTENT_TYPE = 1;
constexpr std::uint32_t WINHTTP_QUERY_VERSION = 18;
constexpr std::uint32_t WINHTTP_QUERY_STATUS_CODE = 19;
constexpr std::uint32_t WINHTTP_QUERY_STATUS_TEXT = 20;
constexpr std::uint32_t WINHTTP_QUERY_RAW_HEADERS_CRLF = 22;

class TRequeteCurl {
 public:
  // AVersionHttp: "HTTP/1.1" or "HTTP/1.0". APasDeCache adds "Pragma: no-cache" and
  // "Cache-Control: no-cache".
  TRequeteCurl(TSessionCurl& ASession, std::string AServeur, std::uint16_t APort, std::string AMethode,
               std::string AChemin, bool AHttps, bool APasDeCache, std::string AVersionHttp);
  // An asynchronous request still running is taken off the worker first: its end function is
  // never called afterwards.
  ~TRequeteCurl();
  TRequeteCurl(const TRequeteCurl&) = delete;
  TRequeteCurl& operator=(const TRequeteCurl&) = delete;

  // In milliseconds, 0 for no limit: name resolution and connection together bound the
  // connection; sending and receiving bound a stall (no byte moving for that long).
  void DefinirDelais(int AResolution, int AConnexion, int AEnvoi, int AReception);
  // The client certificate (PEM) and the file of its private key.
  void DefinirCertificatClient(const std::string& ACertificatPem, const std::string& AFichierCle);
  // The address the server's name was resolved to (WinHttpResoudreNom): a direct request connects
  // there without asking a resolver again; through a proxy it changes nothing.
  void DefinirAdresseResolue(const std::string& AAdresse) { FAdresseResolue = AAdresse; }
  // Cookies are never kept by this layer; the call records the wish.
  void DesactiverCookies() { FSansCookies = true; }

  // AEntetes: header lines separated by CR LF ("Name:" alone sends the header empty). Raises
  // EWinHttpErreur with the WinHTTP code when no response was read.
  void Executer(const std::string& AEntetes, const std::vector<std::uint8_t>& ACorps);
  // AFin(code) runs on the worker thread when the response has been read (0) or the request
  // failed (its WinHTTP code), also when it fails at once. Raises when one is already running.
  void Lancer(const std::string& AEntetes, const std::vector<std::uint8_t>& ACorps,
              std::function<void(std::uint32_t)> AFin);

  // A WINHTTP_QUERY_* value of the response, whole; false when the response has none.
  bool EnteteReponse(std::uint32_t ANiveau, std::string& AValeur) const;
  // The body read; while an asynchronous request runs, only its worker touches it.
  const std::vector<std::uint8_t>& Corps() const { return FCorps; }

  // Where curl's header callback writes (inside use).
  struct TReceptionEntetes {
    std::string* LigneStatut;
    std::string* Entetes;
  };

  struct TImpl;  // inside use (SessionCurlInterne.h)

 private:
  friend class TSessionCurl;
  void Preparer(const std::string& AEntetes, const std::vector<std::uint8_t>& ACorps);
  void Terminer(int ACodeCurl);

  TSessionCurl& FSession;
  std::string FServeur;
  std::uint16_t FPort;
  std::string FMethode;
  std::string FChemin;
  bool FHttps;
  bool FPasDeCache;
  std::string FVersionHttp;
  bool FSansCookies = false;
  int FDelaiConnexion = 60000;
  int FDelaiInactivite = 30000;
  std::string FCertificatPem;
  std::string FFichierCle;
  std::string FAdresseResolue;
  std::vector<std::uint8_t> FCorpsEnvoye;
  std::vector<std::uint8_t> FCorps;
  std::string FLigneStatut;
  std::string FEntetes;  // the header lines of the last response, each ended by CR LF
  TReceptionEntetes FReception{nullptr, nullptr};
  std::function<void(std::uint32_t)> FFin;
  std::unique_ptr<TImpl> FImpl;
};
