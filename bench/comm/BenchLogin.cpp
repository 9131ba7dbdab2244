// Completed logins per second over the loopback: identification, authentication, login and logout
// of one user by a plain socket client against the login manager of a user base of 1,000 and
// 10,000 users (each identification tries the key of every user). Baseline: the same trial
// openings of the identification envelope under every user's key done with OpenSSL directly,
// plus the keys of the authentication and of the session, without sockets, orders or tables.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/commun/EnveloppesLogin.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "comm/serveur/KvServeur.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/login/OrdresLogin.h"
#include "comm/login/serveur/ServeurLoginKv.h"
#include "platform/vcl/Application.h"
#include "tests/comm/BaseLoginEssai.h"
#include "tests/comm/SequenceLoginEssai.h"

using namespace essai;

namespace {

TApplication& App() {
  static TApplication app;
  return app;
}

struct Banc {
  BaseLogin Base;
  Ref<TGestionnaireInterlocuteurs> Registre{Creer<TGestionnaireInterlocuteurs>()};
  TClassBlackListageClientServeur BlackListe;
  TPossede<TKvServeurControleur> Kv{CreerPossede<TKvServeurControleur>(&BlackListe, nullptr)};
  std::unique_ptr<TLoginControleur> Login;
  explicit Banc(int AUtilisateurs) : Base(AUtilisateurs) {
    App();
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionnaireInterlocuteurs::iid,
                                                       static_cast<IGestionnaireInterlocuteurs*>(Registre.get()));
    Registre->Ajouter({8}, CreerInterlocuteurDiffusionTCP(8, nullptr, nullptr,
                                                          Ref<ICommuniquantReseau>(static_cast<ICommuniquantReseau*>(Kv.get()))));
    Kv->SetPortUdp(u"0");
    Kv->SetPortTcp(u"0");
    Kv->CommunicationTcp()->PauseArretMs = 0;
    TypeContexteActivation contexte;
    Kv->Activer(contexte);
    Login = InstallerGestionnaireLoginControleur(Ref<IServeur>(static_cast<IServeur*>(Kv.get())), Base.T);
  }
  ~Banc() {
    Login.reset();
    Registre->Vider();
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::iid);
    Kv.reset();
  }
};

void LoginsParSeconde(benchmark::State& AEtat) {
  Banc banc(static_cast<int>(AEtat.range(0)));
  ClientBloquant client(banc.Kv->CommunicationTcp()->PortNum(), [] { App().ProcessMessages(); });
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

}  // namespace

BENCHMARK(LoginsParSeconde)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoginsParSeconde_Base)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
