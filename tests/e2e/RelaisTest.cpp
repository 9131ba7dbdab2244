// Relays of the built controller over the loopback. A relay written here speaks the wire as a relay
// process does: one connection announced as a relay asks identifiers for its clients and carries
// their messages, each naming its client. Two clients log in through it, the relay is told of
// their logins and of the base one of them asks for, and it receives the replicated creation of a
// user for them; a third client of it never logs in and is named by
// no message after its identifier; a second relay whose only client never logged in receives no
// replicated change.
#include <gtest/gtest.h>

#include "comm/login/OrdresLogin.h"
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "comm/serveur/CommandesChargementBase.h"
#include "tests/e2e/AppelControleurEssai.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/PairSuperviseurEssai.h"
#include "tests/e2e/RelaisEssai.h"
#include "userbase/services/InterfacesServicesUTI.h"
#include "userbase/transfert/ServiceBasePubliee.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char16_t* kMotDePasseRelais = u"Mot de passe des relais";

class Relais : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    AccepterOrdresDuRelais();
    AccepterOrdresReplication();
    FControleur = DemarrerAvecMotDePasseSPR("Mot de passe des relais");
  }
  pid_t FControleur = 0;
};

TEST_F(Relais, LesClientsLoguesAuTraversDUnRelaisRecoiventLaReplicationEtLesAutresRien) {
  ASSERT_FALSE(HasFailure()) << Lire(FRacine + "/erreurs");
  Integer identServeur = 0;
  std::unique_ptr<ClientBloquant> serveur = ConnecterSuperviseur(FPort, GP_ServeurHttp, kMotDePasseRelais, &identServeur);
  RelaisEssai relais(FPort), autreRelais(FPort);
  ASSERT_NE(relais.Ident, 0);
  ASSERT_NE(autreRelais.Ident, 0);
  const Integer a = relais.NouveauClient(101), b = relais.NouveauClient(102), c = relais.NouveauClient(103);
  const Integer d = autreRelais.NouveauClient(201);
  ASSERT_EQ((std::set<Integer>{relais.Ident, autreRelais.Ident, identServeur, a, b, c, d}.size()), 7u)
      << Lire(FRacine + "/erreurs");

  EXPECT_TRUE(relais.Loguer(a, kMotDePasseRelais));
  EXPECT_TRUE(relais.Loguer(b, kMotDePasseRelais));
  EXPECT_EQ(relais.ClientsLogues(), (std::set<Integer>{a, b}));  // the relay was told of each login
  ASSERT_FALSE(HasFailure()) << Lire(FRacine + "/erreurs");

  // A client asking for the published base: the relay is told which client did.
  TCommandeModificationChargementBase publiee(nullptr, static_cast<Cardinal>(a), GBD_BasePubliee);
  ASSERT_TRUE(relais.Demander(a, publiee));
  std::vector<std::pair<Cardinal, Byte>> avis;
  for (const MessageLu& m : relais.Recus)
    if (const auto o = m.Ident == relais.Ident ? RelaisEssai::RequeteDe<TCommandeModificationChargementBase>(m) : nullptr)
      avis.emplace_back(o->IdentConnexionBase, o->Genre);
  EXPECT_EQ(avis, (std::vector<std::pair<Cardinal, Byte>>{{static_cast<Cardinal>(a), GBD_BasePubliee}}));

  // A user created by the server process: the relay receives it for its logged-in clients.
  Ref<TAppelControleur> bout(Creer<TAppelControleur>(*serveur, identServeur));
  TGUID services, notifications;
  ServiceControleur<IServiceBasePubliee>(bout)->IdentifiantsReseauxBasePubliee(services, notifications);
  Cardinal numero = 0;
  ServiceControleur<IServiceUtilisateur>(bout, services)
      ->Creer(u"", u"Relaye", u"Paul", TypeLoginChiffre::DepuisTexte(u"relaye"), GU_Standard, numero);
  TPossede<TOrdreModificationUtilisateur> cree;
  while (!cree || cree->Genre() != GM_Creation) {
    const auto m = relais.Attendre([](const MessageLu& AMessage) { return AMessage.Ordre == OrdreEnvoyerOrdreReseau; });
    if (!m) break;
    cree = RelaisEssai::RequeteDe<TOrdreModificationUtilisateur>(*m);
  }
  ASSERT_TRUE(cree) << Lire(FRacine + "/erreurs");
  EXPECT_EQ(cree->Article.LoginUtilisateur.GetValeur(), u"relaye");

  // What each relay received until the answer to a later request of its own: all that was sent
  // to it meanwhile, the controller answering in order. The other relay, whose only client never
  // logged in, got nothing of the change; nothing named the client of the first relay that never
  // logged in but its identifier.
  for (RelaisEssai* r : {&relais, &autreRelais}) ASSERT_NE(r->NouveauClient(300), 0);
  for (const MessageLu& m : autreRelais.Recus) {
    EXPECT_NE(m.Ordre, OrdreEnvoyerOrdreReseau) << "un ordre pour des clients logués";
    EXPECT_EQ(m.Ordre, OrdreIdentConnexion);
  }
  std::size_t pourC = 0;
  for (const MessageLu& m : relais.Recus) pourC += m.Ident == c ? 1 : 0;
  EXPECT_EQ(pourC, 1u);

  bout = nullptr;
  serveur.reset();
  ASSERT_EQ(::kill(FControleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(FControleur), 0);
}

}  // namespace
