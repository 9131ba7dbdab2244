/*
 * Runs one poll loop on a dedicated thread that turns queued requests into socket work and socket
 * activity into queued events. A Demander... call queues a request and signals the eventfd; the
 * loop then drains the queue, and Ecrire, Lire and FermerCanal act on the channel map, which is
 * used without a lock because the thread alone touches it. Results leave through Poster, whose
 * queue RecupererParamPourService empties on the other side. Demarrer must come before any
 * request, since it creates the eventfd. The loop ends once no channel and no connection
 * descriptor remain, and gpArret is then the last event posted.
 */
#include "comm/canal/ThreadCommunication.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "comm/distant/EnveloppeAppel.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

// Texts whose name ends in _DS go through TexteErreur, which supplies a code and its system
// message; the others are loaded as they stand.
RESOURCESTRING(ThreadCommunication_RS_Demarre, u"Thread de communication démarré");
RESOURCESTRING(ThreadCommunication_RS_EchecInitialisation_DS, u"Communication impossible (0x%0:.8x) : %1:s");
RESOURCESTRING(ThreadCommunication_RS_EchecFinalisation_DS,
               u"La communication ne s'est pas terminée correctement (0x%0:.8x) : %1:s");
RESOURCESTRING(ThreadCommunication_RS_ErreurConnexion_DS, u"Erreur de connexion (0x%0:.8x) : %1:s");
RESOURCESTRING(ThreadCommunication_RS_ErreurDeconnexion_DS, u"Erreur de déconnexion (0x%0:.8x) : %1:s");
RESOURCESTRING(ThreadCommunication_RS_EchecReadFile_DS, u"Erreur de lecture (ReadFile, 0x%0:.8x) : %1:s");
RESOURCESTRING(ThreadCommunication_RS_TailleIncorrecte, u"Le nombre d'octets reçus n'est pas correct.");
RESOURCESTRING(ThreadCommunication_RS_ErreurEncapsulation, u"Entête de message inccorect.");
RESOURCESTRING(ThreadCommunication_RS_EchecWriteFile_DS, u"Erreur d'écriture (WriteFile, 0x%0:.8x) : %1:s");
RESOURCESTRING(ThreadCommunication_RS_EchecWaitForMultipleObjects_DS,
               u"Erreur interne (WaitForMultipleObjects, 0x%0:.8x) : %1:s");
RESOURCESTRING(ThreadCommunication_RS_EchecCreateEvent_DS,
               u"Échec de la création d'un événement de synchronisation (CreateEvent, 0x%0:.8x) : %1:s");

namespace {

// Channel identifiers of the whole process: never 0, never reused.
std::atomic<TCanal> gProchainCanal{1};

// The code fills %0 with at least eight hexadecimal digits, so 32 is shown as 0x00000020, and the
// system's message for that same code fills %1.
String TexteErreur(const TResourceString& AChaine, int ACode) {
  return Format(LoadResString(AChaine), {static_cast<Integer>(ACode), SysErrorMessage(ACode)});
}

}  // namespace

// The mode is read through the member, not the parameter, which has been moved from by then; this
// relies on FPointDAttache being declared before FEnModeMessage.
TThreadCommunication::TThreadCommunication(Ref<IPointDAttacheCanauxCommunication> APointDAttache,
                                           std::function<void()> AReveil)
    : FPointDAttache(std::move(APointDAttache)), FReveil(std::move(AReveil)), FEnModeMessage(FPointDAttache->EnModeMessage()) {}

// A thread still running is told to stop without finishing its writes, then joined. The join is
// needed even when FTermine is set, because the thread may still be posting gpArret through this
// object.
TThreadCommunication::~TThreadCommunication() {
  if (FThread.joinable()) {
    if (!FTermine.load()) DemanderArret(false);
    FThread.join();
  }
  // Closed only after the join, as the loop polls and reads this descriptor; it is still -1 when
  // Demarrer was never called.
  if (FEvenementService >= 0) close(FEvenementService);
}

