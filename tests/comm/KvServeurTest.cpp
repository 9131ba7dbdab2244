// The controller's server object over real sockets of 127.0.0.1: orders run on behalf of the
// connection's user, orders nobody can run, authorisation before and after login, the
// replication of the user base to the connected peers, the base each connection asks for, and
// the stop of the server on an exception that asks for it. The user base is the tests' double.
#include <gtest/gtest.h>

#include "application/information/ConsultationEtatModeExclusif.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/login/OrdresLogin.h"
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "comm/serveur/CommandesChargementBase.h"
#include "comm/serveur/KvServeur.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "store/netbase/NetException.h"
#include "tests/comm/BaseUtilisateursEssai.h"
#include "tests/comm/ClientTcpEssai.h"
#include "tests/comm/DemandeurUdpEssai.h"
#include "tests/comm/JournalEssai.h"
#include "tests/comm/OrdresEssai.h"
#include "userbase/notification/NotificationChangementsBU.h"

using namespace essai;

namespace {

// A command that notes the connected user it ran for; "arret" asks to stop the server, "erreur"
// fails.
class TCommandeTemoin : public TCommandeReseau {
  DECLARE_CLASS(TCommandeTemoin, TCommandeReseau)

 public:
  using TCommandeReseau::TCommandeReseau;
  String Action;
  static inline int Executions = 0;
  static inline Cardinal Utilisateur = 0;
  static inline TypeStatutConnexion Statut = NonAutorise;
  Ref<IResultat> TraiterOrdre() override {
    ++Executions;
    Ref<IGestionUtilisateurConnecte> u = ObtenirIGestionUtilisateurConnecte();
    Utilisateur = u->GetIdentUtilisateur();
    Statut = u->GetStatut();
    if (Action == u"arret") throw EExceptionArretServeurNecessaire(u"arrêt");
    if (Action == u"erreur") throw Exception(u"échec");
    return nullptr;
  }
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) override { AFormateur->EcrireString(Action); }
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) override { AFormateur->LireString(Action); }
};
ENREGISTRER_CLASSE_SERIALISABLE(TCommandeTemoin)

struct Serveur : ::testing::Test {
  TApplication App;
  Ref<TGestionnaireInterlocuteurs> Registre{Creer<TGestionnaireInterlocuteurs>()};
  Ref<TBaseUtilisateursEssai> Base{Creer<TBaseUtilisateursEssai>()};
  Ref<IGestionUtilisateurConnecte> Utilisateur{
      Creer<TGestionUtilisateurConnecte>(Ref<IAccesBaseUtilisateurs>(static_cast<IAccesBaseUtilisateurs*>(Base.get())))};
  Ref<TJournalEnregistreur> Journal{Creer<TJournalEnregistreur>()};
  TClassBlackListageClientServeur BlackList;
  TPossede<TKvServeurControleur> Kv{CreerPossede<TKvServeurControleur>(&BlackList, nullptr)};

  TCommunicationTcpServeur& Tcp() { return *Kv->CommunicationTcp(); }
  Ref<ICommuniquantReseau> Communiquant() { return Ref<ICommuniquantReseau>(static_cast<ICommuniquantReseau*>(Kv.get())); }

  void SetUp() override {
    TListeOrdresAcceptes::AccepterRequete<TCommandeTemoin>();
    AccepterOrdresEssai();
    AccepterOrdresReplication();
    TCommandeTemoin::Executions = 0;
    TOrdreEssai::Executions = 0;
    auto& d = *TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    d.AjouterExtension(IGestionnaireInterlocuteurs::iid, static_cast<IGestionnaireInterlocuteurs*>(Registre.get()));
    d.AjouterExtension(IAccesBaseUtilisateurs::iid, static_cast<IAccesBaseUtilisateurs*>(Base.get()));
    d.AjouterExtension(IGestionUtilisateurConnecte::iid, Utilisateur.get());
    d.AjouterExtension(IServeur::iid, static_cast<IServeur*>(Kv.get()));
    Registre->Ajouter({8}, CreerInterlocuteurDiffusionTCP(8, nullptr, nullptr, Communiquant()));
    Kv->SetJournal(Ref<IEcritureJournalEvenements>(static_cast<IEcritureJournalEvenements*>(Journal.get())));
    Kv->SetPortUdp(u"0");
    Kv->SetPortTcp(u"0");
    TypeContexteActivation contexte;
    ASSERT_TRUE(Kv->Activer(contexte));
    ASSERT_TRUE(Kv->TcpActif());
  }
  void TearDown() override {
    Registre->Vider();
    for (const TGUID& g : {IGestionnaireInterlocuteurs::iid, IAccesBaseUtilisateurs::iid, IGestionUtilisateurConnecte::iid,
                           IServeur::iid})
      TSingletonDictionnaireExtensions::SupprimerExtension(g);
    Kv.reset();
  }
  std::unique_ptr<Client> Connecter(Integer AAttendu) {
    auto c = std::make_unique<Client>(Tcp().PortNum());
    const auto m = c->Recevoir(App);
    EXPECT_TRUE(m && m->Ordre == OrdreIdentConnexion && m->Parametre.size() == 16 &&
                LireU32(m->Parametre, 4) == Cardinal(AAttendu));
    return c;
  }
  // The connection logged in as the user, for a process kind.
  void Loguer(Integer AIdent, TypeGenreProcess AGenre, Cardinal AIdentUtilisateur) {
    TypeClientIP c;
    ASSERT_TRUE(Kv->TrouverClientConnecte(AIdent, c));
    c.GenreClient = c.GenreClientIdentifie = AGenre;
    c.Statut = AutoriseModif;
    c.IdentUtilisateur = AIdentUtilisateur;
    ASSERT_TRUE(Kv->ModifierClientConnecte(AIdent, c, false));
  }
  void EnvoyerNom(Client& AClient, Integer AIdent, const String& ANom, const TBytes& AOrdre, Byte AGenre = GE_Unique,
                  Integer AInterlocuteur = 8) {
    AClient.Envoyer(TrameCompressee(
        Message(OrdreEnvoyerOrdreReseau, AIdent, AGenre, ChargeOrdre(AIdent, AGenre, ANom, 0, AInterlocuteur, AOrdre))));
  }
  void EnvoyerOrdre(Client& AClient, Integer AIdent, TOrdreReseau& AOrdre, bool AReponseAttendue, Byte AGenre = GE_Unique,
                    Integer AInterlocuteur = 8) {
    EnvoyerNom(AClient, AIdent, AOrdre.NomOrdre(), SerialiserRequeteOrdre(AOrdre, nullptr, AReponseAttendue), AGenre,
               AInterlocuteur);
  }
  void Temoin(Client& AClient, Integer AIdent, const String& AAction = String(), bool AReponseAttendue = false) {
    TCommandeTemoin t;
    t.Action = AAction;
    EnvoyerOrdre(AClient, AIdent, t, AReponseAttendue);
  }
  std::optional<ReponseLue> Reponse(Client& AClient) {
    const auto m = AClient.Recevoir(App);
    if (!m || m->Ordre != OrdreRepondreOrdreReseau) return std::nullopt;
    return LireChargeReponse(m->Parametre);
  }
  bool Silence(Client& AClient) { return !AClient.Recevoir(App, 200); }
  void Attendre() {
    for (int i = 0; i < 20; ++i) App.ProcessMessages();
  }

