/*
 * Drives non-blocking TCP and UDP sockets from the Qt event loop. Each watched descriptor has a
 * pair of notifiers whose events run the owner's handlers through one function, which counts the
 * handlers running. A socket closed by its own handler only silences its notifiers; they are freed
 * once no handler runs. The listener accepts in batches and hands each connection to its owner,
 * pausing when the system lacks resources. The client resolves a name, then tries its addresses in
 * turn until one connects. No lock guards the count and the waiting list, so watched sockets must
 * stay on one thread.
 */
#include "platform/net/Socket.h"

#include <QSocketNotifier>

#include "platform/vcl/Timer.h"

#include <algorithm>
#include <vector>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

class TSurveillanceSocket;
namespace {

// Notifications running now (a notifier is never freed from inside its own notification), and
// the silenced notifiers waiting to be freed once none runs.
int GNotificationsEnCours = 0;
std::vector<TSurveillanceSocket*>& SurveillancesALiberer() {
  static std::vector<TSurveillanceSocket*> liste;
  return liste;
}

// Does nothing while an outer notification still runs, so with nested ones only the outermost
// frees. The list is swapped out first, so the loop runs over a list nothing else can change.
void LibererEnAttente() {
  if (GNotificationsEnCours > 0) return;
  std::vector<TSurveillanceSocket*> liste;
  liste.swap(SurveillancesALiberer());
  for (TSurveillanceSocket* s : liste) delete s;
}

// Leaves the caller's pointer null on both paths, so the caller can go on as if the notifiers were
// freed. They are silenced first because a parked one must not fire again.
void LibererSurveillance(std::unique_ptr<TSurveillanceSocket>& ASurveillance) {
  if (!ASurveillance) return;
  ASurveillance->SetLectureActive(false);
  ASurveillance->SetEcritureActive(false);
  if (GNotificationsEnCours == 0) {
    ASurveillance.reset();
    return;
  }
  SurveillancesALiberer().push_back(ASurveillance.release());
}

// The port the system really bound, which is how a bind to port 0 becomes known; 0 when the
// descriptor is closed or can't be asked.
uint16_t PortLie(int ADescripteur) {
  if (ADescripteur < 0) return 0;
  sockaddr_storage a{};
  socklen_t l = sizeof a;
  if (getsockname(ADescripteur, reinterpret_cast<sockaddr*>(&a), &l) != 0) return 0;
  return a.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6*>(&a)->sin6_port)
                                 : ntohs(reinterpret_cast<const sockaddr_in*>(&a)->sin_port);
}

}  // namespace

// Reads the address as IPv6 without looking at the family: the caller must have ruled out IPv4.
std::string TexteIpv6DuPair(const sockaddr_storage& APair) {
  char texte[INET6_ADDRSTRLEN] = "";
  inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(APair).sin6_addr, texte, sizeof texte);
  return texte;
}

bool AdresseIpv4DuPair(const sockaddr_storage& APair, sockaddr_in& AAdresse) {
  if (APair.ss_family == AF_INET) {
    AAdresse = reinterpret_cast<const sockaddr_in&>(APair);
    return true;
  }
  if (APair.ss_family != AF_INET6) return false;
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(APair);
  AAdresse = sockaddr_in{};
  AAdresse.sin_family = AF_INET;
  // Both fields are in network byte order, so no conversion.
  AAdresse.sin_port = v6.sin6_port;
  if (IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr)) {
    AAdresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return true;
  }
  if (!IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) return false;
  std::memcpy(&AAdresse.sin_addr, v6.sin6_addr.s6_addr + 12, 4);
  return true;
}

namespace {

// Runs a notification handler (a copy: the handler may replace itself), then frees the notifiers
// silenced meanwhile.
void Notifier(const std::function<void()>& AEvenement) {
  const std::function<void()> appel = AEvenement;
  if (!appel) return;
  ++GNotificationsEnCours;
  try {
    appel();
  } catch (...) {
    // Without this decrement a throwing handler would leave the count above zero and no parked
    // notifier would ever be freed.
    --GNotificationsEnCours;
    LibererEnAttente();
    throw;
  }
  --GNotificationsEnCours;
  LibererEnAttente();
}

}  // namespace

