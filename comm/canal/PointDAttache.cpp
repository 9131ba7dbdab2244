/*
 * Supplies channels to the I/O thread from either side of a pipe. Both attach points offer a
 * descriptor that becomes readable when a channel is ready, then hand the channel over through
 * Accepter. The server keeps its listener and counts open channels against its limit, so channels
 * have to come back through its FermerCanal. The client connects during Demarrer and gives its
 * single channel away.
 */
#include "comm/canal/PointDAttache.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/support/String.h"

Cardinal FermerDescripteurCanal(TDescripteurCanal ACanal) {
  if (ACanal < 0) return 0;
  // The peer sees the end at once, even if the descriptor was shared.
  shutdown(ACanal, SHUT_RDWR);
  // Only the result of close is reported. A shutdown that fails because the peer has already gone
  // does not count as an error.
  return close(ACanal) == 0 ? 0 : static_cast<Cardinal>(errno);
}

namespace {
// The descriptor is set to -1 even when close fails, so a second call cannot close a number the
// system has since given to something else.
Cardinal FermerEvenement(int& AEvenement) {
  if (AEvenement < 0) return 0;
  const Cardinal e = close(AEvenement) == 0 ? 0 : static_cast<Cardinal>(errno);
  AEvenement = -1;
  return e;
}
// Raises the socket buffer AOption to ATaille bytes when it holds less.
void AgrandirTampon(int ADescripteur, int AOption, Cardinal ATaille) {
  // Compares half the reported size with the request: a reported 212992 counts as 106496, so
  // asking for 65536 changes nothing while asking for 131072 calls setsockopt. Zero means no
  // request, and sizes beyond the int range are ignored.
  int actuelle = 0;
  socklen_t longueur = sizeof actuelle;
  if (getsockopt(ADescripteur, SOL_SOCKET, AOption, &actuelle, &longueur) != 0) return;
  // The system reports twice the size it was asked for (its bookkeeping included).
  if (ATaille == 0 || static_cast<Cardinal>(actuelle) / 2 >= ATaille || ATaille > 0x7FFFFFFFu) return;
  const int demandee = static_cast<int>(ATaille);
  // The result is ignored: if the system refuses, the channel goes on with the buffer it has.
  setsockopt(ADescripteur, SOL_SOCKET, AOption, &demandee, sizeof demandee);
}
}  // namespace

TPointDAttacheServeurTubesNommes::TPointDAttacheServeurTubesNommes(const String& ANomTube, Cardinal AModeOuverture,
                                                                   Cardinal AModeTube, Cardinal AInstancesMax,
                                                                   Cardinal ATailleTamponSortie,
                                                                   Cardinal ATailleTamponEntree,
                                                                   Cardinal ADelaiParDefaut, const TAccesTube& AAcces)
    : TObjetInterfacable(true),
      FChemin(CheminTube(Utf8Encode(ANomTube))),
      FModeOuverture(AModeOuverture),
      FModeTube(AModeTube),
      FInstancesMax(AInstancesMax),
      FTailleTamponSortie(ATailleTamponSortie),
      FTailleTamponEntree(ATailleTamponEntree),
      FDelaiParDefaut(ADelaiParDefaut),
      FAcces(AAcces) {}

TPointDAttacheServeurTubesNommes::~TPointDAttacheServeurTubesNommes() { Terminer(); }

Cardinal TPointDAttacheServeurTubesNommes::Demarrer() {
  if (FEcoute) return 0;
  if (FInstancesMax == 0 || FInstancesMax > PIPE_UNLIMITED_INSTANCES) return EINVAL;
  // Kept in a local until Ouvrir succeeds, so a failed start leaves FEcoute empty and Demarrer can
  // be tried again.
  auto ecoute = std::make_unique<TEcouteTube>();
  if (int e = ecoute->Ouvrir(FChemin, EnModeMessage() ? TModeTube::Messages : TModeTube::Octets, FAcces))
    return static_cast<Cardinal>(e);
  FEcoute = std::move(ecoute);
  FModeOuverture &= ~FILE_FLAG_FIRST_PIPE_INSTANCE;
  return 0;
}

Cardinal TPointDAttacheServeurTubesNommes::Terminer() { return ArreterConnexions(); }

