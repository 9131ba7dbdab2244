// Clients behind a relay of the built controller over the loopback, the relay written here
// (RelaisEssai.h). A data server behind the relay asks for the whole user base: only it waits for
// its turn, and a request of another client of the same relay, sent behind it in the same write,
// is answered first; the data server's own request sent behind its transfer is answered after it.
// Every message the relay receives, the logins' steps and the base, reaches it whole in one
// segment, never its first part while the rest waits for an acknowledgement. Against a large base
// (each identification tries every user's key off the main thread), a client behind the relay
// identifying waits alone: a request of another client of the relay sent behind the
// identification is answered first, and the identifying client's own next message after it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/login/OrdresLogin.h"
#include "comm/serveur/CommandesChargementBase.h"
#include "tests/commun/SousSanitizer.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/RelaisEssai.h"
#include "tests/userbase_services/BaseUtilisateursParServices.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/transfert/CommandesBaseUtilisateurs.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char16_t* kMotDePasseClientsRelais = u"Mot de passe des clients de relais";
constexpr Integer kUtilisateurs = 200;

// Whether the bytes read so far end on a frame's end (each frame: a 6-byte head whose u32 at offset
// 2 is the length of the body that follows).
bool FinDeTrame(const Octets& ARecu) {
  std::size_t position = 0;
  while (ARecu.size() - position >= 6) {
    const std::size_t longueur = 6 + LireU32(ARecu, position + 2);
    if (ARecu.size() - position < longueur) return false;
    position += longueur;
  }
  return position == ARecu.size();
}

class RelaisClients : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    AccepterOrdresDuRelais();
    AccepterCommandesBaseUtilisateurs();
    // A base of a few hundred users: the whole base is several kilobytes on the wire (less than
    // one segment of the loopback).
    PoserParametres(false);
    fs::create_directories(DossierApplication(true));
    banc::GenererBaseUtilisateursParServices(
        Utf8Decode((DossierApplication(true) / Utf8Encode(String(kNomFichierBaseUtilisateurs))).string()),
        NombreUtilisateurs());
    FControleur = DemarrerAvecMotDePasseSPR(Utf8Encode(String(kMotDePasseClientsRelais)));
  }
  virtual Integer NombreUtilisateurs() const { return kUtilisateurs; }
  // The relay reads for itself each time its socket has bytes, as soon as it has: each read that
  // does not end on a frame's end is counted in FCoupees, and every read's length kept. Every read
  // is this one: the link's own would go uncounted.
  void LireParSegments(RelaisEssai& ARelais) {
    ARelais.Lien.PomperLit = true;
    ARelais.Lien.Pomper = [this, &ARelais] {
      pollfd p{ARelais.Lien.Socket, POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) return;
      Octets d(256 * 1024);
      const ssize_t n = ::recv(ARelais.Lien.Socket, d.data(), d.size(), MSG_DONTWAIT);
      if (n <= 0) return;
      ARelais.Lien.Recu.insert(ARelais.Lien.Recu.end(), d.begin(), d.begin() + n);
      FLectures += std::to_string(n) + " ";
      FPlusLongue = std::max(FPlusLongue, static_cast<std::size_t>(n));
      if (!FinDeTrame(ARelais.Lien.Recu)) ++FCoupees;
    };
  }
  std::string FLectures;
  std::size_t FPlusLongue = 0, FCoupees = 0;
  // Stops the controller: it ends cleanly.
  void Arreter() {
    ASSERT_EQ(::kill(FControleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(FControleur), 0);
  }
  pid_t FControleur = 0;
};