void TThreadCommunication::Demarrer() {
  // Non-blocking, so that neither a signal on a full counter nor a read of an empty one can hold
  // up a thread.
  FEvenementService = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (FEvenementService < 0) throw Exception(TexteErreur(ThreadCommunication_RS_EchecCreateEvent_DS, errno));
  FThread = std::thread([this] { Executer(); });
}

void TThreadCommunication::Poster(std::unique_ptr<TypeParamServiceCommunication> AParam) {
  {
    std::lock_guard<std::mutex> verrou(FSectionCritique);
    FListeParamPourService.push_back(std::move(AParam));
  }
  // Called once the mutex is released, so a main loop woken at once can take the list without
  // waiting for this thread.
  if (FReveil) FReveil();
}

void TThreadCommunication::Poster(TypeGenreParamServiceCommunication AGenre, TCanal ACanal, String AMessage) {
  auto p = std::make_unique<TypeParamServiceCommunication>();
  p->Genre = AGenre;
  p->Canal = ACanal;
  p->StrMessage = std::move(AMessage);
  Poster(std::move(p));
}

namespace {
void Signaler(int AEvenement) {
  const std::uint64_t un = 1;
  // A full counter is signalled already.
  [[maybe_unused]] ssize_t n = write(AEvenement, &un, sizeof(un));
}
}  // namespace

// The request is queued before the signal, so the thread finds it when it wakes. Nothing is
// written here: the caller returns at once and learns of the write from a later gpEnvoiDonnees
// event carrying ANumeroAppel.
void TThreadCommunication::DemanderEnvoiDonnees(TCanal ACanal, TBytes& ADonnees, Integer ANumeroAppel) {
  auto p = std::make_unique<TypeParamServiceCommunication>();
  p->Genre = gpEnvoiDonnees;
  p->Canal = ACanal;
  p->Donnees = std::move(ADonnees);
  // A moved-from container has no guaranteed content; clearing it assures the caller of an empty
  // one.
  ADonnees.clear();
  p->NumeroAppel = ANumeroAppel;
  {
    std::lock_guard<std::mutex> verrou(FSectionCritique);
    FListeParamDeService.push_back(std::move(p));
  }
  Signaler(FEvenementService);
}

// The parameter makes a round trip through the thread, which posts the same object back, so it
// takes its place behind the events posted before it.
void TThreadCommunication::DemanderDiffusionParametre(TCanal ACanal, const Ref<IInterface>& AParametre) {
  auto p = std::make_unique<TypeParamServiceCommunication>();
  p->Genre = gpDiffusionParametre;
  p->Canal = ACanal;
  p->Parametre = AParametre;
  {
    std::lock_guard<std::mutex> verrou(FSectionCritique);
    FListeParamDeService.push_back(std::move(p));
  }
  Signaler(FEvenementService);
}

void TThreadCommunication::DemanderFermetureCanal(TCanal ACanal, const String& ARaison) {
  auto p = std::make_unique<TypeParamServiceCommunication>();
  p->Genre = gpFermetureCanal;
  p->Canal = ACanal;
  p->StrMessage = ARaison;
  {
    std::lock_guard<std::mutex> verrou(FSectionCritique);
    FListeParamDeService.push_back(std::move(p));
  }
  Signaler(FEvenementService);
}

// Requests are handled in order, so sends queued earlier reach their channel before the stop. A
// second call with false cuts the channels that a first call with true left open to finish
// writing.
void TThreadCommunication::DemanderArret(bool AAttendreFinEnvois) {
  auto p = std::make_unique<TypeParamServiceCommunication>();
  p->Genre = gpArret;
  p->AttendreFinEnvois = AAttendreFinEnvois;
  {
    std::lock_guard<std::mutex> verrou(FSectionCritique);
    FListeParamDeService.push_back(std::move(p));
  }
  Signaler(FEvenementService);
}

