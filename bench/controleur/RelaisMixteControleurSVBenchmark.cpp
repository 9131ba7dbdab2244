// A mixed relay under changes of the base, against the built controller started as its own
// process (a base of 10,000 generated users, the console on a port of its own). One relay
// (tests/e2e/RelaisEssai.h) carries a data server and N clients, all logged in, and reads nothing
// while the supervisor's password is changed 100 times through the console (the change that goes
// to data servers with the password, to the other peers without it); after each change another
// peer logs in directly (a new connection, identification, authentication, login, logout). Then
// the relay reads what was sent to it. Baseline (_BasePairsDirects): the same data server and N
// clients connected directly, none of them reading meanwhile. Counters: "console_med_ms",
// "login_med_ms", "login_max_ms", the controller's processor time per change ("cpu_ms_changement",
// the logins included, as in the baseline), and the messages and their bytes (before compression)
// that one change leaves for the relay, or for one direct client in the baseline
// ("messages_changement", "octets_changement"); a relay closed before it read them all fails the
// case. Then a relayed login's time as the relay's clients grow (LoginRelayeSelonClients).
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/commun/Operations.h"
#include "bench/controleur/Mediane.h"
#include "bench/controleur/RacineBanc.h"
#include "comm/login/OrdresLogin.h"
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/RelaisEssai.h"

