// The user-base services reached over TCP on 127.0.0.1: the controller's server object, the
// published base behind interlocutor 8, a plain test client sending the service-invocation order
// of a call on behalf of its logged-in connection.
#include <gtest/gtest.h>

#include <optional>

#include "comm/annonce/EnvoiHost.h"
#include "comm/fil/UtilitairesReseau.h"

#include "comm/distant/InterlocuteurDistant.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/InterlocuteurReseau.h"
#include "comm/ordres/TransportOrdres.h"
#include "comm/proxies/NetInvocateurService.h"
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "comm/serveur/KvServeur.h"
#include "store/modele/GestionDonneesAnnexesBaseXi.h"
#include "tests/comm/ClientTcpEssai.h"
#include "tests/comm/OrdresEssai.h"
#include "tests/userbase_base/ArticlesEssai.h"
#include "tests/userbase_services/ServicesEssai.h"

using namespace essai;

namespace {

// The calling end of the tests: each call goes out as a service-invocation order over the test
// client's connection (identifier 1) to interlocutor 8, and its reply comes back to the proxy.
class TAppelTcp : public TInterlocuteurDistant {
 public:
  // The connection and the application are held by reference and must outlive this object. In
  // these tests both belong to the fixture.
  TAppelTcp(Client& AConnexion, TApplication& AApp, String ACle)
      : TInterlocuteurDistant(99), FConnexion(AConnexion), FApp(AApp), FCle(std::move(ACle)) {}
  // Carries one call from end to end. The serialised call is wrapped in an invocation order,
  // enciphered and sent, then messages are read until the reply comes. The reply is decoded into
  // the same order, whose Reponse goes back to the proxy. A missing reply, an unreadable one, or
  // an exception raised on the server leaves here as an Exception.
  void EnvoyerRequete(TBytes& AMessage, Integer, TBytes& AReponse, bool) override {
    TOrdreInvocationService ordre;
    ordre.Requete = std::move(AMessage);
    // A vector that has been moved from is valid but its content is unspecified, so clearing it
    // makes sure the caller gets an empty message back.
    AMessage.clear();
    // Sent as connection 1 to interlocutor 8, the number under which SetUp registers the published
    // base.
    FConnexion.Envoyer(TrameChiffree(
        FCle, Message(OrdreEnvoyerOrdreReseau, 1, GE_Unique,
                      ChargeOrdre(1, GE_Unique, ordre.NomOrdre(), 0, 8, SerialiserRequeteOrdre(ordre, nullptr, true)))));
    // The replication of the change may come first.
    auto m = FConnexion.Recevoir(FApp);
    // The accepted change is replicated to this same connection and can overtake the reply.
    // Without this loop, a replication order would be taken for the reply and the call would fail.
    while (m && m->Ordre == OrdreEnvoyerOrdreReseau) {
      ++Replications;
      m = FConnexion.Recevoir(FApp);
    }
    // Covers both a reception that gave nothing and a message of an unexpected kind.
    if (!m || m->Ordre != OrdreRepondreOrdreReseau) throw Exception(u"pas de réponse");
    const auto r = LireChargeReponse(m->Parametre);
    if (!r) throw Exception(u"réponse illisible");
    // An order handed back means that the reply holds something other than the result of the call,
    // namely the exception of the server. Throwing its text here lets a test read it as though the
    // call had been local.
    TOrdreReseauPossede autre = LireReponseOrdre(r->Corps, nullptr, ordre);
    if (autre) throw Exception(MessageException(r->Corps));
    AReponse = ordre.Reponse;
  }
  // Static because ServiceDistant builds a new TAppelTcp for each proxy. The count therefore lasts
  // beyond one test, and a test that reads it must first set it to zero.
  static inline int Replications = 0;

