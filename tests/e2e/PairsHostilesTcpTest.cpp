// What one address may cost the built controller over TCP, from other addresses of the loopback
// (127.0.0.2 and on: other machines for the controller) while a peer of 127.0.0.1 logs in: a
// blacklisted address whose connections never logged in gets them closed without notice (a
// logged-in one gets its notice, then the end of the stream); identifications never followed by
// an authentication shut their address out, whether or not they await their reply; connections
// that never logged in are few per address, and a share of them is kept for the addresses peers
// logged in from (a newcomer holding fewer takes the place of one of the address holding the most); the process may open every descriptor the system lets it have; identifications
// beyond the budget for all wait their turn instead of being refused, and peers log in while new
// addresses spend it.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>

#include <atomic>
#include <cstring>
#include <map>
#include <sstream>
#include <chrono>
#include <thread>

#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char16_t* kMotDePassePairsHostiles = u"Mot de passe SPR";

class PairsHostilesTcp : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    DeclarerOrdresLogin();
  }
  pid_t Demarrer() { return DemarrerAvecMotDePasseSPR(Utf8Encode(kMotDePassePairsHostiles)); }
  // A connection from ASource that got its identifier (none when the controller closed it first).
  std::pair<std::unique_ptr<ClientBloquant>, std::optional<Integer>> Connecter(const char* ASource) {
    auto c = std::make_unique<ClientBloquant>(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", ASource);
    c->DelaiMs = 60000;
    const auto m = c->Recevoir();
    if (!m || m->Ordre != OrdreIdentConnexion) return {std::move(c), std::nullopt};
    return {std::move(c), m->Ident};
  }
  // The same, announced as a client.
  std::pair<std::unique_ptr<ClientBloquant>, std::optional<Integer>> Annoncer(const char* ASource) {
    auto c = std::make_unique<ClientBloquant>(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", ASource);
    c->DelaiMs = 60000;
    const auto ident = AnnoncerClient(*c, GP_Client);
    return {std::move(c), ident};
  }
  static ClientLogin SPR() {
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"SPR", kMotDePassePairsHostiles, u"", u"");
    return etat;
  }
  // What the controller sends before the end of the stream (what was already read first); false
  // when the stream has not ended within a minute.
  static bool LireJusquALaFin(ClientBloquant& AClient, Octets& ARecu) {
    ARecu = AClient.Recu;
    for (;;) {
      pollfd p{AClient.Socket, POLLIN, 0};
      if (::poll(&p, 1, 60000) != 1) return false;
      Byte d[4096];
      const ssize_t n = ::recv(AClient.Socket, d, sizeof d, 0);
      if (n <= 0) return true;
      ARecu.insert(ARecu.end(), d, d + n);
    }
  }
  // A peer of ASource (127.0.0.1 by default) logs in as the supervisor.
  void LoginVoisin(const char* ASource = "127.0.0.1") {
    auto [c, ident] = Annoncer(ASource);
    ASSERT_TRUE(ident) << ASource;
    EXPECT_TRUE(SeLoguer(*c, *ident, SPR(), u"SPR")) << ASource;
  }
  // A new connection of ASource gets no identifier, and a peer of 127.0.0.1 still logs in.
  void VerifierExclue(const char* ASource) {
    auto [encore, identEncore] = Annoncer(ASource);
    EXPECT_FALSE(identEncore) << ASource;
    ASSERT_NO_FATAL_FAILURE(LoginVoisin());
  }
  void Arreter(pid_t AControleur) {
    ASSERT_EQ(::kill(AControleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(AControleur), 0) << Lire(FRacine + "/erreurs");
  }
  // The block of the supervisor's identification.
  static TBytes BlocSPR() {
    const Octets bloc = SPR().BlocIdentification(u"SPR");
    return TBytes(bloc.begin(), bloc.end());
  }
};

// A frame of a version the controller does not know: scored 500 points, which shuts its address out.
const Octets kTrameInvalide{2, 1, 0, 0, 0, 0};

TEST_F(PairsHostilesTcp, UneAdresseBlacklisteeFermeSesConnexionsSansAttendreEtSansNoticeAvantLogin) {
  const pid_t controleur = Demarrer();
  // A peer of 127.0.0.3 logged in: it will be told why it is let go.
  auto [informe, identInforme] = Annoncer("127.0.0.3");
  ASSERT_TRUE(identInforme);
  ASSERT_TRUE(SeLoguer(*informe, *identInforme, SPR(), u"SPR"));

  // Eight other addresses with 30 idle connections each, none logged in.
  std::vector<std::unique_ptr<ClientBloquant>> attaquants;
  for (int octet = 4; octet < 12; ++octet) {
    const std::string source = "127.0.0." + std::to_string(octet);
    for (int i = 0; i < 30; ++i) {
      auto [c, ident] = Connecter(source.c_str());
      ASSERT_TRUE(ident) << source << " #" << i;
      attaquants.push_back(std::move(c));
    }
    // One bad frame shuts the address out; then one byte on each of its connections.
    ASSERT_TRUE(attaquants.back()->Envoyer(kTrameInvalide));
  }
  // 127.0.0.3 logged in lately: a bad first frame of its would only be closed and counted; one
  // after its announcement shuts it out.
  auto [complice, identComplice] = Connecter("127.0.0.3");
  ASSERT_TRUE(identComplice);
  Octets annonceEtInvalide = TrameCompressee(MessageAnnonce(*identComplice, GP_Client));
  annonceEtInvalide.insert(annonceEtInvalide.end(), kTrameInvalide.begin(), kTrameInvalide.end());
  ASSERT_TRUE(complice->Envoyer(annonceEtInvalide));
  for (const auto& c : attaquants) ASSERT_TRUE(c->Envoyer(Octets{1}));

  // Meanwhile another address is served.
  ASSERT_NO_FATAL_FAILURE(LoginVoisin());

  // Never logged in: closed, nothing said.
  for (std::size_t i = 0; i < attaquants.size(); ++i) {
    Octets recu;
    ASSERT_TRUE(LireJusquALaFin(*attaquants[i], recu)) << i;
    EXPECT_TRUE(recu.empty()) << i << ": " << recu.size() << " bytes";
  }
  // Logged in: the notice of its blacklisting (reason 10), then the end of the stream.
  ASSERT_TRUE(informe->Envoyer(Octets{1}));
  const auto notice = informe->Recevoir();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->Ordre, OrdreDeconnexion);
  ASSERT_EQ(notice->Parametre.size(), 16u);
  EXPECT_EQ(notice->Parametre[0], MDA_AdresseIpBlacklistee);
  Octets reste;
  ASSERT_TRUE(LireJusquALaFin(*informe, reste));
  EXPECT_TRUE(reste.empty());

  ASSERT_NO_FATAL_FAILURE(LoginVoisin());
  attaquants.clear();
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

// Eight connections of 127.0.0.2 identify as the supervisor (whose login every base holds) again
// and again, never authenticating: each identification left without authentication costs the
// address 100 points, so it is shut out after a few, while a peer of 127.0.0.1 logs in.
TEST_F(PairsHostilesTcp, DesIdentificationsSansAuthentificationExcluentLeurAdresse) {
  const pid_t controleur = Demarrer();
  std::vector<std::pair<std::unique_ptr<ClientBloquant>, Integer>> attaquants;
  for (int i = 0; i < 8; ++i) {
    auto [c, ident] = Annoncer("127.0.0.2");
    ASSERT_TRUE(ident) << i;
    attaquants.emplace_back(std::move(c), *ident);
  }
  TDemanderIdentification id;
  id.Bloc = BlocSPR();
  int reconnus = 0, demandes = 0;
  for (int tour = 0; tour < 6; ++tour) {
    for (auto& [c, ident] : attaquants) {
      if (c->Socket < 0) continue;
      ++demandes;
      const auto r = c->Demander(ident, id);
      if (!r) {
        ::close(c->Socket);
        c->Socket = -1;
        continue;
      }
      if (LireReponseIdentification(r->Corps).Resultat == LoginOk) ++reconnus;
    }
    ASSERT_NO_FATAL_FAILURE(LoginVoisin());
  }
  // The first round finds SPR eight times; three more, left without authentication, shut the
  // address out: its connections are closed at their next frame and it gets no new one.
  EXPECT_LE(reconnus, 11) << demandes << " identifications asked";
  for (auto& [c, ident] : attaquants) EXPECT_LT(c->Socket, 0);
  ASSERT_NO_FATAL_FAILURE(VerifierExclue("127.0.0.2"));
  attaquants.clear();
  Arreter(controleur);
}

// The same from one connection that never asks for the replies: each identification waits its
// turn and counts as one that awaits its reply (the reply alone is not sent), so the ones left
// without authentication shut the address out all the same.
TEST_F(PairsHostilesTcp, DesIdentificationsSansReponseAttendueExcluentAussiLeurAdresse) {
  const pid_t controleur = Demarrer();
  auto [c, ident] = Annoncer("127.0.0.2");
  ASSERT_TRUE(ident);
  TDemanderIdentification id;
  id.Bloc = BlocSPR();
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(c->Commander(*ident, id)) << i;
  // One that awaits its reply comes last: once it is answered, or the connection closed, the six
  // before it were treated.
  if (c->Commander(*ident, id, true)) c->Recevoir();
  ASSERT_NO_FATAL_FAILURE(VerifierExclue("127.0.0.2"));
  c.reset();
  Arreter(controleur);
}

// 500 peers of as many addresses, announced, identify at once: more than the budget for all
// allows in a second; those beyond it wait their turn, and every one is recognised.
TEST_F(PairsHostilesTcp, DesPairsQuiSIdentifientEnsembleAuDelaDuBudgetSontTousReconnus) {
  const pid_t controleur = Demarrer();
  std::vector<std::pair<std::unique_ptr<ClientBloquant>, Integer>> pairs;
  for (int i = 0; i < 500; ++i) {
    const std::string source = "127.0." + std::to_string(10 + i / 200) + "." + std::to_string(1 + i % 200);
    auto [c, ident] = Annoncer(source.c_str());
    ASSERT_TRUE(ident) << source;
    pairs.emplace_back(std::move(c), *ident);
  }
  TDemanderIdentification id;
  id.Bloc = BlocSPR();
  for (auto& [c, ident] : pairs) ASSERT_TRUE(c->Commander(ident, id, true));
  std::map<int, int> resultats;
  for (auto& [c, ident] : pairs) {
    const auto m = c->Recevoir();
    ASSERT_TRUE(m && m->Ordre == OrdreRepondreOrdreReseau) << ident;
    const auto r = LireChargeReponse(m->Parametre);
    ASSERT_TRUE(r) << ident;
    ++resultats[LireReponseIdentification(r->Corps).Resultat];
  }
  EXPECT_EQ(resultats, (std::map<int, int>{{LoginOk, 500}}));
  pairs.clear();
  Arreter(controleur);
}

// A busy address (a data server reconnecting, peers behind one address) logs in more often than
// its 60 identifications a minute: each identification that an authentication followed was given
// back, and every login passes.
TEST_F(PairsHostilesTcp, UneAdresseAffaireeSeLogueAuDelaDeSonBudgetParMinute) {
  const pid_t controleur = Demarrer();
  int logues = 0;
  for (int i = 0; i < 130; ++i) {
    auto [c, ident] = Annoncer("127.0.0.6");
    if (ident && SeLoguer(*c, *ident, SPR(), u"SPR")) ++logues;
  }
  EXPECT_EQ(logues, 130);
  Arreter(controleur);
}

// Threads take a new address of 127.1.0.0/16 for each connection, which identifies twice with a
// block that names nobody of its kind (it never announced itself): few failures per address, never
// enough to shut one out, and together more identifications than the budget for all allows. Peers
// keep logging in meanwhile: one of an address that logged in before, one of an address new to the
// controller (its first login waits its turn with the new addresses), neither refused nor scored.
TEST_F(PairsHostilesTcp, DesAdressesNouvellesQuiEpuisentLeBudgetNEmpechentPasLesLogins) {
  const pid_t controleur = Demarrer();
  ASSERT_NO_FATAL_FAILURE(LoginVoisin());
  std::atomic<bool> fin{false};
  std::atomic<unsigned> adresses{0}, identifications{0};
  std::vector<std::thread> attaquants;
  for (int t = 0; t < 16; ++t) {
    attaquants.emplace_back([&, port = FPort] {
      TDemanderIdentification id;
      id.Bloc = BlocSPR();
      while (!fin) {
        const unsigned n = adresses++;
        const std::string source = "127.1." + std::to_string(n / 250 % 250) + "." + std::to_string(1 + n % 250);
        ClientBloquant c(static_cast<Word>(port), std::function<void()>{}, "127.0.0.1", source.c_str());
        c.DelaiMs = 60000;
        const auto m = c.Recevoir();
        if (!m || m->Ordre != OrdreIdentConnexion) continue;
        for (int i = 0; i < 2 && !fin; ++i) {
          if (!c.Demander(m->Ident, id)) break;
          ++identifications;
        }
      }
    });
  }
  // The attack goes on before the logins begin.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (identifications < 200 && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (int i = 0; i < 8 && !HasFatalFailure(); ++i) {
    LoginVoisin();
    LoginVoisin("127.0.0.250");
  }
  fin = true;
  for (std::thread& t : attaquants) t.join();
  EXPECT_GE(identifications.load(), 200u);
  Arreter(controleur);
}

