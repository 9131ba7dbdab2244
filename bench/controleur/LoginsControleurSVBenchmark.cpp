// Completed logins per second against the built controller, started as its own
// process on a temporary data root and a free port: its user base holds the
// built-in articles and N generated users, the supervisor's password is given
// on its standard input, and each login is a new client connection over the
// loopback (connection identifier, host announcement, identification,
// authentication, login and logout of SPR), closed after. The identification
// tries the key of every user of the base, so its cost grows with N. Baselines
// in the same run: a bare connection to the same program (connect, its first
// frame, close), and the envelope work of one login done in this process with
// OpenSSL directly over a std::map of the users and their keys. The start
// itself is timed too: from the launch of the program on a base of N generated
// users to its first answer on the TCP port, against reading the same base
// file whole with read(2). A client's login through a relay (RelaisEssai) is
// timed beside the same login made directly.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/controleur/RacineBanc.h"
#include "bench/commun/EnveloppesLogin.h"
#include "bench/commun/Operations.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/RelaisEssai.h"

namespace {

using banc::MotDePasseSPR;
using banc::RacineBanc;

using banc::ControleurBanc;

// The controller lets one address begin IdentificationsParMinuteParAdresse
// identifications a minute and all of them IdentificationsParSeconde a
// second (comm/login/GestionnaireLoginServeur.h), and one address hold a few
// connections that never logged in: the clients come from addresses of the
// loopback taken in turn (127.1.0.1 on), a new one for each connection, as
// many peers would, and begin fewer identifications a second than the whole
// budget allows, waiting out of the timed part when they would pass it.
class Pairs {
public:
  // ADebut: the number of the first address (cases sharing a controller take apart ranges).
  explicit Pairs(unsigned ADebut = 0) : FNumero(ADebut) {}
  const char *Suivante() {
    ++FNumero;
    std::snprintf(FAdresse, sizeof FAdresse, "127.%u.%u.%u",
                  1 + FNumero / (254 * 256) % 254, FNumero / 254 % 256,
                  1 + FNumero % 254);
    return FAdresse;
  }
  // Before an identification: waits while the last KParSeconde identifications
  // began within the last second, the timing paused meanwhile when AChrono is
  // given (within the timing loop: the library allows no pause outside it).
  void Attendre(benchmark::State *AChrono) {
    const auto maintenant = std::chrono::steady_clock::now();
    if (FDebuts.size() == KParSeconde) {
      const auto libre = FDebuts.front() + std::chrono::milliseconds(1100);
      if (libre > maintenant) {
        if (AChrono != nullptr)
          AChrono->PauseTiming();
        std::this_thread::sleep_until(libre);
        if (AChrono != nullptr)
          AChrono->ResumeTiming();
      }
      FDebuts.pop_front();
    }
    FDebuts.push_back(std::chrono::steady_clock::now());
  }

private:
  static constexpr std::size_t KParSeconde = 150;
  unsigned FNumero;
  char FAdresse[16] = {};
  std::deque<std::chrono::steady_clock::time_point> FDebuts;
};

// Logins made by ALogin (the controller's port, the address to come from),
// each over new connections from a new address of APairs. The first login
// after the start (PremierLoginControleurSV) is left out: the steady rate is
// measured.
void Logins(benchmark::State &AEtat, Pairs &APairs,
            bool (*ALogin)(Word APort, const char *ASource)) {
  ControleurBanc *controleur = banc::ControleurDuCas(AEtat);
  if (controleur == nullptr)
    return;
  const auto seLoguer = [&](benchmark::State *AChrono) {
    APairs.Attendre(AChrono);
    return ALogin(controleur->Port(), APairs.Suivante());
  };
  // The first login comes before the timing loop: paced without the timing
  // calls.
  static std::map<Integer, bool> premierFait;
  if (!std::exchange(premierFait[static_cast<Integer>(AEtat.range(0))], true) &&
      !seLoguer(nullptr)) {
    AEtat.SkipWithError("login failed");
    return;
  }
  for (auto _ : AEtat) {
    if (!seLoguer(&AEtat)) {
      AEtat.SkipWithError("login failed");
      return;
    }
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

void LoginsControleurSV(benchmark::State &AEtat) {
  static Pairs pairs;
  Logins(AEtat, pairs, [](Word APort, const char *ASource) { return banc::LoginSPR(APort, ASource); });
}

void LoginsControleurSV_BaseConnexion(benchmark::State &AEtat) {
  ControleurBanc *controleur = banc::ControleurDuCas(AEtat);
  if (controleur == nullptr)
    return;
  static Pairs pairs;
  for (auto _ : AEtat) {
    essai::ClientBloquant client(controleur->Port(), {}, "127.0.0.1",
                                 pairs.Suivante());
    const auto m = client.Recevoir();
    if (!m || m->Ordre != OrdreIdentConnexion) {
      AEtat.SkipWithError("no connection");
      return;
    }
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

// The generated users and SPR are tried (the guest never is), each by the key
// kept with it, as the controller does. The users and their keys are made once
// per size (the case is called again for each trial count).
void LoginDirect(benchmark::State &AEtat) {
  static std::map<Integer, std::unique_ptr<banc::IdentificationDirecte>> directs;
  auto &d = directs[static_cast<Integer>(AEtat.range(0))];
  if (!d)
    d = std::make_unique<banc::IdentificationDirecte>(static_cast<int>(AEtat.range(0)) + 1);
  const banc::IdentificationDirecte &direct = *d;
  for (auto _ : AEtat)
    if (!direct.LoginComplet()) {
      AEtat.SkipWithError("login failed");
      return;
    }
  AEtat.SetItemsProcessed(AEtat.iterations());
}
void LoginsControleurSV_BaseOpenSSL(benchmark::State &AEtat) {
  LoginDirect(AEtat);
}

// One client's login through a relay: a new relay connection from a new
// address (its identifier, its announcement as a relay, the client's
// identifier asked by the relay), then the client's announcement,
// identification, authentication and login, each message carried by the
// relay and naming the client. Its baseline: the same login of SPR made
// directly (identifier, announcement, identification, authentication, login,
// logout), as many exchanges. A relay's delayed acknowledgement must not stall
// the steps: the relayed login stays within twice the direct one.
void LoginRelayeControleurSV(benchmark::State &AEtat) {
  static Pairs pairs(200'000);
  Logins(AEtat, pairs, [](Word APort, const char *ASource) {
    e2e::RelaisEssai relais(APort, ASource);
    // The relay sends each message at once, as the controller does: the client's announcement,
    // which nothing answers, is not held back by the relay behind the controller's delayed
    // acknowledgement; what is timed is the controller's part.
    const int sansDelai = 1;
    setsockopt(relais.Lien.Socket, IPPROTO_TCP, TCP_NODELAY, &sansDelai, sizeof sansDelai);
    const Integer client = relais.Ident != 0 ? relais.NouveauClient(1) : 0;
    return client != 0 && relais.Loguer(client, Utf8Decode(banc::MotDePasseSPR));
  });
}

void LoginRelayeControleurSV_BaseDirect(benchmark::State &AEtat) {
  static Pairs pairs(300'000);
  Logins(AEtat, pairs, [](Word APort, const char *ASource) { return banc::LoginSPR(APort, ASource); });
}

RacineBanc &Racine(benchmark::State &AEtat) { return banc::RacineDuCas(AEtat); }

// Processor seconds (user and system) used by the ended child processes.
double SecondesProcesseurEnfants() {
  rusage r{};
  ::getrusage(RUSAGE_CHILDREN, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// One start, from the launch to the first answer; the stop is left out of the
// time. On a loaded machine the wall-clock time says more of the load than of
// the start: the counter "cpu_ctrl" gives the processor seconds the controller
// used per start (its stop included).
void DemarrageControleurSV(benchmark::State &AEtat) {
  RacineBanc &racine = Racine(AEtat);
  const double processeurAvant = SecondesProcesseurEnfants();
  for (auto _ : AEtat) {
    bool pret = false;
    const pid_t processus = racine.Demarrer(pret);
    AEtat.PauseTiming();
    const int statut = racine.Arreter(processus);
    AEtat.ResumeTiming();
    if (!pret || statut != 0) {
      AEtat.SkipWithError(
          ("the controller did not start and stop: " + racine.Erreurs())
              .c_str());
      return;
    }
  }
  AEtat.counters["cpu_ctrl"] = benchmark::Counter(
      SecondesProcesseurEnfants() - processeurAvant,
      benchmark::Counter::kAvgIterations);
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0))); // users loaded
}

void DemarrageControleurSV_BaseLecture(benchmark::State &AEtat) {
  const std::string fichier = Racine(AEtat).FichierBase().string();
  std::vector<char> tampon(1 << 20);
  for (auto _ : AEtat) {
    const int fd = ::open(fichier.c_str(), O_RDONLY);
    ssize_t lus = 0;
    while ((lus = ::read(fd, tampon.data(), tampon.size())) > 0)
      benchmark::DoNotOptimize(tampon.data());
    ::close(fd);
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0))); // users loaded
}

// The first login after the start, the controller started anew for each (the
// start left out of the time): it pays for what the controller prepares on
// the first identification.
void PremierLoginControleurSV(benchmark::State &AEtat) {
  RacineBanc &racine = Racine(AEtat);
  essai::ClientLogin etat;
  etat.CleIdentifiants =
      essai::CleIdentifiants(u"SPR", Utf8Decode(MotDePasseSPR), u"", u"");
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    DeclarerOrdresLogin();
    bool pret = false;
    const pid_t processus = racine.Demarrer(pret);
    std::optional<essai::ClientBloquant> client;
    if (pret)
      client.emplace(static_cast<Word>(racine.FPort));
    const auto ident =
        client ? essai::AnnoncerClient(*client) : std::optional<Integer>();
    AEtat.ResumeTiming();
    const bool logue = ident && essai::LoginComplet(*client, *ident, etat, u"SPR");
    AEtat.PauseTiming();
    client.reset();
    racine.Arreter(processus);
    AEtat.ResumeTiming();
    if (!logue) {
      AEtat.SkipWithError(("the first login failed: " + racine.Erreurs()).c_str());
      return;
    }
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

// Its baseline is no first login: the envelope work of one login in this
// process, a single-threaded loop with OpenSSL over the users' identification
// keys derived beforehand (once per size, out of the time), as the controller
// finds them derived when it listens.
void PremierLoginControleurSV_BaseClesDerivees(benchmark::State &AEtat) {
  LoginDirect(AEtat);
}

} // namespace

BENCHMARK(LoginsControleurSV) SV_TAILLES;
BENCHMARK(LoginsControleurSV_BaseConnexion) SV_TAILLES;
BENCHMARK(LoginsControleurSV_BaseOpenSSL) SV_TAILLES;
// Through a relay, beside the same login made directly (its baseline).
BENCHMARK(LoginRelayeControleurSV)->Arg(10'000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(LoginRelayeControleurSV_BaseDirect)->Arg(10'000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// A start per iteration (seconds at 1,000,000 users): five repetitions of one, the main takes
// their median.
#define SV_DEMARRAGES                                                          \
  ->Arg(10'000)                                                                \
      ->Arg(1'000'000)                                                         \
      ->Unit(benchmark::kMillisecond)                                          \
      ->Iterations(1)                                                          \
      ->Repetitions(5)                                                         \
      ->ReportAggregatesOnly(true)                                             \
      ->UseRealTime()
BENCHMARK(DemarrageControleurSV) SV_DEMARRAGES;
// Its baseline: one thread's loop over keys already derived (no start, no derivation).
BENCHMARK(PremierLoginControleurSV) SV_DEMARRAGES;
BENCHMARK(PremierLoginControleurSV_BaseClesDerivees) SV_DEMARRAGES;
BENCHMARK(DemarrageControleurSV_BaseLecture) SV_DEMARRAGES;
