// Hostile clients behind relays of the built controller, with the default security settings of a
// fresh data root (level 3, every address may be a relay). Each relay is written here
// (RelaisEssai.h) and has its own address on the loopback. Guessing a password through a relay
// stops at the same count as guessing directly, and the relay stays; a relay whose clients keep
// failing gets no new client for a while, and stays with its logged-in clients, whatever one
// hostile client sends; one client leaving links unanswered holds a few of its relay's places,
// never all; one client's fault removes that client alone; clients arriving together
// all get identifiers; with the application filter on, a relayed client's announced kind is
// checked against its relay's address.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "comm/login/OrdresLogin.h"
#include "comm/serveur/CommandesChargementBase.h"
#include "tests/comm/CodecEssai.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/RelaisEssai.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* kMotDePasseRelaisHostiles = "Mot de passe des relais hostiles";
constexpr const char16_t* kMotDePasseSPR = u"Mot de passe des relais hostiles";
// The scoring of security level 3: the (light) point of a connection, a wrong password, the bonus
// its first authentication gives back, the limit of a peer, the limit of a relay's clients.
constexpr int kConnexion = 1, kEchec = 100, kBonus = 20, kLimite = 300, kLimiteRelais = 10 * kLimite;

using TDemande = std::function<std::optional<ReponseLue>(TOrdreReseau&)>;

// Wrong passwords of "SPR" tried on one identification (sent through ADemander) for as long as
// they are answered, at most 20: how many were answered. -1 when the identification failed.
int EchecsRepondus(const TDemande& ADemander) {
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"SPR", u"pas le bon", u"", u"");
  TDemanderIdentification id;
  const Octets blocId = etat.BlocIdentification(u"SPR");
  id.Bloc = TBytes(blocId.begin(), blocId.end());
  const auto rid = ADemander(id);
  if (!rid || LireReponseIdentification(rid->Corps).Resultat != LoginOk) return -1;
  const Octets faux = Enveloppe(etat.CleIdentifiants, Octets(48, 0));
  int repondus = 0;
  for (; repondus < 20; ++repondus) {
    TDemanderAuthentification au;
    au.Bloc = TBytes(faux.begin(), faux.end());
    const auto r = ADemander(au);
    if (!r) break;
    EXPECT_EQ(LireReponseAuthentification(r->Corps).Resultat, MotDePasseIncorrect);
  }
  return repondus;
}

// The wrong passwords one peer has answered before its entry reaches the limit, the last included.
int EchecsAvantExclusion() {
  int points = kConnexion, echecs = 0;
  while (points < kLimite) {
    points += kEchec - (echecs == 0 ? kBonus : 0);
    ++echecs;
  }
  return echecs;
}

class RelaisHostiles : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    AccepterOrdresDuRelais();
    TListeOrdresAcceptes::AccepterRequete<TSignalerReponseIdentificationClient>();
    TListeOrdresAcceptes::AccepterRequete<TSignalerReponseAuthentificationClient>();
  }
  void TearDown() override {
    if (FControleur != 0) {
      ::kill(FControleur, SIGTERM);
      EXPECT_EQ(Attendre(FControleur), 0);
    }
    ControleurSV::TearDown();
  }
  void Demarrer(const std::string& ASections = std::string()) {
    PoserParametres(false, ASections);
    FControleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(kMotDePasseRelaisHostiles) + "\n");
    ASSERT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
  }
  // A direct connection from ASource announced as AGenre, and its identifier (none: refused).
  std::pair<std::unique_ptr<ClientBloquant>, std::optional<Integer>> Direct(const char* ASource,
                                                                              TypeGenreProcess AGenre = GP_Client) {
    auto c = std::make_unique<ClientBloquant>(static_cast<Word>(FPort), std::function<void()>(), "127.0.0.1", ASource);
    c->DelaiMs = 60'000;
    const auto ident = AnnoncerClient(*c, AGenre);
    return {std::move(c), ident};
  }
  // The identifier the relay is given for its client ALocal (at AAdresse when given), asked with
  // a request of its logged-in client ALogue behind it: 0 when that request is answered first
  // (the identifier was refused).
  static Integer IdentifiantOuRien(RelaisEssai& ARelais, Integer ALogue, Cardinal ALocal, const char* AAdresse = nullptr) {
    TCommandeModificationChargementBase publiee(nullptr, static_cast<Cardinal>(ALogue), GBD_BasePubliee);
    if (!ARelais.Lien.Envoyer(Concat(RelaisEssai::DemandeIdentifiant(ARelais.Ident, ALocal, AAdresse),
                                     RelaisEssai::TrameDemande(ALogue, publiee)))) {
      return 0;
    }
    Integer donne = 0;
    const auto fin = ARelais.Attendre([&](const MessageLu& AMessage) {
      if (AMessage.Ordre == OrdreIdentConnexion && AMessage.Parametre.size() == 16 && LireU32(AMessage.Parametre, 0) == ALocal)
        donne = AMessage.Ident;
      return AMessage.Ordre == OrdreRepondreOrdreReseau && AMessage.Ident == ALogue;
    });
    return fin ? donne : 0;
  }
  static TDemande PourLeClient(RelaisEssai& ARelais, Integer AClient) {
    return [&ARelais, AClient](TOrdreReseau& AOrdre) { return ARelais.Demander(AClient, AOrdre); };
  }
  pid_t FControleur = 0;
};

