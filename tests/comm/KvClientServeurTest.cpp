// The client/server object and the TCP server's own orders over real sockets of 127.0.0.1: the
// tests' client writes orders 0x70003 from their table and reads what comes back.
#include <gtest/gtest.h>

#include <chrono>

#include "comm/clientserveur/KvClientServeur.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "foundation/support/DateTime.h"
#include "tests/comm/ClientTcpEssai.h"
#include "tests/comm/OrdresEssai.h"

using namespace essai;

namespace {

struct ClientServeur : ::testing::Test {
  TApplication App;
  Ref<TGestionnaireInterlocuteurs> Registre{Creer<TGestionnaireInterlocuteurs>()};
  TPossede<TKvClientServeur> Kv{CreerPossede<TKvClientServeur>()};
  std::vector<Integer> Autorises;  // connections whose orders the hook lets run

  TCommunicationTcpServeur& Tcp() { return *Kv->CommunicationTcp(); }
  Ref<ICommuniquantReseau> Communiquant() { return Ref<ICommuniquantReseau>(static_cast<ICommuniquantReseau*>(Kv.get())); }

  void SetUp() override {
    AccepterOrdresEssai();
    TOrdreEssai::Executions = TCommandeEssai::Executions = 0;
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionnaireInterlocuteurs::iid,
                                                       static_cast<IGestionnaireInterlocuteurs*>(Registre.get()));
    Registre->Ajouter({8}, CreerInterlocuteurDiffusionTCP(8, nullptr, nullptr, Communiquant()));
    Kv->SetCommunicationUdp(std::make_unique<TCommunicationUdpServeur>(nullptr, nullptr));
    Kv->SetCommunicationTcp(std::make_unique<TCommunicationTcpServeur>());
    Kv->PortsParDefaut();
    Kv->SurCommunicationPreteGest = [this](Integer d) { Tcp().EnvoyerIdentConnexion(d, 0, d, 0, d); };
    TypeContexteActivation contexte;
    ASSERT_TRUE(Kv->Activer(contexte));  // an empty set: both
    EXPECT_TRUE(Kv->UdpActif());
    EXPECT_TRUE(Kv->TcpActif());
  }
  void TearDown() override {
    Registre->Vider();
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::iid);
    Kv.reset();
  }
  std::unique_ptr<Client> Connecter(Integer AAttendu) {
    auto c = std::make_unique<Client>(Tcp().PortNum());
    const auto m = c->Recevoir(App);
    EXPECT_TRUE(m && m->Ordre == OrdreIdentConnexion && m->Parametre.size() == 16 && LireU32(m->Parametre, 4) == Cardinal(AAttendu));
    return c;
  }
  void Envoyer(Client& AClient, Cardinal AOrdre, Integer AIdent, const Octets& AParametre) {
    AClient.Envoyer(TrameCompressee(Message(AOrdre, AIdent, GE_Unique, AParametre)));
  }
  // A request sent by the client under interlocutor 8.
  void EnvoyerOrdre(Client& AClient, Integer AIdent, TOrdreReseau& AOrdre, bool AReponseAttendue, Byte AVersion = 1,
                    Integer AInterlocuteur = 8) {
    Envoyer(AClient, OrdreEnvoyerOrdreReseau, AIdent,
            ChargeOrdre(AIdent, GE_Unique, AOrdre.NomOrdre(), 0, AInterlocuteur,
                        SerialiserRequeteOrdre(AOrdre, nullptr, AReponseAttendue), AVersion));
  }
  std::optional<ReponseLue> Reponse(Client& AClient) {
    const auto m = AClient.Recevoir(App);
    if (!m || m->Ordre != OrdreRepondreOrdreReseau) return std::nullopt;
    return LireChargeReponse(m->Parametre);
  }
  bool Silence(Client& AClient) { return !AClient.Recevoir(App, 200); }
};

template <class T>
TOrdreReseauPossede Nouveau(Integer AValeur = 0) {
  TOrdreReseauPossede o(Creer<T>());
  if constexpr (std::is_same_v<T, TOrdreEssai>) static_cast<TOrdreEssai&>(*o).Valeur = AValeur;
  return o;
}

