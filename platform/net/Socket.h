#pragma once
// Non-blocking IPv4 sockets whose notifications reach the main thread through the loop of
// TApplication (the event dispatcher of Qt Core behind a private implementation). Each object
// owns its descriptor and closes it when freed. Created, used and freed on the main thread while
// the application lives. A notification handler may free the object that called it only through
// PosterAppel (never from inside the handler).
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Watches one descriptor for readiness to read and to write.
class TSurveillanceSocket {
 public:
  explicit TSurveillanceSocket(int ADescripteur);
  ~TSurveillanceSocket();
  TSurveillanceSocket(const TSurveillanceSocket&) = delete;
  TSurveillanceSocket& operator=(const TSurveillanceSocket&) = delete;

  void SetOnLecture(std::function<void()> AEvenement);
  void SetOnEcriture(std::function<void()> AEvenement);
  void SetLectureActive(bool AActive);
  void SetEcritureActive(bool AActive);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Puts a descriptor in non-blocking mode; false on failure.
bool RendreNonBloquant(int ADescripteur);
// Sends each write of a TCP socket at once (TCP_NODELAY): a message written whole never waits for
// the acknowledgement of the one before it (which a peer may delay). False on failure.
bool EnvoyerSansDelai(int ADescripteur);

// One accepted TCP connection: read notifications while bytes or the end of stream wait, write
// notifications while some bytes wait to leave (EcritureAttendue), and the closure (by the peer,
// or an error) once. Each write leaves at once (EnvoyerSansDelai).
class TSocketConnexion {
 public:
  TSocketConnexion(int ADescripteur, const sockaddr_in& AAdresseDistante);
  ~TSocketConnexion();
  TSocketConnexion(const TSocketConnexion&) = delete;
  TSocketConnexion& operator=(const TSocketConnexion&) = delete;

  int Descripteur() const { return FDescripteur; }
  const sockaddr_in& AdresseDistante() const { return FAdresse; }
  bool Ouverte() const { return FDescripteur >= 0; }

  // Bytes are waiting (read them from Descripteur).
  void SetOnLecture(std::function<void()> AEvenement) { FOnLecture = std::move(AEvenement); }
  // The socket can take more bytes.
  void SetOnEcriture(std::function<void()> AEvenement) { FOnEcriture = std::move(AEvenement); }
  // The peer closed or the connection failed (errno value, 0 for an orderly end).
  void SetOnFermeture(std::function<void(int AErreur)> AEvenement) { FOnFermeture = std::move(AEvenement); }
  void EcritureAttendue(bool AAttendue);
  // Read notifications on (the default) or off: bytes then wait in the system's buffer, and the
  // peer is held back once it is full.
  void LectureAttendue(bool AAttendue);
  // Sends what the socket takes at once: the bytes taken, 0 when it would block, -1 when closed.
  long Envoyer(const void* ADonnees, std::size_t ATaille);
  // No more bytes leave: the peer reads the end of the stream after what was sent.
  void FinEnvoi();
  // Closes without notification.
  void Fermer();

 private:
  void Lire();
  int FDescripteur;
  sockaddr_in FAdresse;
  std::unique_ptr<TSurveillanceSocket> FSurveillance;
  std::function<void()> FOnLecture, FOnEcriture;
  std::function<void(int)> FOnFermeture;
};

class TTimer;

// The IPv4 address a peer of a listening socket is known by: an IPv4 peer as itself, the IPv4
// peer of a dual-stack socket, or the IPv6 loopback as 127.0.0.1; false for any other IPv6 peer.
bool AdresseIpv4DuPair(const sockaddr_storage& APair, sockaddr_in& AAdresse);
// The text of an IPv6 peer's address ("2001:db8::1"), as a refusal names it.
std::string TexteIpv6DuPair(const sockaddr_storage& APair);

// A listening TCP socket; accepted connections are handed over non-blocking. When the process
// (or the system) has no descriptor or buffer left to accept with, the waiting connection stays
// in the backlog and accepting pauses for PauseManqueMs (a readiness that cannot be served would
// otherwise be notified again at once, forever); OnManque is told once per shortage, which ends
// at the next connection accepted.
class TSocketEcoute {
 public:
  TSocketEcoute();
  ~TSocketEcoute();
  TSocketEcoute(const TSocketEcoute&) = delete;
  TSocketEcoute& operator=(const TSocketEcoute&) = delete;

  // Binds AAdresse (network order) on APort and listens; 0 or the errno value of the failure.
  int Ecouter(uint32_t AAdresse, uint16_t APort);
  // The same on an IPv6 address (16 bytes, network order); with ADoublePile (the wildcard) IPv4
  // peers come in too. Peers are handed over by their IPv4 address, the one the server's
  // accounting, blacklist and wire formats know: an IPv4 peer as itself, the IPv6 loopback as
  // 127.0.0.1. Any other IPv6 peer cannot be told apart there: it is closed at once and told to
  // OnRefus.
  int Ecouter6(const unsigned char (&AAdresse)[16], uint16_t APort, bool ADoublePile);
  void Fermer();
  bool Actif() const { return FDescripteur >= 0; }
  // The bound port (the one chosen when 0 was asked).
  uint16_t Port() const;
  void SetOnAcceptation(std::function<void(std::unique_ptr<TSocketConnexion>)> AEvenement) {
    FOnAcceptation = std::move(AEvenement);
  }
  // Accepting failed for want of descriptors or buffers (the errno value): once per shortage.
  void SetOnManque(std::function<void(int AErreur)> AEvenement) { FOnManque = std::move(AEvenement); }
  // An IPv6 peer refused (its address as text).
  void SetOnRefus(std::function<void(const std::string& AAdresse)> AEvenement) { FOnRefus = std::move(AEvenement); }
  // Asked of each accepted peer (its address as the system gave it) before anything is made for it:
  // false closes it at once, with no notifier, record or notification.
  void SetOnFiltre(std::function<bool(const sockaddr_storage& APair)> AEvenement) { FOnFiltre = std::move(AEvenement); }
  int PauseManqueMs = 250;
  // The most connections accepted per notification of the listening socket: the rest wait for the
  // next pass of the loop, behind what else waits there.
  int AcceptationsParNotification = 64;
  // Accepting is paused by a shortage.
  bool EnPause() const;
  // Its connections are accepted elsewhere from now on (a thread of the owner's reading
  // Descripteur): no more notifications; the descriptor stays open until Fermer.
  void AccepterAilleurs();
  int Descripteur() const { return FDescripteur; }

