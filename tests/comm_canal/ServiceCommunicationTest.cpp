/*
 * Runs a communication service and its attachment point over real local sockets, with raw
 * descriptors in the role of the clients and a journal subscriber that records what the service
 * reports as text events. The fixture starts the service on one fixed name, connects a client and
 * pumps the application's messages until the journal shows the expected effect. Service and client
 * mostly share the test's thread, so the journal moves on while messages are pumped; a forked
 * process or a second thread appears where one side has to block. The last test leaves the service
 * out and drives the attachment point directly through its connection event.
 */
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "CanalEssai.h"
#include "comm/distant/EnveloppeAppel.h"
#include "foundation/support/Exception.h"

namespace {

using essai::TJournalService;

// A pipe name in Windows form; CheminTube turns its UTF-8 form into the path the clients connect
// to. Two servers given this same name collide, which one test relies on.
const String kNom = u"\\\\.\\pipe\\Kelvane\\Essai\\canal";

// The clients of ConnecterTube are non-blocking; the tests read them blocking.
int Bloquant(int ADescripteur) {
  // F_SETFL replaces the status flags as a set, so the current ones are read first and just
  // O_NONBLOCK is taken out.
  fcntl(ADescripteur, F_SETFL, fcntl(ADescripteur, F_GETFL) & ~O_NONBLOCK);
  return ADescripteur;
}

// Journal exists from SetUp on, while Service stays null until Demarrer or the test itself creates
// it.
struct ServiceCanal : essai::CanalEssai {
  Ref<TServiceCommunication> Service;
  Ref<TJournalService> Journal;

  void SetUp() override {
    CanalEssai::SetUp();
    Journal = Creer<TJournalService>();
  }
  void TearDown() override {
    // The instance count test creates no service, so Service may still be null here.
    if (Service) Service->Liberer();
    Service = nullptr;
    CanalEssai::TearDown();
  }

  // AModeTube 0 gives a byte stream with headers and PIPE_TYPE_MESSAGE gives whole messages; the
  // client has to connect with the matching TModeTube.
  void Demarrer(Cardinal AModeTube = 0) {
    Service = Creer<TServiceCommunication>();
    Service->SetPointDAttache(Ref<IPointDAttacheCanauxCommunication>(
        Creer<TPointDAttacheServeurTubesNommes>(kNom, 0x40080003, AModeTube, 255, 0x10000, 0x10000, 50, TAccesTube{})));
    // Subscribed before activation, otherwise the journal would miss the "demarrage" event.
    Service->AjouterAbonne(Journal.get());
    Service->SetServiceActif(true);
  }

  // A raw client connected and seen by the service.
  int Connecter(TModeTube AMode = TModeTube::Octets) {
    int d = -1;
    EXPECT_EQ(ConnecterTube(CheminTube(Utf8Encode(kNom)), AMode, {}, d), 0);
    // Counted after the connection is made: this works because the service notices the client
    // while messages are pumped, not during ConnecterTube.
    const std::size_t avant = Journal->Ouverts.size();
    EXPECT_TRUE(Pomper([&] { return Journal->Ouverts.size() > avant; }));
    return d;
  }