namespace {

constexpr int KChangements = 100;
constexpr Integer KUtilisateurs = 10'000;

std::string MotDePasse(int AI) { return "Relais#2026-" + std::to_string(1000 + AI); }

// Processor seconds (user and system) the process has used so far.
double SecondesProcesseur(pid_t AProcessus) {
  std::ifstream f("/proc/" + std::to_string(AProcessus) + "/stat");
  std::string ligne;
  std::getline(f, ligne);
  const std::size_t fin = ligne.rfind(')');
  if (fin == std::string::npos) return 0;
  std::istringstream champs(ligne.substr(fin + 2));
  std::string champ;
  unsigned long utime = 0, stime = 0;
  // From the third field (the state): utime is the 14th, stime the 15th.
  for (int i = 3; i <= 15 && champs >> champ; ++i) {
    if (i == 14) utime = std::stoul(champ);
    if (i == 15) stime = std::stoul(champ);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

using banc::Mediane;

// A whole login of the supervisor with AMotDePasse over a new connection (then its logout).
bool LoginAvec(Word APort, const std::string &AMotDePasse) {
  essai::ClientLogin etat;
  etat.CleIdentifiants = essai::CleIdentifiants(u"SPR", Utf8Decode(AMotDePasse), u"", u"");
  essai::ClientBloquant client(APort);
  client.DelaiMs = 120'000;
  const auto ident = essai::AnnoncerClient(client);
  return ident && essai::LoginComplet(client, *ident, etat, u"SPR");
}

// A peer announced as AGenre and logged in as the supervisor, kept; none when a step failed.
std::unique_ptr<essai::ClientBloquant> PairLogue(Word APort, TypeGenreProcess AGenre) {
  auto pair = std::make_unique<essai::ClientBloquant>(APort);
  pair->DelaiMs = 120'000;
  const auto ident = essai::AnnoncerClient(*pair, AGenre);
  if (!ident) return nullptr;
  essai::ClientLogin etat;
  const String mdp = Utf8Decode(banc::MotDePasseSPR);
  const bool serveur = AGenre != GP_Client;
  etat.CleIdentifiants = serveur ? essai::CleIdentifiants(u"INV", u"", u"SPR", mdp) : essai::CleIdentifiants(u"SPR", mdp, u"", u"");
  const bool logue = serveur ? essai::SeLoguer(*pair, *ident, etat, u"INV", u"SPR") : essai::SeLoguer(*pair, *ident, etat, u"SPR");
  return logue ? std::move(pair) : nullptr;
}

// The controller of the case, its own: the supervisor's password changes under it.
struct ControleurDuCas {
  banc::RacineBanc Racine{KUtilisateurs};
  pid_t Processus = -1;
  bool Pret = false;
  ControleurDuCas() {
    DeclarerOrdresLogin();
    AccepterOrdresReplication();
    TListeOrdresAcceptes::AccepterRequete<TSignalerReponseLoginClient>();
    // A thousand peers and more of this process: as many descriptors.
    rlimit limite{};
    if (::getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur < limite.rlim_max) {
      limite.rlim_cur = limite.rlim_max;
      ::setrlimit(RLIMIT_NOFILE, &limite);
    }
    Processus = Racine.Demarrer(Pret);
  }
  ~ControleurDuCas() {
    if (Processus > 0) Racine.Arreter(Processus);
  }
  Word Port() const { return static_cast<Word>(Racine.FPort); }
};

// The 100 changes, each followed by another peer's login: the timed part.
bool Changements(benchmark::State &AEtat, ControleurDuCas &AControleur) {
  std::vector<double> console, logins;
  const double cpuAvant = SecondesProcesseur(AControleur.Processus);
  for (int i = 0; i < KChangements; ++i) {
    const auto debut = std::chrono::steady_clock::now();
    const std::string r = e2e::AppelAdmin(AControleur.Racine.PortConsole(), "ISWGestionUtilisateurs", "SetMotDePasseSPR",
                                          e2e::ParametreTexte("AMotDePasse", MotDePasse(i)));
    const auto change = std::chrono::steady_clock::now();
    if (!e2e::Reussi(r)) {
      AEtat.SkipWithError(("a change failed: " + r.substr(0, 300)).c_str());
      return false;
    }
    if (!LoginAvec(AControleur.Port(), MotDePasse(i))) {
      AEtat.SkipWithError("another peer's login failed");
      return false;
    }
    const auto fin = std::chrono::steady_clock::now();
    console.push_back(std::chrono::duration<double, std::milli>(change - debut).count());
    logins.push_back(std::chrono::duration<double, std::milli>(fin - change).count());
  }
  AEtat.counters["cpu_ms_changement"] = (SecondesProcesseur(AControleur.Processus) - cpuAvant) * 1000.0 / KChangements;
  AEtat.counters["console_med_ms"] = Mediane(console);
  AEtat.counters["login_med_ms"] = Mediane(logins);
  AEtat.counters["login_max_ms"] = *std::max_element(logins.begin(), logins.end());
  return true;
}

// What AClient reads until AFini says it has all: the messages and bytes per change; false when
// the connection closed first.
bool LireChangements(benchmark::State &AEtat, essai::ClientBloquant &AClient,
                     const std::function<bool(const essai::MessageLu &)> &AFini) {
  double messages = 0, octets = 0;
  for (;;) {
    const auto m = AClient.Recevoir();
    if (!m || m->Ordre == OrdreDeconnexion) return false;
    if (m->Ordre != OrdreEnvoyerOrdreReseau) continue;
    ++messages;
    octets += 15.0 + static_cast<double>(m->Parametre.size());
    if (AFini(*m)) break;
  }
  AEtat.counters["messages_changement"] = messages / KChangements;
  AEtat.counters["octets_changement"] = octets / KChangements;
  return true;
}

void RelaisMixteSousChangements(benchmark::State &AEtat) {
  const auto clients = static_cast<Cardinal>(AEtat.range(0));
  ControleurDuCas controleur;
  if (!controleur.Pret) {
    AEtat.SkipWithError(("the controller did not start: " + controleur.Racine.Erreurs()).c_str());
    return;
  }
  e2e::RelaisEssai relais(controleur.Port());
  const int sansDelai = 1;
  ::setsockopt(relais.Lien.Socket, IPPROTO_TCP, TCP_NODELAY, &sansDelai, sizeof sansDelai);
  relais.Lien.DelaiMs = 120'000;
  const String mdp = Utf8Decode(banc::MotDePasseSPR);
  const Integer serveur = relais.Ident != 0 ? relais.NouveauClient(1) : 0;
  bool prets = serveur != 0 && relais.LoguerComme(serveur, GP_Serveur, mdp);
  for (Cardinal i = 0; prets && i < clients; ++i) {
    const Integer client = relais.NouveauClientAuRythme(2 + i);
    prets = client != 0 && relais.Loguer(client, mdp);
    if (!prets) {
      AEtat.SkipWithError(("client " + std::to_string(i) + " of the relay did not log in: " + controleur.Racine.Erreurs()).c_str());
      return;
    }
  }
  if (!prets) {
    AEtat.SkipWithError(("the relay's clients did not log in: " + controleur.Racine.Erreurs()).c_str());
    return;
  }
  for (auto _ : AEtat)
    if (!Changements(AEtat, controleur)) return;
  // The relay reads at last, until its data server's copy of the last change.
  int pourLeServeur = 0;
  if (!LireChangements(AEtat, relais.Lien, [&](const essai::MessageLu &AMessage) {
        return AMessage.Ident == serveur && ++pourLeServeur == KChangements;
      }))
    AEtat.SkipWithError("the relay was closed before it read the changes");
  CompterOperations(AEtat, KChangements);
}

void RelaisMixteSousChangements_BasePairsDirects(benchmark::State &AEtat) {
  const auto clients = static_cast<Cardinal>(AEtat.range(0));
  ControleurDuCas controleur;
  if (!controleur.Pret) {
    AEtat.SkipWithError(("the controller did not start: " + controleur.Racine.Erreurs()).c_str());
    return;
  }
  std::vector<std::unique_ptr<essai::ClientBloquant>> pairs;
  pairs.push_back(PairLogue(controleur.Port(), GP_Serveur));
  for (Cardinal i = 0; pairs.back() && i < clients; ++i) pairs.push_back(PairLogue(controleur.Port(), GP_Client));
  if (!pairs.back()) {
    AEtat.SkipWithError(("the peers did not log in: " + controleur.Racine.Erreurs()).c_str());
    return;
  }
  for (auto _ : AEtat)
    if (!Changements(AEtat, controleur)) return;
  // One client reads at last, until the last change.
  int recus = 0;
  if (!LireChangements(AEtat, *pairs.back(), [&](const essai::MessageLu &) { return ++recus == KChangements; }))
    AEtat.SkipWithError("a direct client was closed before it read the changes");
  CompterOperations(AEtat, KChangements);
}

// A relayed login as the relay's clients grow: N clients logged in one after the other through one
// relay, each login timed (announcement, identification, authentication, login; the identifier,
// which a relay is given at its own rate, left out; the case's time is the logins' alone): the
// median of the first 512 and of the last 512 ("login_premiers_ms", "login_derniers_ms").
// Baseline (_BaseDirects): N peers logged in directly and kept, timed the same way.
template <class TLoguer>
void LoginsSelonNombre(benchmark::State &AEtat, TLoguer ALoguer) {
  const auto nombre = static_cast<Cardinal>(AEtat.range(0));
  ControleurDuCas controleur;
  if (!controleur.Pret) {
    AEtat.SkipWithError(("the controller did not start: " + controleur.Racine.Erreurs()).c_str());
    return;
  }
  std::vector<double> durees;
  for (auto _ : AEtat) {
    if (!ALoguer(controleur.Port(), nombre, durees)) {
      AEtat.SkipWithError(("a login failed: " + controleur.Racine.Erreurs()).c_str());
      return;
    }
    // The logins alone: the relay's identifiers come at its rate.
    double total = 0;
    for (double d : durees) total += d;
    AEtat.SetIterationTime(total / 1000.0);
  }
  const std::size_t part = std::min<std::size_t>(512, durees.size());
  AEtat.counters["login_premiers_ms"] = Mediane(std::vector<double>(durees.begin(), durees.begin() + part));
  AEtat.counters["login_derniers_ms"] = Mediane(std::vector<double>(durees.end() - part, durees.end()));
  CompterOperations(AEtat, nombre);
}

void LoginRelayeSelonClients(benchmark::State &AEtat) {
  LoginsSelonNombre(AEtat, [](Word APort, Cardinal ANombre, std::vector<double> &ADurees) {
    e2e::RelaisEssai relais(APort);
    const int sansDelai = 1;
    ::setsockopt(relais.Lien.Socket, IPPROTO_TCP, TCP_NODELAY, &sansDelai, sizeof sansDelai);
    relais.Lien.DelaiMs = 120'000;
    for (Cardinal i = 0; i < ANombre; ++i) {
      const Integer client = relais.NouveauClientAuRythme(1 + i);
      if (client == 0) return false;
      const auto debut = std::chrono::steady_clock::now();
      if (!relais.Loguer(client, Utf8Decode(banc::MotDePasseSPR))) return false;
      ADurees.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
      // What the logins sent the relay is not kept.
      relais.Recus.clear();
    }
    return true;
  });
}

void LoginRelayeSelonClients_BaseDirects(benchmark::State &AEtat) {
  LoginsSelonNombre(AEtat, [](Word APort, Cardinal ANombre, std::vector<double> &ADurees) {
    std::vector<std::unique_ptr<essai::ClientBloquant>> pairs;
    for (Cardinal i = 0; i < ANombre; ++i) {
      const auto debut = std::chrono::steady_clock::now();
      pairs.push_back(PairLogue(APort, GP_Client));
      if (!pairs.back()) return false;
      ADurees.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
    }
    return true;
  });
}

} // namespace

// One run of 100 changes per case (a minute of identifiers for the relay's clients first, at the
// rate a relay is given them).
BENCHMARK(RelaisMixteSousChangements)->Arg(1'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(RelaisMixteSousChangements_BasePairsDirects)->Arg(1'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// 4,095 clients: four minutes of identifiers for the relay, at the rate it is given them.
BENCHMARK(LoginRelayeSelonClients)->Arg(4'095)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(LoginRelayeSelonClients_BaseDirects)->Arg(4'095)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
