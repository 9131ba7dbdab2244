#pragma once
// The HTTP request queue of the program over libmicrohttpd (no library header here). One listener
// thread (the library's polling thread) accepts, reads and sends for every connection. A request
// is handed to the owner twice, each time suspended until the owner says how to go on, from any
// thread: once its headers are in (read the body, answer at once or close), once its body is in
// (answer or close). Then the request ends: answer sent, or connection lost or refused.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A failure to start listening, with the system error code (errno).
class EHttpSysErreur : public std::runtime_error {
 public:
  EHttpSysErreur(int ACode, const std::string& AMessage) : std::runtime_error(AMessage), FCode(ACode) {}
  int Code() const { return FCode; }

 private:
  int FCode;
};

// Where to listen, from an URL prefix "http://host:port/root/" or "https://...": host "+" or "*"
// is every interface, IPv6 and IPv4 alike, "localhost" the IPv4 loopback, else an IPv4 address,
// an IPv6 address between brackets ("[::1]") or a name; port 0 takes a free port. A peer reaching
// the wildcard over IPv4 is told by its IPv4 address.
struct TPrefixeHttpSys {
  bool Https = false;
  std::string Hote;
  std::uint16_t Port = 80;
  std::string Racine;  // the path, without its final "/"
  // Raises EHttpSysErreur (EINVAL) for a prefix that is not "http[s]://host:port/...".
  static TPrefixeHttpSys Analyser(std::string_view APrefixe);
};

// Bounds that keep a peer from holding the server. A connection suspended for its owner is never
// timed out.
struct TLimitesHttpSys {
  // Connections in all and per address; the loopback (127.0.0.0/8, ::1) counts as one address,
  // and so does an IPv6 /64. A connection over either bound takes the slot of the connection of
  // that address (or of any, for the total) that has waited longest for its request head, when
  // one is waiting; otherwise it is refused.
  unsigned ConnexionsMax = 256;
  unsigned ConnexionsParAdresse = 64;
  // With an identification (THttpSys::DefinirIdentification): the connections of one account of
  // an address (the callers not identified count as one account), and the slots of an address
  // that only callers the owner admits may take. A connection over a bound takes only the slot of
  // a waiting connection of its own account, or, when admitted, of a caller not admitted.
  unsigned ConnexionsParCompte = 32;
  unsigned ConnexionsGardeesAdmis = 16;
  // Slots beyond ConnexionsMax, held while the connections that gave theirs up are closing.
  unsigned ConnexionsReserve = 16;
  unsigned DelaiInactiviteS = 120;
  // A connection must deliver each request head (request line and headers) within this time
  // from its opening or from the end of its previous request, however slowly it sends; past it
  // the connection is closed. 0: no such limit.
  unsigned DelaiEntetesMs = 10000;
  // Memory of one connection: request line and headers must fit in it (64 KiB of headers do);
  // beyond, the request is refused with a 4xx status.
  std::size_t MemoireConnexion = 128 * 1024;
  // A body beyond this closes the connection.
  std::size_t CorpsMax = 64 * 1024 * 1024;
  // The bodies held at once by the live requests of the queue, together: a body that would go
  // past is dropped and its request answered 503 with its connection closed.
  std::size_t MemoireCorps = 32 * 1024 * 1024;
};

struct TAdresseHttpSys {
  std::string IP;  // without brackets
  std::string Port;
  bool IPV4 = false;
};

// Who a connection comes from, as the owner's identification tells it once, when the connection
// is accepted. Without an identification every caller is admitted and none identified.
struct TAppelantHttpSys {
  bool Identifie = false;
  std::uint32_t Compte = 0;  // the account, when identified
  bool Admis = true;         // a caller the owner serves
};
// Called on the listener thread for each accepted connection, with its two ends: the peer as the
// requests tell it, the listener's own end as its socket has it (an IPv4 end of a dual-stack
// socket in its mapped form, "::ffff:a.b.c.d").
using TIdentificationHttpSys = std::function<TAppelantHttpSys(const TAdresseHttpSys& ADistante, const TAdresseHttpSys& ALocale)>;