 private:
  Client& FConnexion;
  TApplication& FApp;
  String FCle;
};

// Puts a live server and a logged-in client around the services. While a test runs, P is the
// published pair of base and network, so the helpers inherited from ServicesEssai act on the very
// base that the remote calls reach.
class ServicesTcp : public ServicesEssai {
 protected:
  // Both ends use this one key: Loguer installs it in the server's record of the connection and in
  // the client, and ServiceDistant gives it to the calling end.
  static constexpr const char16_t* kCle = u"cle-de-session";
  // The order matters. The registry, the server and interlocutor 8 are in place before the
  // published pair is built, the access object gets its base only after the swap, and the client
  // connects only once the server is active.
  void SetUp() override {
    auto& d = *TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    d.AjouterExtension(IGestionnaireInterlocuteurs::iid, static_cast<IGestionnaireInterlocuteurs*>(Registre.get()));
    d.AjouterExtension(IServeur::iid, static_cast<IServeur*>(Kv.get()));
    // Ties number 8 to the server object as its means of communication. This also keeps a
    // reference to the server, which TearDown drops by emptying the registry.
    Registre->Ajouter({8}, CreerInterlocuteurDiffusionTCP(
                               8, nullptr, nullptr, Ref<ICommuniquantReseau>(static_cast<ICommuniquantReseau*>(Kv.get()))));
    ServicesEssai::SetUp();
    // The live base, published.
    Publiee = std::make_unique<TPaireServices>(*Inst, 0, Chemin("publiee.profils"));
    // From here P is the published pair, and Publiee keeps the one made by the base class until
    // TearDown swaps them back.
    P.swap(Publiee);
    // Must follow the swap; before it, this would point at the base that is not published.
    Acces->B = P->Base.get();
    TSingletonDictionnaireExtensions::AjouterExtension(IAccesBaseUtilisateurs::iid, static_cast<IAccesBaseUtilisateurs*>(Acces.get()));
    // Port 0 lets the system choose a free port, so runs do not collide. The client asks the
    // server below which TCP port it got.
    Kv->SetPortUdp(u"0");
    Kv->SetPortTcp(u"0");
    TypeContexteActivation contexte;
    ASSERT_TRUE(Kv->Activer(contexte));
    Connexion = std::make_unique<Client>(Kv->CommunicationTcp()->PortNum());
    // Waits for the first message of the server. The tests then start with connection 1 already
    // established.
    ASSERT_TRUE(Connexion->Recevoir(App));
  }
  // Undoes SetUp while respecting who refers to whom: the server is stopped first, the registry
  // lets go of its reference to it, and the base is withdrawn while P still designates the
  // published pair.
  void TearDown() override {
    // As the controller does before freeing its server: the replication orders still queued go
    // out (or are dropped) with the deactivation, and with them their references.
    TypeContexteDesactivation desactivation;
    Kv->Desactiver(desactivation);
    Connexion.reset();
    // Drops interlocutor 8 and the reference it holds to the server, before the server is freed
    // further down.
    Registre->Vider();
    Inst->Depublier(P->Net.get());
    // Gives the base class back the pair it created. Its own TearDown, called last, then works on
    // that one, and the published pair is freed on the next line.
    P.swap(Publiee);
    Publiee.reset();
    Kv.reset();
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IServeur::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IAccesBaseUtilisateurs::iid);
    ServicesEssai::TearDown();
  }
  // Turns connection 1 into a logged-in peer without playing a login exchange. It can be called
  // several times in a test to change who is calling over the same connection. The ASSERT macros
  // here leave only this method when they fail, not the test.
  void Loguer(TypeGenreProcess AGenre, Cardinal ANumeroUtilisateur) {
    TypeClientIP c;
    // c is a copy of the server's record of the connection. Nothing changes on the server until
    // ModifierClientConnecte writes it back at the end.
    ASSERT_TRUE(Kv->TrouverClientConnecte(1, c));
    c.GenreClient = c.GenreClientIdentifie = AGenre;
    c.Statut = AutoriseModif;
    // The record wants the Ident of the user, while the tests handle his number.
    c.IdentUtilisateur = Utilisateurs().IdentParNumero(ANumeroUtilisateur);
    // Logged in: both streams enciphered under the session key.
    for (auto& f : c.InfosFluxDonnees.Format) {
      f.Genre = GFD_Cryptees;
      f.Cle = TypeChaineCourte60(String(kCle));
    }
    // The client changes over together with the server. If only one end had the key, the next
    // message could not be read.
    Connexion->Cle = kCle;
    ASSERT_TRUE(Kv->ModifierClientConnecte(1, c, false));
  }
  // ModifierNom of the user called as connection 1; the message of the exception that comes
  // back, empty when the call succeeded.
  String ModifierNom(Cardinal AUtilisateur, const String& ANom) {
    try {
      ServiceDistant<IServiceUtilisateur>()->ModifierNom(AUtilisateur, ANom);
    } catch (const Exception& e) {
      return e.Message();
    }
    return String();
  }
  // The service I of the published base as connection 1 reaches it.
  template <class I>
  Ref<I> ServiceDistant() {
    // Builds the chain of a remote call from its far end back: the connection, an invoker that
    // sends to it, then a proxy that turns method calls into messages for the invoker.
    Ref<TAppelTcp> bout(Creer<TAppelTcp>(*Connexion, App, String(kCle)));
    // The calling end serialises with the context of the published base's network, the one the
    // serving side works with.
    bout->SetContexteSerialisation(P->Net->GetContexteSerialisation());
    Ref<IInvocateurService> invocateur(Creer<TNetInvocateurService>(
        Ref<IInterlocuteur>(static_cast<IInterlocuteurDistant*>(bout.get())), P->Liste().GetIdentifiantReseau(), 0x10));
    // The description of the service is borrowed from the local proxy registered under the same
    // identifier. The generic proxy built from it therefore needs no code of its own for each
    // service.
    Ref<IAvecInfoServiceInvocable> info = InterfaceCast<IAvecInfoServiceInvocable>(P->Liste().GetProxy(I::iid).get());
    Ref<IProxyServiceInvocable> proxy(Creer<TProxyGeneriqueServiceInvocable>(info->GetInfoServiceInvocable()));
    proxy->SetInvocateur(invocateur);
    // The tests hold this reference over several calls, and it is what keeps the chain alive after
    // the local references are gone.
    return InterfaceCast<I>(proxy.get());
  }