TEST_F(RelaisClients, AWholeBaseTransferSuspendsItsClientAloneAndEachMessageReachesTheRelayWhole) {
  ASSERT_FALSE(HasFailure()) << Lire(FRacine + "/erreurs");
  RelaisEssai relais(FPort);
  ASSERT_NE(relais.Ident, 0);
  LireParSegments(relais);
  const Integer serveur = relais.NouveauClient(1), client = relais.NouveauClient(2);
  ASSERT_NE(serveur, 0);
  ASSERT_NE(client, 0);
  ASSERT_TRUE(relais.LoguerComme(serveur, GP_Serveur, kMotDePasseClientsRelais)) << Lire(FRacine + "/erreurs");
  ASSERT_TRUE(relais.LoguerComme(client, GP_Client, kMotDePasseClientsRelais)) << Lire(FRacine + "/erreurs");

  // In one write: the whole base for the data server, a small request of the data server behind
  // it, and a small request of the other client.
  TCommandeRecupererBaseUtilisateurs base;
  TCommandeModificationChargementBase duServeur(nullptr, static_cast<Cardinal>(serveur), GBD_BaseArchive);
  TCommandeModificationChargementBase duClient(nullptr, static_cast<Cardinal>(client), GBD_BaseArchive);
  ASSERT_TRUE(relais.Lien.Envoyer(Concat(Concat(RelaisEssai::TrameDemande(serveur, base), RelaisEssai::TrameDemande(serveur, duServeur)),
                                         RelaisEssai::TrameDemande(client, duClient))));
  std::vector<std::pair<Integer, std::string>> reponses;
  std::optional<ReponseLue> reponseBase;
  while (reponses.size() < 3) {
    const auto m = relais.Attendre([](const MessageLu& AMessage) { return AMessage.Ordre == OrdreRepondreOrdreReseau; });
    ASSERT_TRUE(m) << Lire(FRacine + "/erreurs");
    const auto r = LireChargeReponse(m->Parametre);
    ASSERT_TRUE(r);
    reponses.emplace_back(m->Ident, Utf8Encode(r->Nom));
    if (SameText(r->Nom, TCommandeRecupererBaseUtilisateurs::StaticClass()->ClassName())) reponseBase = r;
  }
  const std::string chargement = Utf8Encode(TCommandeModificationChargementBase::StaticClass()->ClassName());
  const std::string recuperation = Utf8Encode(TCommandeRecupererBaseUtilisateurs::StaticClass()->ClassName());
  EXPECT_EQ(reponses, (std::vector<std::pair<Integer, std::string>>{
                          {client, chargement}, {serveur, recuperation}, {serveur, chargement}}));
  // The transfer brought the base, users included.
  ASSERT_TRUE(reponseBase);
  TCommandeRecupererBaseUtilisateurs recue;
  EXPECT_EQ(LireReponseOrdre(reponseBase->Corps, nullptr, recue), nullptr);
  EXPECT_EQ(recue.Resultat(), nullptr);
  EXPECT_FALSE(recue.ServeursSeulement);
  EXPECT_GT(recue.FluxBase()->Size(), 0);
  // Each message reached the relay whole in one segment (one write, sent at once), the base
  // longer than a piece of 1024 bytes too.
  EXPECT_EQ(FCoupees, 0u) << "lectures : " << FLectures;
  EXPECT_GT(FPlusLongue, 1024u) << "lectures : " << FLectures;
  Arreter();
}

// A base large enough that one search of the users' keys lasts a while, whether or not it outlasts a
// pass of the main loop (fewer users in a sanitized build, whose searches are slower and whose base
// takes longer to make).
class RelaisGrandeBase : public RelaisClients {
 protected:
  Integer NombreUtilisateurs() const override { return kSousSanitizer ? 10'000 : 200'000; }
};

TEST_F(RelaisGrandeBase, AnIdentificationSuspendsItsClientAloneAndItsNextMessageWaitsForItsReply) {
  ASSERT_FALSE(HasFailure()) << Lire(FRacine + "/erreurs");
  RelaisEssai relais(FPort);
  ASSERT_NE(relais.Ident, 0);
  const Integer logue = relais.NouveauClient(1);
  ASSERT_NE(logue, 0);
  ASSERT_TRUE(relais.LoguerComme(logue, GP_Client, kMotDePasseClientsRelais)) << Lire(FRacine + "/erreurs");
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"SPR", kMotDePasseClientsRelais, u"", u"");
  const Octets bloc = etat.BlocIdentification(u"SPR");
  TDemanderIdentification premiere, seconde;
  premiere.Bloc = seconde.Bloc = TBytes(bloc.begin(), bloc.end());
  TCommandeModificationChargementBase duLogue(nullptr, static_cast<Cardinal>(logue), GBD_BaseArchive);
  const std::string chargement = Utf8Encode(TCommandeModificationChargementBase::StaticClass()->ClassName());
  const std::string identification = Utf8Encode(TDemanderIdentification::StaticClass()->ClassName());

  // The logged-in client's request is not held behind the other client's identifications: it is
  // answered before both, each round (the frames behind an identification come at the relay's next
  // pass, before the search's answer, however quickly the search ends), and the identifying
  // client's second identification waits for the first one's reply.
  for (Cardinal tour = 0; tour < 3; ++tour) {
    const Integer identifie = relais.NouveauClient(2 + tour);
    ASSERT_NE(identifie, 0);
    ASSERT_TRUE(relais.Lien.Envoyer(TrameCompressee(MessageAnnonce(identifie, GP_Client))));  // not answered
    // In one write: the identification of one client, the same again behind it, and a small
    // request of the logged-in client.
    ASSERT_TRUE(relais.Lien.Envoyer(Concat(Concat(RelaisEssai::TrameDemande(identifie, premiere), RelaisEssai::TrameDemande(identifie, seconde)),
                                           RelaisEssai::TrameDemande(logue, duLogue))));
    std::vector<std::pair<Integer, std::string>> reponses;
    while (reponses.size() < 3) {
      const auto m = relais.Attendre([](const MessageLu& AMessage) { return AMessage.Ordre == OrdreRepondreOrdreReseau; });
      ASSERT_TRUE(m) << Lire(FRacine + "/erreurs");
      const auto r = LireChargeReponse(m->Parametre);
      ASSERT_TRUE(r);
      reponses.emplace_back(m->Ident, Utf8Encode(r->Nom));
      if (m->Ident == identifie) {
        EXPECT_EQ(LireReponseIdentification(r->Corps).Resultat, LoginOk);
      }
    }
    const std::pair<Integer, std::string> requete{logue, chargement}, identification2{identifie, identification};
    EXPECT_EQ(reponses, (std::vector<std::pair<Integer, std::string>>{requete, identification2, identification2})) << "round " << tour;
  }
  Arreter();
}

}  // namespace
