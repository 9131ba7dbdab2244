#pragma once
// The built controller as a process, for the end-to-end tests and the benchmarks: a temporary data
// root, a free port in its settings, its standard input and error in files, and waits on its TCP
// port. CONTROLEUR_SV is the path of the built program.
#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace e2e {

// A port of the loopback that no socket of that type (SOCK_STREAM, SOCK_DGRAM) holds.
inline int PortLibre(int AType = SOCK_STREAM) {
  const int s = ::socket(AF_INET, AType, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
  ::close(s);
  return ntohs(a.sin_port);
}

// The answer to a GET of AChemin on the loopback, headers included; empty when nothing answers.
// One HTTP exchange on a fresh connection: ARequete sent whole, the answer read to the end.
inline std::string Echanger(const char* AAdresse, int APort, const std::string& ARequete) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(APort));
  ::inet_pton(AF_INET, AAdresse, &a.sin_addr);
  std::string reponse;
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    if (::send(s, ARequete.data(), ARequete.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(ARequete.size())) {
      char tampon[4096];
      for (ssize_t n; (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;) reponse.append(tampon, static_cast<size_t>(n));
    }
  }
  ::close(s);
  return reponse;
}

inline std::string Get(const char* AAdresse, int APort, const std::string& AChemin) {
  return Echanger(AAdresse, APort,
                  "GET " + AChemin + " HTTP/1.1\r\nHost: " + AAdresse + ":" + std::to_string(APort) +
                      "\r\nConnection: close\r\n\r\n");
}

// A SOAP 1.1 call: the body of an rpc/encoded envelope (the operation's element) and its action.
inline std::string PostSoap(const char* AAdresse, int APort, const std::string& AChemin, const std::string& AAction,
                            const std::string& AOperation) {
  const std::string corps =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
      "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
      "<soapenv:Body>" +
      AOperation + "</soapenv:Body></soapenv:Envelope>";
  return Echanger(AAdresse, APort,
                  "POST " + AChemin + " HTTP/1.1\r\nHost: " + AAdresse + ":" + std::to_string(APort) +
                      "\r\nContent-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" + AAction +
                      "\"\r\nContent-Length: " + std::to_string(corps.size()) + "\r\nConnection: close\r\n\r\n" + corps);
}

inline bool Repond(int APort, const char* AAdresse = "127.0.0.1") {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(APort));
  ::inet_pton(AF_INET, AAdresse, &a.sin_addr);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