// The payload of a reply (0x70004) carrying AReponse: its class name, the length, the bytes.
Octets ChargeReponse(TOrdreReseau& AReponse) {
  String classe;
  const TBytes corps = SerialiserReponseOrdre(AReponse, nullptr, classe);
  const Octets tete = ChargeOrdre(0, 0, classe, 0, 0, {});
  Octets p(tete.begin() + 7, tete.begin() + 265);  // the class name
  AjouterU32(p, static_cast<std::uint32_t>(corps.size()));
  p.insert(p.end(), corps.begin(), corps.end());
  return p;
}

}  // namespace

TEST_F(ClientServeur, AnOrderHeadIs277BytesAndACommandGetsNoReply) {
  auto c = Connecter(1);
  TOrdreReseauPossede commande(Creer<TCommandeEssai>(CreerInterlocuteurClientUnique(5, 1, ProtocoleTcp, Communiquant())));
  EXPECT_FALSE(commande->Envoyer(0x40));
  const auto m = c->Recevoir(App);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->Ordre, OrdreEnvoyerOrdreReseau);
  const Octets& p = m->Parametre;
  ASSERT_GT(p.size(), 277u);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(LireU32(p, 2), 1u);
  EXPECT_EQ(p[6], GE_Unique);
  const String nom = u"TCommandeEssai";
  EXPECT_EQ(p[7] | p[8] << 8, static_cast<int>(nom.size()));
  EXPECT_EQ(p[9], 'T');
  EXPECT_EQ(p[11], 'C');
  EXPECT_EQ(LireU32(p, 265), 0x40u);
  EXPECT_EQ(LireU32(p, 269), 5u);
  EXPECT_EQ(LireU32(p, 273), p.size() - 277);
  EXPECT_EQ(p[277], 0);  // no reply expected

  // Received, a command runs and nothing goes back; a version other than 1 is ignored.
  EnvoyerOrdre(*c, 1, *Nouveau<TCommandeEssai>(), false);
  EXPECT_TRUE(Silence(*c));
  EXPECT_EQ(TCommandeEssai::Executions, 1);
  EnvoyerOrdre(*c, 1, *Nouveau<TOrdreEssai>(5), true, 2);
  EXPECT_TRUE(Silence(*c));
  EXPECT_EQ(TOrdreEssai::Executions, 0);
}

TEST_F(ClientServeur, RunOrdersAreAnsweredAndFailuresComeBackAsExceptions) {
  auto c = Connecter(1);
  EnvoyerOrdre(*c, 1, *Nouveau<TOrdreEssai>(21), true);
  auto r = Reponse(*c);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Nom, u"TOrdreEssai");
  TOrdreReseauPossede envoye = Nouveau<TOrdreEssai>();
  EXPECT_FALSE(LireReponseOrdre(r->Corps, nullptr, *envoye));
  EXPECT_EQ(static_cast<TOrdreEssai&>(*envoye).Valeur, 42);

  // A failure of the treatment is the order's; bytes that do not read as the order they named are
  // also reported as a malformed exchange of their sender.
  std::vector<String> rapports;
  Tcp().SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  const struct {
    TOrdreReseauPossede Ordre;
    const char16_t* Message;
    bool Rapporte;
  } cas[] = {{Nouveau<TOrdreEssai>(-1), u"valeur négative", false},
             {Nouveau<TOrdreReponseImpossible>(), u"écriture impossible", false},
             {Nouveau<TOrdreNonAccepte>(), u"Ordre réseau \"TORDRENONACCEPTE\" non accepté", true},
             {TOrdreReseauPossede(Creer<TOrdreDeclencherException>(Exception(u"x"), Ref<IInterlocuteur>())),
              u"Ordre réseau \"TORDREDECLENCHEREXCEPTION\" non accepté", true}};
  for (const auto& x : cas) {
    rapports.clear();
    EnvoyerOrdre(*c, 1, *x.Ordre, true);
    r = Reponse(*c);
    ASSERT_TRUE(r) << Utf8Encode(x.Ordre->NomOrdre());
    EXPECT_EQ(r->Nom, u"TOrdreDeclencherException");
    EXPECT_EQ(MessageException(r->Corps), x.Message);
    EXPECT_EQ(rapports, x.Rapporte ? std::vector<String>{Format(u"Ordre réseau illisible (%s)", {x.Message})} : std::vector<String>{})
        << Utf8Encode(x.Ordre->NomOrdre());
  }
  Tcp().SurMauvaisFormatEchangeDonnees = nullptr;
  EXPECT_EQ(TOrdreNonAccepte::Executions, 0);
  // An interlocutor nobody registered: dropped.
  EnvoyerOrdre(*c, 1, *Nouveau<TOrdreEssai>(1), true, 1, 99);
  EXPECT_TRUE(Silence(*c));
}