// The write notifier is made the first time writes wait: most connections never fill their socket,
// and each notifier made and dropped is a registration and a removal in the loop's list of them.
struct TSurveillanceSocket::TImpl {
  int Descripteur;
  QSocketNotifier Lecture;
  std::unique_ptr<QSocketNotifier> Ecriture;
  std::function<void()> OnLecture, OnEcriture;
  explicit TImpl(int ADescripteur) : Descripteur(ADescripteur), Lecture(ADescripteur, QSocketNotifier::Read) {}
};

TSurveillanceSocket::TSurveillanceSocket(int ADescripteur) : FImpl(std::make_unique<TImpl>(ADescripteur)) {
  TImpl* impl = FImpl.get();
  // Reads the handler at each event, so one set later or replaced is taken into account. The raw
  // pointer holds because impl owns the notifier that sends the signal.
  QObject::connect(&FImpl->Lecture, &QSocketNotifier::activated, [impl] { Notifier(impl->OnLecture); });
}

TSurveillanceSocket::~TSurveillanceSocket() {
  FImpl->Lecture.setEnabled(false);
  if (FImpl->Ecriture) FImpl->Ecriture->setEnabled(false);
}

void TSurveillanceSocket::SetOnLecture(std::function<void()> AEvenement) { FImpl->OnLecture = std::move(AEvenement); }
void TSurveillanceSocket::SetOnEcriture(std::function<void()> AEvenement) { FImpl->OnEcriture = std::move(AEvenement); }
void TSurveillanceSocket::SetLectureActive(bool AActive) {
  // Changing the state registers or removes the notifier in the event loop, so an unchanged state
  // is left alone.
  if (FImpl->Lecture.isEnabled() != AActive) FImpl->Lecture.setEnabled(AActive);
}
void TSurveillanceSocket::SetEcritureActive(bool AActive) {
  // Asking for silence creates nothing. A notifier just created is already enabled, hence the
  // return without setEnabled.
  if (!FImpl->Ecriture) {
    if (!AActive) return;
    FImpl->Ecriture = std::make_unique<QSocketNotifier>(FImpl->Descripteur, QSocketNotifier::Write);
    TImpl* impl = FImpl.get();
    QObject::connect(FImpl->Ecriture.get(), &QSocketNotifier::activated, [impl] { Notifier(impl->OnEcriture); });
    return;
  }
  if (FImpl->Ecriture->isEnabled() != AActive) FImpl->Ecriture->setEnabled(AActive);
}

// Turns off the grouping of small writes, so that they leave without waiting for earlier data to
// be acknowledged.
bool EnvoyerSansDelai(int ADescripteur) {
  const int un = 1;
  return setsockopt(ADescripteur, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un) == 0;
}

bool RendreNonBloquant(int ADescripteur) {
  // Reads the flags first so that the others set on the descriptor are kept.
  const int drapeaux = fcntl(ADescripteur, F_GETFL, 0);
  return drapeaux >= 0 && fcntl(ADescripteur, F_SETFL, drapeaux | O_NONBLOCK) == 0;
}


// --- TSocketConnexion

TSocketConnexion::TSocketConnexion(int ADescripteur, const sockaddr_in& AAdresseDistante)
    : FDescripteur(ADescripteur), FAdresse(AAdresseDistante) {
  // Takes over the descriptor, closed by Fermer. The results of both calls are ignored: the
  // connection goes on even if an option can't be set.
  RendreNonBloquant(FDescripteur);
  EnvoyerSansDelai(FDescripteur);
  FSurveillance = std::make_unique<TSurveillanceSocket>(FDescripteur);
  FSurveillance->SetOnLecture([this] { Lire(); });
  FSurveillance->SetOnEcriture([this] {
    const std::function<void()> appel = FOnEcriture;
    if (appel) appel();
  });
}

// Destroying the connection doesn't call FOnFermeture; only an end or error found by Lire does.
TSocketConnexion::~TSocketConnexion() { Fermer(); }

