// The built controller with its HTTP console on the loopback, under requests meant to hold its main
// thread or its memory: a crowded Accept-Encoding, bodies sent with verbs that carry none or to fill
// the memory, and request heads sent a byte at a time from many addresses of 127.0.0.0/8. During
// each, a login of SPR over the TCP port and the WSDL asked on another connection are answered
// within a second, and the controller's resident memory stays bounded.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;
using namespace essai;

namespace {

using Horloge = std::chrono::steady_clock;

constexpr const char* CWsdl = "/sv/administration/controleur/AdminControleurSV.wsdl";
constexpr const char* CMotDePasse = "Mot de passe console";

// A connection to the console from ASource (an address of 127.0.0.0/8), whose reads and writes
// give up after ADelaiMs.
class Connexion {
 public:
  Connexion(int APort, const char* ASource, int ADelaiMs) {
    FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, ASource, &a.sin_addr);
    ::bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a);
    const timeval delai{ADelaiMs / 1000, (ADelaiMs % 1000) * 1000};
    ::setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
    ::setsockopt(FSocket, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
    a.sin_port = htons(static_cast<uint16_t>(APort));
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    Connectee = ::connect(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Connexion() { ::close(FSocket); }
  Connexion(const Connexion&) = delete;
  Connexion& operator=(const Connexion&) = delete;

  // False as soon as a write fails or gives up.
  bool Envoyer(std::string_view ATexte) {
    while (!ATexte.empty()) {
      const ssize_t n = ::send(FSocket, ATexte.data(), ATexte.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      ATexte.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // Until the server closes, or a read gives up.
  std::string LireTout() {
    std::string r;
    char tampon[16384];
    for (ssize_t n; (n = ::recv(FSocket, tampon, sizeof tampon, 0)) > 0;) r.append(tampon, static_cast<std::size_t>(n));
    return r;
  }

  bool Connectee = false;

 private:
  int FSocket = -1;
};

class ConsoleSousAttaque : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    DeclarerOrdresLogin();
  }

  // The controller with its console on the loopback, SPR's password given; the console answers.
  void Demarrer() {
    SansQuarantaine();
    FPortConsole = PortLibre();
    PoserParametres(false, "<PARAMETRESSERVICEWEBADMIN VERSION=\"1\"><ADMINISTRABLE>1</ADMINISTRABLE><PORTTCP>" +
                               std::to_string(FPortConsole) + "</PORTTCP></PARAMETRESSERVICEWEBADMIN>");
    FControleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(CMotDePasse) + "\n");
    ASSERT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
    std::string reponse;
    for (int i = 0; i < 250 && Statut(reponse) != 200; ++i) {
      reponse = Get("127.0.0.1", FPortConsole, CWsdl);
      if (Statut(reponse) != 200) ::poll(nullptr, 0, 20);
    }
    ASSERT_EQ(Statut(reponse), 200) << reponse.substr(0, 200);
  }

  // What a user sees meanwhile: SPR logs in over the TCP port, and the WSDL comes on another
  // connection, each within 3 s: well under the 10 s a held connection keeps its slot, with room
  // for a loaded two-core machine running the suite under the sanitizers.
  static constexpr int kDelaiTemoinMs = 3000;
  void VerifierTemoins() {
    {
      const auto debut = Horloge::now();
      ClientBloquant client(static_cast<Word>(FPort));
      client.DelaiMs = kDelaiTemoinMs;
      const auto ident = AnnoncerClient(client);
      ASSERT_TRUE(ident) << "no announcement within " << kDelaiTemoinMs << " ms";
      ClientLogin etat;
      etat.CleIdentifiants = CleIdentifiants(u"SPR", Utf8Decode(CMotDePasse), u"", u"");
      EXPECT_TRUE(LoginComplet(client, *ident, etat, u"SPR"));
      EXPECT_LT(Horloge::now() - debut, std::chrono::milliseconds(kDelaiTemoinMs)) << "login";
    }
    const auto debut = Horloge::now();
    Connexion wsdl(FPortConsole, "127.0.0.1", kDelaiTemoinMs);
    ASSERT_TRUE(wsdl.Connectee);
    wsdl.Envoyer(std::string("GET ") + CWsdl + " HTTP/1.1\r\n" + EnteteHote() + "Connection: close\r\n\r\n");
    const std::string reponse = wsdl.LireTout();
    EXPECT_EQ(Statut(reponse), 200) << reponse.substr(0, 200);
    EXPECT_LT(Horloge::now() - debut, std::chrono::milliseconds(kDelaiTemoinMs)) << "WSDL";
  }

  // The Host header of a request to the console, as a browser or a SOAP client writes it.
  std::string EnteteHote() const { return "Host: 127.0.0.1:" + std::to_string(FPortConsole) + "\r\n"; }

  // The controller's resident memory at its peak, in KiB.
  long RssCreteKo() const {
    const std::string etat = Lire("/proc/" + std::to_string(FControleur) + "/status");
    const std::size_t p = etat.find("VmHWM:");
    return p == std::string::npos ? -1 : std::atol(etat.c_str() + p + 6);
  }

  // SIGTERM, then its end within 10 s (a controller still held is killed by the clean-up).
  void Arreter() {
    ASSERT_EQ(::kill(FControleur, SIGTERM), 0);
    int statut = 0;
    for (int i = 0; i < 500; ++i) {
      if (::waitpid(FControleur, &statut, WNOHANG) == FControleur) {
        std::erase(FProcessus, FControleur);
        EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
        return;
      }
      ::poll(nullptr, 0, 20);
    }
    ADD_FAILURE() << "the controller did not end within 10 s of SIGTERM";
  }

  int FPortConsole = 0;
  pid_t FControleur = -1;
};

// 2000 wildcards, 2000 codings nobody takes and both refusals, from an 8 KiB user agent: the list
// is not read, the page goes as it is.
TEST_F(ConsoleSousAttaque, UnAcceptEncodingEncombreNeRetientPasLeControleur) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  std::string liste;
  for (int i = 0; i < 2000; ++i) liste += "*, ";
  for (int i = 0; i < 2000; ++i) liste += "a;q=0.5, ";
  liste += "deflate;q=0, identity;q=0";
  const std::string attaque = "GET /sv/administration/controleur/absente.html HTTP/1.1\r\n" + EnteteHote() +
                              "Accept-Encoding: " + liste + "\r\nUser-Agent: " + std::string(8192, 'M') +
                              "\r\nConnection: close\r\n\r\n";
  std::vector<std::string> reponses(1);
  std::vector<std::thread> attaquants;
  for (std::string& r : reponses)
    attaquants.emplace_back([&] {
      Connexion c(FPortConsole, "127.0.0.1", 5000);
      if (c.Envoyer(attaque)) r = c.LireTout();
    });
  ::poll(nullptr, 0, 200);
  VerifierTemoins();
  for (std::thread& t : attaquants) t.join();
  for (const std::string& r : reponses) EXPECT_EQ(Statut(r), 404) << r.substr(0, 200);
  Arreter();
}

// 40 MiB bodies with GET and DELETE, and more posted bodies of 10 MiB than the memory holds at once:
// the controller's peak grows by less than 100 MiB (holding the GET and DELETE bodies alone would
// take 240).
TEST_F(ConsoleSousAttaque, LesCorpsNeGonflentPasLaMemoireDuControleur) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  const long avant = RssCreteKo();
  const std::string bloc(1 << 20, 'x');
  std::vector<std::thread> attaquants;
  for (const char* verbe : {"GET", "GET", "GET", "GET", "DELETE", "DELETE", "POST", "POST", "POST", "POST", "POST", "POST"})
    attaquants.emplace_back([&, verbe] {
      Connexion c(FPortConsole, "127.0.0.1", 3000);
      const bool poste = std::string_view(verbe) == "POST";
      const std::string chemin = poste ? "ISWParametresSecurite" : "AdminControleurSV.wsdl";
      const std::size_t taille = poste ? 10u << 20 : 40u << 20;
      const std::string action = poste ? "SOAPAction: \"urn:SVSvcAdminControleur-PortParametresSecurite#Initialiser\"\r\n" : "";
      if (!c.Envoyer(std::string(verbe) + " /sv/administration/controleur/" + chemin + " HTTP/1.1\r\n" + EnteteHote() + action +
                     "Content-Type: text/xml\r\nContent-Length: " + std::to_string(taille) + "\r\n\r\n"))
        return;
      for (std::size_t envoye = 0; envoye < taille; envoye += bloc.size())
        if (!c.Envoyer(std::string_view(bloc).substr(0, std::min(bloc.size(), taille - envoye)))) break;
      c.LireTout();
    });
  ::poll(nullptr, 0, 300);
  VerifierTemoins();
  for (std::thread& t : attaquants) t.join();
  const long crete = RssCreteKo();
  EXPECT_GT(avant, 0);
  EXPECT_LT(crete - avant, 100 * 1024) << "VmHWM " << avant << " kB before, " << crete << " kB after";
  Arreter();
}

// 300 connections from 300 addresses of the loopback, each sending its request head a byte at a
// time: the console still serves, and its peak grows by less than 100 MiB.
TEST_F(ConsoleSousAttaque, DesEntetesLentesNeRendentPasLaConsoleInjoignable) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  const long avant = RssCreteKo();
  std::vector<std::unique_ptr<Connexion>> lentes;
  for (int i = 0; i < 300; ++i) {
    const std::string source = "127.0." + std::to_string(1 + i / 250) + "." + std::to_string(2 + i % 250);
    lentes.push_back(std::make_unique<Connexion>(FPortConsole, source.c_str(), 200));
    lentes.back()->Envoyer("G");
  }
  const std::string suite = "ET /sv/administration/controleur/ HTTP/1.1\r\nX-Lent: ";
  for (std::size_t i = 0; i < 5; ++i) {
    for (auto& c : lentes) c->Envoyer(suite.substr(i, 1));
    ::poll(nullptr, 0, 100);
  }
  VerifierTemoins();
  lentes.clear();
  const long crete = RssCreteKo();
  EXPECT_LT(crete - avant, 100 * 1024) << "VmHWM " << avant << " kB before, " << crete << " kB after";
  Arreter();
}

}  // namespace