inline std::string Lire(const fs::path& AChemin) {
  std::ifstream f(AChemin);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The controller's data root, settings and processes; Preparer first, Nettoyer last.
class ControleurLance {

 public:
  // A new temporary data root and a free port.
  void Preparer() {
    char modele[] = "/tmp/e2eXXXXXX";
    FRacine = ::mkdtemp(modele);
    FPort = PortLibre();
  }
  // Kills what is still running, removes the data root.
  void Nettoyer() {
    for (pid_t p : FProcessus) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
    FProcessus.clear();
    if (FNotification >= 0) ::close(FNotification);
    FNotification = -1;
    if (!FRacine.empty()) fs::remove_all(FRacine);
    FRacine.clear();
  }

  // The application folder of a user run, or of the service's common data.
  fs::path DossierApplication(bool AService) const {
    return fs::path(FRacine) / (AService ? "var/lib" : "home/e2e/.local/share") / "Kelvane/SOLVARA/CONTROLEUR";
  }
  fs::path FichierVerrou(bool AService) const {
    return fs::path(FRacine) / (AService ? "run/solvara" : "run/e2e/solvara") / "Contrôleur SV 12.lock";
  }
  // ASections: more sections of the settings file; APortUdp: UDP on that port (0: UDP off).
  void PoserParametres(bool AService, const std::string& ASections = std::string(), int APortUdp = 0) {
    fs::create_directories(DossierApplication(AService));
    const std::string udp = APortUdp == 0 ? std::string("<ActivationUDP>false</ActivationUDP>")
                                          : "<ActivationUDP>true</ActivationUDP><PortUDP>" + std::to_string(APortUdp) +
                                                "</PortUDP>";
    std::ofstream(DossierApplication(AService) / "ControleurSV.xcfg")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT><ParametresConnexionServeur VERSION=\"1\">" << udp
        << "<PortTCP>" << FPort << "</PortTCP><AdresseEcoute>127.0.0.1</AdresseEcoute></ParametresConnexionServeur>"
        << ASections << "</ROOT>";
  }
  // The service manager's notification socket, for runs with the service switch.
  std::string SocketNotification() {
    if (FNotification < 0) {
      FNotification = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      FCheminNotification = FRacine + "/notify";
      std::snprintf(a.sun_path, sizeof a.sun_path, "%s", FCheminNotification.c_str());
      ::bind(FNotification, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    return FCheminNotification;
  }
  // Starts the controller; its standard error goes to AErreurs, AEntree is its standard input.
  pid_t Lancer(const std::vector<std::string>& AArguments, const std::string& AErreurs,
               const std::string& AEntree = std::string()) {
    const std::string entree = FRacine + "/entree";
    std::ofstream(entree, std::ios::binary | std::ios::trunc) << AEntree;
    std::vector<std::string> environnement = {"SOLVARA_RACINE=" + FRacine, "HOME=/home/e2e", "XDG_RUNTIME_DIR=/run/e2e",
                                              "PATH=/usr/bin:/bin", "TEMP=" + FRacine + "/temp",
                                              // The service units of the test, never the machine's.
                                              "SOLVARA_UNITES_SYSTEMD=" + FRacine + "/unites"};
    environnement.insert(environnement.end(), FEnvironnement.begin(), FEnvironnement.end());
    for (const std::string& a : AArguments)
      if (a == "-svc") environnement.push_back("NOTIFY_SOCKET=" + SocketNotification());
    const pid_t p = ::fork();
    if (p == 0) {
      const int e = ::open(AErreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(e, 2);
      const int n = ::open("/dev/null", O_RDWR);
      ::dup2(::open(entree.c_str(), O_RDONLY), 0);
      ::dup2(n, 1);
      // Another account when asked (the files above opened before).
      if (FUid != static_cast<uid_t>(-1) &&
          (::setgroups(0, nullptr) != 0 || ::setgid(FGid) != 0 || ::setuid(FUid) != 0))
        ::_exit(126);
      // A test or benchmark killed before its clean-up must not leave the controller running
      // (set after the change of account, which clears it).
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      std::vector<char*> argv{const_cast<char*>(CONTROLEUR_SV)};
      for (const std::string& a : AArguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (std::string& v : environnement) envp.push_back(v.data());
      envp.push_back(nullptr);
      ::execve(CONTROLEUR_SV, argv.data(), envp.data());
      ::_exit(127);
    }
    FProcessus.push_back(p);
    return p;
  }
  // The exit code; -1 when it did not end normally.
  int Attendre(pid_t AProcessus) {
    int statut = 0;
    ::waitpid(AProcessus, &statut, 0);
    std::erase(FProcessus, AProcessus);
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  }
  // Waits until the port answers (or the process has ended), at most ADelaiMs.
  bool AttendreReponse(pid_t AProcessus, int ADelaiMs = 20000) {
    for (int i = 0; i < ADelaiMs / 20; ++i) {
      if (Repond(FPort)) return true;
      int statut = 0;
      if (::waitpid(AProcessus, &statut, WNOHANG) == AProcessus) {
        std::erase(FProcessus, AProcessus);
        return false;
      }
      ::poll(nullptr, 0, 20);
    }
    return false;
  }

  std::string FRacine;
  // More variables of the controller's environment ("NAME=value").
  std::vector<std::string> FEnvironnement;
  // The account the controller runs under (the test's own when -1; root only).
  uid_t FUid = static_cast<uid_t>(-1);
  gid_t FGid = static_cast<gid_t>(-1);
  int FPort = 0;
  int FNotification = -1;
  std::string FCheminNotification;
  std::vector<pid_t> FProcessus;
};

}  // namespace e2e