void TThreadCommunication::RecupererParamPourService(TListeParamServiceCommunication& AListe) {
  std::lock_guard<std::mutex> verrou(FSectionCritique);
  while (!FListeParamPourService.empty()) {
    AListe.push_back(std::move(FListeParamPourService.front()));
    FListeParamPourService.pop_front();
  }
}

// When the attach point fails to start, the events are the trace, an error and gpArret, with no
// gpDemarrage. Otherwise gpDemarrage comes first, and a failure of the loop is kept in echec and
// reported only after the channels are closed and the attach point has ended.
void TThreadCommunication::Executer() {
  Poster(gpTrace, CANAL_AUCUN, LoadResString(ThreadCommunication_RS_Demarre));
  if (const Cardinal e = FPointDAttache->Demarrer(); e != 0) {
    Poster(gpErreur, CANAL_AUCUN, TexteErreur(ThreadCommunication_RS_EchecInitialisation_DS, static_cast<int>(e)));
  } else {
    Poster(gpDemarrage);
    String echec;
    try {
      Boucler();
    } catch (const Exception& ex) {
      echec = ex.Message();
    } catch (const std::exception& ex) {
      echec = Utf8Decode(ex.what());
    }
    // Does nothing after a normal end of the loop, which returns with no channel left; it matters
    // when an exception cut the loop short.
    FermerTout();
    if (const Cardinal t = FPointDAttache->Terminer(); t != 0)
      Poster(gpErreur, CANAL_AUCUN, TexteErreur(ThreadCommunication_RS_EchecFinalisation_DS, static_cast<int>(t)));
    if (!echec.empty()) Poster(gpErreur, CANAL_AUCUN, echec);
  }
  // Set before the last event, so that its dispatch finds the thread over.
  FTermine.store(true);
  Poster(gpArret);
}