TEST_F(ClientServeur, RefusedOrdersGetTheForcedReplyOnlyWhenOneIsExpected) {
  Kv->SurTraitementOrdreReseauAutorise = [](Integer, const String& ANom, Integer, Integer) { return ANom != u"TOrdreEssai"; };
  auto c = Connecter(1);
  EnvoyerOrdre(*c, 1, *Nouveau<TOrdreEssai>(1), true);
  auto r = Reponse(*c);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Nom, u"TOrdreDeclencherException");
  EXPECT_EQ(MessageException(r->Corps), u" Réponse forcée sur requete non autorisée");
  EnvoyerOrdre(*c, 1, *Nouveau<TOrdreEssai>(1), false);
  EXPECT_TRUE(Silence(*c));
  EXPECT_EQ(TOrdreEssai::Executions, 0);
  // A connection not known yet is refused, and answered on its own socket.
  Kv->SurTraitementOrdreReseauAutorise = nullptr;
  EnvoyerOrdre(*c, 0, *Nouveau<TCommandeEssai>(), true);
  r = Reponse(*c);
  ASSERT_TRUE(r);
  EXPECT_EQ(MessageException(r->Corps), u" Réponse forcée sur requete non autorisée");
  EXPECT_EQ(TCommandeEssai::Executions, 0);
}

TEST_F(ClientServeur, ASynchronousSendWaitsOnTheLoopAndRefusesAnotherMeanwhile) {
  auto c = Connecter(1);
  Ref<IInterlocuteur> interlocuteur = CreerInterlocuteurClientUnique(16, 1, ProtocoleTcp, Communiquant());
  TOrdreReseauPossede ordre(Creer<TOrdreEssai>(interlocuteur));
  static_cast<TOrdreEssai&>(*ordre).Valeur = 4;
  Ref<IResultat> second;
  int ordresRecus = 0;
  TApplication::PosterAppel([&] {
    // Inside the wait of the first send.
    TOrdreReseauPossede autre(Creer<TOrdreEssai>(interlocuteur));
    second = Kv->EnvoyerOrdreSynchrone(ProtocoleTcp, {1, GE_Unique}, autre.get(), 0);
    const auto m = c->Recevoir(App);
    ASSERT_TRUE(m);
    ++ordresRecus;
    EXPECT_EQ(m->Ordre, OrdreEnvoyerOrdreReseau);
    Envoyer(*c, OrdreRepondreOrdreReseau, 1, ChargeReponse(*Nouveau<TOrdreEssai>(99)));
  });
  EXPECT_FALSE(Kv->EnvoyerOrdreSynchrone(ProtocoleTcp, {1, GE_Unique}, ordre.get(), 0));
  EXPECT_EQ(static_cast<TOrdreEssai&>(*ordre).Valeur, 99);
  EXPECT_FALSE(Kv->OrdreSynchroneEnCours());
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->EstErreur());
  EXPECT_EQ(second->GetMessage(),
            u"Données techniques à transmettre au SAV :\r\nConflit d'ordres réseau :\r\n1 : ????\r\n2 : TOrdreEssai");
  EXPECT_EQ(ordresRecus, 1);
  EXPECT_TRUE(Silence(*c));  // the second order never left
}

