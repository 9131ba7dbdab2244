// The owner of a loopback caller's socket, over real sockets of the test's own, with tables of the
// test's standing for /proc: the kernel's answer stands, "no such connected socket" too, and the
// tables are read only without it (their line then names an account the test made up).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/foundation/DossierTemporaire.h"
#include "web/console/CompteAppelantHttp.h"

namespace {

constexpr uid_t kCompteDesTables = 4242;
constexpr uid_t kCompteDesTablesV6 = 4343;

// "ADDRESS:PORT" of an IPv4 end as /proc/net/tcp writes it; the IPv6 table writes it mapped.
std::string Extremite(std::uint16_t APort, bool AMappee) {
  char texte[64];
  std::snprintf(texte, sizeof texte, "%s%08X:%04X", AMappee ? "0000000000000000FFFF0000" : "", htonl(INADDR_LOOPBACK), APort);
  return texte;
}

// A listener, a client connected to it and the accepted end, on the IPv4 loopback.
struct TConnexionBouclage {
  explicit TConnexionBouclage(bool AClientV6 = false) {
    Ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof a;
    ::bind(Ecoute, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(Ecoute, 4);
    ::getsockname(Ecoute, reinterpret_cast<sockaddr*>(&a), &taille);
    PortServeur = ntohs(a.sin_port);
    if (AClientV6) {
      // An IPv6 socket reaching the IPv4 listener by the mapped address.
      Client = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in6 a6{};
      a6.sin6_family = AF_INET6;
      a6.sin6_port = a.sin_port;
      ::inet_pton(AF_INET6, "::ffff:127.0.0.1", &a6.sin6_addr);
      Connectee = ::connect(Client, reinterpret_cast<sockaddr*>(&a6), sizeof a6) == 0;
      sockaddr_in6 c6{};
      taille = sizeof c6;
      ::getsockname(Client, reinterpret_cast<sockaddr*>(&c6), &taille);
      PortClient = ntohs(c6.sin6_port);
    } else {
      Client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      Connectee = ::connect(Client, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      sockaddr_in c{};
      taille = sizeof c;
      ::getsockname(Client, reinterpret_cast<sockaddr*>(&c), &taille);
      PortClient = ntohs(c.sin_port);
    }
    Servie = ::accept(Ecoute, nullptr, nullptr);
  }
  ~TConnexionBouclage() {
    for (int s : {Client, Servie, Ecoute})
      if (s >= 0) ::close(s);
  }
  int Ecoute = -1, Client = -1, Servie = -1;
  std::uint16_t PortServeur = 0, PortClient = 0;
  bool Connectee = false;
};

class CompteAppelantHttp : public DossierTemporaire {
 protected:
  // Tables that list the client's socket as connected and held: in net/tcp as kCompteDesTables
  // unless AV6Seulement, and in net/tcp6 by its mapped ends as kCompteDesTablesV6.
  std::string Tables(const TConnexionBouclage& AConnexion, bool AV6Seulement) {
    std::filesystem::create_directories(FDossier / "net");
    const std::string titres = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    const auto ligne = [&](bool AMappee, uid_t ACompte) {
      return "   0: " + Extremite(AConnexion.PortClient, AMappee) + " " + Extremite(AConnexion.PortServeur, AMappee) +
             " 01 00000000:00000000 00:00000000 00000000  " + std::to_string(ACompte) +
             "        0 77 1 0000000000000000 20 4 30 10 -1\n";
    };
    std::ofstream(FDossier / "net/tcp") << titres << (AV6Seulement ? std::string() : ligne(false, kCompteDesTables));
    std::ofstream(FDossier / "net/tcp6") << titres << ligne(true, kCompteDesTablesV6);
    return FDossier.string();
  }
};

}  // namespace

TEST_F(CompteAppelantHttp, TheKernelsAnswerStandsAndTheTablesAreReadOnlyWithoutOne) {
  enum class TEtat { Connecte, DemiFerme, Reinitialise };
  struct TCas {
    const char* Nom;
    TEtat Etat;
    bool ClientV6;
    bool ParDiagnostic;
    bool V6Seulement;
    const char* Serveur;
    std::optional<uid_t> Attendu;
  };
  const uid_t moi = ::geteuid();
  for (const TCas& cas : {
           TCas{"connected: its owner, from the kernel", TEtat::Connecte, false, true, false, "127.0.0.1", moi},
           TCas{"an IPv6 client of the IPv4 listener, from the kernel alone", TEtat::Connecte, true, true, true, "127.0.0.1", moi},
           TCas{"half-closed: no owner, no table read", TEtat::DemiFerme, false, true, false, "127.0.0.1", std::nullopt},
           TCas{"reset: no owner, no table read", TEtat::Reinitialise, false, true, false, "127.0.0.1", std::nullopt},
           TCas{"without the kernel: the IPv4 table", TEtat::Connecte, false, false, false, "127.0.0.1", kCompteDesTables},
           TCas{"without the kernel, IPv4-only listener: no mapped pass", TEtat::Connecte, false, false, true, "127.0.0.1",
                std::nullopt},
           TCas{"without the kernel, dual-stack listener: the mapped pass", TEtat::Connecte, false, false, true,
                "::ffff:127.0.0.1", kCompteDesTablesV6},
       }) {
    SCOPED_TRACE(cas.Nom);
    TConnexionBouclage connexion(cas.ClientV6);
    ASSERT_TRUE(connexion.Connectee);
    ASSERT_GE(connexion.Servie, 0);
    if (cas.Etat == TEtat::DemiFerme) {
      ASSERT_EQ(::shutdown(connexion.Client, SHUT_WR), 0);
      // The server's end has read the end of the stream: the client's socket is past connected.
      char octet;
      ASSERT_EQ(::recv(connexion.Servie, &octet, 1, 0), 0);
    } else if (cas.Etat == TEtat::Reinitialise) {
      const linger sansAttente{1, 0};
      ::setsockopt(connexion.Client, SOL_SOCKET, SO_LINGER, &sansAttente, sizeof sansAttente);
      ::close(connexion.Client);
      connexion.Client = -1;
    }
    const std::string racine = Tables(connexion, cas.V6Seulement);
    EXPECT_EQ(ProprietaireSocketTcp("127.0.0.1", connexion.PortClient, cas.Serveur, connexion.PortServeur, cas.ParDiagnostic, racine),
              cas.Attendu);
  }
}

// The identification the listener asks: a loopback caller's account, whose name is then known
// without asking the account database again; a caller of another address neither identified nor
// admitted.
TEST_F(CompteAppelantHttp, TheListenersIdentificationTellsTheCallersAccount) {
  TConnexionBouclage connexion;
  ASSERT_TRUE(connexion.Connectee);
  const uid_t inconnu = 4000000000u;  // an account that did not call: its number
  EXPECT_EQ(NomCompteConnu(inconnu), std::to_string(inconnu));
  const TAppelantHttpSys appelant = IdentifierAppelantConsole({"127.0.0.1", std::to_string(connexion.PortClient), true},
                                                              {"127.0.0.1", std::to_string(connexion.PortServeur), true});
  EXPECT_TRUE(appelant.Identifie);
  EXPECT_EQ(appelant.Compte, ::geteuid());
  EXPECT_TRUE(appelant.Admis);
  const passwd* compte = ::getpwuid(::geteuid());
  ASSERT_NE(compte, nullptr);
  EXPECT_EQ(NomCompteConnu(appelant.Compte), compte->pw_name);
  const TAppelantHttpSys autre = IdentifierAppelantConsole({"192.0.2.1", "5000", true}, {"127.0.0.1", "80", true});
  EXPECT_FALSE(autre.Identifie);
  EXPECT_FALSE(autre.Admis);
}
