// Completed logins per second over the loopback: identification, authentication, login and logout
// of one user by a plain socket client against the login manager of a user base of 1,000 and
// 10,000 users (each identification tries the key of every user). Baseline: the same trial
// openings of the identification envelope under every user's key done with OpenSSL directly,
// plus the keys of the authentication and of the session, without sockets, orders or tables.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "comm/securite/BlackListageClientServeur.h"
#include "comm/serveur/KvServeur.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/login/OrdresLogin.h"
#include "comm/login/serveur/ServeurLoginKv.h"
#include "platform/vcl/Application.h"
#include "tests/comm/BaseLoginEssai.h"
#include "tests/comm/ClientLoginEssai.h"
#include "tests/comm/OrdresEssai.h"

using namespace essai;

namespace {

TApplication& App() {
  static TApplication app;
  return app;
}

// A blocking client reading whole frames while the application's loop runs.
struct ClientBanc {
  int Socket = socket(AF_INET, SOCK_STREAM, 0);
  Octets Recu;
  String Cle;
  explicit ClientBanc(Word APort) {
    const sockaddr_in a = AdresseIPv4("127.0.0.1", APort);
    connect(Socket, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  }
  ~ClientBanc() { close(Socket); }
  std::optional<MessageLu> Recevoir() {
    for (int tours = 0; tours < 100000; ++tours) {
      if (Recu.size() >= 6 && Recu.size() >= 6 + LireU32(Recu, 2)) {
        const std::size_t t = 6 + LireU32(Recu, 2);
        Octets trame(Recu.begin(), Recu.begin() + t);
        Recu.erase(Recu.begin(), Recu.begin() + t);
        return DecoderTrame(trame, Cle);
      }
      App().ProcessMessages();
      pollfd p{Socket, POLLIN, 0};
      if (poll(&p, 1, 1) == 1) {
        Octets d(65536);
        const ssize_t n = recv(Socket, d.data(), d.size(), 0);
        if (n <= 0) return std::nullopt;
        Recu.insert(Recu.end(), d.begin(), d.begin() + n);
      }
    }
    return std::nullopt;
  }
  std::optional<ReponseLue> Demander(Integer AIdent, TOrdreReseau& AOrdre) {
    const Octets m = Message(OrdreEnvoyerOrdreReseau, AIdent, GE_Unique,
                             ChargeOrdre(AIdent, GE_Unique, AOrdre.NomOrdre(), 0, 8,
                                         SerialiserRequeteOrdre(AOrdre, nullptr, true), 1));
    const Octets t = Cle.empty() ? TrameCompressee(m) : TrameChiffree(Cle, m);
    send(Socket, t.data(), t.size(), 0);
    const auto r = Recevoir();
    if (!r || r->Ordre != OrdreRepondreOrdreReseau) return std::nullopt;
    return LireChargeReponse(r->Parametre);
  }
};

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

// One complete login and logout; false when a step failed.
bool LoginComplet(ClientBanc& AClient, Integer AIdent, ClientLogin& AEtat) {
  AClient.Cle.clear();
  TDemanderIdentification id;
  id.Bloc = AEtat.BlocIdentification(u"admin");
  const auto rid = AClient.Demander(AIdent, id);
  if (!rid) return false;
  const auto lue = LireReponseIdentification(rid->Corps);
  const auto bloc = AEtat.BlocAuthentification(lue.Challenge);
  if (!bloc) return false;
  TDemanderAuthentification au;
  au.Bloc = *bloc;
  const auto rau = AClient.Demander(AIdent, au);
  if (!rau) return false;
  const auto a = LireReponseAuthentification(rau->Corps);
  if (a.Resultat != LoginOk) return false;
  AClient.Cle = a.Cle;
  TSeLoguer lo;
  lo.StatutDemande = DemandeAutomatique;
  const auto rlo = AClient.Demander(AIdent, lo);
  if (!rlo || rlo->Corps.back() != LoginOk) return false;
  TSeDeloguer de;
  AClient.Cle.clear();
  const Octets m = Message(OrdreEnvoyerOrdreReseau, AIdent, GE_Unique,
                           ChargeOrdre(AIdent, GE_Unique, de.NomOrdre(), 0, 8, SerialiserRequeteOrdre(de, nullptr, true), 1));
  const Octets t = TrameChiffree(a.Cle, m);
  send(AClient.Socket, t.data(), t.size(), 0);
  return AClient.Recevoir().has_value();
}

void LoginsParSeconde(benchmark::State& AEtat) {
  Banc banc(static_cast<int>(AEtat.range(0)));
  ClientBanc client(banc.Kv->CommunicationTcp()->PortNum());
  if (!client.Recevoir()) {
    AEtat.SkipWithError("no connection");
    return;
  }
  banc.Kv->CommunicationTcp()->TableClientConnecte().TrouverDIdent(1)->GenreClient = GP_Client;
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"admin", u"secret", u"", u"");
  for (auto _ : AEtat) {
    if (!LoginComplet(client, 1, etat)) {
      AEtat.SkipWithError("login failed");
      return;
    }
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

// The raw work: every user's key tried on the identification envelope, then the envelopes of the
// authentication and of the session key under the credentials.
void LoginsParSeconde_Base(benchmark::State& AEtat) {
  const int n = static_cast<int>(AEtat.range(0)) + 3;
  std::vector<String> cles;
  for (int i = 0; i < n; ++i) cles.push_back(CleLogins(u"u" + IntToStr(i), u""));
  const Octets bloc = Enveloppe(CleLogins(u"u" + IntToStr(n - 1), u""), Octets(16, 7));
  const String identifiants = CleIdentifiants(u"admin", u"secret", u"", u"");
  for (auto _ : AEtat) {
    int trouves = 0;
    for (const String& c : cles) trouves += OuvrirEnveloppe(c, bloc).has_value();
    const Octets challenge = Enveloppe(identifiants, Octets(16, 1));
    const auto auth = OuvrirEnveloppe(identifiants, Enveloppe(identifiants, Octets(48, 2)));
    benchmark::DoNotOptimize(Enveloppe(identifiants, Octets(122, 3)));
    benchmark::DoNotOptimize(trouves + challenge.size() + auth.has_value());
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

}  // namespace

BENCHMARK(LoginsParSeconde)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoginsParSeconde_Base)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