// One client identified once, then guessing the supervisor's password: directly, its address is
// shut out at the limit; through a relay, the client's own entry is, at the same count, and the
// relay is told its client went; the relay, its address and its other clients stay.
TEST_F(RelaisHostiles, DevinerAuTraversDUnRelaisSArreteAuMemeCompteQueDirectement) {
  Demarrer();
  const int attendus = EchecsAvantExclusion();
  ASSERT_EQ(attendus, 4);

  auto direct = Direct("127.0.0.2");
  ASSERT_TRUE(direct.second);
  ClientBloquant& lien = *direct.first;
  const Integer identDirect = *direct.second;
  EXPECT_EQ(EchecsRepondus([&lien, identDirect](TOrdreReseau& AOrdre) { return lien.Demander(identDirect, AOrdre); }),
            attendus);
  EXPECT_FALSE(Direct("127.0.0.2").second) << "the guesser's address is shut out";

  RelaisEssai relais(FPort, "127.0.0.3");
  ASSERT_NE(relais.Ident, 0);
  const Integer devin = relais.NouveauClient(7, "10.0.0.7");
  ASSERT_NE(devin, 0);
  ASSERT_TRUE(relais.Lien.Envoyer(TrameCompressee(MessageAnnonce(devin, GP_Client))));
  EXPECT_EQ(EchecsRepondus(PourLeClient(relais, devin)), attendus);
  EXPECT_EQ(relais.Notice(devin), std::optional<Byte>(MDA_AdresseIpBlacklistee));

  // The guesser's own entry gets no new identifier (the next request is answered first); another
  // client logs in through the same relay, and the relay's address is let in.
  ASSERT_TRUE(relais.Lien.Envoyer(Concat(RelaisEssai::DemandeIdentifiant(relais.Ident, 70, "10.0.0.7"),
                                         RelaisEssai::DemandeIdentifiant(relais.Ident, 8, "10.0.0.8"))));
  const auto donne = relais.IdentifiantSuivant();
  ASSERT_TRUE(donne);
  EXPECT_EQ(donne->first, 8u);
  EXPECT_TRUE(relais.Loguer(donne->second, kMotDePasseSPR)) << Lire(FRacine + "/erreurs");
  EXPECT_TRUE(Direct("127.0.0.3").second);
}