  // An order 0x70003 received by a peer: its head and its order.
  struct OrdreRecu {
    Integer Autorisations, Interlocuteur;
    Byte Genre;
    TBytes Octets;
    TOrdreReseauPossede Ordre;
    Integer Ident = 0;  // the connection the message names
  };
  std::optional<OrdreRecu> Recevoir(Client& AClient) {
    const auto m = AClient.Recevoir(App);
    if (!m || m->Ordre != OrdreEnvoyerOrdreReseau || m->Parametre.size() < 277) return std::nullopt;
    const Octets& p = m->Parametre;
    OrdreRecu r{static_cast<Integer>(LireU32(p, 265)), static_cast<Integer>(LireU32(p, 269)), m->Genre,
                TBytes(p.begin() + 277, p.end()), nullptr, m->Ident};
    bool attendue = true;
    r.Ordre = LireRequeteOrdre(r.Octets, nullptr, attendue);
    return r;
  }
};

}  // namespace

TEST_F(Serveur, OrdersRunAsTheConnectionsUserAndTheContextComesBack) {
  const Cardinal eleve = Base->Ident(Base->Utilisateurs, Base->Utilisateur(u"eleve", u"a"));
  const Cardinal admin = Base->Ident(Base->Utilisateurs, Base->Utilisateur(u"admin", u"b"));
  const Cardinal spr = Base->Utilisateur(u"SPR", u"c", GU_SuperUtilisateur);
  Base->Utilisateurs->SetNumeroSuperviseur(spr);
  const Cardinal inv = Base->Utilisateur(u"INV", u"", GU_Invite);
  Base->Utilisateurs->SetNumeroInvite(inv);
  const Cardinal invite = Base->Ident(Base->Utilisateurs, inv);
  auto client = Connecter(1);
  auto serveur = Connecter(2);
  auto invites = Connecter(3);
  Loguer(1, GP_Client, eleve);
  Loguer(2, GP_Serveur, admin);
  Loguer(3, GP_Client, invite);
  const TypeContexteUtilisateurConnecte avant{77, 5, 5, AutoriseConsult, 0, 4242, 0};
  avant.Definir(*Utilisateur);
  const struct {
    Client* C;
    Integer Ident;
    Cardinal Attendu;
  } cas[] = {{client.get(), 1, eleve}, {serveur.get(), 2, admin}, {invites.get(), 3, invite}};
  for (const auto& x : cas) {
    SCOPED_TRACE(x.Ident);
    TCommandeTemoin::Utilisateur = 0;
    Temoin(*x.C, x.Ident);
    EXPECT_TRUE(Silence(*x.C));
    EXPECT_EQ(TCommandeTemoin::Utilisateur, x.Attendu);
    EXPECT_EQ(TCommandeTemoin::Statut, AutoriseModif);
    EXPECT_EQ(TypeContexteUtilisateurConnecte::Lire(*Utilisateur), avant);
  }
  // A failing order is answered and the context still comes back.
  Temoin(*client, 1, u"erreur", true);
  const auto r = Reponse(*client);
  ASSERT_TRUE(r);
  EXPECT_EQ(MessageException(r->Corps), u"échec");
  EXPECT_EQ(TypeContexteUtilisateurConnecte::Lire(*Utilisateur), avant);
  EXPECT_EQ(TCommandeTemoin::Executions, 4);
  EXPECT_TRUE(Kv->UtilisateurConnecte(eleve));
  EXPECT_FALSE(Kv->UtilisateurConnecte(4242));
}

