// A caller the console refuses reads the whole 403, however much of its body it is still sending
// and however little it can receive: its receive buffer at the system's least, it reads only once
// the console's side of the connection has left the established state (closed or half-closed),
// a few connections each.
#include <sys/socket.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

// The state (/proc/net/tcp, "01": established) of the console's side of the connection from the
// loopback port APortClient to APortConsole; empty once the console has closed it.
std::string EtatCoteConsole(int APortConsole, int APortClient) {
  std::ifstream table("/proc/net/tcp");
  std::string ligne;
  std::getline(table, ligne);
  char locale[8], distante[8];
  std::snprintf(locale, sizeof locale, ":%04X", static_cast<unsigned>(APortConsole));
  std::snprintf(distante, sizeof distante, ":%04X", static_cast<unsigned>(APortClient));
  while (std::getline(table, ligne)) {
    std::istringstream champs(ligne);
    std::string numero, l, d, etat;
    if (!(champs >> numero >> l >> d >> etat)) continue;
    if (l.size() > 5 && d.size() > 5 && l.compare(l.size() - 5, 5, locale) == 0 && d.compare(d.size() - 5, 5, distante) == 0)
      return etat;
  }
  return "";
}

}  // namespace

TEST_F(ConsoleControleur, UnAppelantRefuseLitTout403) {
  struct Cas {
    const char* Nom;
    std::size_t Corps;
  };
  const Cas cas[] = {{"small body, sent whole", 100}, {"4 MiB body, still coming", 4u << 20}};
  for (const Cas& c : cas) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(std::string(c.Nom) + ", connection " + std::to_string(i));
      // Refused by the caller's check: a page of another site.
      const std::string requete = "POST " + std::string(kRacineConsole) + "/ISWParametresSecurite HTTP/1.1\r\nHost: 127.0.0.1:" +
                                  std::to_string(PortConsole) +
                                  "\r\nOrigin: http://ailleurs.example\r\nContent-Type: text/xml\r\nContent-Length: " +
                                  std::to_string(c.Corps) + "\r\n\r\n" + std::string(c.Corps, 'x');
      const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      ASSERT_GE(s, 0);
      const int moindre = 1;
      ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &moindre, sizeof moindre);
      const timeval limite{30, 0};
      ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
      ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limite, sizeof limite);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(PortConsole));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
      sockaddr_in client{};
      socklen_t taille = sizeof client;
      ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&client), &taille), 0);
      // The body goes on while the console answers, until the console no longer takes it.
      std::thread envoi([&] {
        for (std::size_t envoye = 0; envoye < requete.size();) {
          const ssize_t n = ::send(s, requete.data() + envoye, requete.size() - envoye, MSG_NOSIGNAL);
          if (n <= 0) break;
          envoye += static_cast<std::size_t>(n);
        }
      });
      for (int k = 0; k < 3000 && EtatCoteConsole(PortConsole, ntohs(client.sin_port)) == "01"; ++k) ::poll(nullptr, 0, 20);
      EXPECT_NE(EtatCoteConsole(PortConsole, ntohs(client.sin_port)), "01");
      std::string reponse;
      char tampon[4096];
      for (ssize_t n; (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;) reponse.append(tampon, static_cast<std::size_t>(n));
      envoi.join();
      ::close(s);
      ASSERT_EQ(reponse.rfind("HTTP/1.1 403", 0), 0u) << reponse.substr(0, 200);
      const std::size_t fin = reponse.find("\r\n\r\n");
      const std::size_t longueur = reponse.find("\r\nContent-Length: ");
      ASSERT_NE(fin, std::string::npos);
      ASSERT_NE(longueur, std::string::npos);
      EXPECT_EQ(reponse.size() - fin - 4, std::stoul(reponse.substr(longueur + 18))) << reponse;
      EXPECT_NE(reponse.find("</html>"), std::string::npos) << reponse;
    }
  }
}