 private:
  void Accepter();
  void Suspendre(int AErreur);
  int Lier(const sockaddr_storage& AAdresse, socklen_t ATaille, bool ADoublePile);
  int FDescripteur = -1;
  std::unique_ptr<TSurveillanceSocket> FSurveillance;
  std::unique_ptr<TTimer> FReprise;
  bool FManque = false;  // a shortage was told and no connection was accepted since
  std::function<void(std::unique_ptr<TSocketConnexion>)> FOnAcceptation;
  std::function<void(int)> FOnManque;
  std::function<void(const std::string&)> FOnRefus;
  std::function<bool(const sockaddr_storage&)> FOnFiltre;
};

// An outgoing TCP connection. Connecter resolves the host through getaddrinfo and starts a
// non-blocking connection to its first address, then to the next ones while they fail. With
// notifications (ANotifications in the constructor, main thread and loop needed) its end is told
// to OnConnexion, bytes waiting to OnLecture (reported once: the reader enables it again with
// LectureAttendue) and the room to send more to OnEcriture; without them the caller waits with
// AttendrePret. The descriptor is non-blocking in both modes.
class TSocketClient {
 public:
  explicit TSocketClient(bool ANotifications);
  ~TSocketClient();
  TSocketClient(const TSocketClient&) = delete;
  TSocketClient& operator=(const TSocketClient&) = delete;

  // 0 when the connection started (or is made), else an errno value with AMessage (the resolver's
  // text for a name that does not resolve, EHOSTUNREACH then).
  int Connecter(const std::string& AHote, uint16_t APort, std::string& AMessage);
  // The resolver's code (getaddrinfo's EAI_ value) when the last Connecter failed to resolve the
  // name, else 0: the caller says it in its own language.
  int ErreurResolution() const { return FErreurResolution; }
  // After a connection started: 0 connected, EINPROGRESS still connecting, else the errno value
  // of the failure of the last address tried. Checks the descriptor when it can write.
  int EtatConnexion();
  bool Connecte() const { return FConnecte; }
  int Descripteur() const { return FDescripteur; }
  // The end of the connection attempt (0 connected, else the errno value).
  void SetOnConnexion(std::function<void(int AErreur)> AEvenement) { FOnConnexion = std::move(AEvenement); }
  void SetOnLecture(std::function<void()> AEvenement) { FOnLecture = std::move(AEvenement); }
  void SetOnEcriture(std::function<void()> AEvenement) { FOnEcriture = std::move(AEvenement); }
  void LectureAttendue(bool AAttendue);
  void EcritureAttendue(bool AAttendue);
  // Without notifications: waits until the socket can be read (or written), at most AMs
  // milliseconds (-1: no limit); false when the time passed.
  bool AttendrePret(bool AEcriture, int AMs);
  // The bytes taken, 0 when it would block, -1 with errno on failure.
  long Envoyer(const void* ADonnees, std::size_t ATaille);
  // The bytes read, 0 at the end of the stream, -1 with errno (EAGAIN: nothing yet).
  long Recevoir(void* ADonnees, std::size_t ATaille);
  // The name of the local host as the peer should know it (the machine's host name).
  static std::string NomHoteLocal();
  void Fermer();

 private:
  int EssayerAdresseSuivante();
  void FinConnexion(int AErreur);
  bool FNotifications;
  int FDescripteur = -1;
  bool FConnecte = false;
  int FErreurResolution = 0;
  int FDerniereErreur = 0;
  std::vector<sockaddr_storage> FAdresses;
  std::vector<socklen_t> FTailles;
  std::size_t FProchaine = 0;
  std::unique_ptr<TSurveillanceSocket> FSurveillance;
  std::function<void(int)> FOnConnexion;
  std::function<void()> FOnLecture, FOnEcriture;
};

// A UDP socket bound on every interface, broadcasts allowed.
class TSocketDatagramme {
 public:
  TSocketDatagramme() = default;
  ~TSocketDatagramme();
  TSocketDatagramme(const TSocketDatagramme&) = delete;
  TSocketDatagramme& operator=(const TSocketDatagramme&) = delete;

  // 0 or the errno value of the failure.
  int Lier(uint16_t APort);
  void Fermer();
  bool Actif() const { return FDescripteur >= 0; }
  uint16_t Port() const;
  // A datagram waits (read it with Recevoir).
  void SetOnLecture(std::function<void()> AEvenement) { FOnLecture = std::move(AEvenement); }
  // Length received (the datagram is cut to ATaille, and the length is then above it), or -1.
  long Recevoir(void* ADonnees, std::size_t ATaille, sockaddr_in& AEmetteur);
  // 0 or the errno value of the failure.
  int EnvoyerA(const void* ADonnees, std::size_t ATaille, const sockaddr_in& ADestination);

 private:
  int FDescripteur = -1;
  std::unique_ptr<TSurveillanceSocket> FSurveillance;
  std::function<void()> FOnLecture;
};