TEST_F(Serveur, OrdersNobodyCanRunAndOrdersNotAllowedYet) {
  auto c = Connecter(1);
  const String nonActif = u"Impossible de retransmettre l'ordre réseau au destinataire approprié (non actif) !";
  TCommandeTemoin t;
  const TBytes octets = SerialiserRequeteOrdre(t, nullptr, false);
  // Before login only the login orders pass: another gets the forced reply and does not run.
  EnvoyerNom(*c, 1, u"TCommandeTemoin", SerialiserRequeteOrdre(t, nullptr, true));
  auto r = Reponse(*c);
  ASSERT_TRUE(r);
  EXPECT_EQ(MessageException(r->Corps), u" Réponse forcée sur requete non autorisée");
  // A login order passes the check and runs (no login manager published here: its error result).
  DeclarerOrdresLogin();
  TSeLoguer login;
  EnvoyerNom(*c, 1, u"TSeLoguer", SerialiserRequeteOrdre(login, nullptr, true));
  r = Reponse(*c);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Nom, u"TSeLoguer");
  EXPECT_EQ(TCommandeTemoin::Executions, 0);

  Loguer(1, GP_Client, 0);
  // Unknown class (named so at the head and in the body), or an interlocutor nobody registered:
  // the exception reply.
  const TBytes octetsInconnu = CorpsNommant("TORDREINCONNU", false);
  ASSERT_EQ(NomClasseRequete(octetsInconnu), u"TORDREINCONNU");
  EnvoyerNom(*c, 1, u"TOrdreInconnu", octetsInconnu);
  r = Reponse(*c);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Nom, u"TOrdreDeclencherException");
  EXPECT_EQ(MessageException(r->Corps), nonActif);
  EnvoyerNom(*c, 1, u"TCommandeTemoin", octets, GE_Unique, 99);
  r = Reponse(*c);
  ASSERT_TRUE(r);
  EXPECT_EQ(MessageException(r->Corps), nonActif);
  // Sent for all connections: not run, no reply.
  EnvoyerNom(*c, 1, u"TCommandeTemoin", octets, GE_TousLogues);
  EXPECT_TRUE(Silence(*c));
  EXPECT_EQ(TCommandeTemoin::Executions, 0);
  // A query needs both formats of the connection encrypted.
  TOrdreEssai requete;
  EnvoyerOrdre(*c, 1, requete, true);
  r = Reponse(*c);
  ASSERT_TRUE(r);
  EXPECT_EQ(MessageException(r->Corps), u" Réponse forcée sur requete non autorisée");
  EXPECT_EQ(TOrdreEssai::Executions, 0);
  Temoin(*c, 1);
  EXPECT_TRUE(Silence(*c));
  EXPECT_EQ(TCommandeTemoin::Executions, 1);
}

// Over UDP nobody is logged in and any address may be forged: an order runs only when its class
// may come over UDP, for nobody, as sent by the sender's own record whatever identifier it named;
// the replies go back by UDP to that sender.
TEST_F(Serveur, OrdersOverUdpRunForNobodyOnlyWhenTheirClassMayComeOverUdp) {
  const TypeContexteUtilisateurConnecte avant{77, 5, 5, AutoriseConsult, 0, 4242, 0};
  avant.Definir(*Utilisateur);
  Demandeur d;
  const Word port = Kv->CommunicationUdp()->PortNum();
  ASSERT_NE(port, 0);
  const auto envoyer = [&](const String& ANom, const TBytes& AOrdre, Byte AGenre = GE_Unique, Integer AInterlocuteur = 8) {
    // The message names connection 42, which is not this sender.
    d.Envoyer(port, TrameCompressee(Message(OrdreEnvoyerOrdreReseau, 42, AGenre, ChargeOrdre(42, AGenre, ANom, 0, AInterlocuteur, AOrdre))));
  };
  const auto reponse = [&]() -> std::optional<ReponseLue> {
    const auto m = d.Recevoir(App, 1000);
    if (!m || m->Ordre != OrdreRepondreOrdreReseau || m->Genre != GE_Unique) return std::nullopt;
    return LireChargeReponse(m->Parametre);
  };
  TCommandeTemoin t;
  t.Action = u"erreur";
  const TBytes temoin = SerialiserRequeteOrdre(t, nullptr, true);
  // Not on the UDP list: the forced reply, nothing run.
  envoyer(u"TCommandeTemoin", temoin);
  auto r = reponse();
  ASSERT_TRUE(r);
  EXPECT_EQ(MessageException(r->Corps), u" Réponse forcée sur requete non autorisée");
  EXPECT_EQ(TCommandeTemoin::Executions, 0);
  // A name no class has: the exception reply under the request's interlocutor identifier.
  envoyer(u"TOrdreInconnu", CorpsNommant("TORDREINCONNU"), GE_Unique, 12);
  r = reponse();
  ASSERT_TRUE(r);
  EXPECT_EQ(MessageException(r->Corps), u"Impossible de retransmettre l'ordre réseau au destinataire approprié (non actif) !");

  TListeOrdresAcceptes::AccepterRequeteUdp(TCommandeTemoin::StaticClass());
  struct TRetrait {
    ~TRetrait() { TListeOrdresAcceptes::RetirerRequeteUdp(TCommandeTemoin::StaticClass()); }
  } retrait;
  envoyer(u"TCommandeTemoin", temoin);
  r = reponse();
  ASSERT_TRUE(r);
  EXPECT_EQ(MessageException(r->Corps), u"échec");
  EXPECT_EQ(TCommandeTemoin::Executions, 1);
  EXPECT_EQ(TCommandeTemoin::Utilisateur, 0u);
  EXPECT_EQ(TCommandeTemoin::Statut, NonAutorise);
  EXPECT_EQ(TypeContexteUtilisateurConnecte::Lire(*Utilisateur), avant);
  // Broadcast runs too; sent for all connections it is not run; an interlocutor nobody registered
  // drops it: no reply in either case.
  t.Action.clear();
  envoyer(u"TCommandeTemoin", SerialiserRequeteOrdre(t, nullptr, false), GE_Diffusion);
  EXPECT_FALSE(d.Recevoir(App, 200));
  EXPECT_EQ(TCommandeTemoin::Executions, 2);
  envoyer(u"TCommandeTemoin", temoin, GE_TousConnectes);
  envoyer(u"TCommandeTemoin", temoin, GE_Unique, 99);
  EXPECT_FALSE(d.Recevoir(App, 200));
  EXPECT_EQ(TCommandeTemoin::Executions, 2);
  // Every datagram came from one sender: one present record.
  EXPECT_EQ(Kv->TableClientsPresents().Count(), 1u);
}