  TApplication App;
  Ref<TGestionnaireInterlocuteurs> Registre{Creer<TGestionnaireInterlocuteurs>()};
  // Declared before the server, which is given its address. Members are destroyed in reverse
  // order, so the list outlives the server.
  TClassBlackListageClientServeur BlackList;
  TPossede<TKvServeurControleur> Kv{CreerPossede<TKvServeurControleur>(&BlackList, nullptr)};
  // Holds the pair that is not in use: the original one during a test, the published one before
  // the swap and after it is undone.
  std::unique_ptr<TPaireServices> Publiee;
  std::unique_ptr<Client> Connexion;
};

}  // namespace

TEST_F(ServicesTcp, ACallRunsForTheConnectionsUserWithItsRights) {
  // The counter is static and may hold what an earlier test left in it.
  TAppelTcp::Replications = 0;
  const Cardinal alice = CreerUtilisateur(u"Alice", u"alice");
  const Cardinal bob = CreerUtilisateur(u"Bob", u"bob");
  // Taken after the users are created, so that only the refused rename can make it differ.
  const std::vector<TBytes> avant = Contenu(*P->Base);
  // A client logged in as a user who administers nothing.
  Loguer(GP_Client, alice);
  EXPECT_EQ(ModifierNom(bob, u"Pirate"), u"Opération refusée : l'appelant n'a pas les droits nécessaires");
  EXPECT_EQ(Contenu(*P->Base), avant);
  // A server process of the suite acts for its own users.
  Loguer(GP_Serveur, alice);
  // The same user was refused just above. Only the kind of process has changed, from client to
  // server, and that is what opens the right.
  EXPECT_EQ(ModifierNom(bob, u"Robert"), u"");
  EXPECT_EQ(Utilisateurs().LireArticle(bob).Nom, u"Robert");
  // The supervisor, as a client.
  Loguer(GP_Client, Utilisateurs().NumeroSuperviseur());
  EXPECT_EQ(ModifierNom(bob, u"Roberto"), u"");
  EXPECT_EQ(Utilisateurs().LireArticle(bob).Nom, u"Roberto");
  // The service's own checks travel back too.
  EXPECT_EQ(ModifierNom(bob, u""), u"Un utilisateur doit avoir un nom !!");
  // The accepted changes reached the logged-in peer.
  EXPECT_GT(TAppelTcp::Replications, 0);
  // The context of the connection is not left behind.
  EXPECT_EQ(Connecte->GetIdentConnexion(), 0u);
}

// ---- The run states of the servers, against the real server object and its connections ----

namespace {

// The address as the raw 32-bit number of a socket address, in network byte order, which is the
// form the announcement carries. The port plays no part and is given as 0.
Cardinal Brute(const char* AAdresse) { return static_cast<Cardinal>(AdresseIPv4(AAdresse, 0).sin_addr.s_addr); }

// Adds to the live server the peers that stand for other machines. Each opens its own connection
// and announces its addresses, which are what a launch compares with those stored for the server.
class EtatServeursTcp : public ServicesTcp {
 protected:
  void SetUp() override {
    ServicesTcp::SetUp();
    // This machine, as the check of a loopback peer sees it.
    DefinirAdressesMachineLocale([] { return std::vector<String>{u"10.0.0.5", u"10.0.0.6", u"192.168.1.2"}; });
  }
  // The list of addresses is set for the whole process, so it is put back for the tests that
  // follow. The extra clients close before the base class tears down what they were connected to.
  void TearDown() override {
    DefinirAdressesMachineLocale(nullptr);
    Autres.clear();
    ServicesTcp::TearDown();
  }
  // Connection AIdent (already open on AClient) announces itself as AGenre with these addresses.
  void Annoncer(Client& AClient, Integer AIdent, std::vector<const char*> AAdresses, TypeGenreProcess AGenre = GP_Serveur) {
    TEnvoiHostClient host;
    host.FHost = u"poste";
    host.FGenreProcess = AGenre;
    for (const char* a : AAdresses) host.FAdressesIpLocales.push_back(Brute(a));
    const TBytes xml = host.EnXml();
    // The frame is compressed but not enciphered with the session key, so a connection has to
    // announce itself before Loguer switches it to that key.
    AClient.Envoyer(TrameCompressee(Message(OrdreEnvoyerHost, AIdent, GE_Unique, essai::Octets(xml.begin(), xml.end()))));
    // Waiting for the answer makes sure that the server has dealt with the announcement before the
    // test goes on.
    const auto m = AClient.Recevoir(App);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Ordre, OrdreEnvoyerHost);
  }
  // Another connection (identifiers follow from 2), announcing these addresses.
  Integer Connecter(std::vector<const char*> AAdresses, const char* AVers = "127.0.0.1") {
    Autres.push_back(std::make_unique<Client>(AVers, Kv->CommunicationTcp()->PortNum()));
    Client& c = *Autres.back();
    EXPECT_TRUE(c.Recevoir(App));
    // The server numbers connections as they come and the fixture's own is 1, so the first one
    // added here is 2: a size of 1, plus 1. This holds as long as the clients stay in Autres and
    // are opened only through this method.
    const Integer ident = static_cast<Integer>(Autres.size()) + 1;
    Annoncer(c, ident, std::move(AAdresses));
    return ident;
  }
  Cardinal CreerDonnees(const String& ANom) {
    Cardinal n = 0;
    P->Service<IServiceServeurDonnees>()->Creer(ANom, n);
    return n;
  }
  // The kind is fixed and the root left empty, since these tests look at state and addresses only.
  Cardinal CreerSecondaire(Cardinal AServeur, const String& ANom) {
    Cardinal n = 0;
    P->Service<IServiceServeurSecondaire>()->Creer(AServeur, GSS_ServeurHttp, ANom, u"", n);
    return n;
  }
  // Works for both tables, whose records have these fields in common. Leaving out the addresses
  // empties the stored list, which also wipes what an earlier launch wrote there. The machine name
  // is left as it is.
  template <class T>
  static void Preparer(TXiClientServeur<T>& ATable, Cardinal N, TypeEtatServeur AEtat, std::vector<String> AAdresses = {}) {
    T r = ATable.LireArticle(N);
    r.Etat = AEtat;
    r.ParametresPublication.AdressesIPLocale = std::move(AAdresses);
    ATable.ModifierArticle(N, r);
  }
  TXiServeurDonnees& Donnees() { return *P->Base->XiServeursDonnees(); }
  TXiServeurSecondaire& Secondaires() { return *P->Base->XiServeursSecondaires(); }
  std::vector<std::unique_ptr<Client>> Autres;
};