int TPointDAttacheServeurTubesNommes::EvenementConnexion() { return FEcoute ? FEcoute->Descripteur() : -1; }

// Closes the listener only; channels already accepted stay open and counted. EvenementConnexion
// answers -1 from then on.
Cardinal TPointDAttacheServeurTubesNommes::ArreterConnexions() {
  if (!FEcoute) return 0;
  const int e = FEcoute->Fermer();
  FEcoute.reset();
  return static_cast<Cardinal>(e);
}

Cardinal TPointDAttacheServeurTubesNommes::Accepter(TDescripteurCanal& ACanal) {
  // Set first, so that every failing path leaves the caller with an invalid channel.
  ACanal = -1;
  if (!FEcoute) return EBADF;
  TDescripteurCanal canal = -1;
  if (int e = FEcoute->Accepter(canal)) return static_cast<Cardinal>(e);
  // With a limit of 2 and two channels open, a third client is accepted, closed and answered with
  // EAGAIN. It is closed by the plain function because FermerCanal would lower a count it never
  // raised.
  if (FInstancesMax != PIPE_UNLIMITED_INSTANCES && FCanauxOuverts >= FInstancesMax) {
    // Every instance is taken: the client is turned away, the server goes on.
    FermerDescripteurCanal(canal);
    return EAGAIN;
  }
  AgrandirTampon(canal, SO_SNDBUF, FTailleTamponSortie);
  AgrandirTampon(canal, SO_RCVBUF, FTailleTamponEntree);
  ++FCanauxOuverts;
  ACanal = canal;
  return 0;
}

// Balances the increment in Accepter. A channel closed any other way would keep its place under
// the limit.
Cardinal TPointDAttacheServeurTubesNommes::FermerCanal(TDescripteurCanal ACanal) {
  if (ACanal < 0) return 0;
  if (FCanauxOuverts > 0) --FCanauxOuverts;
  return FermerDescripteurCanal(ACanal);
}

TPointDAttacheClientTubeNomme::TPointDAttacheClientTubeNomme(const String& ANomTube, Cardinal, Cardinal AModeLecture,
                                                             const TAccesTube& AAcces)
    : TObjetInterfacable(true), FChemin(CheminTube(Utf8Encode(ANomTube))), FModeLecture(AModeLecture), FAcces(AAcces) {}

TPointDAttacheClientTubeNomme::~TPointDAttacheClientTubeNomme() { Terminer(); }

Cardinal TPointDAttacheClientTubeNomme::Demarrer() {
  // Releases what an earlier start left, so a restart leaks neither the event nor the pipe.
  Terminer();
  FEvenement = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (FEvenement < 0) return static_cast<Cardinal>(errno);
  if (int e = ConnecterTube(FChemin, EnModeMessage() ? TModeTube::Messages : TModeTube::Octets, FAcces, FTube)) {
    // Without a connection there is nothing to accept, so EvenementConnexion must go back to -1.
    FermerEvenement(FEvenement);
    return static_cast<Cardinal>(e);
  }
  // Connected: the thread accepts the channel at once.
  const std::uint64_t un = 1;
  if (write(FEvenement, &un, sizeof(un)) != sizeof(un)) return static_cast<Cardinal>(errno);
  return 0;
}

// Both descriptors are closed even if the first close fails; the event's error takes precedence
// over the pipe's.
Cardinal TPointDAttacheClientTubeNomme::Terminer() {
  const Cardinal e = FermerEvenement(FEvenement);
  const Cardinal t = FermerDescripteurCanal(FTube);
  FTube = -1;
  return e != 0 ? e : t;
}

Cardinal TPointDAttacheClientTubeNomme::ArreterConnexions() { return Terminer(); }

Cardinal TPointDAttacheClientTubeNomme::Accepter(TDescripteurCanal& ACanal) {
  // No further connection is expected.
  FermerEvenement(FEvenement);
  ACanal = FTube;
  // Ownership passes to the caller. Without this reset, Terminer would close a channel that is
  // still in use.
  FTube = -1;
  return 0;
}

Cardinal TPointDAttacheClientTubeNomme::FermerCanal(TDescripteurCanal ACanal) { return FermerDescripteurCanal(ACanal); }
