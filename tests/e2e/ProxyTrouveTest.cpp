// The built controller, unlocked on an X server of the test's own, checks its internet access
// before the SMS test of its mail settings window: straight out it reaches nothing (the sites'
// names lead to an address where nothing listens), through the user's proxy (tinyproxy, whose own
// names lead to the test's sites on ports 80 and 443) it does. Accepted, the settings found become
// the machine's default proxy, written by the Windows-administration request that holds them
// alone, and the process's own sessions take them: the SMS test that follows goes through the proxy.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "platform/winhttp/ProxyWinHttp.h"
#include "tests/commun/CertificatsEssai.h"
#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/ProxyEssai.h"
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasse = "Secret97";
// The mail settings window's title (xdotool's patterns match bytes).
constexpr const char* KFicheParametres = "^Param.*tres de connexion$";
// The hosts the access check tries, and the SMS gateway's.
constexpr const char* KSites[] = {"www.kelvane.com", "www.debian.org", "www.wikipedia.org"};
constexpr const char* KPasserelleSms = "sms.kelvane.fr";

// Whether an address of the loopback accepts connections on APort.
bool Accepte(const std::string& AAdresse, int APort) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(static_cast<uint16_t>(APort));
  ::inet_pton(AF_INET, AAdresse.c_str(), &adresse.sin_addr);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
  ::close(s);
  return ok;
}

// Whether a listener of this process could take ports 80 and 443 of AAdresse.
bool Libre(const std::string& AAdresse) {
  for (const int port : {80, 443}) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, AAdresse.c_str(), &adresse.sin_addr);
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
    ::close(s);
    if (!ok) return false;
  }
  return true;
}

// The machine's hosts file, the sites and the gateway given the address AAdresse.
void EcrireHotes(const std::string& AFichier, const std::string& AAdresse) {
  std::ofstream f(AFichier);
  f << std::ifstream("/etc/hosts").rdbuf() << "\n";
  for (const char* site : KSites) f << AAdresse << " " << site << "\n";
  f << AAdresse << " " << KPasserelleSms << "\n";
}

// The test's sites on ports 80 and 443 of an address of the loopback of their own: the test page
// "trs.html" and the root over HTTP (python3's file server) and HTTPS (openssl's, with a
// certificate for the sites' names signed by the test's authority).
class TSitesEssai {
 public:
  TSitesEssai(const std::string& ADossier, const essai::TCertificatsEssai& ACertificats) {
    std::filesystem::create_directories(ADossier);
    for (const char* page : {"trs.html", "index.html"}) std::ofstream(ADossier + "/" + page) << "<html>ok</html>";
    for (int n = 2; n < 250 && FAdresse.empty(); ++n) {
      const std::string candidate = "127.0.80." + std::to_string((::getpid() + n) % 250 + 2);
      if (Libre(candidate)) FAdresse = candidate;
    }
    if (FAdresse.empty()) return;
    FHttp = std::make_unique<essai::TProgrammeEnFond>(
        std::vector<std::string>{"/usr/bin/python3", "-m", "http.server", "80", "--bind", FAdresse, "--directory", ADossier},
        ADossier);
    FHttps = std::make_unique<essai::TProgrammeEnFond>(
        std::vector<std::string>{"/usr/bin/openssl", "s_server", "-quiet", "-WWW", "-accept", FAdresse + ":443", "-cert",
                                 ACertificats.Chemin("sites.pem"), "-key", ACertificats.Chemin("sites.key")},
        ADossier);
    for (int i = 0; i < 1500 && !Pret(); ++i) ::poll(nullptr, 0, 20);
  }
  bool Pret() const { return !FAdresse.empty() && Accepte(FAdresse, 80) && Accepte(FAdresse, 443); }
  const std::string& Adresse() const { return FAdresse; }

 private:
  std::string FAdresse;
  std::unique_ptr<essai::TProgrammeEnFond> FHttp, FHttps;
};

class ProxyTrouve : public FenetreControleur {
 protected:
  void TearDown() override {
    WinHttpDefinirDossierConfiguration(std::string());
    FenetreControleur::TearDown();
  }
};

