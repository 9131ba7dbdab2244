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
  return close(ACanal) == 0 ? 0 : static_cast<Cardinal>(errno);
}

namespace {
Cardinal FermerEvenement(int& AEvenement) {
  if (AEvenement < 0) return 0;
  const Cardinal e = close(AEvenement) == 0 ? 0 : static_cast<Cardinal>(errno);
  AEvenement = -1;
  return e;
}
}  // namespace

TPointDAttacheServeurTubesNommes::TPointDAttacheServeurTubesNommes(const String& ANomTube, Cardinal AModeOuverture,
                                                                   Cardinal AModeTube, Cardinal, Cardinal, Cardinal,
                                                                   Cardinal, const TAccesTube& AAcces)
    : TObjetInterfacable(true),
      FChemin(CheminTube(Utf8Encode(ANomTube))),
      FModeOuverture(AModeOuverture),
      FModeTube(AModeTube),
      FAcces(AAcces) {}

TPointDAttacheServeurTubesNommes::~TPointDAttacheServeurTubesNommes() { Terminer(); }

Cardinal TPointDAttacheServeurTubesNommes::Demarrer() {
  if (FEcoute) return 0;
  auto ecoute = std::make_unique<TEcouteTube>();
  if (int e = ecoute->Ouvrir(FChemin, EnModeMessage() ? TModeTube::Messages : TModeTube::Octets, FAcces))
    return static_cast<Cardinal>(e);
  FEcoute = std::move(ecoute);
  FModeOuverture &= ~FILE_FLAG_FIRST_PIPE_INSTANCE;
  return 0;
}

Cardinal TPointDAttacheServeurTubesNommes::Terminer() { return ArreterConnexions(); }

int TPointDAttacheServeurTubesNommes::EvenementConnexion() { return FEcoute ? FEcoute->Descripteur() : -1; }

Cardinal TPointDAttacheServeurTubesNommes::ArreterConnexions() {
  if (!FEcoute) return 0;
  const int e = FEcoute->Fermer();
  FEcoute.reset();
  return static_cast<Cardinal>(e);
}

Cardinal TPointDAttacheServeurTubesNommes::Accepter(TDescripteurCanal& ACanal) {
  ACanal = -1;
  if (!FEcoute) return EBADF;
  return static_cast<Cardinal>(FEcoute->Accepter(ACanal));
}

Cardinal TPointDAttacheServeurTubesNommes::FermerCanal(TDescripteurCanal ACanal) { return FermerDescripteurCanal(ACanal); }

TPointDAttacheClientTubeNomme::TPointDAttacheClientTubeNomme(const String& ANomTube, Cardinal, Cardinal AModeLecture,
                                                             const TAccesTube& AAcces)
    : TObjetInterfacable(true), FChemin(CheminTube(Utf8Encode(ANomTube))), FModeLecture(AModeLecture), FAcces(AAcces) {}

TPointDAttacheClientTubeNomme::~TPointDAttacheClientTubeNomme() { Terminer(); }

Cardinal TPointDAttacheClientTubeNomme::Demarrer() {
  Terminer();
  FEvenement = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (FEvenement < 0) return static_cast<Cardinal>(errno);
  if (int e = ConnecterTube(FChemin, EnModeMessage() ? TModeTube::Messages : TModeTube::Octets, FAcces, FTube)) {
    FermerEvenement(FEvenement);
    return static_cast<Cardinal>(e);
  }
  // Connected: the thread accepts the channel at once.
  const std::uint64_t un = 1;
  if (write(FEvenement, &un, sizeof(un)) != sizeof(un)) return static_cast<Cardinal>(errno);
  return 0;
}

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
  FTube = -1;
  return 0;
}

Cardinal TPointDAttacheClientTubeNomme::FermerCanal(TDescripteurCanal ACanal) { return FermerDescripteurCanal(ACanal); }
