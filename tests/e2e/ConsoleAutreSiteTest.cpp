// A page of another site, open in a browser of the machine, tries to drive the running controller's
// console: a form-like POST (text/plain, no preflight) that would set the supervisor's password and
// switch blacklisting off, an image whose GET would switch the request traces on, and a DNS
// rebinding that makes its own host name reach the console. Headless Chromium runs the page; the
// controller refuses all of it and nothing changes.
#include <atomic>
#include <thread>

#include "tests/commun/Chromium.h"
#include "tests/commun/EcouteLoopback.h"
#include "tests/commun/Requis.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

// A one-page site on a loopback port of its own: every request gets the page; stops with the
// object.
class TSiteAutre {
 public:
  explicit TSiteAutre(std::string APage) : FPage(std::move(APage)), FEcoute(EcouterLoopback(FPort)) {
    FFil = std::thread([this] { Servir(); });
  }
  ~TSiteAutre() {
    FArret = true;
    FFil.join();
    ::close(FEcoute);
  }
  int Port() const { return FPort; }
  int Requetes() const { return FRequetes; }

 private:
  void Servir() {
    while (!FArret) {
      pollfd attente{FEcoute, POLLIN, 0};
      if (::poll(&attente, 1, 50) <= 0) continue;
      const int client = ::accept(FEcoute, nullptr, nullptr);
      if (client < 0) continue;
      char tampon[8192];
      ::recv(client, tampon, sizeof tampon, 0);
      ++FRequetes;
      const std::string reponse = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                  std::to_string(FPage.size()) + "\r\nConnection: close\r\n\r\n" + FPage;
      ::send(client, reponse.data(), reponse.size(), MSG_NOSIGNAL);
      ::close(client);
    }
  }

  std::string FPage;
  int FPort = 0;
  int FEcoute;
  std::atomic<bool> FArret{false};
  std::atomic<int> FRequetes{0};
  std::thread FFil;
};

// The page's script: the two simple POSTs, then its state in the page.
std::string PageAttaque(const std::string& AConsole) {
  const auto appel = [&](const std::string& APort, const std::string& AOperation, const std::string& AParametres) {
    std::string enveloppe = EnveloppeSoap(OperationSoap(APort, AOperation, AParametres));
    std::string echappe;
    for (char c : enveloppe) echappe += c == '\'' ? std::string("\\'") : std::string(1, c);
    return "fetch('" + AConsole + "ISW" + APort +
           "', {method: 'POST', mode: 'no-cors', headers: {'Content-Type': 'text/plain'}, body: '" + echappe + "'})";
  };
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Autre site</title></head><body>"
         "<p id=\"etat\">debut</p>"
         "<img src=\"" + AConsole + "log.html?n=Console_Traces&amp;a=activer\">"
         "<script>Promise.allSettled([" +
         appel("GestionUtilisateurs", "SetMotDePasseSPR", "<AMotDePasse xsi:type=\"xsd:string\">Pirate#2024</AMotDePasse>") + ", " +
         appel("ParametresSecurite", "SetModePasDeBlacklistage", "<AValeur xsi:type=\"xsd:boolean\">true</AValeur>") +
         "]).then(r => { document.getElementById('etat').textContent = 'fini ' + r.map(x => x.status).join(','); });"
         "</script></body></html>";
}

}  // namespace

TEST_F(ConsoleControleur, UnePageDUnAutreSiteNeChangeRienParLeNavigateur) {
  EXIGER(essai::ChromiumPresent(), essai::kManqueChromium);
  const std::string base = BaseUtilisateurs();
  ASSERT_FALSE(base.empty());
  ASSERT_FALSE(ModePasDeBlacklistage());
  ASSERT_NE(ListeJournaux().find("Console_Traces</B></a> - Le journal est désactivé."), std::string::npos) << ListeJournaux();

  TSiteAutre site(PageAttaque(UrlConsole()));
  const std::string dom = essai::DomChromium("http://127.0.0.1:" + std::to_string(site.Port()) + "/attaque.html", {}, 5000);
  EXPECT_NE(dom.find("fini "), std::string::npos) << dom;  // the page did run its requests

  // The rebinding: the page's host name now leads to the console, which answers no such name.
  const std::string rebinding =
      essai::DomChromium(UrlConsole("autre-site.example") + "log.html", {"--host-resolver-rules=MAP autre-site.example 127.0.0.1"});
  EXPECT_NE(rebinding.find("403 Accès refusé"), std::string::npos) << rebinding;
  EXPECT_EQ(rebinding.find("Journaux disponibles"), std::string::npos) << rebinding;
  const std::string hote = Echanger("127.0.0.1", PortConsole,
                                    "GET " + std::string(kRacineConsole) + "/log.html HTTP/1.1\r\nHost: autre-site.example:" +
                                        std::to_string(PortConsole) + "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(hote.rfind("HTTP/1.1 403", 0), 0u) << hote;

  // Nothing changed: the password, blacklisting, the traces; the journal says no password was set.
  EXPECT_EQ(BaseUtilisateurs(), base);
  EXPECT_FALSE(ModePasDeBlacklistage());
  EXPECT_NE(ListeJournaux().find("Console_Traces</B></a> - Le journal est désactivé."), std::string::npos) << ListeJournaux();
  const std::string journal = JournalAdmin();
  EXPECT_EQ(journal.find("Attribution du mot de passe SPR"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("Mode sans blacklistage"), std::string::npos) << journal;
}
