// The presence server on a real UDP socket of 127.0.0.1 (ephemeral port), driven by the main
// loop; the requester is a plain socket speaking the tests' own codec. The expiry is driven by
// calling its check.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "comm/annonce/EnvoiHost.h"
#include "comm/ip/CommunicationUdpServeur.h"
#include "platform/vcl/Application.h"
#include "tests/comm/CodecEssai.h"
#include "tests/comm/DemandeurUdpEssai.h"
#include "tests/comm/JournalEssai.h"

namespace {

using essai::Demandeur;
using essai::Octets;

Octets Demande(std::size_t ATaille) {
  return essai::TrameCompressee(essai::Message(OrdreDemanderPresence, 0, GE_TousConnectes, Octets(ATaille, 0)));
}

struct UdpServeur : ::testing::Test {
  TApplication App;
  TCommunicationUdpServeur Serveur{nullptr, nullptr};
  std::vector<String> Rapports;
  void SetUp() override {
    Serveur.SurMauvaisFormatEchangeDonnees = [this](const sockaddr_in&, const String&, const String& r) { Rapports.push_back(r); };
    Serveur.OnRemplirInfosHostServeur = [](TCommunicationIpOrdres&, Integer, TEnvoiHostServeur& h) { h.FPortTCP = 4321; };
    ASSERT_TRUE(Serveur.Activer());
    ASSERT_NE(Serveur.PortNum(), 0);
  }
};

TEST_F(UdpServeur, PresenceRequestGetsSignalThenXmlAnnouncement) {
  Demandeur d;
  d.Envoyer(Serveur.PortNum(), Demande(12));
  const auto signal = d.Recevoir(App);
  ASSERT_TRUE(signal);
  EXPECT_EQ(signal->Ordre, OrdreSignalerPresence);
  EXPECT_TRUE(signal->Parametre.empty());
  const auto annonce = d.Recevoir(App);
  ASSERT_TRUE(annonce);
  EXPECT_EQ(annonce->Ordre, OrdreEnvoyerHost);
  const std::string xml(annonce->Parametre.begin(), annonce->Parametre.end());
  EXPECT_NE(xml.find("<Root"), std::string::npos);
  EXPECT_NE(xml.find("<PortTcp>4321</PortTcp>"), std::string::npos);
  EXPECT_NE(xml.find("<GenreProcess>GP_Serveur</GenreProcess>"), std::string::npos);
  EXPECT_EQ(Serveur.TableClientPresent().Count(), 1u);
}

TEST_F(UdpServeur, ShortRequestGetsNothingAndIsReported) {
  Demandeur d;
  d.Envoyer(Serveur.PortNum(), Demande(11));
  EXPECT_FALSE(d.Recevoir(App));
  EXPECT_EQ(Rapports, (std::vector<String>{u"Taille erronée (11 hors de [12,12])pour ordre CM_DEMANDER_PRESENCE (0x1)"}));
}

TEST_F(UdpServeur, MalformedNetworkOrdersAreDroppedSilently) {
  Demandeur d;
  d.Envoyer(Serveur.PortNum(), essai::TrameCompressee(essai::Message(OrdreEnvoyerOrdreReseau, 0, GE_Unique, Octets(300, 1))));
  d.Envoyer(Serveur.PortNum(), Demande(12));
  ASSERT_TRUE(d.Recevoir(App));
  EXPECT_TRUE(Rapports.empty());
}

TEST_F(UdpServeur, OwnPortOnALocalAddressIsOwnBroadcast) {
  EXPECT_TRUE(Serveur.EstDatagrammePropre(AdresseIPv4("127.0.0.1", Serveur.PortNum())));
  EXPECT_FALSE(Serveur.EstDatagrammePropre(AdresseIPv4("127.0.0.1", Word(Serveur.PortNum() + 1))));
  EXPECT_FALSE(Serveur.EstDatagrammePropre(AdresseIPv4("10.200.1.2", Serveur.PortNum())));
}

TEST_F(UdpServeur, SilentSenderExpiresAfterThreeChecksAndDisconnectionRemoves) {
  std::vector<Integer> supprimes;
  Serveur.SurSuppressionInfosDistant = [&](Integer i, Integer) { supprimes.push_back(i); };
  Demandeur d, e;
  d.Envoyer(Serveur.PortNum(), Demande(12));
  ASSERT_TRUE(d.Recevoir(App));
  ASSERT_TRUE(d.Recevoir(App));
  for (int i = 0; i < 3; ++i) Serveur.ControlerActivite();
  EXPECT_EQ(Serveur.TableClientPresent().Count(), 1u);
  Serveur.ControlerActivite();
  EXPECT_EQ(supprimes, std::vector<Integer>{1});
  // A disconnection notice removes its sender at once; identifiers are never reused.
  e.Envoyer(Serveur.PortNum(), Demande(12));
  ASSERT_TRUE(e.Recevoir(App));
  ASSERT_TRUE(e.Recevoir(App));
  e.Envoyer(Serveur.PortNum(), essai::TrameCompressee(essai::Message(OrdreDeconnexion, 0, GE_Unique, Octets(16, 0))));
  e.Recevoir(App);
  EXPECT_EQ(supprimes, (std::vector<Integer>{1, 2}));
  EXPECT_EQ(Serveur.TableClientPresent().Count(), 0u);
}

// A datagram is one message: a second frame in it is not read, and a frame cut over two
// datagrams is not joined (nothing of a sender is kept from one datagram to the next).
TEST_F(UdpServeur, ADatagramIsOneMessage) {
  Demandeur d;
  const Octets signal = essai::TrameCompressee(essai::Message(OrdreSignalerPresence, 0, GE_Unique));
  d.Envoyer(Serveur.PortNum(), essai::Concat(signal, Demande(12)));
  EXPECT_FALSE(d.Recevoir(App));
  const Octets demande = Demande(12);
  d.Envoyer(Serveur.PortNum(), Octets(demande.begin(), demande.begin() + 10));
  d.Envoyer(Serveur.PortNum(), Octets(demande.begin() + 10, demande.end()));
  EXPECT_FALSE(d.Recevoir(App));
  Rapports.clear();  // the second half, read as a frame of its own, was malformed
  // A header announcing a long frame keeps nothing waiting: the next datagram is read for itself.
  Octets entete{1, 1};
  essai::AjouterU32(entete, 1000000);
  d.Envoyer(Serveur.PortNum(), entete);
  d.Envoyer(Serveur.PortNum(), demande);
  const auto reponse = d.Recevoir(App);
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->Ordre, OrdreSignalerPresence);
  EXPECT_TRUE(Rapports.empty());
}