void TSocketConnexion::Lire() {
  // The end of the stream and errors read as readiness: tell them apart before the handler.
  char octet;
  // MSG_PEEK leaves the byte in the queue, so the handler still reads the whole stream.
  const ssize_t n = recv(FDescripteur, &octet, 1, MSG_PEEK);
  if (n > 0) {
    const std::function<void()> appel = FOnLecture;
    if (appel) appel();
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  // Saved before Fermer, whose close may change errno. The handler gets 0 for an orderly end by
  // the peer, else the error.
  const int erreur = n == 0 ? 0 : errno;
  Fermer();
  // A local copy, called last with the socket already closed: nothing of this object is used after
  // the call.
  const std::function<void(int)> appel = FOnFermeture;
  if (appel) appel(erreur);
}

void TSocketConnexion::EcritureAttendue(bool AAttendue) {
  if (FSurveillance) FSurveillance->SetEcritureActive(AAttendue);
}

void TSocketConnexion::LectureAttendue(bool AAttendue) {
  if (FSurveillance) FSurveillance->SetLectureActive(AAttendue);
}

// Closes the sending side only; the peer sees the end of the stream while its own data can still
// be received.
void TSocketConnexion::FinEnvoi() {
  if (FDescripteur >= 0) shutdown(FDescripteur, SHUT_WR);
}

// May send less than asked; the caller keeps the rest and resumes from the returned count. 0 means
// try later, -1 a lost or closed connection. MSG_NOSIGNAL turns a write to a closed peer into an
// error instead of a SIGPIPE, which would end the process.
long TSocketConnexion::Envoyer(const void* ADonnees, std::size_t ATaille) {
  if (FDescripteur < 0) return -1;
  const ssize_t n = send(FDescripteur, ADonnees, ATaille, MSG_NOSIGNAL);
  if (n >= 0) return static_cast<long>(n);
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
  return -1;
}

void TSocketConnexion::Fermer() {
  // Silenced before the close: the system may give the same number to the next socket, which the
  // old notifier would then watch.
  LibererSurveillance(FSurveillance);
  if (FDescripteur >= 0) close(FDescripteur);
  FDescripteur = -1;
}

// --- TSocketEcoute

TSocketEcoute::TSocketEcoute() = default;

TSocketEcoute::~TSocketEcoute() { Fermer(); }

// AAdresse is expected in network byte order, as it is stored unchanged, and APort in host order.
// The result is 0 or an errno value.
int TSocketEcoute::Ecouter(uint32_t AAdresse, uint16_t APort) {
  sockaddr_storage a{};
  auto& v4 = reinterpret_cast<sockaddr_in&>(a);
  v4.sin_family = AF_INET;
  v4.sin_port = htons(APort);
  v4.sin_addr.s_addr = AAdresse;
  return Lier(a, sizeof v4, false);
}

int TSocketEcoute::Ecouter6(const unsigned char (&AAdresse)[16], uint16_t APort, bool ADoublePile) {
  sockaddr_storage a{};
  auto& v6 = reinterpret_cast<sockaddr_in6&>(a);
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(APort);
  std::memcpy(v6.sin6_addr.s6_addr, AAdresse, 16);
  return Lier(a, sizeof v6, ADoublePile);
}

int TSocketEcoute::Lier(const sockaddr_storage& AAdresse, socklen_t ATaille, bool ADoublePile) {
  Fermer();
  const int d = socket(AAdresse.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (d < 0) return errno;
  const int un = 1;
  // Allows binding again to a port where connections of an earlier listener are still in
  // TIME_WAIT.
  setsockopt(d, SOL_SOCKET, SO_REUSEADDR, &un, sizeof un);
  if (AAdresse.ss_family == AF_INET6) {
    // Set both ways because the default depends on the system's configuration.
    const int v6Seulement = ADoublePile ? 0 : 1;
    setsockopt(d, IPPROTO_IPV6, IPV6_V6ONLY, &v6Seulement, sizeof v6Seulement);
  }
  if (bind(d, reinterpret_cast<const sockaddr*>(&AAdresse), ATaille) != 0 || listen(d, SOMAXCONN) != 0) {
    // Kept before close, which could replace the code of the bind or listen failure.
    const int erreur = errno;
    close(d);
    return erreur;
  }
  FDescripteur = d;
  FManque = false;
  FSurveillance = std::make_unique<TSurveillanceSocket>(d);
  FSurveillance->SetOnLecture([this] { Accepter(); });
  return 0;
}

// Each peer goes through the filter, then the IPv4 conversion, then the owner's handler. A batch
// size of zero or less still accepts one, otherwise the listener would be notified again and again
// without progress.
void TSocketEcoute::Accepter() {
  // A bounded batch: what waits beyond it is notified again at the next pass of the loop, after the
  // other sockets, timers and calls waiting there.
  for (int i = 0; i < std::max(AcceptationsParNotification, 1); ++i) {
    sockaddr_storage pair{};
    socklen_t l = sizeof pair;
    const int c = accept4(FDescripteur, reinterpret_cast<sockaddr*>(&pair), &l, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (c < 0) {
      const int erreur = errno;
      // In a shortage the connection stays in the queue and the listener stays readable, so going
      // on at once would spin the loop. Other errors, including an empty queue, just end the
      // batch.
      if (erreur == EMFILE || erreur == ENFILE || erreur == ENOBUFS || erreur == ENOMEM) Suspendre(erreur);
      return;
    }
    // A success ends the shortage, so the next one will be reported again.
    FManque = false;
    if (const auto filtre = FOnFiltre; filtre && !filtre(pair)) {
      close(c);
      // The handler may have closed the listener. The field is read after the call, so a handler
      // may close this object but must not destroy it.
      if (FDescripteur < 0) return;
      continue;
    }
    sockaddr_in a{};
    if (!AdresseIpv4DuPair(pair, a)) {
      close(c);
      const auto refus = FOnRefus;
      if (refus) refus(TexteIpv6DuPair(pair));
      if (FDescripteur < 0) return;
      continue;
    }
    // Owns the descriptor from here: without an acceptance handler, the connection is closed at
    // the end of this pass.
    auto connexion = std::make_unique<TSocketConnexion>(c, a);
    const auto appel = FOnAcceptation;
    if (appel) appel(std::move(connexion));
    if (FDescripteur < 0) return;
  }
}

// Silences the listener for PauseManqueMs, then lets it try again. If the shortage lasts, each try
// starts a new pause, but FOnManque is called for the first only.
void TSocketEcoute::Suspendre(int AErreur) {
  if (!FSurveillance) return;
  FSurveillance->SetLectureActive(false);
  if (!FReprise) {
    FReprise = std::make_unique<TTimer>();
    FReprise->SetEnabled(false);
    FReprise->SetOnTimer([this] {
      // Makes the timer fire once per pause; Suspendre starts it again if needed.
      FReprise->SetEnabled(false);
      if (FSurveillance) FSurveillance->SetLectureActive(true);
    });
  }
  FReprise->SetInterval(PauseManqueMs > 0 ? PauseManqueMs : 1);
  FReprise->SetEnabled(true);
  if (FManque) return;
  FManque = true;
  const std::function<void(int)> appel = FOnManque;
  if (appel) appel(AErreur);
}

// Stops accepting here but leaves the descriptor open and listening, so that connections can be
// accepted from it by other means.
void TSocketEcoute::AccepterAilleurs() {
  if (FReprise) FReprise->SetEnabled(false);
  LibererSurveillance(FSurveillance);
}

bool TSocketEcoute::EnPause() const { return FReprise && FReprise->Enabled(); }

void TSocketEcoute::Fermer() {
  if (FReprise) FReprise->SetEnabled(false);
  LibererSurveillance(FSurveillance);
  if (FDescripteur >= 0) close(FDescripteur);
  FDescripteur = -1;
}

uint16_t TSocketEcoute::Port() const { return PortLie(FDescripteur); }

// --- TSocketDatagramme

TSocketDatagramme::~TSocketDatagramme() { Fermer(); }

int TSocketDatagramme::Lier(uint16_t APort) {
  Fermer();
  const int d = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (d < 0) return errno;
  const int un = 1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(APort);
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  // Without SO_BROADCAST the system refuses to send to a broadcast address, so here a failed
  // option counts as a failed bind.
  if (setsockopt(d, SOL_SOCKET, SO_BROADCAST, &un, sizeof un) != 0 ||
      bind(d, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    const int erreur = errno;
    close(d);
    return erreur;
  }
  FDescripteur = d;
  FSurveillance = std::make_unique<TSurveillanceSocket>(d);
  FSurveillance->SetOnLecture([this] {
    const std::function<void()> appel = FOnLecture;
    if (appel) appel();
  });
  return 0;
}

void TSocketDatagramme::Fermer() {
  LibererSurveillance(FSurveillance);
  if (FDescripteur >= 0) close(FDescripteur);
  FDescripteur = -1;
}

uint16_t TSocketDatagramme::Port() const { return PortLie(FDescripteur); }

// MSG_TRUNC makes the result the datagram's real length: 2000 bytes received into a buffer of 1500
// return 2000 with only 1500 stored. The caller must compare the result with ATaille before using
// the data.
long TSocketDatagramme::Recevoir(void* ADonnees, std::size_t ATaille, sockaddr_in& AEmetteur) {
  socklen_t l = sizeof AEmetteur;
  AEmetteur = sockaddr_in{};
  const ssize_t n = recvfrom(FDescripteur, ADonnees, ATaille, MSG_TRUNC, reinterpret_cast<sockaddr*>(&AEmetteur), &l);
  return static_cast<long>(n);
}

int TSocketDatagramme::EnvoyerA(const void* ADonnees, std::size_t ATaille, const sockaddr_in& ADestination) {
  if (FDescripteur < 0) return EBADF;
  const ssize_t n =
      sendto(FDescripteur, ADonnees, ATaille, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&ADestination), sizeof ADestination);
  return n < 0 ? errno : 0;
}

// --- TSocketClient

TSocketClient::TSocketClient(bool ANotifications) : FNotifications(ANotifications) {}

TSocketClient::~TSocketClient() { Fermer(); }

// Name resolution blocks; the connection itself does not. A result of 0 means connected or still
// in progress, and EtatConnexion or FOnConnexion tells the end. A failure of every address during
// this call is returned here, without FOnConnexion.
int TSocketClient::Connecter(const std::string& AHote, uint16_t APort, std::string& AMessage) {
  Fermer();
  FAdresses.clear();
  FTailles.clear();
  FProchaine = 0;
  FErreurResolution = 0;
  addrinfo indications{};
  indications.ai_family = AF_UNSPEC;
  indications.ai_socktype = SOCK_STREAM;
  indications.ai_flags = AI_ADDRCONFIG;
  addrinfo* liste = nullptr;
  const std::string port = std::to_string(APort);
  const int r = getaddrinfo(AHote.c_str(), port.c_str(), &indications, &liste);
  if (r != 0) {
    // Resolver codes are not errno values: the original is kept here, while the caller mostly gets
    // EHOSTUNREACH.
    FErreurResolution = r;
    AMessage = AHote + " : " + gai_strerror(r);
    return r == EAI_SYSTEM ? errno : EHOSTUNREACH;
  }
  for (const addrinfo* a = liste; a != nullptr; a = a->ai_next) {
    sockaddr_storage s{};
    // Copied because the system's list is freed below, while later addresses may be tried long
    // after this call.
    std::memcpy(&s, a->ai_addr, a->ai_addrlen);
    FAdresses.push_back(s);
    FTailles.push_back(a->ai_addrlen);
  }
  freeaddrinfo(liste);
  const int erreur = EssayerAdresseSuivante();
  if (erreur != 0 && erreur != EINPROGRESS) {
    AMessage = std::strerror(erreur);
    return erreur;
  }
  return 0;
}

// Starts the connection to the next address; 0 (connected), EINPROGRESS, or the last failure.
int TSocketClient::EssayerAdresseSuivante() {
  // Only before the first address, so that an empty list still ends with an error.
  if (FProchaine == 0) FDerniereErreur = EHOSTUNREACH;
  while (FProchaine < FAdresses.size()) {
    const sockaddr_storage& a = FAdresses[FProchaine];
    // Advanced before the attempt, so a failure found later goes on with the next address: with
    // two addresses, when the first is refused, the next call starts at index 1.
    const socklen_t taille = FTailles[FProchaine++];
    LibererSurveillance(FSurveillance);
    if (FDescripteur >= 0) close(FDescripteur);
    FDescripteur = socket(a.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (FDescripteur < 0) {
      FDerniereErreur = errno;
      continue;
    }
    EnvoyerSansDelai(FDescripteur);
    if (connect(FDescripteur, reinterpret_cast<const sockaddr*>(&a), taille) == 0) {
      FinConnexion(0);
      return 0;
    }
    if (errno != EINPROGRESS) {
      FDerniereErreur = errno;
      continue;
    }
    FDerniereErreur = EINPROGRESS;
    if (FNotifications) {
      FSurveillance = std::make_unique<TSurveillanceSocket>(FDescripteur);
      // A read notifier is enabled when created, but there is nothing to read before the
      // connection is made.
      FSurveillance->SetLectureActive(false);
      // Writability has two meanings: before the connection it says the attempt has ended,
      // afterwards that more data can be sent.
      FSurveillance->SetOnEcriture([this] {
        if (FConnecte) {
          const std::function<void()> appel = FOnEcriture;
          if (appel) appel();
          return;
        }
        EtatConnexion();
      });
      FSurveillance->SetOnLecture([this] {
        // Reading is notified once per request: the owner calls LectureAttendue(true) again when
        // it wants more. Otherwise unread data would notify at every pass of the loop.
        if (FSurveillance) FSurveillance->SetLectureActive(false);
        const std::function<void()> appel = FOnLecture;
        if (appel) appel();
      });
      FSurveillance->SetEcritureActive(true);
    }
    return EINPROGRESS;
  }
  if (FDescripteur >= 0) close(FDescripteur);
  FDescripteur = -1;
  return FDerniereErreur;
}

// Called by the write notifier, or by the owner when there are no notifications. It never waits:
// the poll has a zero timeout.
int TSocketClient::EtatConnexion() {
  if (FConnecte) return 0;
  if (FDescripteur < 0) return FDerniereErreur;
  pollfd p{FDescripteur, POLLOUT, 0};
  if (poll(&p, 1, 0) <= 0) return EINPROGRESS;
  int erreur = 0;
  socklen_t l = sizeof erreur;
  // Writability alone doesn't tell success from failure; SO_ERROR gives the outcome of the
  // attempt.
  if (getsockopt(FDescripteur, SOL_SOCKET, SO_ERROR, &erreur, &l) != 0) erreur = errno;
  if (erreur == 0) {
    FinConnexion(0);
    return 0;
  }
  FDerniereErreur = erreur;
  // A failed address is not reported while another remains: EINPROGRESS means the next attempt is
  // running.
  const int suivante = EssayerAdresseSuivante();
  if (suivante != EINPROGRESS) FinConnexion(suivante);
  return suivante;
}

void TSocketClient::FinConnexion(int AErreur) {
  FConnecte = AErreur == 0;
  FDerniereErreur = AErreur;
  // A connected socket is nearly always writable and would notify without end. Stopped before the
  // handler, which may ask for writing again.
  if (FSurveillance) FSurveillance->SetEcritureActive(false);
  const std::function<void(int)> appel = FOnConnexion;
  if (appel) appel(AErreur);
}

void TSocketClient::LectureAttendue(bool AAttendue) {
  if (FSurveillance) FSurveillance->SetLectureActive(AAttendue);
}

void TSocketClient::EcritureAttendue(bool AAttendue) {
  if (FSurveillance) FSurveillance->SetEcritureActive(AAttendue);
}

// False only when the time runs out. A closed socket or a poll error answers true, so the caller
// goes on to the send or receive that reports the failure. A negative AMs waits without limit, and
// a signal restarts the whole delay.
bool TSocketClient::AttendrePret(bool AEcriture, int AMs) {
  if (FDescripteur < 0) return true;
  pollfd p{FDescripteur, static_cast<short>(AEcriture ? POLLOUT : POLLIN), 0};
  for (;;) {
    const int r = poll(&p, 1, AMs);
    if (r < 0 && errno == EINTR) continue;
    return r != 0;
  }
}

long TSocketClient::Envoyer(const void* ADonnees, std::size_t ATaille) {
  if (FDescripteur < 0) {
    // Set by hand because no system call is made, so the caller can read errno after any -1.
    errno = ENOTCONN;
    return -1;
  }
  const ssize_t n = send(FDescripteur, ADonnees, ATaille, MSG_NOSIGNAL);
  if (n >= 0) return static_cast<long>(n);
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
  return -1;
}

long TSocketClient::Recevoir(void* ADonnees, std::size_t ATaille) {
  if (FDescripteur < 0) {
    errno = ENOTCONN;
    return -1;
  }
  const ssize_t n = recv(FDescripteur, ADonnees, ATaille, 0);
  // Lets callers test one code for "nothing yet". A result of 0 is the end of the stream.
  if (n < 0 && errno == EWOULDBLOCK) errno = EAGAIN;
  return static_cast<long>(n);
}

std::string TSocketClient::NomHoteLocal() {
  char nom[256] = "";
  // The last byte stays zero, so a name cut to fit still ends properly.
  if (gethostname(nom, sizeof nom - 1) != 0 || nom[0] == 0) return "localhost";
  return nom;
}

// Calls no handler, and can be repeated. The resolved addresses stay until the next Connecter
// clears them.
void TSocketClient::Fermer() {
  LibererSurveillance(FSurveillance);
  if (FDescripteur >= 0) close(FDescripteur);
  FDescripteur = -1;
  FConnecte = false;
}