// A reply comes only from a connection something was asked of, once per request: the reply to an
// asynchronous request of connection 1 passes; the same bytes from connection 2, or from 1 again,
// are refused before they are inflated.
TEST_F(ClientServeur, RepliesAreTakenOnlyFromTheConnectionsAsked) {
  auto c1 = Connecter(1);
  auto c2 = Connecter(2);
  std::vector<String> rapports;
  Tcp().SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  TOrdreReseauPossede ordre(Creer<TOrdreEssai>(CreerInterlocuteurClientUnique(16, 1, ProtocoleTcp, Communiquant())));
  ASSERT_TRUE(ordre->ReponseAttendue());
  Kv->EnvoyerOrdreAsynchrone(ProtocoleTcp, {1, GE_Unique}, ordre.get(), 0);
  const auto m = c1->Recevoir(App);
  ASSERT_TRUE(m && m->Ordre == OrdreEnvoyerOrdreReseau);
  const Octets p = ChargeReponse(*Nouveau<TOrdreEssai>(7));
  const String refus = Format(u"Exception (Taille erronée (%d octets annoncés, au plus 262 pour l'ordre 0x70004)) pendant le "
                              u"décodége de l'ordre",
                              {static_cast<Integer>(p.size())});
  const String marque = u"Heart bit avec paramètres (taille paramètres = 1)";
  struct Cas {
    Client* C;
    Integer Ident;
    bool Prise;
  };
  for (const Cas& c : {Cas{c1.get(), 1, true}, Cas{c2.get(), 2, false}, Cas{c1.get(), 1, false}}) {
    rapports.clear();
    Envoyer(*c.C, OrdreRepondreOrdreReseau, c.Ident, p);
    // A heartbeat with a payload is reported: once it is, the reply before it was taken. A refused
    // reply discards it with the rest of the buffer.
    Envoyer(*c.C, OrdreBattementCoeur, c.Ident, Octets{1});
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < fin && rapports.empty()) App.ProcessMessages();
    EXPECT_EQ(rapports, std::vector<String>{c.Prise ? marque : refus}) << c.Ident;
  }
  // Sent to every logged-in peer when none is: no connection was asked, none may answer.
  TOrdreReseauPossede diffuse(Creer<TOrdreEssai>(CreerInterlocuteurClientUnique(16, 1, ProtocoleTcp, Communiquant())));
  Kv->EnvoyerOrdreAsynchrone(ProtocoleTcp, {0, GE_TousLogues}, diffuse.get(), 0);
  EXPECT_TRUE(Silence(*c2));
  rapports.clear();
  Envoyer(*c2, OrdreRepondreOrdreReseau, 2, p);
  Envoyer(*c2, OrdreBattementCoeur, 2, Octets{1});
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < fin && rapports.empty()) App.ProcessMessages();
  EXPECT_EQ(rapports, std::vector<String>{refus});
  Tcp().SurMauvaisFormatEchangeDonnees = nullptr;
}

TEST_F(ClientServeur, NoReplyRaisesTheNetworkError) {
  auto c = Connecter(1);
  TOrdreReseauPossede ordre = Nouveau<TOrdreEssai>(1);
  const String perte = u"Erreur réseau : probablement dûe à une perte de connexion";
  try {
    Kv->EnvoyerOrdreSynchrone(2, {1, GE_Unique}, ordre.get(), 0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), perte);
  }
  EXPECT_TRUE(Silence(*c));
  // The peer goes away during the wait.
  TApplication::PosterAppel([&] { c.reset(); });
  try {
    Kv->EnvoyerOrdreSynchrone(ProtocoleTcp, {1, GE_Unique}, ordre.get(), 0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), perte);
  }
  EXPECT_FALSE(Kv->OrdreSynchroneEnCours());
}

