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

class TServeurHttpsTest {
 public:
  explicit TServeurHttpsTest(const std::filesystem::path& ADossier) : FDossier(ADossier) {
    FCertificat = (ADossier / "serveur.crt").string();
    const std::string cle = (ADossier / "serveur.key").string();
    const std::string commande = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
                                 "-addext subjectAltName=IP:127.0.0.1 -keyout '" + cle + "' -out '" + FCertificat +
                                 "' >/dev/null 2>&1";
    if (std::system(commande.c_str()) != 0) return;
    int tube[2];
    if (::pipe(tube) != 0) return;
    FPid = ::fork();
    if (FPid == 0) {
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
    ::close(tube[1]);
    // The server says "ACCEPT 127.0.0.1:<port>" once it listens.
    FILE* sortie = ::fdopen(tube[0], "r");
    char ligne[256];
    while (sortie != nullptr && std::fgets(ligne, sizeof ligne, sortie) != nullptr) {
      const std::string l(ligne);
      const std::size_t p = l.rfind(':');
      if (l.rfind("ACCEPT", 0) == 0 && p != std::string::npos) {
        FPort = std::atoi(l.c_str() + p + 1);
        break;
      }
    }
    FSortie = sortie;
  }
  ~TServeurHttpsTest() {
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      ::waitpid(FPid, nullptr, 0);
    }
    if (FSortie != nullptr) std::fclose(FSortie);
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
  FILE* FSortie = nullptr;
};