// Passed as the emitter, it makes a local caller act as the controller. A remote caller that
// passes the same number is refused, as a later test shows.
constexpr Integer kControleur = IdentConnexionControleur;

}  // namespace

TEST_F(EtatServeursTcp, TheStateTable) {
  // A launch needs the addresses of its emitter, so connection 1 must have announced itself before
  // the rows that launch from it.
  Annoncer(*Connexion, 1, {"10.0.0.5", "10.0.0.6", "192.168.1.2"});
  const Cardinal d = CreerDonnees(u"D");
  const Cardinal s = CreerSecondaire(d, u"web");
  auto etatD = P->Service<IServiceEtatServeurDonnees>();
  auto etatS = P->Service<IServiceEtatServeurSecondaire>();
  enum Op { Arrete, Lance, EnService };
  // One row is one report: the state set beforehand, the operation, who reports it, and the
  // outcome. When Refus is set, Apres repeats the state that must remain.
  struct Cas {
    bool Secondaire;
    TypeEtatServeur Avant;
    Op Operation;
    Integer Connexion;
    TypeEtatServeur Apres;   // when accepted
    const char* Refus;       // else its message
    bool Notifie;
  };
  const char* kArret = "Impossible d'arrêter ce Serveur depuis ce poste !?!?!?";
  const char* kInconnu = "Émetteur inconnu";
  const char* kArrete = "Impossible de mettre en service un Serveur arrêté";
  const char* kPoste = "Impossible de mettre en service ce Serveur depuis ce poste !?!?!?";
  // The two kinds of server differ. Launching a launched data server is refused, while a secondary
  // accepts it and notifies; the controller may launch a secondary but not a data server. Number
  // 99 belongs to no connection. The rows are not independent: Preparer resets the record of the
  // server, but not what a launch wrote in the server's entry for connection 1, so moving a row
  // can change its result.
  const Cas cas[] = {
      // Data servers.
      {false, ES_Arrete, Arrete, kControleur, ES_Arrete, nullptr, false},
      {false, ES_Lance, Arrete, kControleur, ES_Arrete, nullptr, true},
      {false, ES_EnService, Arrete, kControleur, ES_Arrete, nullptr, true},
      {false, ES_Arrete, Arrete, 1, ES_Arrete, kArret, false},
      {false, ES_Lance, Arrete, 1, ES_Lance, kArret, false},
      {false, ES_Arrete, Lance, 1, ES_Lance, nullptr, true},
      {false, ES_Lance, Lance, 1, ES_Lance, "Serveur données déjà lancé", false},
      {false, ES_EnService, Lance, 1, ES_Lance, nullptr, true},
      {false, ES_Arrete, Lance, kControleur, ES_Arrete, kInconnu, false},
      {false, ES_Arrete, Lance, 99, ES_Arrete, kInconnu, false},
      {false, ES_Arrete, EnService, kControleur, ES_Arrete, kArrete, false},
      {false, ES_Lance, EnService, kControleur, ES_EnService, nullptr, true},
      {false, ES_Lance, EnService, 1, ES_EnService, nullptr, true},
      {false, ES_Lance, EnService, 99, ES_Lance, kInconnu, false},
      {false, ES_EnService, EnService, kControleur, ES_EnService, nullptr, true},
      // Secondary servers.
      {true, ES_Arrete, Arrete, kControleur, ES_Arrete, nullptr, false},
      {true, ES_Lance, Arrete, kControleur, ES_Arrete, nullptr, true},
      {true, ES_EnService, Arrete, kControleur, ES_Arrete, nullptr, true},
      {true, ES_Lance, Arrete, 1, ES_Lance, kArret, false},
      {true, ES_Arrete, Lance, 1, ES_Lance, nullptr, true},
      {true, ES_Lance, Lance, 1, ES_Lance, nullptr, true},
      {true, ES_EnService, Lance, kControleur, ES_Lance, nullptr, true},
      {true, ES_Arrete, Lance, 99, ES_Arrete, kInconnu, false},
      {true, ES_Lance, EnService, kControleur, ES_EnService, nullptr, true},
      {true, ES_Arrete, EnService, kControleur, ES_Arrete, kArrete, false},
      {true, ES_EnService, EnService, kControleur, ES_EnService, kArrete, false},
      {true, ES_Lance, EnService, 1, ES_Lance, kPoste, false},
  };
  for (const Cas& c : cas) {
    const std::string nom = std::string(c.Secondaire ? "secondaire " : "données ") + std::to_string(c.Avant) + " op " +
                            std::to_string(c.Operation) + " par " + std::to_string(c.Connexion);
    // The state is set before the snapshot and the journal start, so this write counts neither as
    // a change nor as a notification of the operation tested.
    if (c.Secondaire) Preparer(Secondaires(), s, c.Avant);
    else Preparer(Donnees(), d, c.Avant);
    const Cliche avant(*P->Base);
    TJournalNotifications journal;
    const std::string message = Message([&] {
      switch (c.Operation) {
        case Arrete:
          c.Secondaire ? etatS->ServeurSecondaireArrete(s, c.Connexion) : etatD->ServeurDonneesArrete(d, c.Connexion);
          break;
        case Lance:
          c.Secondaire ? etatS->ServeurSecondaireLance(s, c.Connexion, u"Poste") : etatD->ServeurDonneesLance(d, c.Connexion, u"Poste");
          break;
        case EnService:
          c.Secondaire ? etatS->ServeurSecondaireEnService(s, c.Connexion) : etatD->ServeurDonneesEnService(d, c.Connexion);
          break;
      }
    });
    // Message gives the text "(aucune exception)" when nothing was thrown, so a single comparison
    // serves both the accepted and the refused rows.
    EXPECT_EQ(message, c.Refus ? c.Refus : "(aucune exception)") << nom;
    const TypeEtatServeur apres = c.Secondaire ? Secondaires().LireArticle(s).Etat : Donnees().LireArticle(d).Etat;
    EXPECT_EQ(apres, c.Apres) << nom;
    // At most one notification for each operation. Stopping a server already stopped succeeds but
    // tells nobody.
    EXPECT_EQ(journal.Appels.size(), c.Notifie ? 1u : 0u) << nom;
    // The whole base is compared only for rows that must leave it alone. An accepted change is
    // checked through its state above.
    if (c.Refus || !c.Notifie) {
      EXPECT_TRUE(Cliche(*P->Base) == avant) << nom;
    }
  }
  // Unknown numbers.
  EXPECT_THROW(etatD->ServeurDonneesArrete(999, kControleur), EExceptionArticleInexistant);
  EXPECT_THROW(etatS->ServeurSecondaireLance(999, 1, u""), EExceptionArticleInexistant);
}