enum class TSuiteHttpSys { LireCorps, Envoyer, Fermer };

// One request. The listener fills the request part before handing it over; the owner fills the
// response part before resuming it with Envoyer. Touched by one thread at a time.
struct TRequeteHttpSys {
  TRequeteHttpSys();
  ~TRequeteHttpSys();
  TRequeteHttpSys(const TRequeteHttpSys&) = delete;
  TRequeteHttpSys& operator=(const TRequeteHttpSys&) = delete;

  std::uint64_t IdRequete = 0;  // 1 for the first request of the queue
  std::string Methode;
  std::string Url;  // as received: path and query
  std::string Version;  // "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> Entetes;
  TAdresseHttpSys AdresseDistante;
  TAdresseHttpSys AdresseLocale;
  // The caller of the connection, as identified when it was accepted.
  TAppelantHttpSys Appelant;
  // A head whose framing or target two readers could take two ways (two Content-Length that
  // differ, Content-Length with Transfer-Encoding, two Host, white space in a field name, a NUL in
  // a value): handed over so that the owner answers (and journals) it, its body is never read (a
  // request the owner lets go on to its body is answered 400 here) and its connection is closed
  // after the answer.
  bool CadrageEquivoque = false;
  std::vector<std::uint8_t> Corps;
  // Set by the owner before the body is read: a body announced longer is answered 413 at once,
  // without being read; beyond this many bytes (counted as they arrive, chunked or not), the rest
  // of the body is dropped, the request answered 413 and its connection closed, without a second
  // hand-over. 0: no body at all. The queue's own bound holds in any case.
  static constexpr std::uint64_t CSansBorne = ~std::uint64_t{0};
  std::uint64_t CorpsMaxRequete = CSansBorne;

  int Statut = 0;
  std::vector<std::pair<std::string, std::string>> EntetesReponse;  // Content-Length is the queue's
  std::vector<std::uint8_t> CorpsReponse;
  bool Deconnecter = false;

  void* Contexte = nullptr;  // the owner's

 private:
  friend class THttpSys;
  struct TInterne;
  std::unique_ptr<TInterne> FInterne;
};

// Called on the listener thread.
class IRecepteurHttpSys {
 public:
  // The request waits for Reprendre.
  virtual void SurEntetesRecus(TRequeteHttpSys& ARequete) = 0;
  virtual void SurCorpsRecu(TRequeteHttpSys& ARequete) = 0;
  // The last call about the request, freed just after: answer sent (AEnvoyee), or not.
  virtual void SurRequeteTerminee(TRequeteHttpSys& ARequete, bool AEnvoyee) = 0;

 protected:
  ~IRecepteurHttpSys() = default;
};

class THttpSys {
 public:
  explicit THttpSys(IRecepteurHttpSys& ARecepteur, TLimitesHttpSys ALimites = {});
  // Stops.
  ~THttpSys();
  THttpSys(const THttpSys&) = delete;
  THttpSys& operator=(const THttpSys&) = delete;

  // Before Demarrer: who each connection comes from, asked once at its acceptance.
  void DefinirIdentification(TIdentificationHttpSys AIdentification);

  // Binds and starts the listener thread, once the machine's configuration allows it
  // (ConfigurationHttpSys.h: EACCES for a prefix reserved to other accounts; an "https://" prefix
  // served with the certificate bound to its port, ENOENT without one). Raises EHttpSysErreur
  // with errno (EADDRINUSE, EACCES...).
  void Demarrer(const TPrefixeHttpSys& APrefixe);
  // Closes every connection (waiting requests end unanswered) and ends the listener thread.
  void Arreter();
  bool Actif() const;
  // The port listened on.
  std::uint16_t Port() const;
  // Requests alive (handed over and not yet ended).
  int NombreRequetes() const;
  // Connections open, as counted against the bounds.
  int NombreConnexions() const;

  // Any thread: the owner is done with a waiting request.
  void Reprendre(TRequeteHttpSys& ARequete, TSuiteHttpSys ASuite);

  struct TImpl;

 private:
  std::unique_ptr<TImpl> FImpl;
};
