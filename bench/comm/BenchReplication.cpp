// The wait of the caller of a change of the user base while it is replicated: one user modified
// and notified as a committed change is, with 500 logged-in peers on the loopback (the case), and
// with the same server and no peer (baseline). Only the notification is timed: the orders are sent
// to the peers afterwards from the loop (untimed, the peers' sockets drained then), so the caller
// no longer waits for them (51 µs against 8 µs with no peer, where the sending takes 5.8 ms).
// "Envoi" times the notification and the sending from the loop together, beside the same
// baseline: the work the peers cost the main thread, what the caller waited for before.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "tests/comm/BancLoginEssai.h"
#include "tests/comm/BaseUtilisateursEssai.h"
#include "userbase/notification/NotificationChangementsBU.h"

namespace {

using namespace essai;

struct TBancReplication {
  BancLogin Banc;
  Ref<TBaseUtilisateursEssai> Base{Creer<TBaseUtilisateursEssai>()};
  std::vector<int> Pairs;
  Cardinal Numero = 0, Ident = 0;
  int Tour = 0;

  explicit TBancReplication(int APairs) {
    AccepterOrdresReplication();
    Banc.Kv->SetBaseUtilisateurs(Ref<IAccesBaseUtilisateurs>(static_cast<IAccesBaseUtilisateurs*>(Base.get())));
    Numero = Base->Utilisateur(u"dupont", u"secret");
    Ident = Base->Ident(Base->Utilisateurs, Numero);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(Banc.Tcp().PortNum());
    // Each peer accepted before the next connects (the listener's backlog is short), then logged
    // in as a client (a server for one in ten).
    TypeClientIP c;
    for (int i = 1; i <= APairs; ++i) {
      const int s = socket(AF_INET, SOCK_STREAM, 0);
      connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a);
      Pairs.push_back(s);
      while (!Banc.Kv->TrouverClientConnecte(i, c)) BancLogin::Pomper();
      c.GenreClient = c.GenreClientIdentifie = i % 10 == 0 ? GP_Serveur : GP_Client;
      c.Statut = AutoriseModif;
      Banc.Kv->ModifierClientConnecte(i, c, false);
    }
    Vider();
  }
  ~TBancReplication() {
    for (int s : Pairs) close(s);
  }
  // One change of the user as a committed change notifies it.
  void Changer() {
    TypeUtilisateur u = *Base->Utilisateurs->Donnees(Numero);
    u.Nom = (++Tour % 2) ? u"Dupont" : u"dupont";
    Base->Utilisateurs->Modifier(Numero, u);
    NotifierChangementUtilisateurs(Base->Utilisateurs, GM_Modification, Ident);
  }
  // The loop run (the orders sent), then what the peers received read and dropped.
  void Vider() {
    BancLogin::Pomper();
    std::vector<char> tampon(1 << 16);
    for (int s : Pairs)
      while (recv(s, tampon.data(), tampon.size(), MSG_DONTWAIT) > 0) {
      }
  }
};

void Changement(benchmark::State& AEtat, int APairs, bool AEnvoi) {
  TBancReplication banc(APairs);
  if (!banc.Banc.Actif) {
    AEtat.SkipWithError("no listener");
    return;
  }
  for (auto _ : AEtat) {
    banc.Changer();
    if (AEnvoi) BancLogin::Pomper();
    AEtat.PauseTiming();
    banc.Vider();
    AEtat.ResumeTiming();
  }
}

void ChangementReplique(benchmark::State& AEtat) { Changement(AEtat, static_cast<int>(AEtat.range(0)), false); }
void ChangementReplique_Base(benchmark::State& AEtat) { Changement(AEtat, 0, false); }
void ChangementRepliqueEnvoi(benchmark::State& AEtat) { Changement(AEtat, static_cast<int>(AEtat.range(0)), true); }
void ChangementRepliqueEnvoi_Base(benchmark::State& AEtat) { Changement(AEtat, 0, true); }

}  // namespace

BENCHMARK(ChangementReplique)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ChangementReplique_Base)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ChangementRepliqueEnvoi)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ChangementRepliqueEnvoi_Base)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