// The order authorised is the class named at the head, the order run the class its bytes hold: a
// body of another class is refused before it is read, scored as a bad exchange and never run,
// before the login as after it.
TEST_F(Serveur, AnOrderWhoseBodyIsNotTheClassOfItsHeadIsRefusedAndScored) {
  DeclarerOrdresLogin();
  BlackList.DeclarerEvenement(u"EchangeDonnées", false, true, 7, 0);
  auto c = Connecter(1);
  TCommandeTemoin t;
  // Under the name of a login order, which a connection may send before it logged in.
  EnvoyerNom(*c, 1, u"TDemanderIdentification", SerialiserRequeteOrdre(t, nullptr, true));
  EXPECT_TRUE(Silence(*c));
  // Logged in, a query under the name of a command (which needs no encrypted formats).
  Loguer(1, GP_Client, 0);
  TOrdreEssai requete;
  EnvoyerNom(*c, 1, u"TCommandeTemoin", SerialiserRequeteOrdre(requete, nullptr, true));
  EXPECT_TRUE(Silence(*c));
  EXPECT_EQ(TCommandeTemoin::Executions, 0);
  EXPECT_EQ(TOrdreEssai::Executions, 0);
  ASSERT_NE(BlackList.Entree(u"127.0.0.1"), nullptr);
  EXPECT_EQ(BlackList.Entree(u"127.0.0.1")->PointBlackList, 14u);
  // The same class in both places runs, whatever the letter case of the head.
  EnvoyerNom(*c, 1, u"TCOMMANDETEMOIN", SerialiserRequeteOrdre(t, nullptr, false));
  EXPECT_TRUE(Silence(*c));
  EXPECT_EQ(TCommandeTemoin::Executions, 1);
}

TEST_F(Serveur, ChangesOfTheUserBaseReachThePeersAsTheirKindAllows) {
  auto client = Connecter(1);
  auto serveur = Connecter(2);
  auto anonyme = Connecter(3);
  Loguer(1, GP_Client, 0);
  Loguer(2, GP_Serveur, 0);
  std::vector<std::tuple<TypeGenreTableBU, TypeGenreModifBU, Cardinal>> evenements;
  struct Abonne {
    decltype(evenements)* E;
    void Changement(const TEvenementChangementBaseUtilisateurs_Marque*, TypeGenreTableBU t, TypeGenreModifBU g, Cardinal i) {
      E->emplace_back(t, g, i);
    }
  } abonne{&evenements};
  const auto evenement = TEvenementChangementBaseUtilisateurs::De<&Abonne::Changement>(&abonne);
  Kv->Invocateur<TEvenementChangementBaseUtilisateurs>()->AjouterAbonne(evenement);

  const Cardinal n = Base->Utilisateur(u"dupont", u"secret");
  const Cardinal ident = Base->Ident(Base->Utilisateurs, n);
  NotifierChangementUtilisateurs(Base->Utilisateurs, GM_Creation, ident);
  auto recu = Recevoir(*client);
  ASSERT_TRUE(recu);
  EXPECT_EQ(recu->Autorisations, 0x40);
  EXPECT_EQ(recu->Interlocuteur, 8);
  EXPECT_EQ(recu->Genre, GE_TousLogues);
  auto* u = dynamic_cast<TOrdreModificationUtilisateur*>(recu->Ordre.get());
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->Article.LoginUtilisateur.GetValeur(), u"dupont");
  EXPECT_EQ(u->Article.MotDePasse.GetValeur(), u"");
  recu = Recevoir(*serveur);
  ASSERT_TRUE(recu);
  u = dynamic_cast<TOrdreModificationUtilisateur*>(recu->Ordre.get());
  ASSERT_NE(u, nullptr);
  EXPECT_TRUE(u->Article.MotDePasse.MemeValeurQue(u"secret"));
  EXPECT_TRUE(Silence(*anonyme));

  // A deletion: the kind and the Ident after the head, nothing more.
  NotifierChangementUtilisateurs(Base->Utilisateurs, GM_Suppression, ident);
  for (Client* c : {client.get(), serveur.get()}) {
    recu = Recevoir(*c);
    ASSERT_TRUE(recu);
    EXPECT_EQ(recu->Autorisations, 0x40);
    TOrdreModificationUtilisateur attendu(nullptr, TypeUtilisateur{}, ident, GM_Suppression);
    EXPECT_EQ(recu->Octets, SerialiserRequeteOrdre(attendu, nullptr, false));
    const TBytes fin(recu->Octets.end() - 8, recu->Octets.end());
    EXPECT_EQ(fin, (TBytes{2, 0, 0, 0, Byte(ident), Byte(ident >> 8), Byte(ident >> 16), Byte(ident >> 24)}));
  }
  EXPECT_TRUE(Silence(*anonyme));

  // Data servers reach every connected peer.
  const Cardinal s = Base->Serveur(u"S");
  NotifierChangementServeursDonnees(Base->Serveurs, GM_Creation, Base->Ident(Base->Serveurs, s));
  for (Client* c : {client.get(), serveur.get(), anonyme.get()}) {
    recu = Recevoir(*c);
    ASSERT_TRUE(recu);
    EXPECT_EQ(recu->Autorisations, 0x20);
    EXPECT_EQ(recu->Genre, GE_TousConnectes);
    EXPECT_NE(dynamic_cast<TOrdreModificationServeurDonnees*>(recu->Ordre.get()), nullptr);
  }

  // Another mode byte, or an inactive server: only the event.
  Base->Mode = 0;
  NotifierChangementServeursDonnees(Base->Serveurs, GM_Modification, Base->Ident(Base->Serveurs, s));
  EXPECT_TRUE(Silence(*anonyme));
  Base->Mode = ModeBaseReplication;
  TypeContexteDesactivation arret;
  ASSERT_TRUE(Kv->Desactiver(arret, true));
  NotifierChangementServeursDonnees(Base->Serveurs, GM_Modification, Base->Ident(Base->Serveurs, s));
  ASSERT_EQ(evenements.size(), 5u);
  EXPECT_EQ(evenements[0], std::make_tuple(GT_Utilisateur, GM_Creation, ident));
  EXPECT_EQ(evenements[4], std::make_tuple(GT_ServeurDonnees, GM_Modification, Base->Ident(Base->Serveurs, s)));
  Kv->Invocateur<TEvenementChangementBaseUtilisateurs>()->RetirerAbonne(evenement);
}

