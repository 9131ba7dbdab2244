/*
 * Builds a complete call path for the channel tests: a small invocable interface, its server
 * implementation with hooks, a journal of connections and waits, and a fixture that creates and
 * tears down both ends. A test connects the ends, gives them the same session key, then calls
 * through the client's proxy. The call runs in the server's implementation, where a hook can act
 * while the client waits. Each journal keeps the peers it was told of, and the fixture reaches the
 * remote service and the channel through them.
 */
#pragma once
// Two local ends of one pipe in one process, a server and a client, both driven by the same main
// loop: the server offers IEssaiCanal to every client kind; each end records what its owner hears.
#include "CanalEssai.h"
#include "comm/canal/InterlocuteurLocalServiceCommunication.h"
#include "comm/proxies/ServiceGestionProxies.h"
#include "foundation/invocation/InterfaceInvocable.h"
#include "foundation/support/Exception.h"
#include "tests/commun/Leve.h"

namespace essai {

// Each row gives the result type, the name, the declared parameters and the same parameters as
// bare arguments, in the same order. A new row also needs its override in TServiceEssaiCanal.
#define IESSAICANAL_METHODES(M)                              \
  M(Integer, Doubler, (Integer AValeur), (AValeur))           \
  M(Integer, Patienter, (Integer AMillisecondes), (AMillisecondes)) \
  M(void, Couper, (Integer ARien), (ARien))
DECLARE_INTERFACE_INVOCABLE(IEssaiCanal, "{3C8F1E52-7A04-4D9B-B6E1-52A9C0D7F318}", IESSAICANAL_METHODES)

inline const String kNomTube = u"\\\\.\\pipe\\Kelvane\\Essai\\interlocuteurs";

class TServiceEssaiCanal : public TServiceInvocable, public IEssaiCanal {
  DECLARE_CLASS(TServiceEssaiCanal, TServiceInvocable)
  INTERFACES(TServiceEssaiCanal, TServiceInvocable, IEssaiCanal)

 public:
  using TServiceInvocable::TServiceInvocable;
  Integer Doubler(Integer AValeur) override { return 2 * AValeur; }
  // What the test wants done while the caller waits; its result.
  Integer Patienter(Integer AMillisecondes) override {
    // Without a hook the call simply returns its argument. With one, the reply leaves only after
    // the hook has returned, so the hook decides how long the caller waits.
    if (SurPatienter) SurPatienter(AMillisecondes);
    return AMillisecondes;
  }
  void Couper(Integer) override {
    if (SurCouper) SurCouper();
  }
  std::function<void(Integer)> SurPatienter;
  std::function<void()> SurCouper;

 protected:
  // This declaration lets the other end find the service by its interface type.
  void DefinirProxies() override { DeclarerProxy(TProxyGeneriqueServiceInvocable::Pour<IEssaiCanal>()); }
};

class TJournalInterlocuteur : public TAbonneInterlocuteurServiceCommunication {
 public:
  std::vector<Ref<IInterlocuteur>> Connectes;
  std::vector<std::string> Evenements;
  void SurConnexion(IInterlocuteur* AInterlocuteur) override {
    // Holding a reference keeps the far end usable by the test after its channel has closed.
    Connectes.emplace_back(AInterlocuteur);
    Evenements.push_back("connexion");
  }
  void SurDeconnexion(IInterlocuteur*) override { Evenements.push_back("deconnexion"); }
  void SurErreur(IInterlocuteur* AInterlocuteur, const String& AMessage) override {
    // A null peer marks an error of the service as a whole rather than of one connection.
    Evenements.push_back(std::string(AInterlocuteur ? "erreur: " : "erreur service: ") + Utf8Encode(AMessage));
  }
  void SurDebutAttenteAppelSynchrone(IInterlocuteur*, Integer ANumero) override {
    Evenements.push_back("debut " + std::to_string(ANumero));
  }
  void SurFinAttenteAppelSynchrone(IInterlocuteur*, Integer ANumero) override {
    Evenements.push_back("fin " + std::to_string(ANumero));
  }
  // Counts exact matches, unlike TJournalService::Compte, which matches prefixes: "debut 1" does
  // not count "debut 10".
  int Compte(const std::string& AEvenement) const {
    return static_cast<int>(std::count(Evenements.begin(), Evenements.end(), AEvenement));
  }
};

struct Interlocuteurs : CanalEssai {
  static constexpr Integer kTypeClient = 0x800;
  Ref<IInterlocuteurLocalServiceCommunication> Serveur, Client;
  Ref<TServiceEssaiCanal> Implementation;
  Ref<TJournalInterlocuteur> JournalServeur, JournalClient;

