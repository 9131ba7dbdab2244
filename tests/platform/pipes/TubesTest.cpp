/*
 * Exercises named pipes carried by Unix sockets: how a pipe name becomes a file path, which
 * accounts may connect, and what a listener does with a file already at its path. The fixture
 * points the pipes folder at a fresh temporary directory, where CheminTube, TEcouteTube and
 * ConnecterTube then meet. Client and server mostly run in the same thread, since the kernel
 * queues a connection until it is accepted. Tests that need a second account fork a child under
 * uid 65534, wait for it through a pipe, and are skipped without root. Failures are compared as
 * errno values.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/pipes/Tubes.h"

namespace {

namespace fs = std::filesystem;

// A temporary pipes folder for one test.
struct DossierTubesTemporaire : ::testing::Test {
  fs::path Dossier;
  void SetUp() override {
    char modele[] = "/tmp/tubes-essai-XXXXXX";
    ASSERT_NE(mkdtemp(modele), nullptr);
    Dossier = modele;
    DefinirDossierTubes(Dossier.string());
  }
  void TearDown() override {
    // The folder setting belongs to the process and not to the fixture, so it is changed before
    // the directory it names disappears.
    DefinirDossierTubes(std::string());
    std::error_code e;
    // The error_code form keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(Dossier, e);
  }
};

// Runs AEnfant in a forked child under uid/gid AUid (as root only); its exit code comes back.
template <class F>
pid_t Lancer(uid_t AUid, F AEnfant) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The order matters: groups and gid change while the process is still root, because after
    // setuid it no longer has the right to. Code 90 stays apart from the small codes returned by
    // the children's own functions.
    if (setgroups(0, nullptr) != 0 || setgid(AUid) != 0 || setuid(AUid) != 0) _exit(90);
    // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
    // which would otherwise run or print a second time.
    _exit(AEnfant());
  }
  return pid;
}
// Waits (5 s at most, only a failing test waits that long) for the descriptor to be readable.
bool Lisible(int ADescripteur) {
  pollfd p{ADescripteur, POLLIN, 0};
  return poll(&p, 1, 5000) == 1;
}
// A child killed by a signal gives -1, a value no exit status can take.
int Attendre(pid_t APid) {
  int etat = 0;
  waitpid(APid, &etat, 0);
  return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
}

TEST_F(DossierTubesTemporaire, PipeNamesStayInTheFolderAndFitASocketAddress) {
  const std::string d = Dossier.string() + "/";
  // The pipe prefix is dropped whatever its case, backslashes become "+", and bytes outside the
  // plain set are written as % and two hex digits: "/" gives %2F, and the two UTF-8 bytes of "é"
  // give %C3%A9. Encoding the first dot of ".." is enough to stop it from meaning the parent
  // folder.
  struct Cas {
    std::string Nom, Fichier;
  } cas[] = {
      {"\\\\.\\pipe\\Kelvane\\ServiceMiseAJour\\v1.0", "Kelvane+ServiceMiseAJour+v1.0"},
      {"\\\\.\\PIPE\\Kelvane\\x", "Kelvane+x"},
      {"..", "%2E."},
      {"a/../b c", "a%2F..%2Fb%20c"},
      {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
  };
  for (const Cas& c : cas) EXPECT_EQ(CheminTube(c.Nom), d + c.Fichier) << c.Nom;
  // Nothing is left after the prefix, so there is no file to name and the path is empty.
  EXPECT_EQ(CheminTube("\\\\.\\pipe\\"), "");
  // Names too long for sun_path are replaced by a shorter one starting with "h-". The two inputs
  // differ only by one final x, so a name made by mere truncation would be the same for both. The
  // strict comparison leaves room for the terminating zero.
  const std::string long1 = CheminTube(std::string(200, 'x')), long2 = CheminTube(std::string(201, 'x'));
  EXPECT_LT(long1.size(), sizeof(sockaddr_un::sun_path));
  EXPECT_EQ(long1.substr(0, d.size() + 2), d + "h-");
  EXPECT_NE(long1, long2);
}

TEST(AccesTube, TheSameAccountRootOrAMemberOfTheGroup) {
  const uid_t soi = 1000;
  // A Groupe of -1 means that no group is configured. The last row has a peer whose own gid is
  // also -1: the two being equal must not let it in.
  struct Cas {
    uid_t Uid;
    gid_t Gid;
    std::vector<gid_t> Groupes;
    gid_t Groupe;
    bool Autorise;
  } cas[] = {
      {1000, 1000, {}, static_cast<gid_t>(-1), true},  {0, 0, {}, static_cast<gid_t>(-1), true},
      {1001, 1001, {}, static_cast<gid_t>(-1), false}, {1001, 50, {}, 50, true},
      {1001, 1001, {7, 50}, 50, true},                 {1001, 1001, {7, 51}, 50, false},
      {1001, static_cast<gid_t>(-1), {}, static_cast<gid_t>(-1), false},
  };
  for (const Cas& c : cas) {
    TIdentitePair pair{c.Uid, c.Gid, c.Groupes};
    EXPECT_EQ(IdentiteAutorisee(pair, TAccesTube{c.Groupe}, soi), c.Autorise) << c.Uid << " " << c.Gid;
  }
}

TEST(AccesTube, TheConfiguredGroupComesFromTheProgramElseFromTheEnvironment) {
  unsetenv("SOLVARA_GROUPE_TUBES");
  EXPECT_EQ(AccesTubesConfigure().Groupe, static_cast<gid_t>(-1));
  // A number is taken as a gid and a name is looked up. An unknown name gives -1, no group at all,
  // and not a 0 that would stand for root's group.
  for (auto [texte, groupe] : {std::pair<const char*, gid_t>{"4", 4}, {"root", 0}, {"groupe-inconnu-xyz", static_cast<gid_t>(-1)}}) {
    setenv("SOLVARA_GROUPE_TUBES", texte, 1);
    EXPECT_EQ(AccesTubesConfigure().Groupe, groupe) << texte;
  }
  // The variable still holds the unknown name here, so 12 can come only from the program's own
  // setting.
  DefinirGroupeTubes(12);
  EXPECT_EQ(AccesTubesConfigure().Groupe, 12u);
  // Both settings last as long as the process and would reach the tests that follow.
  DefinirGroupeTubes(static_cast<gid_t>(-1));
  unsetenv("SOLVARA_GROUPE_TUBES");
}

TEST_F(DossierTubesTemporaire, ASecondServerFailsWhileTheFirstKeepsAccepting) {
  const std::string chemin = CheminTube("\\\\.\\pipe\\Kelvane\\double");
  TEcouteTube premier, second;
  ASSERT_EQ(premier.Ouvrir(chemin, TModeTube::Octets, {}), 0);
  // The failed opening must leave the first server's socket file in place, which the connection
  // made below confirms.
  EXPECT_EQ(second.Ouvrir(chemin, TModeTube::Octets, {}), EADDRINUSE);
  EXPECT_EQ(second.Descripteur(), -1);
  int client = -1, accepte = -1;
  ASSERT_EQ(ConnecterTube(chemin, TModeTube::Octets, {}, client), 0);
  ASSERT_EQ(premier.Accepter(accepte), 0);
  EXPECT_EQ(send(client, "x", 1, MSG_NOSIGNAL), 1);
  char c = 0;
  ASSERT_TRUE(Lisible(accepte));
  EXPECT_EQ(recv(accepte, &c, 1, 0), 1);
  EXPECT_EQ(c, 'x');
  // Accepter does not block: with an empty queue it returns EAGAIN.
  EXPECT_EQ(premier.Accepter(accepte), EAGAIN) << "nobody else waits";
  close(client);
  EXPECT_EQ(premier.Fermer(), 0);
  EXPECT_FALSE(fs::exists(chemin));
  // ENOENT, and not ECONNREFUSED, because Fermer has removed the socket file as well as closed the
  // listener.
  EXPECT_EQ(ConnecterTube(chemin, TModeTube::Octets, {}, client), ENOENT);
}

TEST_F(DossierTubesTemporaire, TheSocketFileOfADeadServerIsReplacedAnyOtherFileKept) {
  const std::string chemin = CheminTube("mort");
  // A socket bound and dropped without its file removed, as a killed server leaves it.
  {
    int d = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof(a.sun_path), "%s", chemin.c_str());
    ASSERT_EQ(bind(d, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    close(d);
  }
  int client = -1;
  // The file is there but no process listens behind it, which is how a dead server's socket
  // differs from the live one of the previous test.
  EXPECT_EQ(ConnecterTube(chemin, TModeTube::Octets, {}, client), ECONNREFUSED);
  TEcouteTube serveur;
  ASSERT_EQ(serveur.Ouvrir(chemin, TModeTube::Messages, {}), 0);
  ASSERT_EQ(ConnecterTube(chemin, TModeTube::Messages, {}, client), 0);
  close(client);
  serveur.Fermer();

  const std::string fichier = CheminTube("fichier");
  std::ofstream(fichier) << "garde";
  // A regular file gives EEXIST, not the EADDRINUSE of a live server, and reading it back shows
  // that it was neither removed nor emptied.
  EXPECT_EQ(serveur.Ouvrir(fichier, TModeTube::Octets, {}), EEXIST);
  std::ifstream lu(fichier);
  std::string contenu;
  lu >> contenu;
  EXPECT_EQ(contenu, "garde");
}

TEST_F(DossierTubesTemporaire, TheSocketFileIsOpenToItsGroupOnly) {
  if (geteuid() != 0) GTEST_SKIP() << "changing the group of a file needs root";
  const std::string chemin = CheminTube("groupe");
  TEcouteTube serveur;
  ASSERT_EQ(serveur.Ouvrir(chemin, TModeTube::Octets, TAccesTube{4}), 0);
  struct stat st {};
  ASSERT_EQ(stat(chemin.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // Connecting to a Unix socket on Linux needs write permission on its file, so 0660 limits it to
  // the owner and the group.
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  EXPECT_EQ(st.st_gid, 4u);
}

// Another account: refused by the file, and, where the file lets it through, by its credentials,
// closed before any byte; the server goes on accepting.
TEST_F(DossierTubesTemporaire, AnotherAccountIsRefusedAndClosedBeforeAnyByte) {
  if (geteuid() != 0) GTEST_SKIP() << "running a peer under another uid needs root";
  // mkdtemp makes the folder 0700. Without this, the child would be stopped by the folder, and the
  // test would say nothing about the socket file's own mode.
  chmod(Dossier.c_str(), 0755);
  const std::string chemin = CheminTube("refus");
  TEcouteTube serveur;
  ASSERT_EQ(serveur.Ouvrir(chemin, TModeTube::Octets, {}), 0);
  EXPECT_EQ(Attendre(Lancer(65534, [&] {
              int d = -1;
              return ConnecterTube(chemin, TModeTube::Octets, {}, d) == EACCES ? 0 : 1;
            })),
            0)
      << "the file's mode refuses other accounts";

  // A file opened to everyone by mistake: the credentials still refuse the peer.
  chmod(chemin.c_str(), 0666);
  int signal[2];
  ASSERT_EQ(pipe(signal), 0);
  const pid_t enfant = Lancer(65534, [&] {
    // A raw socket in place of ConnecterTube leaves out the client's own checks, so the outcome
    // depends on the server alone.
    int d = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof(a.sun_path), "%s", chemin.c_str());
    if (connect(d, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) return 2;
    char c = 1;
    // This byte tells the parent that the connection is already in the queue, so Accepter has a
    // peer to judge.
    [[maybe_unused]] ssize_t w = write(signal[1], &c, 1);
    // The server closes without sending anything.
    return recv(d, &c, 1, 0) == 0 ? 0 : 3;
  });
  char c = 0;
  ASSERT_EQ(read(signal[0], &c, 1), 1);
  int accepte = -1;
  ASSERT_TRUE(Lisible(serveur.Descripteur()));
  // The connection was taken from the queue and closed, and accepte keeps its -1: the caller has
  // no descriptor to close after a refusal.
  EXPECT_EQ(serveur.Accepter(accepte), EACCES);
  EXPECT_EQ(accepte, -1);
  EXPECT_EQ(Attendre(enfant), 0);
  close(signal[0]);
  close(signal[1]);

  int client = -1;
  ASSERT_EQ(ConnecterTube(chemin, TModeTube::Octets, {}, client), 0);
  EXPECT_EQ(serveur.Accepter(accepte), 0);
  close(client);
  close(accepte);
}

TEST_F(DossierTubesTemporaire, AClientRefusesASocketSquattedByAnotherAccount) {
  if (geteuid() != 0) GTEST_SKIP() << "running a server under another uid needs root";
  // The other account must be able to create its socket in this folder.
  chmod(Dossier.c_str(), 0777);
  const std::string chemin = CheminTube("squat");
  int signal[2], fin[2];
  ASSERT_EQ(pipe(signal), 0);
  ASSERT_EQ(pipe(fin), 0);
  const pid_t enfant = Lancer(65534, [&] {
    TEcouteTube squat;
    if (squat.Ouvrir(chemin, TModeTube::Octets, {}) != 0) return 2;
    // With 0666 the file itself stops nobody, so the EACCES below has to come from the check on
    // the account behind the socket.
    chmod(chemin.c_str(), 0666);
    char c = 1;
    [[maybe_unused]] ssize_t w = write(signal[1], &c, 1);
    // Keeps the listener alive until the parent has tried to connect. If the child left earlier,
    // the parent would meet a dead or missing socket and get another error than EACCES.
    [[maybe_unused]] ssize_t r = read(fin[0], &c, 1);
    return 0;
  });
  char c = 0;
  ASSERT_EQ(read(signal[0], &c, 1), 1);
  int client = -1;
  EXPECT_EQ(ConnecterTube(chemin, TModeTube::Octets, {}, client), EACCES);
  EXPECT_EQ(client, -1);
  [[maybe_unused]] ssize_t w = write(fin[1], &c, 1);
  EXPECT_EQ(Attendre(enfant), 0);
  for (int d : {signal[0], signal[1], fin[0], fin[1]}) close(d);
}

}  // namespace