// A presence signal tells of another server on the port only as the answer to this server's own
// request at activation, within DelaiReponsesPresenceMs; at any other time anyone may send it:
// it is journaled (once a minute at most) and changes nothing.
TEST(UdpServeurSignal, OnlyAnAnswerToTheActivationsRequestTellsOfAnotherServer) {
  TApplication app;
  for (const bool attendu : {true, false}) {
    Ref<essai::TJournalEnregistreur> journal{Creer<essai::TJournalEnregistreur>()};
    TCommunicationUdpServeur serveur{nullptr, nullptr};
    serveur.SetJournal(Ref<IEcritureJournalEvenements>(journal.get()));
    int detections = 0;
    serveur.SurDetectionServeurPresent = [&](const sockaddr_in&, const TypeClientIP&) { ++detections; };
    serveur.DelaiReponsesPresenceMs = attendu ? 60000 : 0;
    ASSERT_TRUE(serveur.Activer());
    Demandeur d;
    for (int i = 0; i < 2; ++i) {
      d.Envoyer(serveur.PortNum(), essai::TrameCompressee(essai::Message(OrdreSignalerPresence, 0, GE_Unique)));
      // A request after it: its answer shows the signal was read.
      d.Envoyer(serveur.PortNum(), Demande(12));
      ASSERT_TRUE(d.Recevoir(app));
      ASSERT_TRUE(d.Recevoir(app));
    }
    EXPECT_EQ(detections, attendu ? 2 : 0);
    ASSERT_EQ(journal->Evenements.size(), attendu ? 0u : 1u);
    if (!attendu) {
      EXPECT_EQ(journal->Evenements[0].Infos, u"SignalerPresence");
      EXPECT_EQ(journal->Evenements[0].Categorie, u"Sécurité");
    }
    EXPECT_TRUE(serveur.Actif());
  }
}

TEST(UdpServeurActivation, PortInUseAndBadPortText) {
  TApplication app;
  Demandeur occupe;
  sockaddr_in a{};
  socklen_t l = sizeof a;
  getsockname(occupe.Socket, reinterpret_cast<sockaddr*>(&a), &l);
  TCommunicationUdpServeur s(nullptr, nullptr);
  s.PortLocal = IntToStr(ntohs(a.sin_port));
  EXPECT_THROW(s.Activer(), EActivationImpossible);
  EXPECT_FALSE(s.Actif());
  s.PortLocal = u"abc";
  EXPECT_THROW(s.Activer(), EConversionPortImpossible);
}

}  // namespace