TEST_F(ProxyTrouve, UnProxyTrouveEtAccepteDevientCeluiDuPosteEtDesSessionsDuProgramme) {
  if (::geteuid() != 0) GTEST_SKIP() << "names of the test's own are bound over /etc/hosts as root";
  EXIGER(TProxyEssai::Disponible(), essai::kManqueTinyproxy);
  const essai::TXvfb& xvfb = *FXvfb;
  essai::TCertificatsEssai certificats;
  std::string noms;
  for (const char* site : KSites) noms += std::string(noms.empty() ? "" : ",") + "DNS:" + site;
  certificats.Emettre("sites", noms);
  TSitesEssai sites(FRacine + "/sites", certificats);
  ASSERT_TRUE(sites.Pret());
  // Straight out, the controller's names lead where nothing listens.
  std::string mort;
  for (int n = 2; n < 250 && mort.empty(); ++n) {
    const std::string candidate = "127.0.81." + std::to_string(n);
    if (!Accepte(candidate, 80) && !Accepte(candidate, 443)) mort = candidate;
  }
  ASSERT_FALSE(mort.empty());
  EcrireHotes(FRacine + "/hotes-proxy", sites.Adresse());
  EcrireHotes(FRacine + "/hotes-controleur", mort);
  TProxyEssai proxy(std::filesystem::path(FRacine) / "proxy", {}, FRacine + "/hotes-proxy");
  ASSERT_TRUE(proxy.Pret());
  FFichiersSysteme = {{"/etc/hosts", FRacine + "/hotes-controleur"}};
  std::filesystem::create_directories(FRacine + "/winhttp");
  FEnvironnement.push_back("SOLVARA_WINHTTP=" + FRacine + "/winhttp");
  FEnvironnement.push_back("SSL_CERT_FILE=" + certificats.Autorite());
  FEnvironnement.push_back("http_proxy=http://" + proxy.Adresse());

  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(active.has_value()) << Erreurs();
  // "Internet", "Messagerie électronique", then "Tester l'envoi de SMS".
  Cliquer(xvfb, 173, 94);
  Cliquer(xvfb, 200, 115);
  ASSERT_TRUE(AttendreFenetre(xvfb, KFicheParametres)) << Erreurs();
  const std::optional<TBitmap> fiche = CapturerEcranStable(xvfb.Affichage(), {&*active}, std::chrono::seconds(60),
                                                           std::chrono::milliseconds(800));
  ASSERT_TRUE(fiche.has_value());
  Cliquer(xvfb, 491, 657);
  // The question once the search found the proxy: "Oui".
  const std::optional<TBitmap> question = AttendreEcranPrincipal(xvfb, {&*fiche}, "ProxyTrouveQuestion.png");
  ASSERT_TRUE(question.has_value()) << Erreurs();
  AuDialogue(xvfb, {"key", "Return"});

  // The machine's default proxy is the one found.
  WinHttpDefinirDossierConfiguration(FRacine + "/winhttp");
  TProxyWinHttp machine;
  for (int i = 0; i < 3000; ++i) {
    if (WinHttpGetDefaultProxyConfiguration(machine) && machine.TypeAcces == WINHTTP_ACCESS_TYPE_NAMED_PROXY) break;
    ::poll(nullptr, 0, 20);
  }
  EXPECT_EQ(machine.TypeAcces, std::uint32_t(WINHTTP_ACCESS_TYPE_NAMED_PROXY)) << Erreurs();
  EXPECT_EQ(machine.Proxy, proxy.Adresse());
  // The SMS test that follows, over the process's own sessions, goes through it.
  bool parLeProxy = false;
  for (int i = 0; i < 3000 && !parLeProxy; ++i) {
    parLeProxy = proxy.Journal().find(KPasserelleSms) != std::string::npos;
    if (!parLeProxy) ::poll(nullptr, 0, 20);
  }
  EXPECT_TRUE(parLeProxy) << proxy.Journal() << Erreurs();
  Arreter();
}

}  // namespace