// The controller may open 320 descriptors: 32 connections that never logged in in all, the last 8
// kept for the addresses a peer logged in from lately. New addresses (four connections each) fill
// 24; past them, each newcomer of an address holding fewer takes the place of the oldest connection
// of an address holding the most (six are closed for the two last addresses'). The
// address of a peer that logged in before still gets the 8 kept, and one more (an address holding
// nothing in the intake takes a new address's place), and one of them logs in.
TEST_F(PairsHostilesTcp, UneAdresseDejaLogueeTrouvePlaceQuandLesAdressesNouvellesOntRempliLaLeur) {
  FLimiteDescripteurs = 320;
  const pid_t controleur = Demarrer();
  ASSERT_NO_FATAL_FAILURE(LoginVoisin());
  std::vector<std::unique_ptr<ClientBloquant>> nouvelles;
  int acceptees = 0;
  for (int i = 0; i < 30; ++i) {
    const std::string source = "127.0.3." + std::to_string(1 + i / 4);
    auto [c, ident] = Connecter(source.c_str());
    if (ident) ++acceptees;
    nouvelles.push_back(std::move(c));
  }
  EXPECT_EQ(acceptees, 30);
  // Six connections of the addresses holding the most gave their places up.
  const auto fermees = [&] {
    int n = 0;
    for (int i = 0; i < 30; ++i) {
      pollfd p{nouvelles[static_cast<std::size_t>(i)]->Socket, POLLIN, 0};
      if (::poll(&p, 1, 0) == 1) ++n;
    }
    return n;
  };
  for (const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       fermees() < 6 && std::chrono::steady_clock::now() < limite;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(fermees(), 6);
  std::vector<std::pair<std::unique_ptr<ClientBloquant>, Integer>> connues;
  for (int i = 0; i < 9; ++i) {
    auto [c, ident] = Annoncer("127.0.0.1");
    ASSERT_TRUE(ident) << "connection " << i << " of 127.0.0.1";
    connues.emplace_back(std::move(c), *ident);
  }
  EXPECT_TRUE(SeLoguer(*connues[0].first, connues[0].second, SPR(), u"SPR"));
  Arreter(controleur);
}

// The controller started with a soft descriptor limit below the hard one runs with the hard one;
// one address gets 32 connections that never logged in, the next are closed at once, and a peer
// of another address still logs in.
TEST_F(PairsHostilesTcp, LesConnexionsSansLoginSontPeuParAdresseEtLaLimiteDeDescripteursRelevee) {
  rlimit avant{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &avant), 0);
  rlimit basse = avant;
  basse.rlim_cur = std::min<rlim_t>(512, avant.rlim_max);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &basse), 0);
  const pid_t controleur = Demarrer();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &avant), 0);
  const std::string limites = Lire("/proc/" + std::to_string(controleur) + "/limits");
  std::istringstream lignes(limites);
  std::string ligne;
  bool vue = false;
  while (std::getline(lignes, ligne)) {
    if (ligne.rfind("Max open files", 0) != 0) continue;
    std::istringstream champs(ligne.substr(std::strlen("Max open files")));
    std::string souple, dure;
    champs >> souple >> dure;
    EXPECT_EQ(souple, dure) << ligne;
    EXPECT_EQ(dure, avant.rlim_max == RLIM_INFINITY ? std::string("unlimited") : std::to_string(avant.rlim_max));
    vue = true;
  }
  EXPECT_TRUE(vue) << limites;

  std::vector<std::unique_ptr<ClientBloquant>> ouvertes;
  int refusees = 0;
  for (int i = 0; i < 40; ++i) {
    auto [c, ident] = Connecter("127.0.0.2");
    if (ident) {
      EXPECT_EQ(refusees, 0) << "connection " << i << " accepted after a refusal";
    } else {
      ++refusees;
    }
    ouvertes.push_back(std::move(c));
  }
  EXPECT_EQ(refusees, 8);
  ASSERT_NO_FATAL_FAILURE(LoginVoisin());
  ouvertes.clear();
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