void TThreadCommunication::Boucler() {
  std::vector<pollfd> attente;
  std::vector<TCanal> canaux;
  for (;;) {
    const int connexion = FPointDAttache->EvenementConnexion();
    // After a stop, channels with pending writes keep the loop turning until the last one closes.
    if (FPointsTerminaux.empty() && connexion < 0) return;
    attente.clear();
    canaux.clear();
    for (const auto& [canal, ouvert] : FPointsTerminaux) {
      // POLLOUT is asked for only while writes wait; a socket with room is ready nearly all the
      // time, and poll would otherwise return without pause.
      attente.push_back({ouvert.Descripteur, static_cast<short>(POLLIN | (ouvert.Ecritures.empty() ? 0 : POLLOUT)), 0});
      canaux.push_back(canal);
    }
    // The positions are fixed by this order: with three channels, indexes 0 to 2 are the channels,
    // 3 is the request eventfd and 4 the connection descriptor, if there is one.
    attente.push_back({FEvenementService, POLLIN, 0});
    if (connexion >= 0) attente.push_back({connexion, POLLIN, 0});
    if (poll(attente.data(), attente.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw Exception(TexteErreur(ThreadCommunication_RS_EchecWaitForMultipleObjects_DS, errno));
    }
    // The operations of the channels first, in their order; a channel closed meanwhile is skipped.
    for (std::size_t i = 0; i < canaux.size(); ++i) {
      // The loop walks the copied identifiers because Ecrire and Lire may erase map entries. Each
      // call has its own presence check, since Ecrire can close the channel just before Lire would
      // use it.
      const short r = attente[i].revents;
      if ((r & POLLOUT) != 0 && FPointsTerminaux.count(canaux[i]) != 0) Ecrire(canaux[i]);
      if ((r & (POLLIN | POLLHUP | POLLERR)) != 0 && FPointsTerminaux.count(canaux[i]) != 0) Lire(canaux[i]);
    }
    if ((attente[canaux.size()].revents & POLLIN) != 0) {
      // The counter is reset before the list is taken. In the opposite order, a request added
      // between the two would lose its signal and could wait in the list until something else woke
      // the poll.
      std::uint64_t compte = 0;
      [[maybe_unused]] ssize_t n = read(FEvenementService, &compte, sizeof(compte));
      TraiterDemandes();
    }
    // TraiterDemandes may just have stopped the connections, so the descriptor polled is compared
    // with the current one before accepting.
    if (connexion >= 0 && (attente[canaux.size() + 1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
        FPointDAttache->EvenementConnexion() == connexion)
      AccepterCanal();
  }
}

void TThreadCommunication::TraiterDemandes() {
  TListeParamServiceCommunication demandes;
  {
    std::lock_guard<std::mutex> verrou(FSectionCritique);
    // Taking the whole list at once frees the mutex before any socket work; requests that arrive
    // meanwhile wait for the next turn.
    demandes.swap(FListeParamDeService);
  }
  for (std::unique_ptr<TypeParamServiceCommunication>& p : demandes) {
    switch (p->Genre) {
      case gpEnvoiDonnees: {
        auto it = FPointsTerminaux.find(p->Canal);
        // A channel already gone: nothing to write to.
        if (it == FPointsTerminaux.end()) break;
        TEcriture ecriture;
        ecriture.NumeroAppel = p->NumeroAppel;
        if (FEnModeMessage) {
          ecriture.Octets = std::move(p->Donnees);
        } else {
          try {
            // In stream mode the header and body form one buffer, so a partial write can resume
            // anywhere, even inside the header.
            ecriture.Octets = EncoderEnteteFlux(static_cast<Integer>(std::min<std::size_t>(p->Donnees.size(), INT32_MAX)));
          } catch (const Exception&) {
            Poster(gpErreur, p->Canal, TexteErreur(ThreadCommunication_RS_EchecWriteFile_DS, EMSGSIZE));
            // A message that cannot be framed closes its channel; the break then leaves the switch
            // and the remaining requests are still handled.
            FermerCanal(p->Canal, false);
            break;
          }
          ecriture.Octets.insert(ecriture.Octets.end(), p->Donnees.begin(), p->Donnees.end());
        }
        it->second.Ecritures.push_back(std::move(ecriture));
        // Tried at once rather than at the next poll. Ecrire starts from the front of the queue,
        // so older writes still go first.
        Ecrire(p->Canal);
        break;
      }
      case gpFermetureCanal:
        if (FPointsTerminaux.count(p->Canal) == 0) break;
        if (!p->StrMessage.empty()) Poster(gpErreur, p->Canal, p->StrMessage);
        FermerCanal(p->Canal, false);
        break;
      case gpDiffusionParametre:
        // Back to the main thread, after everything already received.
        Poster(std::move(p));
        break;
      case gpArret:
        Arreter(p->AttendreFinEnvois);
        break;
      default:
        break;
    }
  }
}

void TThreadCommunication::AccepterCanal() {
  TDescripteurCanal descripteur = -1;
  const Cardinal e = FPointDAttache->Accepter(descripteur);
  if (e == EAGAIN) return;
  if (e != 0) {
    Poster(gpErreur, CANAL_AUCUN, TexteErreur(ThreadCommunication_RS_ErreurConnexion_DS, static_cast<int>(e)));
    return;
  }
  // Atomic because each service has its own thread, and all of them draw from this one counter.
  const TCanal canal = gProchainCanal.fetch_add(1);
  FPointsTerminaux[canal].Descripteur = descripteur;
  Poster(gpOuvertureCanal, canal);
}

void TThreadCommunication::Lire(TCanal ACanal) {
  TCanalOuvert& ouvert = FPointsTerminaux.at(ACanal);
  TBytes tampon;
  ssize_t n;
  if (FEnModeMessage) {
    // The size of the next message, then the message whole.
    Byte sonde[TAILLE_TAMPON];
    // With MSG_TRUNC the result is the real length even beyond the probe, and MSG_PEEK leaves the
    // message queued: a 10000-byte message gives 10000 here, and the second recv takes it whole.
    n = recv(ouvert.Descripteur, sonde, sizeof(sonde), MSG_PEEK | MSG_TRUNC);
    if (n > 0) {
      tampon.resize(static_cast<std::size_t>(n));
      n = recv(ouvert.Descripteur, tampon.data(), tampon.size(), 0);
      if (n >= 0 && static_cast<std::size_t>(n) != tampon.size()) {
        Poster(gpErreur, ACanal, LoadResString(ThreadCommunication_RS_TailleIncorrecte));
        FermerCanal(ACanal, false);
        return;
      }
    }
  } else {
    tampon.resize(TAILLE_TAMPON);
    n = recv(ouvert.Descripteur, tampon.data(), tampon.size(), 0);
    if (n > 0) tampon.resize(static_cast<std::size_t>(n));
  }
  if (n < 0) {
    // Saved first, because later calls may change errno.
    const int e = errno;
    if (e == EAGAIN || e == EWOULDBLOCK || e == EINTR) return;
    // The peer is gone: the channel closes without an error.
    if (e != ECONNRESET && e != EPIPE && e != ENOTCONN)
      Poster(gpErreur, ACanal, TexteErreur(ThreadCommunication_RS_EchecReadFile_DS, e));
    FermerCanal(ACanal, false);
    return;
  }
  // Zero bytes means the peer has ended the connection, so the channel closes with no error event.
  if (n == 0) {
    FermerCanal(ACanal, false);
    return;
  }
  if (FEnModeMessage) {
    auto p = std::make_unique<TypeParamServiceCommunication>();
    p->Genre = gpReceptionDonnees;
    p->Canal = ACanal;
    p->Donnees = std::move(tampon);
    Poster(std::move(p));
    return;
  }
  // A read may end in the middle of a header or body, so bytes accumulate here until a message is
  // complete.
  ouvert.Lus.insert(ouvert.Lus.end(), tampon.begin(), tampon.end());
  ExtraireMessages(ACanal, ouvert);
}

// Example with 8-byte headers: 30 bytes held, first length 10. That message uses 18 bytes; the 12
// left hold a header announcing 20 bytes but only 4 of them, so the loop stops, the first 18 are
// erased and 12 wait for the next read.
bool TThreadCommunication::ExtraireMessages(TCanal ACanal, TCanalOuvert& AOuvert) {
  std::size_t debut = 0;
  // A header alone is enough: an empty message is delivered too.
  while (AOuvert.Lus.size() - debut >= TAILLE_ENTETE_FLUX) {
    Integer longueur = 0;
    try {
      longueur = DecoderEnteteFlux(AOuvert.Lus.data() + debut);
    } catch (const Exception&) {
      Poster(gpErreur, ACanal, LoadResString(ThreadCommunication_RS_ErreurEncapsulation));
      FermerCanal(ACanal, false);
      // FermerCanal has destroyed AOuvert, so nothing may touch it after this point. Messages
      // extracted before the bad header have already been posted.
      return false;
    }
    if (AOuvert.Lus.size() - debut - TAILLE_ENTETE_FLUX < static_cast<std::size_t>(longueur)) break;
    auto p = std::make_unique<TypeParamServiceCommunication>();
    p->Genre = gpReceptionDonnees;
    p->Canal = ACanal;
    const auto corps = AOuvert.Lus.begin() + static_cast<std::ptrdiff_t>(debut + TAILLE_ENTETE_FLUX);
    p->Donnees.assign(corps, corps + longueur);
    debut += TAILLE_ENTETE_FLUX + static_cast<std::size_t>(longueur);
    Poster(std::move(p));
  }
  AOuvert.Lus.erase(AOuvert.Lus.begin(), AOuvert.Lus.begin() + static_cast<std::ptrdiff_t>(debut));
  return true;
}

// Writes until the queue is empty or the socket is full. In the second case the item stays in
// front with its Position, and the pending queue makes the loop ask for POLLOUT. If 6000 of 10000
// bytes were taken, the next send starts at 6000 with 4000 left.
void TThreadCommunication::Ecrire(TCanal ACanal) {
  TCanalOuvert& ouvert = FPointsTerminaux.at(ACanal);
  while (!ouvert.Ecritures.empty()) {
    TEcriture& ecriture = ouvert.Ecritures.front();
    const std::size_t reste = ecriture.Octets.size() - ecriture.Position;
    ssize_t n = 0;
    if (reste > 0) {
      // MSG_DONTWAIT keeps one slow peer from blocking every other channel, and MSG_NOSIGNAL turns
      // a broken connection into an error code instead of a SIGPIPE that would end the process.
      n = send(ouvert.Descripteur, ecriture.Octets.data() + ecriture.Position, reste, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0) {
        const int e = errno;
        if (e == EAGAIN || e == EWOULDBLOCK || e == EINTR) return;
        // An invalid descriptor: the channel is gone already.
        if (e != EBADF) Poster(gpErreur, ACanal, TexteErreur(ThreadCommunication_RS_EchecWriteFile_DS, e));
        FermerCanal(ACanal, false);
        return;
      }
      ecriture.Position += static_cast<std::size_t>(n);
      if (ecriture.Position < ecriture.Octets.size()) continue;
    }
    // Copied before pop_front, which destroys the item ecriture refers to.
    const Integer numero = ecriture.NumeroAppel;
    ouvert.Ecritures.pop_front();
    if (numero != 0) {
      auto p = std::make_unique<TypeParamServiceCommunication>();
      p->Genre = gpEnvoiDonnees;
      p->Canal = ACanal;
      p->NumeroAppel = numero;
      Poster(std::move(p));
    }
  }
  // Reached only with an empty queue, which is what a deferred close was waiting for.
  if (ouvert.FermerApresEnvois) FermerCanal(ACanal, false);
}

// An unknown or already closed channel is ignored. A deferred close only sets the flag: the
// channel stays in the map, is still polled and read, and can be cut by a later call with false.
void TThreadCommunication::FermerCanal(TCanal ACanal, bool AAttendreFinEnvois) {
  auto it = FPointsTerminaux.find(ACanal);
  if (it == FPointsTerminaux.end()) return;
  if (AAttendreFinEnvois && !it->second.Ecritures.empty()) {
    it->second.FermerApresEnvois = true;
    return;
  }
  Poster(gpFermetureCanal, ACanal);
  // Copied before the erase invalidates the iterator. An error from the disconnection therefore
  // follows the closing event of the same channel.
  const TDescripteurCanal descripteur = it->second.Descripteur;
  FPointsTerminaux.erase(it);
  if (const Cardinal e = FPointDAttache->FermerCanal(descripteur); e != 0)
    Poster(gpErreur, ACanal, TexteErreur(ThreadCommunication_RS_ErreurDeconnexion_DS, static_cast<int>(e)));
}

void TThreadCommunication::Arreter(bool AAttendreFinEnvois) {
  FPointDAttache->ArreterConnexions();
  // Last opened first.
  std::vector<TCanal> canaux;
  // The identifiers are copied first because FermerCanal erases from the map being walked.
  for (const auto& [canal, ouvert] : FPointsTerminaux) canaux.push_back(canal);
  for (auto it = canaux.rbegin(); it != canaux.rend(); ++it) FermerCanal(*it, AAttendreFinEnvois);
}

// Passing false makes each call erase its entry, which is what lets this loop end.
void TThreadCommunication::FermerTout() {
  while (!FPointsTerminaux.empty()) FermerCanal(FPointsTerminaux.rbegin()->first, false);
}
