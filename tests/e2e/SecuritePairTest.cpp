// What a peer of the built controller may do, over the loopback: the kind it logged in as stays its
// kind whatever it announces afterwards, and on a fresh data root the blacklist acts with the
// default security settings and journals the address it shuts out.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "userbase/transfert/CommandesBaseUtilisateurs.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char16_t* kMotDePasseSecurite = u"Mot de passe SPR";

class SecuritePair : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    DeclarerOrdresLogin();
    AccepterCommandesBaseUtilisateurs();
  }
  // The controller started on a fresh data root with SPR's password.
  pid_t Demarrer() { return DemarrerAvecMotDePasseSPR(Utf8Encode(kMotDePasseSecurite)); }
  // A connection announced as AGenre and its identifier; no connection when the controller
  // refused it.
  std::pair<std::unique_ptr<ClientBloquant>, std::optional<Integer>> Connecter(TypeGenreProcess AGenre) {
    // The controller under the sanitizers on a loaded machine may take seconds to answer a frame:
    // the wait only runs out when the test fails (a refused connection is closed at once).
    auto c = std::make_unique<ClientBloquant>(static_cast<Word>(FPort));
    c->DelaiMs = 60000;
    const auto ident = AnnoncerClient(*c, AGenre);
    return {std::move(c), ident};
  }
  static ClientLogin SPR(const String& AMotDePasse) {
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"SPR", AMotDePasse, u"", u"");
    return etat;
  }
  // The whole base (users included) asked for over a logged-in connection, read into AOrdre: an
  // error result when refused.
  static void DemanderBase(ClientBloquant& AClient, Integer AIdent, TCommandeRecupererBaseUtilisateurs& AOrdre) {
    const auto r = AClient.Demander(AIdent, AOrdre);
    ASSERT_TRUE(r);
    EXPECT_FALSE(LireReponseOrdre(r->Corps, nullptr, AOrdre));
  }
};

// A web service logged in as SPR is refused the users; announcing itself as a data server under its
// session key is refused in turn, and the base stays out of its reach.
TEST_F(SecuritePair, UneAnnonceApresLeLoginNeChangePasLeGenreDuPair) {
  const pid_t controleur = Demarrer();
  auto [c, ident] = Connecter(GP_ServiceWeb);
  ASSERT_TRUE(ident);
  ASSERT_TRUE(SeLoguer(*c, *ident, SPR(kMotDePasseSecurite), u"SPR"));
  TCommandeRecupererBaseUtilisateurs refus;
  ASSERT_NO_FATAL_FAILURE(DemanderBase(*c, *ident, refus));
  ASSERT_NE(refus.Resultat(), nullptr);
  EXPECT_TRUE(refus.Resultat()->EstErreur());

  ASSERT_TRUE(c->Envoyer(TrameChiffree(c->Cle, MessageAnnonce(*ident, GP_Serveur))));
  const auto annonce = c->Recevoir();
  ASSERT_TRUE(annonce);
  EXPECT_EQ(annonce->Ordre, OrdreEnvoyerHost);
  TCommandeRecupererBaseUtilisateurs encore;
  ASSERT_NO_FATAL_FAILURE(DemanderBase(*c, *ident, encore));
  ASSERT_NE(encore.Resultat(), nullptr);
  EXPECT_TRUE(encore.Resultat()->EstErreur());
  EXPECT_EQ(encore.FluxBase()->Size(), 0);

  // A connection that logs in as a data server from the start gets the base.
  auto [s, identServeur] = Connecter(GP_Serveur);
  ASSERT_TRUE(identServeur);
  ClientLogin serveur;
  serveur.CleIdentifiants = CleIdentifiants(u"INV", u"", u"SPR", kMotDePasseSecurite);
  ASSERT_TRUE(SeLoguer(*s, *identServeur, serveur, u"INV", u"SPR"));
  TCommandeRecupererBaseUtilisateurs base;
  ASSERT_NO_FATAL_FAILURE(DemanderBase(*s, *identServeur, base));
  EXPECT_EQ(base.Resultat(), nullptr);
  EXPECT_GT(base.FluxBase()->Size(), 0);

  c.reset();
  s.reset();
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
}

// On a fresh data root the security level 3 of creation is in force: from one address, each wrong
// password costs the connection's point and 100, less the 20 given back once per connection, and
// the attempt that reaches 300 shuts the address out: the next one, with the right password, is
// refused. The blacklisting goes to the event journal and to the system log.
TEST_F(SecuritePair, SurUneInstallationNeuveLaBlacklistAgitEtSeJournalise) {
  ASSERT_NO_FATAL_FAILURE(PoserJournalSysteme());
  const pid_t controleur = Demarrer();
  constexpr int kConnexion = 1, kEchec = 100, kBonus = 20, kLimite = 300;
  int points = 0, echecsRepondus = 0;
  for (bool blackliste = false; !blackliste; ++echecsRepondus) {
    points += kConnexion + kEchec;
    blackliste = points >= kLimite;
    if (!blackliste) points -= kBonus;
  }
  ASSERT_EQ(echecsRepondus, 4);

  {
    // The right password gets in before.
    auto [c, ident] = Connecter(GP_Client);
    ASSERT_TRUE(ident);
    EXPECT_TRUE(LoginComplet(*c, *ident, SPR(kMotDePasseSecurite), u"SPR"));
  }
  for (int i = 0; i < echecsRepondus; ++i) {
    SCOPED_TRACE(i);
    auto [c, ident] = Connecter(GP_Client);
    ASSERT_TRUE(ident);
    const auto a = Authentifier(*c, *ident, SPR(u"pas le bon"), u"SPR");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Resultat, MotDePasseIncorrect);
  }
  auto [c, ident] = Connecter(GP_Client);
  EXPECT_FALSE(ident && SeLoguer(*c, *ident, SPR(kMotDePasseSecurite), u"SPR"));
  c.reset();

  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
  const std::string journal = Lire(DossierApplication(false) / "JournalEvenements/Journal.log");
  EXPECT_NE(journal.find("\"Blacklistage\", \"Authentification (ceci concerne le poste  d\\'adresse IP 127.0.0.1\""),
            std::string::npos)
      << journal.substr(journal.size() > 3000 ? journal.size() - 3000 : 0);
  // The start and the stop: the short text as infos, the sentence as detail.
  EXPECT_NE(journal.find("\"Lancement application\", \"Lancement de l\\'application\""), std::string::npos);
  EXPECT_NE(journal.find("\"Arrêt application\", \"Arrêt de l\\'application\""), std::string::npos);
  const std::string systeme = JournalSysteme();
  EXPECT_NE(systeme.find("Sécurité\r\nBlacklistage\r\nAuthentification (ceci concerne le poste  d'adresse IP 127.0.0.1"),
            std::string::npos)
      << systeme;
}

}  // namespace