TEST_F(EtatServeursTcp, ALaunchTiesTheServerToTheMachineThatStillOwnsItsAddresses) {
  Annoncer(*Connexion, 1, {"10.0.0.5", "10.0.0.6", "192.168.1.2"});
  // This peer has one of the two addresses stored below, which is not enough to launch the server.
  // Connection 1 has both and one more, and may launch it.
  const Integer seule = Connecter({"10.0.0.5"});
  const Cardinal d = CreerDonnees(u"D");
  auto etat = P->Service<IServiceEtatServeurDonnees>();
  Preparer(Donnees(), d, ES_Arrete, {u"10.0.0.5", u"10.0.0.6"});
  const Cliche avant(*P->Base);
  EXPECT_EQ(Message([&] { etat->ServeurDonneesLance(d, seule, u"Autre"); }), "Impossible de charger ce planning depuis ce poste !");
  EXPECT_TRUE(Cliche(*P->Base) == avant);
  etat->ServeurDonneesLance(d, 1, u"Poste");
  TypeServeurDonnees r = Donnees().LireArticle(d);
  EXPECT_EQ(r.Etat, ES_Lance);
  EXPECT_EQ(r.ParametresPublication.AdressesIPLocale, (std::vector<String>{u"10.0.0.5", u"10.0.0.6", u"192.168.1.2"}));
  EXPECT_EQ(r.ParametresPublication.NomMachineLocal, u"Poste");
  // The connection now stands for the data server.
  TypeClientIP client;
  ASSERT_TRUE(Kv->TrouverClientConnecte(1, client));
  EXPECT_EQ(client.IdentServeurDonnees, r.Ident);

  // A server with no stored address goes with any machine, and takes its addresses and name.
  const Cardinal libre = CreerDonnees(u"Libre");
  // The peer refused for the first server is accepted here, because there is no stored address for
  // it to lack.
  etat->ServeurDonneesLance(libre, seule, u"Autre");
  r = Donnees().LireArticle(libre);
  EXPECT_EQ(r.ParametresPublication.AdressesIPLocale, std::vector<String>{u"10.0.0.5"});
  EXPECT_EQ(r.ParametresPublication.NomMachineLocal, u"Autre");
  // A stored text that is no address never matches.
  const Cardinal bizarre = CreerDonnees(u"Bizarre");
  // Connection 1 has three valid addresses, and none can equal a text that does not read as one.
  Preparer(Donnees(), bizarre, ES_Arrete, {u"poste.local"});
  EXPECT_EQ(Message([&] { etat->ServeurDonneesLance(bizarre, 1, u""); }), "Impossible de charger ce planning depuis ce poste !");

  // Without a host name a secondary server is launched without looking at its association.
  const Cardinal s = CreerSecondaire(d, u"web");
  // Neither peer has this address, so a launch that looked at the association would have to fail.
  Preparer(Secondaires(), s, ES_Arrete, {u"172.16.0.1"});
  auto etatS = P->Service<IServiceEtatServeurSecondaire>();
  etatS->ServeurSecondaireLance(s, seule, u"");
  EXPECT_EQ(Secondaires().LireArticle(s).ParametresPublication.AdressesIPLocale, std::vector<String>{u"172.16.0.1"});
  // Same server and same peer as the launch just accepted; only the host name has been added, and
  // with it the addresses are compared.
  EXPECT_EQ(Message([&] { etatS->ServeurSecondaireLance(s, seule, u"Autre"); }),
            "Impossible de charger ce planning depuis ce poste !");
  // The controller launches it from nowhere: its empty list is compared.
  Preparer(Secondaires(), s, ES_Arrete);
  // Preparer has just emptied the stored list, so the empty list of the controller is enough here.
  etatS->ServeurSecondaireLance(s, kControleur, u"Controleur");
  EXPECT_EQ(Secondaires().LireArticle(s).ParametresPublication.NomMachineLocal, u"Controleur");
  ASSERT_TRUE(Kv->TrouverClientConnecte(seule, client));
  // The entry of the peer still carries the secondary from its own launch, even though the
  // controller has launched it again since.
  EXPECT_EQ(client.IdentServeurSecondaire, Secondaires().IdentParNumero(s));
}