// A relay hands a message to every client of its own: it gets a user's change once, the password
// left out, for all its clients, and then each data server behind it alone the same change with
// the password, which it ends with; a relay of clients only gets the change once.
TEST_F(Serveur, AChangeReachesARelaysClientsOnceOrEachApartThePasswordTheDataServerAlone) {
  const auto relais = [&](Integer AIdent, std::initializer_list<TypeGenreProcess> AClients) {
    auto r = Connecter(AIdent);
    Loguer(AIdent, GP_Relais, 0);
    Cardinal local = 10;
    for (const TypeGenreProcess genre : AClients) {
      Octets demande;
      AjouterU32(demande, ++local);
      r->Envoyer(TrameCompressee(Message(OrdreDemanderIdentConnexion, AIdent, GE_Unique, demande)));
      const auto m = r->Recevoir(App);
      EXPECT_TRUE(m && m->Ordre == OrdreIdentConnexion);
      if (m) Loguer(m->Ident, genre, 0);
    }
    return r;
  };
  const auto melange = relais(1, {GP_Serveur, GP_Client});  // its clients 2 and 3
  const auto clients = relais(4, {GP_Client, GP_Client});   // 5 and 6
  const Cardinal n = Base->Utilisateur(u"dupont", u"secret");
  NotifierChangementUtilisateurs(Base->Utilisateurs, GM_Creation, Base->Ident(Base->Utilisateurs, n));

  const auto recevoir = [&](Client& ARelais, Integer AIdent, Byte AGenre, const String& AMotDePasse) {
    SCOPED_TRACE(AIdent);
    const auto recu = Recevoir(ARelais);
    ASSERT_TRUE(recu);
    EXPECT_EQ(recu->Ident, AIdent);
    EXPECT_EQ(recu->Genre, AGenre);
    EXPECT_EQ(recu->Interlocuteur, 8);
    auto* u = dynamic_cast<TOrdreModificationUtilisateur*>(recu->Ordre.get());
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Article.LoginUtilisateur.GetValeur(), u"dupont");
    EXPECT_TRUE(u->Article.MotDePasse.MemeValeurQue(AMotDePasse)) << Utf8Encode(u->Article.MotDePasse.GetValeur());
  };
  recevoir(*melange, 0, GE_TousLogues, u"");
  recevoir(*melange, 2, GE_Unique, u"secret");
  EXPECT_TRUE(Silence(*melange));
  recevoir(*clients, 0, GE_TousLogues, u"");
  EXPECT_TRUE(Silence(*clients));
}

// A held client behind a relay that goes, alone or with the server, is told so: what waits for it
// leaves first, then the notice, which waits behind no reply.
TEST_F(Serveur, AHeldClientBehindARelayThatGoesGetsWhatWaitedThenItsNotice) {
  const struct {
    const char* Cas;
    bool Desactiver;
  } cas[] = {{"the client disconnected", false}, {"the server deactivated", true}};
  Integer relaisAttendu = 1;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    const Integer ident = relaisAttendu;
    auto relais = Connecter(ident);
    Loguer(ident, GP_Relais, 0);
    Octets demande;
    AjouterU32(demande, 11);
    relais->Envoyer(TrameCompressee(Message(OrdreDemanderIdentConnexion, ident, GE_Unique, demande)));
    const auto donne = relais->Recevoir(App);
    ASSERT_TRUE(donne && donne->Ordre == OrdreIdentConnexion);
    const Integer client = donne->Ident;
    Loguer(client, GP_Client, 0);
    relaisAttendu = client + 1;
    ASSERT_TRUE(Kv->RetenirEnvois(client));
    const Cardinal n = Base->Utilisateur(c.Desactiver ? u"martin" : u"dupont", u"secret");
    NotifierChangementUtilisateurs(Base->Utilisateurs, GM_Creation, Base->Ident(Base->Utilisateurs, n));
    EXPECT_TRUE(Silence(*relais));
    if (c.Desactiver) {
      TypeContexteDesactivation arret = TypeContexteDesactivation::Creer({}, MDA_ArretFonctionServeur, false);
      ASSERT_TRUE(Kv->Desactiver(arret, true));
    } else {
      Tcp().DeconnecterClient(client, MDA_DeconnexionParAdministrateur);
    }
    // The change for all the relay's clients (its only client here), which waited behind it.
    const auto change = Recevoir(*relais);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->Ident, 0);
    const auto notice = relais->Recevoir(App);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->Ordre, OrdreDeconnexion);
    EXPECT_EQ(notice->Ident, c.Desactiver ? 0 : client);
    Kv->LacherEnvois(client);
    if (c.Desactiver) {
      EXPECT_TRUE(relais->Ferme(App));
    }
  }
}

