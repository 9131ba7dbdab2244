// The built controller as a process: started on a temporary data root and a free port, it answers
// on its TCP port, refuses a second copy, and stops through its shutdown sequence on SIGTERM.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

int PortLibre() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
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
std::string Get(const char* AAdresse, int APort, const std::string& AChemin) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(APort));
  ::inet_pton(AF_INET, AAdresse, &a.sin_addr);
  std::string reponse;
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const std::string requete = "GET " + AChemin + " HTTP/1.1\r\nHost: " + AAdresse + ":" + std::to_string(APort) +
                                "\r\nConnection: close\r\n\r\n";
    if (::send(s, requete.data(), requete.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(requete.size())) {
      char tampon[4096];
      for (ssize_t n; (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;) reponse.append(tampon, static_cast<size_t>(n));
    }
  }
  ::close(s);
  return reponse;
}

bool Repond(int APort, const char* AAdresse = "127.0.0.1") {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(APort));
  ::inet_pton(AF_INET, AAdresse, &a.sin_addr);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

std::string Lire(const fs::path& AChemin) {
  std::ifstream f(AChemin);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class ControleurSV : public ::testing::Test {
 protected:
  void SetUp() override {
    char modele[] = "/tmp/e2eXXXXXX";
    FRacine = ::mkdtemp(modele);
    FPort = PortLibre();
  }
  void TearDown() override {
    for (pid_t p : FProcessus) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
    if (FNotification >= 0) ::close(FNotification);
    fs::remove_all(FRacine);
  }

  // The application folder of a user run, or of the service's common data.
  fs::path DossierApplication(bool AService) const {
    return fs::path(FRacine) / (AService ? "var/lib" : "home/e2e/.local/share") / "Kelvane/SOLVARA/CONTROLEUR";
  }
  fs::path FichierVerrou(bool AService) const {
    return fs::path(FRacine) / (AService ? "run/solvara" : "run/e2e/solvara") / "Contrôleur SV 12.lock";
  }
  // ASections: more sections of the settings file.
  void PoserParametres(bool AService, const std::string& ASections = std::string()) {
    fs::create_directories(DossierApplication(AService));
    std::ofstream(DossierApplication(AService) / "ControleurSV.xcfg")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT><ParametresConnexionServeur VERSION=\"1\">"
           "<ActivationUDP>false</ActivationUDP><PortTCP>"
        << FPort << "</PortTCP><AdresseEcoute>127.0.0.1</AdresseEcoute></ParametresConnexionServeur>" << ASections
        << "</ROOT>";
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
  // Starts the controller; its standard error goes to AErreurs.
  pid_t Lancer(const std::vector<std::string>& AArguments, const std::string& AErreurs) {
    std::vector<std::string> environnement = {"SOLVARA_RACINE=" + FRacine, "HOME=/home/e2e", "XDG_RUNTIME_DIR=/run/e2e",
                                              "PATH=/usr/bin:/bin", "TEMP=" + FRacine + "/temp"};
    for (const std::string& a : AArguments)
      if (a == "-svc") environnement.push_back("NOTIFY_SOCKET=" + SocketNotification());
    const pid_t p = ::fork();
    if (p == 0) {
      const int e = ::open(AErreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(e, 2);
      const int n = ::open("/dev/null", O_RDWR);
      ::dup2(n, 0);
      ::dup2(n, 1);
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
  // Waits until the port answers (or the process has ended).
  bool AttendreReponse(pid_t AProcessus) {
    for (int i = 0; i < 1000; ++i) {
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
  int FPort = 0;
  int FNotification = -1;
  std::string FCheminNotification;
  std::vector<pid_t> FProcessus;
};

constexpr const char* MessageDeuxiemeLancement =
    "Cette application ne peut être lancée qu'une seule fois sur ce poste.";

}  // namespace

TEST_F(ControleurSV, DemarreRepondRefuseUneSecondeCopieEtSArreteSurSigterm) {
  PoserParametres(false);
  // Only the exact name starts the tool: this runs the controller.
  const pid_t controleur = Lancer({"config_admin_windows"}, FRacine + "/erreurs1");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs1");
  EXPECT_TRUE(fs::exists(FichierVerrou(false)));
  struct stat etat {};
  ASSERT_EQ(::stat((DossierApplication(false) / "VERSION 12-0 (2014)/FR").c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 07777, 0700u);

  // A second copy on the same data root: the message in the journal, a failure code, and the
  // first one's files left alone.
  const fs::path journalAdmin = DossierApplication(false) / "VERSION 12-0 (2014)/FR/JournauxAdmin/JournalAdmin.xml";
  const std::string avant = Lire(journalAdmin);
  ASSERT_FALSE(avant.empty());
  const pid_t seconde = Lancer({}, FRacine + "/erreurs2");
  EXPECT_EQ(Attendre(seconde), 1);
  EXPECT_EQ(Lire(journalAdmin), avant);
  {
    // Said once.
    const std::string erreurs = Lire(FRacine + "/erreurs2");
    const std::size_t p = erreurs.find(MessageDeuxiemeLancement);
    EXPECT_EQ(erreurs.find(MessageDeuxiemeLancement, p + 1), std::string::npos);
  }
  EXPECT_NE(Lire(FRacine + "/erreurs2").find(MessageDeuxiemeLancement), std::string::npos);
  EXPECT_TRUE(Repond(FPort));

  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
  EXPECT_FALSE(fs::exists(FichierVerrou(false)));
  EXPECT_FALSE(Repond(FPort));
  const std::string journal = Lire(DossierApplication(false) / "JournalEvenements/Journal.log");
  EXPECT_NE(journal.find("\"Lancement application\""), std::string::npos);
  EXPECT_NE(journal.find("\"Arrêt application\""), std::string::npos);
}

TEST_F(ControleurSV, EnServiceUneSecondeCopieSortAvecLeCodeDuServiceSansMessage) {
  PoserParametres(true);
  const pid_t service = Lancer({"-svc"}, FRacine + "/erreurs1");
  ASSERT_TRUE(AttendreReponse(service)) << Lire(FRacine + "/erreurs1");
  struct stat etat {};
  ASSERT_EQ(::stat((DossierApplication(true) / "VERSION 12-0 (2014)/FR").c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 07777, 0750u);

  const pid_t seconde = Lancer({"-svc"}, FRacine + "/erreurs2");
  EXPECT_EQ(Attendre(seconde), 101);  // 1001, too many instances
  EXPECT_EQ(Lire(FRacine + "/erreurs2").find(MessageDeuxiemeLancement), std::string::npos);

  ASSERT_EQ(::kill(service, SIGTERM), 0);
  EXPECT_EQ(Attendre(service), 0);
  EXPECT_FALSE(fs::exists(FichierVerrou(true)));
}

// The HTTP console listens, on the address and the port of its settings (the loopback by default),
// only when they make it administrable.
TEST_F(ControleurSV, LaConsoleHttpNEcouteQueLorsquElleEstAdministrable) {
  const struct {
    const char* Elements;  // of the section, before the port
    const char* Ecoute;    // where the console answers; none: nowhere
    const char* Muette;    // an address where nothing answers
    bool Refusee;          // the console's stop said in the journal
  } cas[] = {
      {"<ADMINISTRABLE>1</ADMINISTRABLE>", "127.0.0.1", "127.0.0.2", false},
      {"<ADMINISTRABLE>1</ADMINISTRABLE><ADRESSEECOUTE>127.0.0.2</ADRESSEECOUTE>", "127.0.0.2", "127.0.0.1",
       false},
      {"<ADRESSEECOUTE>127.0.0.1</ADRESSEECOUTE>", nullptr, "127.0.0.1", false},
      // A listening address the listener refuses stops the console only.
      {"<ADMINISTRABLE>1</ADMINISTRABLE><ADRESSEECOUTE>pas une adresse</ADRESSEECOUTE>", nullptr, "127.0.0.1", true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Elements);
    const int portConsole = PortLibre();
    PoserParametres(false, std::string("<PARAMETRESSERVICEWEBADMIN VERSION=\"1\">") + c.Elements + "<PORTTCP>" +
                               std::to_string(portConsole) + "</PORTTCP></PARAMETRESSERVICEWEBADMIN>");
    const pid_t controleur = Lancer({}, FRacine + "/erreurs");
    // The console starts before the server answers on its TCP port.
    ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
    if (c.Ecoute != nullptr) {
      std::string reponse;
      for (int i = 0; i < 250 && reponse.empty(); ++i) {
        reponse = Get(c.Ecoute, portConsole, "/sv/administration/controleur/AdminControleurSV.wsdl");
        if (reponse.empty()) ::poll(nullptr, 0, 20);
      }
      EXPECT_EQ(reponse.rfind("HTTP/1.1 200", 0), 0u) << reponse.substr(0, 200);
      std::string entetes = reponse.substr(0, reponse.find("\r\n\r\n"));
      for (char& ch : entetes) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_NE(entetes.find("\r\ncontent-type: text/xml"), std::string::npos) << entetes;
      EXPECT_NE(reponse.find("<definitions"), std::string::npos);
    }
    EXPECT_FALSE(Repond(portConsole, c.Muette));
    EXPECT_EQ(Lire(FRacine + "/erreurs").find("La console d'administration s'est arretée.") != std::string::npos,
              c.Refusee);
    ASSERT_EQ(::kill(controleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(controleur), 0);
    if (c.Ecoute != nullptr) {
      EXPECT_FALSE(Repond(portConsole, c.Ecoute));
    }
  }
}