TEST_F(EtatServeursTcp, APeerWhoseAnnouncementIsNotItsOwnIsAnUnknownSender) {
  // On the loopback: addresses this machine does not have.
  const Integer menteur = Connecter({"10.0.0.5", "203.0.113.9"});
  const Cardinal d = CreerDonnees(u"D");
  auto etat = P->Service<IServiceEtatServeurDonnees>();
  const Cliche avant(*P->Base);
  EXPECT_EQ(Message([&] { etat->ServeurDonneesLance(d, menteur, u"Poste"); }), "Émetteur inconnu");
  EXPECT_TRUE(Cliche(*P->Base) == avant);
  // Starts with an entry in it, so that the check below shows the list being emptied on failure
  // instead of left as it was.
  std::vector<String> adresses{u"x"};
  EXPECT_FALSE(AdressesDeLaConnexion(menteur, adresses));
  EXPECT_TRUE(adresses.empty());

  // From another address of this machine the announcement must hold that address.
  std::optional<std::string> externe;
  // Any address outside 127.x will do; with several, the last one is kept.
  for (const String& a : AdressesIPLocales())
    if (a.rfind(u"127.", 0) != 0) externe = Utf8Encode(a);
  // The loopback checks above have already run at this point. Only the rest of the test is skipped
  // on a machine with no other address.
  if (!externe) GTEST_SKIP() << "no address besides the loopback";
  const Integer sans = Connecter({"10.0.0.5"}, externe->c_str());
  EXPECT_EQ(Message([&] { etat->ServeurDonneesLance(d, sans, u"Poste"); }), "Émetteur inconnu");
  EXPECT_TRUE(Cliche(*P->Base) == avant);
  const Integer avec = Connecter({externe->c_str(), "10.0.0.5"}, externe->c_str());
  etat->ServeurDonneesLance(d, avec, u"Poste");
  // Stored in the order announced, with the external address first.
  EXPECT_EQ(Donnees().LireArticle(d).ParametresPublication.AdressesIPLocale,
            (std::vector<String>{Utf8Decode(*externe), u"10.0.0.5"}));
}