TEST_F(ClientServeur, WhenTcpCannotOpenUdpClosesAgain) {
  TypeContexteDesactivation arret;
  ASSERT_TRUE(Kv->Desactiver(arret, true));
  const int occupe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = AdresseIPv4("0.0.0.0", 0);
  bind(occupe, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(occupe, 1);
  socklen_t l = sizeof a;
  getsockname(occupe, reinterpret_cast<sockaddr*>(&a), &l);
  Kv->SetPortTcp(IntToStr(ntohs(a.sin_port)));
  std::vector<std::tuple<TypeEtapeChangementActivation, bool, bool>> etapes;
  struct Abonne {
    decltype(etapes)* E;
    void Changement(const TEvenementChangementActivation_Marque*, TypeEtapeChangementActivation s, bool x, bool y) {
      E->emplace_back(s, x, y);
    }
  } abonne{&etapes};
  const auto evenement = TEvenementChangementActivation::De<&Abonne::Changement>(&abonne);
  Kv->Invocateur<TEvenementChangementActivation>()->AjouterAbonne(evenement);
  TypeContexteActivation contexte;
  EXPECT_THROW(Kv->Activer(contexte), EActivationImpossible);
  EXPECT_FALSE(Kv->UdpActif());
  EXPECT_FALSE(Kv->TcpActif());
  ASSERT_EQ(etapes.size(), 1u);
  EXPECT_EQ(std::get<0>(etapes[0]), ECA_Pre);
  Kv->Invocateur<TEvenementChangementActivation>()->RetirerAbonne(evenement);
  close(occupe);
}

TEST_F(ClientServeur, RelaysGetIdentifiersForTheirClientsOnly) {
  auto relais = Connecter(1);
  auto client = Connecter(2);
  Octets vingt;
  AjouterU32(vingt, 77);
  const sockaddr_in adresse = AdresseIPv4("10.1.2.3", 4000);
  vingt.insert(vingt.end(), reinterpret_cast<const Byte*>(&adresse), reinterpret_cast<const Byte*>(&adresse) + 16);
  // Not a relay yet, or of another size: nothing.
  Envoyer(*relais, OrdreDemanderIdentConnexion, 1, vingt);
  Envoyer(*relais, OrdreDemanderIdentConnexion, 1, Octets(12, 0));
  EXPECT_TRUE(Silence(*relais));
  for (Integer i : {1, 2}) {
    TypeClientIP* c = Tcp().TableClientConnecte().TrouverDIdent(i);
    c->Statut = AutoriseModif;
    c->GenreClient = c->GenreClientIdentifie = i == 1 ? GP_Relais : GP_Client;
    c->IdentServeurDonnees = 7;
  }
  Envoyer(*relais, OrdreDemanderIdentConnexion, 1, Octets(12, 0));
  Envoyer(*client, OrdreDemanderIdentConnexion, 2, vingt);
  EXPECT_TRUE(Silence(*relais));
  EXPECT_TRUE(Silence(*client));
  EXPECT_EQ(Tcp().TableClientConnecte().Count(), 2u);
  Envoyer(*relais, OrdreDemanderIdentConnexion, 1, vingt);
  const auto m = relais->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreIdentConnexion);
  EXPECT_EQ(m->Ident, 3);  // for the relayed client, through its relay
  const TypeClientIP* enfant = Tcp().TableClientConnecte().TrouverDIdent(3);
  ASSERT_NE(enfant, nullptr);
  EXPECT_EQ(enfant->IdentConnexionParent, 1);
  EXPECT_TRUE(MemeAdresse(enfant->Adresse, adresse));
  EXPECT_EQ(enfant->IdentServeurDonnees, 7u);
  // At most the setting's number of clients behind one relay.
  Tcp().NbMaxClientsParRelais = 1;
  Envoyer(*relais, OrdreDemanderIdentConnexion, 1, vingt);
  EXPECT_TRUE(Silence(*relais));
  EXPECT_EQ(Tcp().TableClientConnecte().Count(), 3u);
}

// A relay's requests for identifiers are not counted in its budget before login: a burst, then a
// rate. One beyond is refused and counts in that budget, so a relay that keeps asking is closed.
TEST_F(ClientServeur, ARelayAsksIdentifiersInBurstsWithinItsRate) {
  TDateTime maintenant = EncodeDate(2026, 3, 2) + EncodeTime(10, 0, 0, 0);
  Tcp().Horloge = [&] { return maintenant; };
  Tcp().RafaleIdentifiantsParRelais = 6;
  Tcp().IdentifiantsParSecondeParRelais = 2;
  Tcp().MessagesParSecondeAvantLogin = 3;
  auto relais = Connecter(1);
  TypeClientIP* r = Tcp().TableClientConnecte().TrouverDIdent(1);
  r->GenreClient = GP_Relais;
  Cardinal local = 100;
  // AEnvoyes requests in one burst: the identifiers that came back.
  auto demander = [&](int AEnvoyes) {
    for (int i = 0; i < AEnvoyes; ++i) {
      Octets quatre;
      AjouterU32(quatre, ++local);
      Envoyer(*relais, OrdreDemanderIdentConnexion, 1, quatre);
    }
    int recus = 0;
    while (const auto m = relais->Recevoir(App, 300)) recus += m->Ordre == OrdreIdentConnexion ? 1 : 0;
    return recus;
  };
  // More than the budget of a connection before login, all answered.
  EXPECT_EQ(demander(6), 6);
  // The burst spent: one request beyond is refused, not yet past the budget; a second later two
  // more are answered.
  EXPECT_EQ(demander(1), 0);
  ASSERT_NE(Tcp().TableClientConnecte().TrouverDIdent(1), nullptr);
  maintenant += 1.0 / SecondesParJour;
  EXPECT_EQ(demander(2), 2);
  EXPECT_EQ(Tcp().TableClientConnecte().ClientsRelayes(1).size(), 8u);
  // Requests beyond the rate past the budget of the second: the relay is closed.
  demander(4);
  EXPECT_EQ(Tcp().TableClientConnecte().TrouverDIdent(1), nullptr);
}

