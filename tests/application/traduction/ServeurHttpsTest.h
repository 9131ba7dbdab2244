#pragma once
// An HTTPS server on a loopback port for the tests: "openssl s_server -WWW" serving the files of a
// folder, with a certificate for 127.0.0.1 made by the test. The client trusts it through the
// certificate file (Certificat()).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/commun/CertificatEssai.h"
#include "tests/commun/ProgrammeExterne.h"

class TServeurHttpsTest {
 public:
  explicit TServeurHttpsTest(const std::filesystem::path& ADossier) : FDossier(ADossier) {
    FCertificat = (ADossier / "serveur.crt").string();
    const std::string cle = (ADossier / "serveur.key").string();
    if (!essai::CreerCertificatLoopback(FCertificat, cle)) return;
    int tube[2];
    if (::pipe(tube) != 0) return;
    FPid = ::fork();
    if (FPid == 0) {
      ::setpgid(0, 0);
      ::dup2(tube[1], STDOUT_FILENO);
      const int nul = ::open("/dev/null", O_WRONLY);
      if (nul >= 0) ::dup2(nul, STDERR_FILENO);
      ::close(tube[0]);
      ::close(tube[1]);
      if (::chdir(ADossier.c_str()) != 0) ::_exit(127);
      ::execlp("openssl", "openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", FCertificat.c_str(), "-key",
               cle.c_str(), "-WWW", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(FPid, FPid);
    ::close(tube[1]);
    // The server says "ACCEPT 127.0.0.1:<port>" once it listens; its output stays open while it runs.
    FSortie = tube[0];
    for (std::string l; !(l = essai::LireLigne(FSortie, std::chrono::seconds(60))).empty();) {
      const std::size_t p = l.rfind(':');
      if (l.rfind("ACCEPT", 0) == 0 && p != std::string::npos) {
        FPort = std::atoi(l.c_str() + p + 1);
        break;
      }
    }
  }
  ~TServeurHttpsTest() {
    essai::ArreterGroupe(FPid);
    if (FSortie >= 0) ::close(FSortie);
  }
  TServeurHttpsTest(const TServeurHttpsTest&) = delete;
  TServeurHttpsTest& operator=(const TServeurHttpsTest&) = delete;

  bool Pret() const { return FPort > 0; }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(FPort) + "/"; }
  const std::string& Certificat() const { return FCertificat; }

 private:
  std::filesystem::path FDossier;
  std::string FCertificat;
  pid_t FPid = -1;
  int FPort = 0;
  int FSortie = -1;
};