TEST_F(EtatServeursTcp, ARemoteCallerActsOnlyForItsOwnConnection) {
  Annoncer(*Connexion, 1, {"10.0.0.5"});
  const Integer autre = Connecter({"10.0.0.6"});
  const Cardinal d = CreerDonnees(u"D");
  const Cardinal s = CreerSecondaire(d, u"web");
  const Cardinal alice = CreerUtilisateur(u"Alice", u"alice");
  // A client, even the supervisor's, does not report server states.
  Loguer(GP_Client, Utilisateurs().NumeroSuperviseur());
  const std::string refus = "Opération refusée : l'appelant n'a pas les droits nécessaires";
  EXPECT_EQ(Message([&] { ServiceDistant<IServiceEtatServeurDonnees>()->ServeurDonneesLance(d, 1, u"Poste"); }), refus);
  // ... but administers the servers.
  ServiceDistant<IServiceServeurDonnees>()->ModifierNomPublie(d, u"Publié");
  EXPECT_EQ(Donnees().LireArticle(d).NomPublie, u"Publié");
  // Given out of numerical order, so that the comparison also shows the list arriving in the order
  // sent.
  ServiceDistant<IServiceServeurDonnees>()->ModifierAdressesIpLocales(d, {u"10.0.0.9", u"10.0.0.8"});
  EXPECT_EQ(Donnees().LireArticle(d).ParametresPublication.AdressesIPLocale, (std::vector<String>{u"10.0.0.9", u"10.0.0.8"}));
  Cardinal copie = 0;
  // The number of the copy comes back through a parameter, which shows that output values make the
  // journey over the connection too.
  ServiceDistant<IServiceServeurDonnees>()->Dupliquer(d, false, copie);
  EXPECT_EQ(Donnees().LireArticle(copie).NomSysteme, u"D - Copie");
  Cardinal web2 = 0;
  ServiceDistant<IServiceServeurSecondaire>()->Creer(copie, GSS_Relais, u"relais", u"r", web2);
  EXPECT_EQ(Secondaires().LireArticle(web2).NumeroServeurDonnees, copie);
  ServiceDistant<IServiceServeurDonnees>()->ModifierAdressesIpLocales(d, {});
  Loguer(GP_Client, alice);
  EXPECT_EQ(Message([&] { ServiceDistant<IServiceServeurDonnees>()->ModifierNomPublie(d, u"Pirate"); }), refus);
  EXPECT_EQ(Donnees().LireArticle(d).NomPublie, u"Publié");

  // A logged-in data server process.
  Loguer(GP_Serveur, alice);
  auto etat = ServiceDistant<IServiceEtatServeurDonnees>();
  const Cliche avant(*P->Base);
  // The connection named exists and has announced itself properly. The call is refused because it
  // arrives by connection 1 and not by the one it names.
  EXPECT_EQ(Message([&] { etat->ServeurDonneesLance(d, autre, u"Poste"); }), "Émetteur inconnu");
  EXPECT_EQ(Message([&] { etat->ServeurDonneesLance(d, kControleur, u"Poste"); }), "Émetteur inconnu");
  EXPECT_TRUE(Cliche(*P->Base) == avant);
  // The same call naming its own connection goes through, which shows that the emitter was the
  // only obstacle in the two before.
  EXPECT_EQ(Message([&] { etat->ServeurDonneesLance(d, 1, u"Poste"); }), "(aucune exception)");
  EXPECT_EQ(Donnees().LireArticle(d).Etat, ES_Lance);
  // It cannot pass for the controller.
  EXPECT_EQ(Message([&] { etat->ServeurDonneesArrete(d, kControleur); }), "Impossible d'arrêter ce Serveur depuis ce poste !?!?!?");
  // The server is launched at this point, and the state table accepts this very report from the
  // controller when made locally. Coming from a peer, the number is not recognised.
  EXPECT_EQ(Message([&] { etat->ServeurDonneesEnService(d, kControleur); }), "Émetteur inconnu");
  EXPECT_EQ(Donnees().LireArticle(d).Etat, ES_Lance);
  EXPECT_EQ(Message([&] { etat->ServeurDonneesEnService(d, 1); }), "(aucune exception)");
  EXPECT_EQ(Donnees().LireArticle(d).Etat, ES_EnService);
  auto etatS = ServiceDistant<IServiceEtatServeurSecondaire>();
  // The state table has the controller launch a secondary locally, and an empty host name skips
  // the comparison of addresses. The borrowed number is therefore the reason for this refusal.
  EXPECT_EQ(Message([&] { etatS->ServeurSecondaireLance(s, kControleur, u""); }), "Émetteur inconnu");
  EXPECT_EQ(Secondaires().LireArticle(s).Etat, ES_Arrete);
  // The controller itself stops it.
  P->Service<IServiceEtatServeurDonnees>()->ServeurDonneesArrete(d, kControleur);
  EXPECT_EQ(Donnees().LireArticle(d).Etat, ES_Arrete);
  // Neither the accepted remote calls nor the refused ones leave their connection as the current
  // one.
  EXPECT_EQ(Connecte->GetIdentConnexion(), 0u);
}

// ---- The replication of the changes of a service to a connected peer ----

