#pragma once
// The built controller as a process, for the end-to-end tests and the benchmarks: a temporary data
// root, a free port in its settings, its standard input and error in files, and waits on its TCP
// port. CONTROLEUR_SV is the path of the built program (started unless FProgramme says otherwise).
#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/commun/PortLibre.h"

namespace fs = std::filesystem;

namespace e2e {

using ::PortLibre;

// A TCP socket connected to AAdresse (IPv4, or IPv6 such as "::1") and APort; -1 when refused.
inline int Connecter(const char* AAdresse, int APort) {
  sockaddr_storage a{};
  socklen_t taille = sizeof(sockaddr_in);
  auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&a);
  if (::inet_pton(AF_INET6, AAdresse, &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(APort));
    taille = sizeof(sockaddr_in6);
  } else {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(APort));
    ::inet_pton(AF_INET, AAdresse, &v4->sin_addr);
  }
  const int s = ::socket(a.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&a), taille) == 0) return s;
  if (s >= 0) ::close(s);
  return -1;
}

// One connection from ASource (an IPv4 address of the loopback) to APort of 127.0.0.1, closed at
// once (by a reset with AReinitialiser, else by the end of the stream); false when it could not be
// made. A full backlog holds a connect until its handshake is tried again: bounded by ADelaiSecondes.
inline bool ConnecterEtFermer(int APort, const std::string& ASource, int ADelaiSecondes = 2, bool AReinitialiser = false) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  ::inet_pton(AF_INET, ASource.c_str(), &a.sin_addr);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  const timeval delai{ADelaiSecondes, 0};
  ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
  a.sin_port = htons(static_cast<uint16_t>(APort));
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  const bool faite = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (AReinitialiser) {
    const linger reinitialiser{1, 0};
    ::setsockopt(s, SOL_SOCKET, SO_LINGER, &reinitialiser, sizeof reinitialiser);
  }
  ::close(s);
  return faite;
}

// "address:port" as a Host header writes it (an IPv6 address between brackets).
inline std::string HoteEtPort(const char* AAdresse, int APort) {
  const std::string adresse(AAdresse);
  return (adresse.find(':') != std::string::npos ? "[" + adresse + "]" : adresse) + ":" + std::to_string(APort);
}