TEST_F(ClientServeur, EndingTheOnlyLongTreatmentTellsEveryLoggedInClient) {
  std::vector<std::unique_ptr<Client>> c;
  for (Integer i = 1; i <= 3; ++i) c.push_back(Connecter(i));
  for (Integer i : {1, 2}) Tcp().TableClientConnecte().TrouverDIdent(i)->Statut = AutoriseConsult;
  Octets debut(403, 0), fin(403, 0);
  debut[0] = 1;
  auto attendre = [&](Client& AClient, Cardinal AOrdre, Byte AValeur) {
    const auto m = AClient.Recevoir(App);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Ordre, AOrdre);
    ASSERT_FALSE(m->Parametre.empty());
    EXPECT_EQ(m->Parametre[0], AValeur);
    EXPECT_EQ(m->Parametre.size(), AOrdre == OrdreEtatTraitementLong ? 403u : 1u);
  };
  Envoyer(*c[0], OrdreEnvoyerTraitementLong, 1, debut);
  attendre(*c[0], OrdreEtatTraitementLong, 1);
  attendre(*c[1], OrdreEtatTraitementLong, 1);
  attendre(*c[0], OrdreReponseTraitementLong, 1);
  EXPECT_TRUE(Tcp().TraitementLongEnCours());
  Envoyer(*c[1], OrdreEnvoyerTraitementLong, 2, debut);
  attendre(*c[1], OrdreReponseTraitementLong, 0);
  // Not logged in: ignored.
  Envoyer(*c[2], OrdreEnvoyerTraitementLong, 3, fin);
  EXPECT_TRUE(Silence(*c[2]));
  Envoyer(*c[0], OrdreEnvoyerTraitementLong, 1, fin);
  attendre(*c[0], OrdreEtatTraitementLong, 0);
  attendre(*c[1], OrdreEtatTraitementLong, 0);
  attendre(*c[0], OrdreReponseTraitementLong, 0);
  EXPECT_FALSE(Tcp().TraitementLongEnCours());
  EXPECT_TRUE(Silence(*c[2]));
}

TEST_F(ClientServeur, HostAnnouncementsUpdateOnlyKnownKindsAndAreAnswered) {
  auto c = Connecter(1);
  std::vector<Integer> recus;
  Tcp().OnReceptionHostClient = [&](TCommunicationIpOrdres&, Integer i, const TEnvoiHostClient&) { recus.push_back(i); };
  TEnvoiHostClient host;
  host.FHost = u"poste-7";
  host.FGenreProcess = GP_Controleur;
  const TBytes xml = host.EnXml();
  Envoyer(*c, OrdreEnvoyerHost, 1, Octets(xml.begin(), xml.end()));
  auto m = c->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreEnvoyerHost);
  EXPECT_EQ(Tcp().TableClientConnecte().TrouverDIdent(1)->GenreClient, GP_Inconnu);
  EXPECT_TRUE(recus.empty());
  // Before its identifier is known: ignored, not answered.
  host.FGenreProcess = GP_Client;
  const TBytes client = host.EnXml();
  Envoyer(*c, OrdreEnvoyerHost, 0, Octets(client.begin(), client.end()));
  EXPECT_TRUE(Silence(*c));
  EXPECT_EQ(Tcp().TableClientConnecte().TrouverDIdent(1)->GenreClient, GP_Inconnu);
  Envoyer(*c, OrdreEnvoyerHost, 1, Octets(client.begin(), client.end()));
  m = c->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreEnvoyerHost);
  EXPECT_EQ(Tcp().TableClientConnecte().TrouverDIdent(1)->GenreClient, GP_Client);
  EXPECT_EQ(Tcp().TableClientConnecte().TrouverDIdent(1)->Host, u"poste-7");
  EXPECT_EQ(recus, std::vector<Integer>{1});
}