  static void Ecrire(int ADescripteur, const TBytes& AOctets) {
    // The descriptor may be non-blocking, so a short send is a failure here rather than something
    // to resume. MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that
    // would kill the test program.
    ASSERT_EQ(send(ADescripteur, AOctets.data(), AOctets.size(), MSG_NOSIGNAL), static_cast<ssize_t>(AOctets.size()));
  }
  static TBytes Trame(const TBytes& ACorps) {
    // The header encodes the length of the body alone, so an empty body still yields a frame made
    // of its header.
    TBytes t = EncoderEnteteFlux(static_cast<Integer>(ACorps.size()));
    t.insert(t.end(), ACorps.begin(), ACorps.end());
    return t;
  }
};

TEST_F(ServiceCanal, ByteModeCutsTheStreamIntoMessagesInOrder) {
  Demarrer();
  const int d = Connecter();
  // Two messages in one write, then an empty one.
  TBytes deux = Trame({1, 2, 3});
  const TBytes second = Trame({4, 5});
  deux.insert(deux.end(), second.begin(), second.end());
  Ecrire(d, deux);
  Ecrire(d, Trame({}));
  ASSERT_TRUE(Pomper([&] { return Journal->Recus.size() == 3; }));
  EXPECT_EQ(Journal->Recus[0], (TBytes{1, 2, 3}));
  EXPECT_EQ(Journal->Recus[1], (TBytes{4, 5}));
  EXPECT_TRUE(Journal->Recus[2].empty()) << "a message of length 0 is delivered at once";

  // One message over three writes (the header itself cut): delivered once, whole.
  TBytes corps(5000);
  // 7 is odd, so the pattern runs through all 256 byte values before repeating; a lost, repeated
  // or shifted piece would show in the comparison.
  for (std::size_t i = 0; i < corps.size(); ++i) corps[i] = static_cast<Byte>(i * 7);
  const TBytes trame = Trame(corps);
  for (auto [debut, fin] : {std::pair<std::size_t, std::size_t>{0, 5}, {5, 3000}, {3000, trame.size()}}) {
    Ecrire(d, TBytes(trame.begin() + static_cast<std::ptrdiff_t>(debut), trame.begin() + static_cast<std::ptrdiff_t>(fin)));
    // Pumping between the writes lets the service meet each partial frame; without it the three
    // pieces could pile up in the socket and be read as one.
    Application->ProcessMessages();
  }
  ASSERT_TRUE(Pomper([&] { return Journal->Recus.size() == 4; }));
  EXPECT_EQ(Journal->Recus[3], corps);
  close(d);
  ASSERT_TRUE(Pomper([&] { return Journal->Compte("fermeture") == 1; }));
  EXPECT_EQ(Journal->Compte("erreur"), 0) << "a peer that closes is no error";
}

TEST_F(ServiceCanal, ABadHeaderClosesTheChannelAfterTheMessagesBeforeIt) {
  Demarrer();
  const int d = Connecter();
  TBytes octets = Trame({9});
  TBytes mauvais = EncoderEnteteFlux(2);
  mauvais[0] ^= 1;  // no longer a multiple of the factor
  octets.insert(octets.end(), mauvais.begin(), mauvais.end());
  Ecrire(d, octets);
  ASSERT_TRUE(Pomper([&] { return Journal->Compte("fermeture") == 1; }));
  // The whole list is compared, so it also proves that the good message came before the error and
  // that nothing was received after the bad header.
  const std::vector<std::string> attendu{"demarrage", "ouverture", "reception 1", "erreur: Entête de message inccorect.",
                                         "fermeture"};
  EXPECT_EQ(Journal->Evenements, attendu);
  char c;
  EXPECT_EQ(recv(Bloquant(d), &c, 1, 0), 0) << "the peer sees the end";
  close(d);
}

TEST_F(ServiceCanal, MessageModeDeliversEachMessageWholeAndAnswersWithoutHeader) {
  Demarrer(PIPE_TYPE_MESSAGE);
  const int d = Connecter(TModeTube::Messages);
  TBytes grand(4096), plus(10000, 0x5A);
  for (std::size_t i = 0; i < grand.size(); ++i) grand[i] = static_cast<Byte>(i);
  // Written without Trame: in this mode each send is one message, and its boundary replaces the
  // header.
  Ecrire(d, grand);
  Ecrire(d, plus);
  ASSERT_TRUE(Pomper([&] { return Journal->Recus.size() == 2; }));
  EXPECT_EQ(Journal->Recus[0], grand);
  EXPECT_EQ(Journal->Recus[1], plus);

  TBytes reponse{7, 7, 7};
  // The 12 identifies this send and comes back in the "envoi 12" event once it is done.
  Service->EnvoyerDonnees(Journal->Ouverts[0], reponse, 12);
  EXPECT_TRUE(reponse.empty()) << "the bytes are taken";
  ASSERT_TRUE(Pomper([&] { return Journal->Compte("envoi 12") == 1; }));
  Byte lu[16];
  // The buffer has room for 16 bytes, so a header in front of the answer would make the count
  // larger than 3.
  EXPECT_EQ(recv(Bloquant(d), lu, sizeof(lu), 0), 3);
  close(d);
}

TEST_F(ServiceCanal, ASecondServerFailsToStartWhileTheFirstKeepsAccepting) {
  Demarrer();
  Ref<TServiceCommunication> second(Creer<TServiceCommunication>());
  second->SetPointDAttache(Ref<IPointDAttacheCanauxCommunication>(
      Creer<TPointDAttacheServeurTubesNommes>(kNom, 0x40080003, 0, 255, 0x10000, 0x10000, 50, TAccesTube{})));
  try {
    second->SetServiceActif(true);
    ADD_FAILURE() << "the second server started";
  } catch (const Exception& e) {
    // 0x62 is 98, the value of EADDRINUSE on Linux: the code and the text describe the same error.
    EXPECT_EQ(e.Message(), u"Communication impossible (0x00000062) : " + SysErrorMessage(EADDRINUSE));
  }
  EXPECT_FALSE(second->GetServiceActif());
  second->Liberer();
  const int d = Connecter();
  EXPECT_EQ(Journal->Ouverts.size(), 1u);
  close(d);

  Ref<TPointDAttacheServeurTubesNommes> point(
      Creer<TPointDAttacheServeurTubesNommes>(u"autre", 0, 0, 1, 0, 0, 0, TAccesTube{}));
  // Closing -1 on a point that was not started reports success.
  EXPECT_EQ(point->FermerCanal(-1), 0u);
}

TEST_F(ServiceCanal, APeerOfAnotherAccountIsRefusedAndTheServerGoesOn) {
  if (geteuid() != 0) GTEST_SKIP() << "running a peer under another uid needs root";
  Demarrer();
  // Another account must be able to cross the folder; otherwise its connection would fail on the
  // path and the check of credentials would not be reached.
  chmod(Dossier.c_str(), 0755);
  const std::string chemin = CheminTube(Utf8Encode(kNom));
  // The file refuses other accounts; opened by mistake, the credentials still do.
  chmod(chemin.c_str(), 0666);
  const pid_t enfant = fork();
  if (enfant == 0) {
    // The groups go before the uid, because a process that has given up root can no longer change
    // them. The child leaves through _exit, so it runs none of the test program's cleanup.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
    int d = -1;
    if (ConnecterTube(chemin, TModeTube::Octets, {}, d) != 0) _exit(2);
    Bloquant(d);
    char c;
    // Closed by the server without a byte.
    _exit(recv(d, &c, 1, 0) == 0 ? 0 : 3);
  }
  ASSERT_TRUE(Pomper([&] { return Journal->Compte("erreur service") == 1; }));
  // 0x0000000D is 13, the value of EACCES on Linux.
  EXPECT_EQ(Journal->Evenements.back(),
            "erreur service: Erreur de connexion (0x0000000D) : " + Utf8Encode(SysErrorMessage(EACCES)));
  int etat = 0;
  // Waited for after the pumping: the child blocks in recv until the server closes it, and the
  // server needs this thread to pump.
  waitpid(enfant, &etat, 0);
  EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
  EXPECT_TRUE(Journal->Ouverts.empty());
  const int d = Connecter();
  EXPECT_EQ(Journal->Ouverts.size(), 1u);
  close(d);
}

TEST_F(ServiceCanal, DeactivationLetsAPendingWriteFinish) {
  Demarrer();
  const int d = Bloquant(Connecter());
  // Far more than the socket holds: the write stays pending until the peer reads.
  TBytes gros(8 << 20, 0x33);
  // 8 MiB of body plus one header must reach the peer.
  const std::size_t attendu = gros.size() + TAILLE_ENTETE_FLUX;
  Service->EnvoyerDonnees(Journal->Ouverts[0], gros, 7);
  std::atomic<bool> lire{false};
  std::size_t total = 0;
  // The reader needs its own thread because SetServiceActif(false) holds this one until the write
  // is finished.
  std::thread lecteur([&] {
    while (!lire.load()) std::this_thread::yield();
    std::vector<char> tampon(1 << 16);
    for (;;) {
      const ssize_t n = recv(d, tampon.data(), tampon.size(), 0);
      if (n <= 0) break;
      total += static_cast<std::size_t>(n);
    }
  });
  Application->ProcessMessages();
  // Released just before the deactivation, so the write is still pending when the service begins
  // to stop.
  lire = true;
  Service->SetServiceActif(false);
  lecteur.join();
  close(d);
  EXPECT_EQ(total, attendu);
  EXPECT_FALSE(Service->GetServiceActif());
  const std::vector<std::string> fin(Journal->Evenements.end() - 3, Journal->Evenements.end());
  EXPECT_EQ(fin, (std::vector<std::string>{"envoi 7", "fermeture", "arret"}));
}

TEST_F(ServiceCanal, APeerThatNeverReadsIsCutOnceTheDeactivationDelayHasPassed) {
  Demarrer();
  Cardinal maintenant = 0xFFFFF000u;
  // Time comes from a variable, so the delay can pass without a real wait.
  Service->SetHorloge([&] { return maintenant; });
  const int d = Bloquant(Connecter());
  TBytes gros(8 << 20, 0x44);
  Service->EnvoyerDonnees(Journal->Ouverts[0], gros, 7);
  Application->ProcessMessages();
  // While deactivation waits, time passes beyond its 3000 ms (the tick counter wrapping).
  TApplication::PosterAppel([&] { maintenant += 2000; });
  // 2000 and 1001 make 3001 ms, one past the delay; the first step alone leaves 1000 ms to go.
  TApplication::PosterAppel([&] { maintenant += 1001; });
  Service->SetServiceActif(false);
  EXPECT_FALSE(Service->GetServiceActif());
  EXPECT_EQ(Journal->Compte("envoi 7"), 0) << "the write never finished";
  const std::vector<std::string> fin(Journal->Evenements.end() - 2, Journal->Evenements.end());
  EXPECT_EQ(fin, (std::vector<std::string>{"fermeture", "arret"}));
  std::size_t total = 0;
  std::vector<char> tampon(1 << 16);
  // Reads what was already in the socket, up to the end left by the cut.
  for (ssize_t n; (n = recv(d, tampon.data(), tampon.size(), 0)) > 0;) total += static_cast<std::size_t>(n);
  EXPECT_LT(total, std::size_t{8 << 20}) << "cut before the end";
  close(d);
}

TEST_F(ServiceCanal, AnInactiveServiceDropsSendsAndClosesAndBroadcastsAtOnce) {
  Service = Creer<TServiceCommunication>();
  Service->AjouterAbonne(Journal.get());
  TBytes octets{1};
  // No channel 5 exists and the service is not active, yet the buffer is still emptied: a caller
  // cannot count on keeping the bytes of a dropped send.
  Service->EnvoyerDonnees(5, octets, 1);
  EXPECT_TRUE(octets.empty());
  Service->FermerCanal(5, u"raison");
  struct TParametreEssai : TObjetInterfacable {
    TParametreEssai() : TObjetInterfacable(true) {}
  };
  int recus = 0;
  struct TCompteur : TAbonneServiceCommunication {
    int* Recus;
    explicit TCompteur(int* ARecus) : Recus(ARecus) {}
    // Counts a broadcast when both the channel number and a non-null parameter arrive.
    void SurDiffusionParametre(TCanal ACanal, IInterface* AParametre) override { *Recus += ACanal == 5 && AParametre ? 1 : 0; }
  };
  Ref<TCompteur> compteur(Creer<TCompteur>(&recus));
  Service->AjouterAbonne(compteur.get());
  Service->DiffuserParametre(5, Ref<IInterface>(Creer<TParametreEssai>()->AsIInterface()));
  // Checked without pumping: the subscribers are called inside DiffuserParametre.
  EXPECT_EQ(recus, 1);
  EXPECT_EQ(Journal->Evenements, (std::vector<std::string>{"diffusion"})) << "nothing else reached the subscribers";
  int precedent = 0;
  for (int i = 0; i < 3; ++i) precedent = Service->NouveauNumeroAppel();
  EXPECT_EQ(precedent, 3);
}

}  // namespace