// The answer to a GET of AChemin on the loopback, headers included; empty when nothing answers.
// One HTTP exchange on a fresh connection: ARequete sent whole, the answer read to the end (what came
// when no byte arrives for a minute).
inline std::string Echanger(const char* AAdresse, int APort, const std::string& ARequete) {
  const int s = Connecter(AAdresse, APort);
  std::string reponse;
  if (s >= 0) {
    // A controller that never answers fails the exchange instead of holding the test to its limit.
    const timeval limite{60, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
    if (::send(s, ARequete.data(), ARequete.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(ARequete.size())) {
      char tampon[4096];
      for (ssize_t n; (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;) reponse.append(tampon, static_cast<size_t>(n));
    }
    ::close(s);
  }
  return reponse;
}

inline std::string Get(const char* AAdresse, int APort, const std::string& AChemin) {
  return Echanger(AAdresse, APort,
                  "GET " + AChemin + " HTTP/1.1\r\nHost: " + HoteEtPort(AAdresse, APort) +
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
                  "POST " + AChemin + " HTTP/1.1\r\nHost: " + HoteEtPort(AAdresse, APort) +
                      "\r\nContent-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" + AAction +
                      "\"\r\nContent-Length: " + std::to_string(corps.size()) + "\r\nConnection: close\r\n\r\n" + corps);
}

inline bool Repond(int APort, const char* AAdresse = "127.0.0.1") {
  const int s = Connecter(AAdresse, APort);
  if (s >= 0) ::close(s);
  return s >= 0;
}

// A UDP socket bound on the loopback (port of the system's choice) that sends to APort of the
// loopback: its descriptor, closed by the caller.
struct SocketUdpBouclage {
  int Socket = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in Destination{};
  explicit SocketUdpBouclage(int APort) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(Socket, reinterpret_cast<sockaddr*>(&local), sizeof local);
    Destination.sin_family = AF_INET;
    Destination.sin_port = htons(static_cast<uint16_t>(APort));
    Destination.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  void Envoyer(const std::vector<std::uint8_t>& AOctets) const {
    ::sendto(Socket, AOctets.data(), AOctets.size(), 0, reinterpret_cast<const sockaddr*>(&Destination), sizeof Destination);
  }
};

// A field of /proc/<pid>/status in KiB (VmHWM, VmRSS); 0 when unreadable.
inline long StatutKio(pid_t AProcessus, const std::string& AChamp) {
  std::ifstream f("/proc/" + std::to_string(AProcessus) + "/status");
  for (std::string ligne; std::getline(f, ligne);)
    if (ligne.rfind(AChamp + ":", 0) == 0) return std::atol(ligne.c_str() + AChamp.size() + 1);
  return 0;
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
    if (FJournalSysteme >= 0) ::close(FJournalSysteme);
    FJournalSysteme = -1;
    if (!FRacine.empty()) fs::remove_all(FRacine);
    FRacine.clear();
  }

  // The application folder of a user run, or of the service's common data.
  fs::path DossierApplication(bool AService) const {
    return fs::path(FRacine) / (AService ? "var/lib" : "home/e2e/.local/share") / "Kelvane/SOLVARA/CONTROLEUR";
  }
  // The data folder of a user run and its administration journal.
  fs::path DossierDonnees() const { return DossierApplication(false) / "VERSION 12-0 (2014)/FR"; }
  std::string JournalAdmin() const { return Lire(DossierDonnees() / "JournauxAdmin/JournalAdmin.xml"); }
  // The journals of the TCP events ("Communication"), wherever the data folder is, one after the other.
  std::string JournalCommunication() const {
    std::string texte;
    std::error_code erreur;
    for (fs::recursive_directory_iterator f(FRacine, erreur), fin; !erreur && f != fin; f.increment(erreur))
      if (f->path().parent_path().filename() == "Communication" && f->path().extension() == ".log") texte += Lire(f->path());
    return texte;
  }
  // The administration journal once it holds ATexte, or as it stands after ALimite without it.
  std::string AttendreJournalAdmin(const std::string& ATexte, std::chrono::seconds ALimite = std::chrono::seconds(60)) const {
    const auto limite = std::chrono::steady_clock::now() + ALimite;
    // The journal writes each event in place over its closing tags: a read during that write may
    // see the old end followed by the new one. Only a whole document counts.
    const auto entier = [](const std::string& AJournal) {
      std::size_t ouvertures = 0, fermetures = 0;
      for (std::size_t p = AJournal.find("<EVENT>"); p != std::string::npos; p = AJournal.find("<EVENT>", p + 1)) ++ouvertures;
      for (std::size_t p = AJournal.find("</EVENT>"); p != std::string::npos; p = AJournal.find("</EVENT>", p + 1)) ++fermetures;
      return ouvertures == fermetures && AJournal.find("</ROOT>") == AJournal.rfind("</ROOT>") &&
             AJournal.find_last_not_of("\r\n") + 1 == AJournal.rfind("</ROOT>") + 7;
    };
    std::string journal = JournalAdmin();
    while ((journal.find(ATexte) == std::string::npos || !entier(journal)) && std::chrono::steady_clock::now() < limite) {
      ::usleep(50000);
      journal = JournalAdmin();
    }
    return journal;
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
        << "<PortTCP>" << FPort << "</PortTCP><AdresseEcoute>" << FAdresseEcoute
        << "</AdresseEcoute></ParametresConnexionServeur>"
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
  // A datagram socket standing for the system log of the controllers started afterwards.
  void PoserJournalSysteme() {
    const std::string chemin = FRacine + "/log";
    FJournalSysteme = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", chemin.c_str());
    if (::bind(FJournalSysteme, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(FJournalSysteme);
      FJournalSysteme = -1;
      return;
    }
    FEnvironnement.push_back("SOLVARA_SOCKET_JOURNAL=" + chemin);
  }
  // Every datagram the system log received so far, one a line.
  std::string JournalSysteme() {
    std::string tout, d(70000, '\0');
    for (ssize_t n; FJournalSysteme >= 0 && (n = ::recv(FJournalSysteme, d.data(), d.size(), MSG_DONTWAIT)) > 0;)
      tout += d.substr(0, static_cast<size_t>(n)) + "\n";
    return tout;
  }
  // Starts the controller; its standard error goes to AErreurs, AEntree is its standard input.
  pid_t Lancer(const std::vector<std::string>& AArguments, const std::string& AErreurs,
               const std::string& AEntree = std::string()) {
    const std::string entree = FRacine + "/entree";
    std::ofstream(entree, std::ios::binary | std::ios::trunc) << AEntree;
    std::vector<std::string> environnement = {"SOLVARA_RACINE=" + FRacine, "HOME=/home/e2e", "XDG_RUNTIME_DIR=/run/e2e",
                                              "PATH=/usr/bin:/bin", "TEMP=" + FRacine + "/temp",
                                              // The service units of the test, never the machine's.
                                              "SOLVARA_UNITES_SYSTEMD=" + FRacine + "/unites",
                                              // Its pipes (the administration pipe) too.
                                              "SOLVARA_TUBES=" + FRacine + "/tubes"};
    environnement.insert(environnement.end(), FEnvironnement.begin(), FEnvironnement.end());
    // Its registry (the settings of its tool modes and mail) in the test's root, never the
    // machine's, unless the test gives its own.
    if (std::none_of(FEnvironnement.begin(), FEnvironnement.end(),
                     [](const std::string& v) { return v.starts_with("SOLVARA_REGISTRE="); }))
      environnement.push_back("SOLVARA_REGISTRE=" + FRacine + "/registre");
    // The sanitizers' settings of the test run reach the controller (stack traces of a report),
    // unless the test gives its own.
    for (const char* nom : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      const std::string prefixe = std::string(nom) + "=";
      const bool donne = std::any_of(FEnvironnement.begin(), FEnvironnement.end(),
                                     [&](const std::string& v) { return v.starts_with(prefixe); });
      if (const char* valeur = ::getenv(nom); valeur && !donne) environnement.push_back(prefixe + valeur);
    }
    for (const std::string& a : AArguments)
      if (a == "-svc") environnement.push_back("NOTIFY_SOCKET=" + SocketNotification());
    const pid_t p = ::fork();
    if (p == 0) {
      const int e = ::open(AErreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(e, 2);
      const int n = ::open("/dev/null", O_RDWR);
      ::dup2(::open(entree.c_str(), O_RDONLY), 0);
      ::dup2(n, 1);
      // The machine's files it reads in place of the machine's own, in a mount namespace of its own.
      if (!FFichiersSysteme.empty()) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(125);
        for (const auto& [systeme, remplacant] : FFichiersSysteme)
          if (::mount(remplacant.c_str(), systeme.c_str(), nullptr, MS_BIND, nullptr) != 0) ::_exit(125);
      }
      // Another account when asked (the files above opened before).
      if (FUid != static_cast<uid_t>(-1) &&
          (::setgroups(0, nullptr) != 0 || ::setgid(FGid) != 0 || ::setuid(FUid) != 0))
        ::_exit(126);
      const rlimit limite{FLimiteDescripteurs, FLimiteDescripteurs};
      if (FLimiteDescripteurs != 0 && ::setrlimit(RLIMIT_NOFILE, &limite) != 0) ::_exit(126);
      // A test or benchmark killed before its clean-up must not leave the controller running
      // (set after the change of account, which clears it).
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      std::vector<char*> argv{FProgramme.data()};
      for (const std::string& a : AArguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (std::string& v : environnement) envp.push_back(v.data());
      envp.push_back(nullptr);
      ::execve(FProgramme.c_str(), argv.data(), envp.data());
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
  // Waits until the port answers (or the process has ended), at most ADelaiMs: a start under the
  // sanitizers on a loaded machine can take tens of seconds, and only a failing test waits it out.
  bool AttendreReponse(pid_t AProcessus, int ADelaiMs = 90000) {
    for (int i = 0; i < ADelaiMs / 20; ++i) {
      if (Repond(FPort, FAdresseEcoute.c_str())) return true;
      int statut = 0;
      if (::waitpid(AProcessus, &statut, WNOHANG) == AProcessus) {
        std::erase(FProcessus, AProcessus);
        return false;
      }
      ::poll(nullptr, 0, 20);
    }
    return false;
  }

  // For a test that reads the controller's peak memory: under the address sanitizer freed blocks
  // wait in a quarantine that would count every byte ever read, so the controller runs without one
  // and its peak shows what it holds.
  void SansQuarantaine() {
    const char* asan = ::getenv("ASAN_OPTIONS");
    FEnvironnement.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                             "quarantine_size_mb=0");
  }

  std::string FRacine;
  // The program started: the built one, or a link to it in a folder of the test's own (the
  // program's folder holds its language file and module).
  std::string FProgramme = CONTROLEUR_SV;
  // More variables of the controller's environment ("NAME=value").
  std::vector<std::string> FEnvironnement;
  // The account the controller runs under (the test's own when -1; root only).
  uid_t FUid = static_cast<uid_t>(-1);
  gid_t FGid = static_cast<gid_t>(-1);
  // Files of the machine the controller reads in place of the machine's own (such as
  // {"/etc/resolv.conf", a file of the test's}): bound over them in a mount namespace of its own,
  // which needs root (the controller exits at once with 125 when it cannot be made).
  std::vector<std::pair<std::string, std::string>> FFichiersSysteme;
  // The descriptors the controller may open, its soft and hard limit (the test's own when 0).
  rlim_t FLimiteDescripteurs = 0;
  int FPort = 0;
  // The address the TCP server listens on (its settings), where AttendreReponse looks for it.
  std::string FAdresseEcoute = "127.0.0.1";
  int FNotification = -1;
  std::string FCheminNotification;
  int FJournalSysteme = -1;
  std::vector<pid_t> FProcessus;
};

}  // namespace e2e