// A client behind a relay whose sends are held (its export under way): the relay gets nothing of
// the changes meanwhile, not even for its other clients (it would hand a message for all to the
// held client too); once let go, it gets each change once for all its clients (the password left
// out), then the held data server its own copy with the password, in the order made.
TEST_F(Serveur, AHeldClientBehindARelayHoldsItsRelaysChangesThenEachComesOnceInOrder) {
  auto relais = Connecter(1);
  Loguer(1, GP_Relais, 0);
  for (const TypeGenreProcess genre : {GP_Serveur, GP_Client}) {  // clients 2 and 3
    Octets demande;
    AjouterU32(demande, genre == GP_Serveur ? 11 : 12);
    relais->Envoyer(TrameCompressee(Message(OrdreDemanderIdentConnexion, 1, GE_Unique, demande)));
    const auto m = relais->Recevoir(App);
    ASSERT_TRUE(m && m->Ordre == OrdreIdentConnexion);
    Loguer(m->Ident, genre, 0);
  }
  ASSERT_TRUE(Kv->RetenirEnvois(2));
  const Cardinal n = Base->Utilisateur(u"dupont", u"secret");
  const Cardinal ident = Base->Ident(Base->Utilisateurs, n);
  NotifierChangementUtilisateurs(Base->Utilisateurs, GM_Creation, ident);
  TypeUtilisateur u = *Base->Utilisateurs->Donnees(n);
  u.LoginUtilisateur.SetValeur(u"durand");
  ASSERT_TRUE(Base->Utilisateurs->Modifier(n, u));
  NotifierChangementUtilisateurs(Base->Utilisateurs, GM_Modification, ident);

  const auto recevoir = [&](Integer AClient, const String& ALogin, const String& AMotDePasse) {
    SCOPED_TRACE(Utf8Encode(ALogin));
    const auto recu = Recevoir(*relais);
    ASSERT_TRUE(recu);
    EXPECT_EQ(recu->Ident, AClient);
    EXPECT_EQ(recu->Genre, AClient == 0 ? GE_TousLogues : GE_Unique);
    auto* o = dynamic_cast<TOrdreModificationUtilisateur*>(recu->Ordre.get());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Article.LoginUtilisateur.GetValeur(), ALogin);
    EXPECT_TRUE(o->Article.MotDePasse.MemeValeurQue(AMotDePasse));
  };
  EXPECT_TRUE(Silence(*relais));
  Kv->LacherEnvois(2);
  recevoir(0, u"dupont", u"");
  recevoir(2, u"dupont", u"secret");
  recevoir(0, u"durand", u"");
  recevoir(2, u"durand", u"secret");
  EXPECT_TRUE(Silence(*relais));
  // Let go, the relay gets a change all its clients may have as it is once for them.
  NotifierChangementUtilisateurs(Base->Utilisateurs, GM_Suppression, ident);
  const auto suppression = Recevoir(*relais);
  ASSERT_TRUE(suppression);
  EXPECT_EQ(suppression->Genre, GE_TousLogues);
  EXPECT_TRUE(Silence(*relais));
}

// The orders of changes made one after the other are sent after the changes' caller is done, each
// with the record as that change left it: every peer gets all of them in the order made, whether
// the loop sends them or a deactivation comes first (then before the disconnection).
TEST_F(Serveur, ChangesMadeInARowReachEveryPeerAllAndInOrder) {
  for (const bool desactiver : {false, true}) {
    SCOPED_TRACE(desactiver);
    const String avant = desactiver ? u"martin" : u"dupont", apres = desactiver ? u"moreau" : u"durand";
    std::vector<std::unique_ptr<Client>> pairs;
    for (Integer i = 1; i <= 3; ++i) {
      const Integer connexion = desactiver ? i + 3 : i;
      pairs.push_back(Connecter(connexion));
      Loguer(connexion, i == 2 ? GP_Serveur : GP_Client, 0);
    }
    const Cardinal n = Base->Utilisateur(avant, u"secret");
    const Cardinal ident = Base->Ident(Base->Utilisateurs, n);
    NotifierChangementUtilisateurs(Base->Utilisateurs, GM_Creation, ident);
    TypeUtilisateur u = *Base->Utilisateurs->Donnees(n);
    u.LoginUtilisateur.SetValeur(apres);
    ASSERT_TRUE(Base->Utilisateurs->Modifier(n, u));
    NotifierChangementUtilisateurs(Base->Utilisateurs, GM_Modification, ident);
    NotifierChangementUtilisateurs(Base->Utilisateurs, GM_Suppression, ident);
    if (desactiver) {
      TypeContexteDesactivation arret;
      ASSERT_TRUE(Kv->Desactiver(arret, true));
    }
    for (const auto& c : pairs) {
      const struct {
        TypeGenreModifBU Genre;
        String Login;
      } attendus[] = {{GM_Creation, avant}, {GM_Modification, apres}, {GM_Suppression, String()}};
      for (const auto& a : attendus) {
        const auto recu = Recevoir(*c);
        ASSERT_TRUE(recu);
        auto* o = dynamic_cast<TOrdreModificationUtilisateur*>(recu->Ordre.get());
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->Genre(), a.Genre);
        EXPECT_EQ(o->Article.LoginUtilisateur.EstVide() ? String() : o->Article.LoginUtilisateur.GetValeur(), a.Login);
      }
      if (desactiver) EXPECT_TRUE(c->Ferme(App));
      else EXPECT_TRUE(Silence(*c));
    }
  }
}