namespace {
// A kernel bound of the socket buffers ("rmem_max"...), in bytes.
long LimiteNoyau(const char* ANom) {
  // If the file cannot be read the result is 0, which lowers the bound used by the caller to 0.
  std::ifstream f(std::string("/proc/sys/net/core/") + ANom);
  long valeur = 0;
  f >> valeur;
  return valeur;
}
// Linux reports twice the size that was set, to cover its own bookkeeping, so a requested size is
// compared as a minimum.
int TailleTampon(int ADescripteur, int AOption) {
  int taille = 0;
  socklen_t l = sizeof taille;
  getsockopt(ADescripteur, SOL_SOCKET, AOption, &taille, &l);
  return taille;
}
}  // namespace

// The instance count bounds the channels open at once (a client past it is turned away and the
// server goes on); the buffer sizes are what each channel holds at least, never a shrink.
TEST_F(ServiceCanal, TheInstanceCountBoundsTheOpenChannelsAndTheBuffersHoldAtLeastTheSizesGiven) {
  // The values just outside the accepted range of 1 to 255; the refusal is a returned code, not an
  // exception.
  for (Cardinal instances : {0u, 256u}) {
    Ref<TPointDAttacheServeurTubesNommes> invalide(
        Creer<TPointDAttacheServeurTubesNommes>(kNom, 0x40080003, 0, instances, 0, 0, 50, TAccesTube{}));
    EXPECT_EQ(invalide->Demarrer(), static_cast<Cardinal>(EINVAL)) << instances;
  }
  Ref<TPointDAttacheServeurTubesNommes> point(
      Creer<TPointDAttacheServeurTubesNommes>(kNom, 0x40080003, 0, 2, 0x1000, 300000, 50, TAccesTube{}));
  ASSERT_EQ(point->Demarrer(), 0u);
  // The connection succeeds before the server accepts it, so the client has its descriptor even
  // when Accepter then refuses it.
  const auto connecterEtAccepter = [&](int& AClient, TDescripteurCanal& ACanal) {
    AClient = -1;
    EXPECT_EQ(ConnecterTube(CheminTube(Utf8Encode(kNom)), TModeTube::Octets, {}, AClient), 0);
    pollfd attente{point->EvenementConnexion(), POLLIN, 0};
    EXPECT_EQ(poll(&attente, 1, 5000), 1);
    return point->Accepter(ACanal);
  };
  int clients[4];
  TDescripteurCanal canaux[4];
  EXPECT_EQ(connecterEtAccepter(clients[0], canaux[0]), 0u);
  EXPECT_EQ(connecterEtAccepter(clients[1], canaux[1]), 0u);
  // Both instances taken: the third client is closed before a byte is read.
  EXPECT_EQ(connecterEtAccepter(clients[2], canaux[2]), static_cast<Cardinal>(EAGAIN));
  EXPECT_EQ(canaux[2], -1);
  char octet;
  EXPECT_EQ(recv(Bloquant(clients[2]), &octet, 1, 0), 0);
  // One channel closed frees its instance.
  EXPECT_EQ(point->FermerCanal(canaux[0]), 0u);
  EXPECT_EQ(connecterEtAccepter(clients[3], canaux[3]), 0u);
  ASSERT_GE(canaux[3], 0);

  // The input buffer raised to the size given (as far as the kernel allows), the output one kept
  // at the system's size, larger than the 4096 bytes given.
  int temoin[2];
  // An untouched socket of the same kind shows the system's own send size.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, temoin), 0);
  EXPECT_GE(TailleTampon(canaux[3], SO_RCVBUF), std::min(300000L, LimiteNoyau("rmem_max")));
  EXPECT_EQ(TailleTampon(canaux[3], SO_SNDBUF), TailleTampon(temoin[0], SO_SNDBUF));
  close(temoin[0]);
  close(temoin[1]);
  // Channel 0 was closed above and channel 2 was refused, which leaves 1 and 3.
  for (int i : {1, 3}) EXPECT_EQ(point->FermerCanal(canaux[i]), 0u);
  for (int c : clients) close(c);
  EXPECT_EQ(point->Terminer(), 0u);
}
