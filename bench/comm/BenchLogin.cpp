// Completed logins per second over the loopback: identification, authentication, login and logout
// of one user by a plain socket client against the login manager of a user base of 1,000 and
// 10,000 users. Baseline: the same trial openings of the identification envelope under every
// user's key done with OpenSSL directly, plus the keys of the authentication and of the session,
// without sockets, orders or tables.
// Then one identification (the order over the loopback, the user recognised among all off the
// main thread, the challenge drawn and enveloped under the credentials, the reply) at 10,000 and
// 1,000,000 users.
// Baseline: the same exchange computed directly with OpenSSL over a std::map of the users and
// their keys: every user's key tried on the envelope (AES-128-CBC and the digest), then the
// challenge enveloped under the credentials of the one recognised.
// Last, the wait of another peer while an identification of the last of 10,000 or 1,000,000 users
// runs for a first connection: its host announcement answered (the keys are tried on worker
// threads, the main thread serves it meanwhile). Baseline: the same announcement answered with no
// identification running.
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

// The budgets of peers before login out of the way: the benchmark sends as fast as it can.
void SansBudgets(BancLogin& ABanc) {
  ABanc.Tcp().MessagesParSecondeAvantLogin = 1u << 30;
  ABanc.Login->Gestionnaire->IdentificationsParMinuteParAdresse = 1u << 30;
  ABanc.Login->Gestionnaire->IdentificationsParSeconde = 1u << 30;
}

void LoginsParSeconde(benchmark::State& AEtat) {
  BancLogin banc(static_cast<int>(AEtat.range(0)));
  SansBudgets(banc);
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
  SansBudgets(banc);
  ClientBloquant client(banc.Kv->CommunicationTcp()->PortNum(), BancLogin::Pomper);
  // The first identification waits for every key to be derived.
  client.DelaiMs = 600000;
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

// Another peer's announcement answered: AIdentification, an identification of the last of the users
// sent just before on a first connection (its reply read afterwards, out of the time).
void AnnonceAutrePair(benchmark::State& AEtat, bool AIdentification) {
  const int n = static_cast<int>(AEtat.range(0));
  BancLogin banc(n);
  SansBudgets(banc);
  ClientBloquant premier(banc.Tcp().PortNum(), BancLogin::Pomper), autre(banc.Tcp().PortNum(), BancLogin::Pomper);
  // The first identification waits for every key to be derived.
  premier.DelaiMs = 600000;
  if (!premier.Recevoir() || !autre.Recevoir()) {
    AEtat.SkipWithError("no connection");
    return;
  }
  banc.Tcp().TableClientConnecte().TrouverDIdent(1)->GenreClient = GP_Client;
  TDemanderIdentification ordre;
  const Octets bloc = ClientLogin().BlocIdentification(u"u" + IntToStr(n - 1));
  ordre.Bloc = TBytes(bloc.begin(), bloc.end());
  // The keys derived once, before the timing.
  const auto r = premier.Demander(1, ordre);
  if (!r || LireReponseIdentification(r->Corps).Resultat != LoginOk) {
    AEtat.SkipWithError("identification failed");
    return;
  }
  const Octets identification = TrameCompressee(Message(OrdreEnvoyerOrdreReseau, 1, GE_Unique,
                                                        ChargeOrdre(1, GE_Unique, ordre.NomOrdre(), 0, 8,
                                                                    SerialiserRequeteOrdre(ordre, nullptr, true), 1)));
  const Octets annonce = TrameCompressee(MessageAnnonce(2, GP_Client));
  for (auto _ : AEtat) {
    if (AIdentification && !premier.Envoyer(identification)) {
      AEtat.SkipWithError("send failed");
      return;
    }
    const auto m = autre.Envoyer(annonce) ? autre.Recevoir() : std::nullopt;
    if (!m || m->Ordre != OrdreEnvoyerHost) {
      AEtat.SkipWithError("no announcement");
      return;
    }
    AEtat.PauseTiming();
    if (AIdentification) {
      const auto reponse = premier.Recevoir();
      if (!reponse || reponse->Ordre != OrdreRepondreOrdreReseau) {
        AEtat.SkipWithError("identification failed");
        return;
      }
    }
    AEtat.ResumeTiming();
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

void AttenteAutrePair(benchmark::State& AEtat) { AnnonceAutrePair(AEtat, true); }
void AttenteAutrePair_Base(benchmark::State& AEtat) { AnnonceAutrePair(AEtat, false); }

}  // namespace

BENCHMARK(LoginsParSeconde)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoginsParSeconde_Base)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Identification)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Identification_Base)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(AttenteAutrePair)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(AttenteAutrePair_Base)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