// Clients of one relay each guessing until shut out: their failures add up in the relay's count;
// once it reaches ten peers' limit, the relay's new clients get no identifier, but the relay, its
// address and its logged-in client stay; another relay is not concerned.
TEST_F(RelaisHostiles, UnRelaisDontLesClientsEchouentEnNombreNOuvrePlusANouveauxClients) {
  Demarrer();
  const int parClient = EchecsAvantExclusion();
  const int pointsParClient = kConnexion + parClient * kEchec - kBonus;
  const int clientsAttendus = (kLimiteRelais + pointsParClient - 1) / pointsParClient;
  ASSERT_EQ(clientsAttendus, 8);

  RelaisEssai relais(FPort, "127.0.0.4");
  ASSERT_NE(relais.Ident, 0);
  const Integer logue = relais.NouveauClient(99, "10.0.1.99");
  ASSERT_TRUE(relais.Loguer(logue, kMotDePasseSPR)) << Lire(FRacine + "/erreurs");
  for (int client = 0; client < clientsAttendus; ++client) {
    SCOPED_TRACE(client);
    const std::string adresse = "10.0.1." + std::to_string(client + 1);
    // Each waits its turn: past half the limit, one new client a second.
    Integer ident = 0;
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ident == 0 && std::chrono::steady_clock::now() < fin) {
      ident = IdentifiantOuRien(relais, logue, 100 + client, adresse.c_str());
      if (ident == 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_NE(ident, 0);
    ASSERT_TRUE(relais.Lien.Envoyer(TrameCompressee(MessageAnnonce(ident, GP_Client))));
    EXPECT_EQ(EchecsRepondus(PourLeClient(relais, ident)), parClient);
  }
  // Refused for longer than the slowed rate would leave one out.
  for (int essai = 0; essai < 12; ++essai) {
    EXPECT_EQ(IdentifiantOuRien(relais, logue, 200 + essai, "10.0.1.200"), 0) << essai;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  TCommandeModificationChargementBase publiee(nullptr, static_cast<Cardinal>(logue), GBD_BasePubliee);
  EXPECT_TRUE(relais.Demander(logue, publiee)) << "the logged-in client is still served";
  EXPECT_FALSE(relais.Notice(logue));
  EXPECT_TRUE(Direct("127.0.0.4").second) << "the relay's address is let in";
  RelaisEssai autre(FPort, "127.0.0.5");
  ASSERT_NE(autre.Ident, 0);
  EXPECT_TRUE(autre.Loguer(autre.NouveauClient(1, "10.0.1.1"), kMotDePasseSPR));
}

// One client, never logged in, sending a malformed order from each new link it gets through a
// relay carrying three logged-in clients: each link is removed alone; the relay's new clients are
// slowed, then refused, and come back once the relay's count leaves the blacklist (59 s at level
// 3); the relay and its logged-in clients stay connected and served throughout.
TEST_F(RelaisHostiles, UnClientHostileNeFermeNiLeRelaisNiSesClientsLogues) {
  Demarrer();
  RelaisEssai relais(FPort, "127.0.0.12");
  ASSERT_NE(relais.Ident, 0);
  std::vector<Integer> logues;
  for (Cardinal i = 1; i <= 3; ++i) {
    const std::string adresse = "10.0.5." + std::to_string(i);
    const Integer client = relais.NouveauClient(i, adresse.c_str());
    ASSERT_TRUE(relais.Loguer(client, kMotDePasseSPR)) << Lire(FRacine + "/erreurs");
    logues.push_back(client);
  }
  const auto servis = [&] {
    for (Integer client : logues) {
      TCommandeModificationChargementBase publiee(nullptr, static_cast<Cardinal>(client), GBD_BasePubliee);
      if (!relais.Demander(client, publiee) || relais.Notice(client)) return false;
    }
    return true;
  };
  // Each malformed order weighs 500 and a link 1 in the relay's count, whose limit is 3000: the
  // sixth passes it. Links are asked for at most five times a second (the relay's own pace).
  Cardinal local = 100;
  int fautes = 0, refusDeSuite = 0;
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (refusDeSuite < 12 && std::chrono::steady_clock::now() < fin) {
    const Integer hostile = IdentifiantOuRien(relais, logues[0], local++);
    if (hostile == 0) {
      ++refusDeSuite;
    } else {
      refusDeSuite = 0;
      ++fautes;
      ASSERT_TRUE(relais.Lien.Envoyer(TrameCompressee(Message(0x123456, hostile, GE_Unique, {1, 2, 3}))));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(fautes, 6) << "refused past the limit, for longer than the slowed rate would leave one out";
  EXPECT_TRUE(servis()) << "the relay and its logged-in clients stay";
  EXPECT_TRUE(Direct("127.0.0.12").second) << "the relay's address is let in";

  // Allowed again once the count left the blacklist.
  Integer revenu = 0;
  const auto retour = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  while (revenu == 0 && std::chrono::steady_clock::now() < retour) {
    revenu = IdentifiantOuRien(relais, logues[0], local++, "10.0.5.50");
    if (revenu == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  }
  ASSERT_NE(revenu, 0);
  EXPECT_TRUE(relais.Loguer(revenu, kMotDePasseSPR)) << Lire(FRacine + "/erreurs");
  EXPECT_TRUE(servis());
}

// One client leaving its links unanswered (identified as "SPR", the challenge never answered)
// holds a few of its relay's places before login, never all of them: when the relay gives its
// address, four, the rest refused; when it gives none, each link is its own and 33 leave room.
// Other new clients of the relay get identifiers and log in; the relay stays.
TEST_F(RelaisHostiles, UnClientQuiNeRepondPasNePrendPasToutesLesPlacesDuRelais) {
  Demarrer();
  const struct {
    const char* Relais;
    const char* Hostile;  // the address the relay gives for it; none
    int Liens, Admis;
  } cas[] = {{"127.0.0.13", "10.0.6.66", 35, 4}, {"127.0.0.14", nullptr, 33, 33}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Relais);
    RelaisEssai relais(FPort, c.Relais);
    ASSERT_NE(relais.Ident, 0);
    const Integer logue = relais.NouveauClient(1, "10.0.6.1");
    ASSERT_TRUE(relais.Loguer(logue, kMotDePasseSPR)) << Lire(FRacine + "/erreurs");
    int admis = 0;
    for (int i = 0; i < c.Liens; ++i) {
      const Integer lien = IdentifiantOuRien(relais, logue, 100 + i, c.Hostile);
      if (lien == 0) continue;
      ++admis;
      ClientLogin etat;
      etat.CleIdentifiants = CleIdentifiants(u"SPR", u"", u"", u"");
      EXPECT_TRUE(relais.Identifier(lien, etat)) << i;
    }
    EXPECT_EQ(admis, c.Admis);
    const Integer autre = relais.NouveauClient(2, "10.0.6.2");
    ASSERT_NE(autre, 0);
    EXPECT_TRUE(relais.Loguer(autre, kMotDePasseSPR)) << Lire(FRacine + "/erreurs");
    EXPECT_NE(relais.NouveauClient(3), 0);
    TCommandeModificationChargementBase publiee(nullptr, static_cast<Cardinal>(logue), GBD_BasePubliee);
    EXPECT_TRUE(relais.Demander(logue, publiee));
    EXPECT_FALSE(relais.Notice(logue));
  }
}

// A client behind a relay that never logged in commits a fault: it is scored and removed alone
// (its relay told why); the relay's logged-in client goes on being served and the relay's address
// is let in.
TEST_F(RelaisHostiles, LaFauteDUnClientRelayeNeFermeQueLui) {
  Demarrer();
  RelaisEssai relais(FPort, "127.0.0.6");
  ASSERT_NE(relais.Ident, 0);
  const Integer logue = relais.NouveauClient(1, "10.0.2.1");
  ASSERT_TRUE(relais.Loguer(logue, kMotDePasseSPR)) << Lire(FRacine + "/erreurs");

  // Each fault as the relay carries it for the client AClient.
  const struct {
    const char* Faute;
    std::function<essai::Octets(Integer)> Trames;
  } fautes[] = {
      {"un ordre inconnu", [](Integer AClient) { return TrameCompressee(Message(0x123456, AClient, GE_Unique, {1, 2, 3})); }},
      {"un ordre refusé avant le login",
       [](Integer AClient) {
         TCommandeModificationChargementBase publiee(nullptr, static_cast<Cardinal>(AClient), GBD_BasePubliee);
         return TrameCompressee(Message(OrdreEnvoyerOrdreReseau, AClient, GE_Unique,
                                        ChargeOrdre(AClient, GE_Unique, publiee.NomOrdre(), 0, 8,
                                                    SerialiserRequeteOrdre(publiee, nullptr, false), 1)));
       }},
      // One message more than a second's budget (sent again when the burst fell across two seconds).
      {"une rafale au-delà de son budget",
       [](Integer AClient) {
         essai::Octets rafale;
         for (int i = 0; i < 21; ++i) rafale = Concat(rafale, TrameCompressee(Message(0, AClient, GE_Unique, {})));
         return rafale;
       }},
  };
  Cardinal local = 10;
  for (const auto& f : fautes) {
    SCOPED_TRACE(f.Faute);
    const std::string adresse = "10.0.2." + std::to_string(local);
    const Integer fautif = relais.NouveauClient(local++, adresse.c_str());
    ASSERT_NE(fautif, 0);
    // What the fault brought comes before the identifier asked after it.
    for (int fois = 0; fois < 3 && !relais.Notice(fautif); ++fois) {
      ASSERT_TRUE(relais.Lien.Envoyer(f.Trames(fautif)));
      ASSERT_NE(relais.NouveauClient(local++), 0);
    }
    EXPECT_EQ(relais.Notice(fautif), std::optional<Byte>(MDA_AdresseIpBlacklistee)) << "the relay is told its client went";
    TCommandeModificationChargementBase publiee(nullptr, static_cast<Cardinal>(logue), GBD_BasePubliee);
    EXPECT_TRUE(relais.Demander(logue, publiee)) << "the logged-in client is still served";
  }
  EXPECT_FALSE(relais.Notice(logue));
  EXPECT_TRUE(Direct("127.0.0.6").second);
}

// 25 clients arriving together (one burst of requests from their relay) all get an identifier, and
// the relay stays: one of them logs in.
TEST_F(RelaisHostiles, VingtCinqClientsArrivantEnsembleOntTousUnIdentifiant) {
  Demarrer();
  RelaisEssai relais(FPort, "127.0.0.8");
  ASSERT_NE(relais.Ident, 0);
  Octets rafale;
  for (Cardinal i = 1; i <= 25; ++i) {
    const std::string adresse = "10.0.3." + std::to_string(i);
    rafale = Concat(rafale, RelaisEssai::DemandeIdentifiant(relais.Ident, i, adresse.c_str()));
  }
  ASSERT_TRUE(relais.Lien.Envoyer(rafale));
  std::set<Cardinal> locaux;
  std::set<Integer> idents;
  for (int i = 0; i < 25; ++i) {
    const auto donne = relais.IdentifiantSuivant();
    ASSERT_TRUE(donne) << i;
    locaux.insert(donne->first);
    idents.insert(donne->second);
  }
  EXPECT_EQ(locaux.size(), 25u);
  EXPECT_EQ(idents.size(), 25u);
  EXPECT_TRUE(relais.Loguer(*idents.begin(), kMotDePasseSPR)) << Lire(FRacine + "/erreurs");
}

// With the application filter on and a range of relays holding the relay's address only, the
// kinds a relayed client announces are checked against its relay's address, as a direct peer's
// are against its own: a client or a data server passes, an HTTP server (no range of its kind
// holds the address) is refused, alone.
TEST_F(RelaisHostiles, LeGenreAnnonceDUnClientRelayeEstFiltreCommeEnDirect) {
  Demarrer(
      "<PARAMETRESSECURITECLIENTSERVEUR VERSION=\"1\"><TOUSPARAMETRES>version 1.0;NiveauSecurite:3;"
      "BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:1;"
      "IP:127.0.0.9:127.0.0.9:ParametreSecuriteClientServeur_AdresseRelais:ParametreSecuriteClientServeur_Aucune;;"
      "</TOUSPARAMETRES><MODEPASDEBLACKLISTAGE>false</MODEPASDEBLACKLISTAGE><MODEMACHINE>false</MODEMACHINE>"
      "</PARAMETRESSECURITECLIENTSERVEUR>");
  EXPECT_EQ(RelaisEssai(FPort, "127.0.0.10").Ident, 0) << "a relay outside the range is refused";
  RelaisEssai relais(FPort, "127.0.0.9");
  ASSERT_NE(relais.Ident, 0);
  const struct {
    TypeGenreProcess Genre;
    bool Admis;
  } cas[] = {{GP_Client, true}, {GP_Serveur, true}, {GP_ServeurHttp, false}};
  Cardinal local = 1;
  for (const auto& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.Genre));
    const Integer client = relais.NouveauClient(local++);
    ASSERT_NE(client, 0);
    ASSERT_TRUE(relais.Lien.Envoyer(TrameCompressee(MessageAnnonce(client, c.Genre))));
    // The next identifier comes after what the announcement brought.
    ASSERT_NE(relais.NouveauClient(local++), 0);
    EXPECT_EQ(relais.Notice(client), c.Admis ? std::nullopt : std::optional<Byte>(MDA_AdresseIpInterditeACeTypeDeClient));
  }
  // Directly, the relay's address may not be an HTTP server either.
  EXPECT_FALSE(Direct("127.0.0.9", GP_ServeurHttp).second);
  EXPECT_TRUE(relais.Loguer(relais.NouveauClient(local++), kMotDePasseSPR)) << Lire(FRacine + "/erreurs");
}

}  // namespace
