// Another account of the machine is not the controller's administrator: a throwaway account made
// for the test calls the running controller's console with curl on the loopback, and is refused
// (403); the supervisor's password stays and the administration journal names the refusal. Needs
// root (to make the account); skipped otherwise.
#include <grp.h>
#include <pwd.h>

#include <chrono>

#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

// Runs a program (no shell) and gives its standard output; AStatut its exit status (-1 when it
// did not end normally). As AUid/AGid when given. Killed with its process group after ADelaiS.
std::string Executer(const std::vector<std::string>& AArguments, int& AStatut, uid_t AUid = static_cast<uid_t>(-1),
                     gid_t AGid = static_cast<gid_t>(-1), int ADelaiS = 30, const std::string& AHome = "/tmp") {
  int tube[2];
  AStatut = -1;
  if (::pipe2(tube, O_CLOEXEC) != 0) return std::string();
  const pid_t p = ::fork();
  if (p == 0) {
    ::setpgid(0, 0);
    ::dup2(tube[1], 1);
    const int nul = ::open("/dev/null", O_RDWR);
    ::dup2(nul, 0);
    ::dup2(nul, 2);
    if (AUid != static_cast<uid_t>(-1) && (::setgroups(0, nullptr) != 0 || ::setgid(AGid) != 0 || ::setuid(AUid) != 0)) ::_exit(126);
    std::vector<char*> argv;
    for (const std::string& a : AArguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string home = "HOME=" + AHome;
    char* envp[] = {const_cast<char*>(home.c_str()), const_cast<char*>("PATH=/usr/sbin:/usr/bin:/sbin:/bin"), nullptr};
    ::execve(AArguments[0].c_str(), argv.data(), envp);
    ::_exit(127);
  }
  ::close(tube[1]);
  if (p > 0) ::setpgid(p, p);
  std::string sortie;
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(ADelaiS);
  for (;;) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now()).count();
    if (p < 0 || reste <= 0) break;
    pollfd attente{tube[0], POLLIN, 0};
    if (::poll(&attente, 1, static_cast<int>(reste)) <= 0) continue;
    char tampon[4096];
    const ssize_t n = ::read(tube[0], tampon, sizeof tampon);
    if (n <= 0) break;
    sortie.append(tampon, static_cast<size_t>(n));
  }
  ::close(tube[0]);
  if (p > 0) {
    ::kill(-p, SIGKILL);
    int etat = 0;
    if (::waitpid(p, &etat, 0) == p && WIFEXITED(etat)) AStatut = WEXITSTATUS(etat);
  }
  return sortie;
}

// An account made for one test, removed with the object.
class TCompteJetable {
 public:
  TCompteJetable() : FNom("e2econsole" + std::to_string(::getpid())) {
    int statut = -1;
    Executer({"/usr/sbin/useradd", "--no-create-home", "--shell", "/usr/sbin/nologin", "--user-group", FNom}, statut);
    const passwd* compte = ::getpwnam(FNom.c_str());
    if (statut == 0 && compte != nullptr) {
      Uid = compte->pw_uid;
      Gid = compte->pw_gid;
    }
  }
  ~TCompteJetable() {
    int statut = -1;
    Executer({"/usr/sbin/userdel", FNom}, statut);
  }
  bool Cree() const { return Uid != static_cast<uid_t>(-1); }
  const std::string& Nom() const { return FNom; }
  uid_t Uid = static_cast<uid_t>(-1);
  gid_t Gid = static_cast<gid_t>(-1);

 private:
  std::string FNom;
};

}  // namespace

TEST_F(ConsoleControleur, UnAutreCompteDeLaMachineEstRefuseEtLeRefusJournalise) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a throwaway account needs root (as in CI)";
  if (!fs::exists("/usr/bin/curl")) GTEST_SKIP() << "curl is not installed";
  TCompteJetable compte;
  ASSERT_TRUE(compte.Cree()) << "useradd " << compte.Nom();
  const std::string base = BaseUtilisateurs();
  ASSERT_FALSE(base.empty());

  // curl as that account, with its own empty home and no configuration file, a time limit.
  const std::string maison = FRacine + "/maison-" + compte.Nom();
  fs::create_directories(maison);
  ASSERT_EQ(::chown(maison.c_str(), compte.Uid, compte.Gid), 0);
  const std::string corps =
      EnveloppeSoap(OperationSoap("GestionUtilisateurs", "SetMotDePasseSPR", "<AMotDePasse xsi:type=\"xsd:string\">Pirate#2024</AMotDePasse>"));
  int statut = -1;
  const std::string code =
      Executer({"/usr/bin/curl", "-q", "-s", "--max-time", "20", "-o", "/dev/null", "-w", "%{http_code}", "-H",
                "Content-Type: text/xml; charset=utf-8", "-H",
                "SOAPAction: \"urn:SVSvcAdminControleur-PortGestionUtilisateurs#SetMotDePasseSPR\"", "--data-binary", corps,
                UrlConsole() + "ISWGestionUtilisateurs"},
               statut, compte.Uid, compte.Gid, 30, maison);
  EXPECT_EQ(statut, 0);
  EXPECT_EQ(code, "403");

  // The same call from the test's own account (root) reaches the service: the refusal was the
  // account's.
  const std::string court = Appeler("GestionUtilisateurs", "SetMotDePasseSPR", "<AMotDePasse xsi:type=\"xsd:string\">court</AMotDePasse>");
  EXPECT_NE(court.find("REMotDePasseNonValide"), std::string::npos) << court;

  EXPECT_EQ(BaseUtilisateurs(), base);
  const std::string journal = JournalAdmin();
  EXPECT_EQ(journal.find("Attribution du mot de passe SPR"), std::string::npos) << journal;
  EXPECT_NE(journal.find("Accès à la console d'administration refusé au compte " + compte.Nom() + " depuis 127.0.0.1"),
            std::string::npos)
      << journal;
}