// A reset is absorbed and the connection closed; the event carries the peer's numeric address while
// the socket is open.
TEST_F(ClientServeur, SocketErrorsAreAbsorbedAndRaisedAsEvents) {
  struct Abonne {
    std::vector<std::tuple<TErrorEvent, Integer, Integer, String>> Erreurs;
    std::vector<std::pair<bool, Integer>> Connexions;
    void Erreur(const TEvenementErreurSocketTCP_Marque*, TErrorEvent e, Integer c, Integer i, const String& a, const String&) {
      Erreurs.emplace_back(e, c, i, a);
    }
    void Connexion(const TEvenementConnexionServeur_Marque*, bool a, Integer i, Integer) { Connexions.emplace_back(a, i); }
    void Deconnexion(const TEvenementDeconnexionServeur_Marque*, bool a, Integer i, Integer) { Connexions.emplace_back(a, i); }
  } abonne;
  const auto erreur = TEvenementErreurSocketTCP::De<&Abonne::Erreur>(&abonne);
  const auto connexion = TEvenementConnexionServeur::De<&Abonne::Connexion>(&abonne);
  const auto deconnexion = TEvenementDeconnexionServeur::De<&Abonne::Deconnexion>(&abonne);
  Kv->Invocateur<TEvenementErreurSocketTCP>()->AjouterAbonne(erreur);
  Kv->Invocateur<TEvenementConnexionServeur>()->AjouterAbonne(connexion);
  Kv->Invocateur<TEvenementDeconnexionServeur>()->AjouterAbonne(deconnexion);
  auto c = Connecter(1);
  linger l{1, 0};
  setsockopt(c->Socket, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(c->Socket);
  c->Socket = -1;
  // Until the reset is seen, however loaded the machine; the limit only bounds a server that never sees it.
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Tcp().TableClientConnecte().Count() != 0 && std::chrono::steady_clock::now() < fin) App.ProcessMessages();
  ASSERT_EQ(abonne.Erreurs.size(), 1u);
  EXPECT_EQ(std::get<0>(abonne.Erreurs[0]), eeReceive);
  EXPECT_EQ(std::get<1>(abonne.Erreurs[0]), ECONNRESET);  // as received
  EXPECT_EQ(std::get<3>(abonne.Erreurs[0]), u"") << "read once closed: no peer address";
  EXPECT_EQ(Tcp().CodeErreur(), 0);                       // absorbed
  EXPECT_EQ(abonne.Connexions, (std::vector<std::pair<bool, Integer>>{{true, 1}, {false, 1}}));
  // A send that meets the reset, the socket still open: its peer's address as it is, no name
  // looked up for it ("localhost" would be).
  auto d = Connecter(2);
  setsockopt(d->Socket, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(d->Socket);
  d->Socket = -1;
  const Octets p(4000, 1);
  for (const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       abonne.Erreurs.size() < 2 && std::chrono::steady_clock::now() < limite;)
    Tcp().EnvoyerOrdreRecord({2, GE_Unique}, 0x78, p.data(), static_cast<Integer>(p.size()));
  ASSERT_EQ(abonne.Erreurs.size(), 2u);
  EXPECT_EQ(std::get<0>(abonne.Erreurs[1]), eeSend);
  EXPECT_EQ(std::get<3>(abonne.Erreurs[1]), u"127.0.0.1");
  Kv->Invocateur<TEvenementErreurSocketTCP>()->RetirerAbonne(erreur);
  Kv->Invocateur<TEvenementConnexionServeur>()->RetirerAbonne(connexion);
  Kv->Invocateur<TEvenementDeconnexionServeur>()->RetirerAbonne(deconnexion);
}

TEST_F(ClientServeur, MalformedOrderHeadsAreReportedAndNothingRuns) {
  std::vector<String> rapports;
  Tcp().SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  auto c = Connecter(1);
  TOrdreReseauPossede ordre = Nouveau<TOrdreEssai>(1);
  const TBytes octets = SerialiserRequeteOrdre(*ordre, nullptr, true);
  Octets longueurFausse = ChargeOrdre(1, GE_Unique, ordre->NomOrdre(), 0, 8, octets);
  longueurFausse[273] += 1;
  Octets nomTropLong = ChargeOrdre(1, GE_Unique, ordre->NomOrdre(), 0, 8, octets);
  nomTropLong[7] = 200;
  for (const Octets& p : {longueurFausse, nomTropLong}) Envoyer(*c, OrdreEnvoyerOrdreReseau, 1, p);
  // A reply head naming more bytes than came is dropped too.
  Octets reponse(262, 0);
  reponse[258] = 5;
  Envoyer(*c, OrdreRepondreOrdreReseau, 1, reponse);
  EXPECT_TRUE(Silence(*c));
  EXPECT_EQ(TOrdreEssai::Executions, 0);
  ASSERT_EQ(rapports.size(), 2u);
  EXPECT_EQ(rapports[0], Format(u"Ordre réseau mal formé (%d octets annoncés, %d reçus)", {octets.size() + 1, octets.size()}));
  EXPECT_EQ(Tcp().TableClientConnecte().Count(), 1u);
}

namespace {

// A client/server object that keeps its sent orders as pending, as a process waiting for replies
// does; a synchronous send may start another from within (AvantEnvoiSynchrone).
class TKvEnAttente : public TKvClientServeur {
 public:
  void Deconnexion() { SurDeconnexion(1, 0); }
  TOrdreReseau* Imbrique = nullptr;
  Ref<IResultat> ResultatImbrique;

 protected:
  bool GarderOrdresEnAttente() override { return true; }
  void AvantEnvoiSynchrone() override {
    if (TOrdreReseau* o = std::exchange(Imbrique, nullptr)) ResultatImbrique = EnvoyerOrdreSynchrone(2, {1, GE_Unique}, o, 0);
  }
};

}  // namespace

TEST(ClientServeurEnAttente, OrdersExpectingAReplyStayPendingUntilTheirConnectionGoes) {
  TApplication app;
  AccepterOrdresEssai();
  TPossede<TKvEnAttente> kv(CreerPossede<TKvEnAttente>());
  TOrdreReseauPossede ordre = Nouveau<TOrdreEssai>(1);
  TOrdreReseauPossede commande(Creer<TCommandeEssai>(
      CreerInterlocuteurClientUnique(5, 1, ProtocoleTcp, Ref<ICommuniquantReseau>(static_cast<ICommuniquantReseau*>(kv.get())))));
  kv->EnvoyerOrdreAsynchrone(2, {1, GE_Unique}, ordre.get(), 0);
  kv->EnvoyerOrdreAsynchrone(2, {1, GE_Unique}, commande.get(), 0);  // no reply expected: not kept
  ASSERT_EQ(kv->OrdresEnAttente().size(), 1u);
  EXPECT_EQ(kv->OrdresEnAttente()[0].FMode, MEO_Asynchrone);
  EXPECT_EQ(kv->OrdresEnAttente()[0].FNomOrdre, u"TOrdreEssai");

  // A synchronous order is pending while it is sent: another started meanwhile is refused under
  // the name of the pending one; once the first send ended (here unanswered) it is pending no more.
  TOrdreReseauPossede second = Nouveau<TCommandeEssai>();
  kv->Imbrique = second.get();
  EXPECT_THROW(kv->EnvoyerOrdreSynchrone(2, {1, GE_Unique}, ordre.get(), 0), Exception);
  ASSERT_TRUE(kv->ResultatImbrique);
  EXPECT_EQ(kv->ResultatImbrique->GetMessage(),
            u"Données techniques à transmettre au SAV :\r\nConflit d'ordres réseau :\r\n1 : TOrdreEssai\r\n2 : TCommandeEssai");
  ASSERT_EQ(kv->OrdresEnAttente().size(), 1u);
  EXPECT_EQ(kv->OrdresEnAttente()[0].FMode, MEO_Asynchrone);

  kv->Deconnexion();
  EXPECT_TRUE(kv->OrdresEnAttente().empty());
}
