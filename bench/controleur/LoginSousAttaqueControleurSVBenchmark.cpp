// The wait of one peer's login against the built controller while other addresses attack its
// identifications, beside the same login with no attack (the baseline, "_Base", in the same run),
// at 10,000 and 1,000,000 generated users. The peer is a client of 127.0.0.1 that logged in once
// before the timing (an address the controller knows); each login is a new connection (connection
// identifier, host announcement, identification, authentication, login and logout of SPR). The
// attacks run on threads of the benchmark while the case runs:
// - LoginSousIdentificationsSansReponse: one address, 127.2.0.1, 32 connections each sending the
//   supervisor's identification without awaiting its reply, 18 times a second;
// - LoginSousAdressesNouvelles: 20 new addresses a second (127.3.0.0/16, taken in turn), each
//   announced as a client and identifying again and again for a second with blocks that name
//   nobody (each a whole search of the users' keys).
// The controller runs without blacklisting (as for the other logins measured): the attacks are not
// shut out by their score, only held by the budgets.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/controleur/RacineBanc.h"
#include "tests/comm/SequenceLoginEssai.h"

namespace {

using banc::ControleurBanc;

enum class GenreAttaque { SansReponse, AdressesNouvelles };

// An attack on threads of its own, from its construction to its destruction.
class Attaque {
public:
  Attaque(Word APort, GenreAttaque AGenre) : FPort(APort) {
    if (AGenre == GenreAttaque::SansReponse)
      for (int i = 0; i < 32; ++i)
        FFils.emplace_back([this] { SansReponse(); });
    else
      for (int i = 0; i < 20; ++i)
        FFils.emplace_back([this] { AdressesNouvelles(); });
  }
  ~Attaque() {
    FFin = true;
    for (std::thread &t : FFils)
      t.join();
  }
  // The identifications the attack sent (answered, for the new addresses).
  unsigned Identifications() const { return FIdentifications; }

private:
  using Horloge = std::chrono::steady_clock;
  // A connection from ASource announced as a client; none when refused.
  std::unique_ptr<essai::ClientBloquant> Connecter(const char *ASource, Integer &AIdent) const {
    auto c = std::make_unique<essai::ClientBloquant>(FPort, std::function<void()>{}, "127.0.0.1", ASource);
    c->DelaiMs = 10000;
    const auto ident = essai::AnnoncerClient(*c);
    if (!ident)
      return nullptr;
    AIdent = *ident;
    return c;
  }
  // 18 identifications of SPR a second without awaiting the reply, on one connection of
  // 127.2.0.1 (a new one when it is closed).
  void SansReponse() {
    essai::ClientLogin etat;
    etat.CleIdentifiants = essai::CleIdentifiants(u"SPR", Utf8Decode(banc::MotDePasseSPR), u"", u"");
    const essai::Octets bloc = etat.BlocIdentification(u"SPR");
    TDemanderIdentification id;
    id.Bloc = TBytes(bloc.begin(), bloc.end());
    auto prochaine = Horloge::now();
    while (!FFin) {
      Integer ident = 0;
      const auto c = Connecter("127.2.0.1", ident);
      while (!FFin && c && c->Commander(ident, id)) {
        ++FIdentifications;
        prochaine += std::chrono::microseconds(1'000'000 / 18);
        std::this_thread::sleep_until(prochaine);
      }
      if (!c)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      prochaine = Horloge::now();
    }
  }
  // For a second, one new address identifying again and again with blocks that name nobody; then
  // the next address.
  void AdressesNouvelles() {
    std::mt19937 alea(std::random_device{}());
    TDemanderIdentification id;
    id.Bloc.resize(72);
    while (!FFin) {
      const unsigned n = FAdresses++;
      char source[16];
      std::snprintf(source, sizeof source, "127.3.%u.%u", n / 250 % 250, 1 + n % 250);
      const auto fin = Horloge::now() + std::chrono::seconds(1);
      Integer ident = 0;
      const auto c = Connecter(source, ident);
      while (!FFin && c && Horloge::now() < fin) {
        for (Byte &b : id.Bloc)
          b = static_cast<Byte>(alea());
        if (!c->Demander(ident, id))
          break;
        ++FIdentifications;
      }
      std::this_thread::sleep_until(fin);
    }
  }

  Word FPort;
  std::atomic<bool> FFin{false};
  std::atomic<unsigned> FAdresses{0}, FIdentifications{0};
  std::vector<std::thread> FFils;
};

// Logins of the peer of 127.0.0.1, under the attack given or none.
void LoginsPendant(benchmark::State &AEtat, const GenreAttaque *AGenre) {
  ControleurBanc *controleur = banc::ControleurDuCas(AEtat);
  if (controleur == nullptr)
    return;
  // The peer's address logs in once before: the controller knows it from then on.
  static std::set<Integer> connus;
  if (connus.insert(static_cast<Integer>(AEtat.range(0))).second && !banc::LoginSPR(controleur->Port(), "127.0.0.1")) {
    AEtat.SkipWithError("the first login failed");
    return;
  }
  std::unique_ptr<Attaque> attaque;
  if (AGenre != nullptr)
    attaque = std::make_unique<Attaque>(controleur->Port(), *AGenre);
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : AEtat) {
    if (!banc::LoginSPR(controleur->Port(), "127.0.0.1")) {
      AEtat.SkipWithError("a login was refused or not answered");
      break;
    }
  }
  // The attack's identifications a second meanwhile (counter "attaque/s").
  if (attaque)
    AEtat.counters["attaque/s"] =
        attaque->Identifications() / std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
  attaque.reset();
  AEtat.SetItemsProcessed(AEtat.iterations());
}

constexpr GenreAttaque KSansReponse = GenreAttaque::SansReponse, KAdressesNouvelles = GenreAttaque::AdressesNouvelles;
void LoginSousIdentificationsSansReponse(benchmark::State &AEtat) { LoginsPendant(AEtat, &KSansReponse); }
void LoginSousIdentificationsSansReponse_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousAdressesNouvelles(benchmark::State &AEtat) { LoginsPendant(AEtat, &KAdressesNouvelles); }
void LoginSousAdressesNouvelles_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }

} // namespace

BENCHMARK(LoginSousIdentificationsSansReponse) SV_TAILLES;
BENCHMARK(LoginSousIdentificationsSansReponse_Base) SV_TAILLES;
BENCHMARK(LoginSousAdressesNouvelles) SV_TAILLES;
BENCHMARK(LoginSousAdressesNouvelles_Base) SV_TAILLES;