namespace {

// Looks at the other end of a change: the test client plays the peer and reads the replication
// orders sent to it, so order and number can be compared exactly.
class ReplicationTcp : public ServicesTcp {
 protected:
  // The replication orders the peer received until it hears nothing for a while, each as
  // "table/kind/Ident" (the class name of an order of another kind).
  std::vector<std::string> OrdresRecus() {
    std::vector<std::string> recus;
    // Reading takes the messages off the connection, so each call returns only what came since the
    // previous one. An empty list means that nothing arrived within the wait, and each call lasts
    // at least that long.
    while (auto m = Connexion->Recevoir(App, 300)) {
      // The order is read from byte 277 of the content, so anything shorter is set aside before
      // the slice below. It is recorded as "?" and not ignored, so that an unexpected message
      // makes the comparison fail.
      if (m->Ordre != OrdreEnvoyerOrdreReseau || m->Parametre.size() < 277) {
        recus.push_back("?");
        continue;
      }
      bool attendue = true;
      TOrdreReseauPossede ordre = LireRequeteOrdre(TBytes(m->Parametre.begin() + 277, m->Parametre.end()), nullptr, attendue);
      // A null order gives a null result here as well, and the branch below handles both cases:
      // the class name when there is an order, "?" when there is none.
      auto* modification = dynamic_cast<TOrdreModificationBaseUtilisateurs*>(ordre.get());
      if (modification == nullptr) {
        recus.push_back(ordre ? Utf8Encode(ordre->ClassName()) : "?");
        continue;
      }
      // Only data servers and assignments are told apart, which is all the tests of this class
      // compare. A change of another table shows as "?".
      const char* table = dynamic_cast<TOrdreModificationServeurDonnees*>(modification) != nullptr            ? "D"
                          : dynamic_cast<TOrdreModificationAffectationUtilisateur*>(modification) != nullptr ? "A"
                                                                                                              : "?";
      recus.push_back(std::string(table) + "/" + std::to_string(modification->Genre()) + "/" + std::to_string(modification->Ident()));
    }
    return recus;
  }
};

}  // namespace

TEST_F(ReplicationTcp, AFailedDuplicationSendsNothingToThePeerAndAWholeOneSendsItAll) {
  AccepterOrdresReplication();
  Loguer(GP_Serveur, Utilisateurs().NumeroSuperviseur());
  const Cardinal consult = Groupes().ChercherParNom(u"Consultation");
  Cardinal d = 0;
  P->Service<IServiceServeurDonnees>()->Creer(u"D", d);
  Affecter(d, CreerUtilisateur(u"Alice", u"alice"), consult);
  Affecter(d, CreerUtilisateur(u"Bob", u"bob"), consult);
  // Besides checking that the peer does hear changes, this empties the connection of the orders
  // from the preparation, which would otherwise mix with those of the duplication.
  EXPECT_FALSE(OrdresRecus().empty());

  // The copy of the second assignment fails: the copy and its first assignment are taken back.
  const Cliche avant(*P->Base);
  {
    // Strikes after the second creation in the table of assignments. By then the new server and
    // the copy of the first assignment have been written, so there is something to take back and
    // something that could have been sent too early.
    TSaboteurTable saboteur(*P->Base, &Affectations(), u"ApresCreation", 2);
    Cardinal copie = 0;
    EXPECT_EQ(Message([&] { P->Service<IServiceServeurDonnees>()->Dupliquer(d, true, copie); }), "panne");
  }
  EXPECT_TRUE(Cliche(*P->Base) == avant);
  EXPECT_EQ(OrdresRecus(), std::vector<std::string>{});

  // The same duplication, whole: the new server, then its assignments, once committed.
  Cardinal copie = 0;
  P->Service<IServiceServeurDonnees>()->Dupliquer(d, true, copie);
  // Gives the assignments of the copy in the order in which their orders are expected after that
  // of the server.
  const std::vector<Cardinal> affectations = Affectations().ListerDuServeurDonnees(copie);
  ASSERT_EQ(affectations.size(), 2u);
  // The server must come first, since its assignments refer to it. The Idents are read from the
  // records once the duplication is done.
  std::vector<std::string> attendu = {"D/" + std::to_string(GM_Creation) + "/" + std::to_string(Ident(*P->Base->XiServeursDonnees(), copie))};
  for (Cardinal a : affectations) attendu.push_back("A/" + std::to_string(GM_Creation) + "/" + std::to_string(Ident(Affectations(), a)));
  EXPECT_EQ(OrdresRecus(), attendu);
}

TEST_F(ReplicationTcp, AServerMadeThenDeletedInOneTransactionReachesThePeerAsItsDeletionOnly) {
  AccepterOrdresReplication();
  Loguer(GP_Serveur, Utilisateurs().NumeroSuperviseur());
  // Opened around both service calls, so their changes share its outcome and nothing is final
  // before Valider.
  Ref<ITransactionBase> transaction = P->Base->CreerTransaction(false);
  Cardinal d = 0;
  P->Service<IServiceServeurDonnees>()->Creer(u"Passager", d);
  // Read between the two calls, the only moment when the record exists.
  const Cardinal ident = Ident(*P->Base->XiServeursDonnees(), d);
  P->Service<IServiceServeurDonnees>()->Supprimer(d);
  // The creation and the deletion have both succeeded, yet the peer hears nothing while the
  // transaction is open.
  EXPECT_EQ(OrdresRecus(), std::vector<std::string>{});
  // At the commit the article of the creation is gone: no order carries it.
  transaction->Valider();
  // The deletion needs only the Ident, so it can still be sent. The peer receives it for a server
  // it never knew.
  EXPECT_EQ(OrdresRecus(), std::vector<std::string>{"D/" + std::to_string(GM_Suppression) + "/" + std::to_string(ident)});
}