TEST_F(Serveur, ARelayedConnectionAskingForThePublishedBaseTellsItsRelay) {
  auto relais = Connecter(1);
  Loguer(1, GP_Relais, 0);
  Octets demande;
  AjouterU32(demande, 77);
  relais->Envoyer(TrameCompressee(Message(OrdreDemanderIdentConnexion, 1, GE_Unique, demande)));
  const auto m = relais->Recevoir(App);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->Ordre, OrdreIdentConnexion);
  EXPECT_EQ(m->Ident, 2);
  Kv->GestionGenreBaseDemandee(2, GBD_BaseArchive, u"archive");
  TypeClientIP c;
  ASSERT_TRUE(Kv->TrouverClientConnecte(2, c));
  EXPECT_EQ(c.GenreBaseDemandee, GBD_BaseArchive);
  EXPECT_EQ(c.StrBaseDemandee, u"archive");
  EXPECT_TRUE(Silence(*relais));
  Kv->GestionGenreBaseDemandee(2, GBD_BasePubliee, u"");
  auto recu = Recevoir(*relais);
  ASSERT_TRUE(recu);
  EXPECT_EQ(recu->Interlocuteur, 16);
  EXPECT_EQ(recu->Autorisations, 0);
  auto* o = dynamic_cast<TCommandeModificationChargementBase*>(recu->Ordre.get());
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->IdentConnexionBase, 2u);
  EXPECT_EQ(o->Genre, GBD_BasePubliee);
  // A direct connection only updates its own record.
  Kv->GestionGenreBaseDemandee(1, GBD_BasePubliee, u"");
  EXPECT_TRUE(Silence(*relais));

  // Received from a peer, the order speaks only for the sender or its relayed connections.
  auto autre = Connecter(3);
  Loguer(3, GP_Client, 0);
  TCommandeModificationChargementBase pourAutrui(nullptr, 2, GBD_BaseSauvegarde);
  EnvoyerOrdre(*autre, 3, pourAutrui, false);
  EXPECT_TRUE(Silence(*autre));
  ASSERT_TRUE(Kv->TrouverClientConnecte(2, c));
  EXPECT_EQ(c.GenreBaseDemandee, GBD_BasePubliee);
  TCommandeModificationChargementBase pourLui(nullptr, 3, GBD_BaseSauvegarde);
  EnvoyerOrdre(*autre, 3, pourLui, false);
  EXPECT_TRUE(Silence(*autre));
  ASSERT_TRUE(Kv->TrouverClientConnecte(3, c));
  EXPECT_EQ(c.GenreBaseDemandee, GBD_BaseSauvegarde);
  TCommandeSignalerDechargementBase dechargement;
  EnvoyerOrdre(*autre, 3, dechargement, false);
  EXPECT_TRUE(Silence(*autre));
  ASSERT_TRUE(Kv->TrouverClientConnecte(3, c));
  EXPECT_EQ(c.GenreBaseDemandee, GBD_Nul);
}

TEST_F(Serveur, AnOrderAskingToStopTheServerDeactivatesItOnce) {
  auto c = Connecter(1);
  Loguer(1, GP_Client, 0);
  const TypeContexteUtilisateurConnecte avant = TypeContexteUtilisateurConnecte::Lire(*Utilisateur);
  Temoin(*c, 1, u"arret");
  const auto m = c->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreDeconnexion);
  ASSERT_FALSE(m->Parametre.empty());
  EXPECT_EQ(m->Parametre[0], MDA_ArretFonctionServeur);
  EXPECT_TRUE(c->Ferme(App));
  EXPECT_FALSE(Kv->TcpActif());
  EXPECT_FALSE(Kv->EstActif());
  ASSERT_EQ(Journal->Evenements.size(), 1u);
  const TEvenementJournal& e = Journal->Evenements[0];
  EXPECT_EQ(e.Categorie, u"Base");
  EXPECT_EQ(e.Priorite, u"Anomalie");
  EXPECT_EQ(e.Infos, u"GestionExceptionArretServeur");
  EXPECT_EQ(e.Detail, u"DeserialiserEtGererOrdreReseauTcp");
  EXPECT_EQ(e.Niveau, 1u);
  EXPECT_EQ(TypeContexteUtilisateurConnecte::Lire(*Utilisateur), avant);
  // Another exception changes nothing.
  Kv->GestionExceptionArretServeur(Exception(u"x"), u"ailleurs");
  EXPECT_EQ(Journal->Evenements.size(), 1u);
}