  void SetUp() override {
    CanalEssai::SetUp();
    JournalServeur = Creer<TJournalInterlocuteur>();
    JournalClient = Creer<TJournalInterlocuteur>();
  }
  void TearDown() override {
    // The client goes first, and each end is deactivated before its reference is dropped. A test
    // may have created only one end or none, hence the null check.
    for (Ref<IInterlocuteurLocalServiceCommunication>* bout : {&Client, &Serveur})
      if (*bout) {
        (*bout)->SetActif(false);
        *bout = nullptr;
      }
    Implementation = nullptr;
    // The fixed key outlives a test, and one test replaces it; setting it here keeps that change
    // from reaching the next one.
    DefinirCleFixeServiceCommunication(TGUID::Parse("{5E61D2B7-A4F3-4C19-8D07-3B6E92F4C0A8}"));
    CanalEssai::TearDown();
  }

  void CreerServeur() {
    Serveur = CreerInterlocuteurLocalServiceCommunication(
        0,
        Ref<IPointDAttacheCanauxCommunication>(Creer<TPointDAttacheServeurTubesNommes>(
            kNomTube, 0x40080003, 0, 255, 0x10000, 0x10000, 50, TAccesTube{})),
        kTypeClient);
    // The service joins the server's proxy list before activation, so the first client to connect
    // already finds it there.
    Implementation = Creer<TServiceEssaiCanal>(&Serveur->GetInterlocuteur()->GetListeProxies());
    Serveur->GetAbonnes().AjouterAbonne(JournalServeur.get());
    Serveur->SetActif(true);
  }
  // With AActiver false the client stays idle, so a test can add subscribers before any message
  // passes.
  void CreerClient(bool AActiver = true) {
    Client = CreerInterlocuteurLocalServiceCommunication(
        0,
        Ref<IPointDAttacheCanauxCommunication>(Creer<TPointDAttacheClientTubeNomme>(kNomTube, 0xC0000000u, 0, TAccesTube{})),
        kTypeClient);
    Client->GetAbonnes().AjouterAbonne(JournalClient.get());
    if (AActiver) Client->SetActif(true);
  }
  // Both ends up and connected to each other.
  void Connecter() {
    CreerServeur();
    CreerClient();
    // Each end announces its peer on its own, so both journals have to be awaited.
    ASSERT_TRUE(Pomper([&] { return !JournalClient->Connectes.empty() && !JournalServeur->Connectes.empty(); }));
  }
  // The server's service as the client calls it.
  Ref<IEssaiCanal> ServiceDistant() {
    // Needs a connected client: at(0) throws while the journal has no peer.
    return JournalClient->Connectes.at(0)->GetListeProxies().GetServiceParType<IEssaiCanal>();
  }
  TCanal CanalServeur() {
    return static_cast<TInterlocuteurDistantServiceCommunication*>(
               static_cast<IInterlocuteurDistant*>(JournalServeur->Connectes.at(0).get()))
        ->GetCanal();
  }
  // Both ends must exist. It has to be called again once the server's key has been forgotten,
  // since the next GetCle draws another.
  void MemeCle() {
    Client->SetCle(Serveur->GetCle());
  }
};

}  // namespace essai
