// Completed logins per second over the loopback: identification, authentication, login and logout
// of one user by a plain socket client against the login manager of a user base of 1,000 and
// 10,000 users. Baseline: the same trial openings of the identification envelope under every
// user's key done with OpenSSL directly, plus the keys of the authentication and of the session,
// without sockets, orders or tables.
// Then one identification (the order over the loopback, the user recognised among all, the
// challenge drawn and enveloped under the credentials, the reply) at 10,000 and 1,000,000 users.
// Baseline: the same exchange computed directly with OpenSSL over a std::map of the users and
// their keys: every user's key tried on the envelope (AES-128-CBC and the digest), then the
// challenge enveloped under the credentials of the one recognised.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bench/commun/EnveloppesLogin.h"
#include "comm/login/OrdresLogin.h"
#include "tests/comm/BancLoginEssai.h"
#include "tests/comm/SequenceLoginEssai.h"

using namespace essai;

namespace {

void LoginsParSeconde(benchmark::State& AEtat) {
  BancLogin banc(static_cast<int>(AEtat.range(0)));
  ClientBloquant client(banc.Kv->CommunicationTcp()->PortNum(), BancLogin::Pomper);
  if (!client.Recevoir()) {
    AEtat.SkipWithError("no connection");
    return;
  }
  banc.Kv->CommunicationTcp()->TableClientConnecte().TrouverDIdent(1)->GenreClient = GP_Client;
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"admin", u"secret", u"", u"");
  for (auto _ : AEtat) {
    if (!LoginComplet(client, 1, etat, u"admin")) {
      AEtat.SkipWithError("login failed");
      return;
    }
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

// The raw work of the same logins (the users and the three built-ins tried).
void LoginsParSeconde_Base(benchmark::State& AEtat) {
  const banc::EnveloppesLogin enveloppes(static_cast<int>(AEtat.range(0)) + 3);
  for (auto _ : AEtat) benchmark::DoNotOptimize(enveloppes.Verifier());
  AEtat.SetItemsProcessed(AEtat.iterations());
}

// The identification of the last of AUtilisateurs users (each key derived once, before the timing).
void Identification(benchmark::State& AEtat) {
  const int n = static_cast<int>(AEtat.range(0));
  BancLogin banc(n);
  ClientBloquant client(banc.Kv->CommunicationTcp()->PortNum(), BancLogin::Pomper);
  if (!client.Recevoir()) {
    AEtat.SkipWithError("no connection");
    return;
  }
  banc.Kv->CommunicationTcp()->TableClientConnecte().TrouverDIdent(1)->GenreClient = GP_Client;
  TDemanderIdentification ordre;
  const Octets bloc = ClientLogin().BlocIdentification(u"u" + IntToStr(n - 1));
  ordre.Bloc = TBytes(bloc.begin(), bloc.end());
  auto identifier = [&] {
    const auto r = client.Demander(1, ordre);
    return r && LireReponseIdentification(r->Corps).Resultat == LoginOk;
  };
  if (!identifier()) {
    AEtat.SkipWithError("identification failed");
    return;
  }
  for (auto _ : AEtat) {
    if (!identifier()) {
      AEtat.SkipWithError("identification failed");
      return;
    }
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

void Identification_Base(benchmark::State& AEtat) {
  const banc::IdentificationDirecte direct(static_cast<int>(AEtat.range(0)));
  for (auto _ : AEtat) {
    if (direct.Identifier().size() != 72) {
      AEtat.SkipWithError("identification failed");
      return;
    }
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

}  // namespace

BENCHMARK(LoginsParSeconde)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoginsParSeconde_Base)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Identification)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Identification_Base)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