TEST_F(Serveur, AnUpdatingClientGetsItsAuthenticationBonusOnceAndOnlyOnceAuthenticated) {
  BlackList.DeclarerEvenement(u"Connexion", false, true, 20, 0);
  BlackList.DeclarerEvenement(u"Authentification", false, true, 100, 15);
  Kv->SetIdentServeurDonnees(9);
  auto c = Connecter(1);
  const auto points = [&] {
    const TypeBlackListageCSIP* e = BlackList.Entree(u"127.0.0.1");
    return e ? e->PointBlackList : 0u;
  };
  ASSERT_EQ(points(), 20u);
  std::vector<Integer> annonces;
  struct Abonne {
    std::vector<Integer>* A;
    void Recu(const TEvenementReceptionHostClient_Marque*, TypeDefinitionProtocole, const TEnvoiHostClient& h, Integer i) {
      EXPECT_EQ(h.FHost, u"poste");
      A->push_back(i);
    }
  } abonne{&annonces};
  const auto evenement = TEvenementReceptionHostClient::De<&Abonne::Recu>(&abonne);
  Kv->Invocateur<TEvenementReceptionHostClient>()->AjouterAbonne(evenement);
  TEnvoiHostClient host;
  host.FHost = u"poste";
  host.FGenreProcess = GP_Client;
  host.FOptions = OptionLancement(OL_MiseAJour);
  const TBytes xml = host.EnXml();
  const Octets annonce = Message(OrdreEnvoyerHost, 1, GE_Unique, Octets(xml.begin(), xml.end()));
  const auto reponse = [&] {
    const auto m = c->Recevoir(App);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Ordre, OrdreEnvoyerHost);
  };
  // Not authenticated yet: no bonus.
  c->Envoyer(TrameCompressee(annonce));
  reponse();
  EXPECT_EQ(points(), 20u);
  // Authenticated (the reception format is encrypted): the bonus, once.
  TypeClientIP client;
  ASSERT_TRUE(Kv->TrouverClientConnecte(1, client));
  client.InfosFluxDonnees.Format[1].Genre = GFD_Cryptees;
  client.InfosFluxDonnees.Format[1].Cle = TypeChaineCourte60(String(u"cle-de-session"));
  ASSERT_TRUE(Kv->ModifierClientConnecte(1, client, false));
  for (int i = 0; i < 2; ++i) {
    c->Envoyer(TrameChiffree(u"cle-de-session", annonce));
    reponse();
    EXPECT_EQ(points(), 5u);
  }
  EXPECT_EQ(annonces, (std::vector<Integer>{1, 1, 1}));
  Kv->Invocateur<TEvenementReceptionHostClient>()->RetirerAbonne(evenement);
}

namespace {
// The exclusive-mode view of a program that holds such a mode.
class TVueModeExclusif : public TObjetInterfacable, public IConsultationEtatModeExclusif {
  INTERFACES(TVueModeExclusif, TObjetInterfacable, IConsultationEtatModeExclusif)

 public:
  TVueModeExclusif() : TObjetInterfacable(false) {}
  bool ModeExclusifActif() override { return Actif; }
  bool InfoModeExclusif() override { return false; }
  bool Actif = false;
};
}  // namespace

// While the published view says the exclusive mode is on, a logged-in connection's queries are
// refused; its commands still run.
TEST_F(Serveur, QueriesAreRefusedWhileTheExclusiveModeIsOn) {
  auto c = Connecter(1);
  Loguer(1, GP_Client, 0);
  TypeClientIP client;
  ASSERT_TRUE(Kv->TrouverClientConnecte(1, client));
  for (auto& f : client.InfosFluxDonnees.Format) f.Genre = GFD_Cryptees;
  ASSERT_TRUE(Kv->ModifierClientConnecte(1, client, false));
  const auto autorise = [&](const String& ANom) { return Tcp().SurTraitementOrdreReseauAutorise(1, ANom, 0, 8); };
  EXPECT_TRUE(autorise(u"TOrdreEssai"));
  TVueModeExclusif vue;
  TSingletonDictionnaireExtensions::AjouterExtension(IConsultationEtatModeExclusif::iid,
                                                     static_cast<IConsultationEtatModeExclusif*>(&vue));
  EXPECT_TRUE(autorise(u"TOrdreEssai"));
  vue.Actif = true;
  EXPECT_FALSE(autorise(u"TOrdreEssai"));
  EXPECT_TRUE(autorise(u"TCommandeTemoin"));
  vue.Actif = false;
  EXPECT_TRUE(autorise(u"TOrdreEssai"));
  TSingletonDictionnaireExtensions::SupprimerExtension(IConsultationEtatModeExclusif::iid);
}

TEST(ServeurPorts, AnEmptyPortKeepsTheRememberedOneAndTheDefaultsBringItBack) {
  TApplication app;
  TPossede<TKvServeurControleur> kv(CreerPossede<TKvServeurControleur>(nullptr, nullptr));
  kv->SetPortTcp(u"49300");
  kv->SetPortUdp(u"49301");
  kv->SetPortTcp(u"");
  kv->SetPortTcp(u"5000");  // not remembered: one was already
  EXPECT_EQ(kv->GetPortTcp(), u"5000");
  kv->SetPortLocalUdp(u"6000");
  kv->PortsParDefaut();
  EXPECT_EQ(kv->GetPortTcp(), u"49300");
  EXPECT_EQ(kv->GetPortUdp(), u"49301");
  EXPECT_EQ(kv->CommunicationTcp()->PortLocal, u"49300");
  // With no protocol enabled nothing opens.
  kv->SetUdpAutorise(false);
  kv->SetTcpAutorise(false);
  TypeContexteActivation contexte;
  EXPECT_FALSE(kv->Activer(contexte));
  EXPECT_FALSE(kv->UdpActif());
}
