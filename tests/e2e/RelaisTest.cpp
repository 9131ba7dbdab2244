// Relays of the built controller over the loopback. A relay written here speaks the wire as a relay
// process does: one connection announced as a relay asks identifiers for its clients and carries
// their messages, each naming its client. Two clients log in through it, the relay is told of
// their logins and of the base one of them asks for, and it receives the replicated creation of a
// user for them; a third client of it never logs in and is named by
// no message after its identifier; a second relay whose only client never logged in receives no
// replicated change.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "comm/login/OrdresLogin.h"
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "comm/serveur/CommandesChargementBase.h"
#include "tests/e2e/AppelControleurEssai.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/PairSuperviseurEssai.h"
#include "userbase/services/InterfacesServicesUTI.h"
#include "userbase/transfert/ServiceBasePubliee.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char16_t* kMotDePasseRelais = u"Mot de passe des relais";

// A relay process as the controller sees it. Its link stays compressed: a relay never logs in, its
// clients' session keys are theirs.
struct RelaisEssai {
  ClientBloquant Lien;
  Integer Ident = 0;
  std::vector<MessageLu> Recus;  // every message read, in order

  explicit RelaisEssai(int APort) : Lien(static_cast<Word>(APort)) {
    Lien.DelaiMs = 60'000;
    Ident = AnnoncerClient(Lien, GP_Relais).value_or(0);
  }
  // The next message that AVoulu accepts (the others are kept in Recus too); none when nothing
  // more comes.
  std::optional<MessageLu> Attendre(const std::function<bool(const MessageLu&)>& AVoulu) {
    for (;;) {
      auto m = Lien.Recevoir();
      if (!m) return std::nullopt;
      Recus.push_back(*m);
      if (AVoulu(*m)) return m;
    }
  }
  // The identifier the controller gives the client ALocal of the relay; 0 when none came.
  Integer NouveauClient(Cardinal ALocal) {
    Octets local;
    AjouterU32(local, ALocal);
    if (!Lien.Envoyer(TrameCompressee(Message(OrdreDemanderIdentConnexion, Ident, GE_Unique, local)))) return 0;
    const auto m = Attendre([](const MessageLu& AMessage) { return AMessage.Ordre == OrdreIdentConnexion; });
    if (!m || m->Parametre.size() != 16 || LireU32(m->Parametre, 0) != ALocal) return 0;
    return m->Ident;
  }
  // AOrdre sent for the client AClient, and the reply that names it.
  std::optional<ReponseLue> Demander(Integer AClient, TOrdreReseau& AOrdre) {
    const Octets m = Message(OrdreEnvoyerOrdreReseau, AClient, GE_Unique,
                             ChargeOrdre(AClient, GE_Unique, AOrdre.NomOrdre(), 0, 8, SerialiserRequeteOrdre(AOrdre, nullptr, true), 1));
    if (!Lien.Envoyer(TrameCompressee(m))) return std::nullopt;
    const auto r = Attendre([AClient](const MessageLu& AMessage) {
      return AMessage.Ordre == OrdreRepondreOrdreReseau && AMessage.Ident == AClient;
    });
    if (!r) return std::nullopt;
    return LireChargeReponse(r->Parametre);
  }
  // The client AClient announced as an administrative client, then identified, authenticated and
  // logged in as the supervisor; false when a step failed.
  bool Loguer(Integer AClient, const String& AMotDePasse) {
    if (!Lien.Envoyer(TrameCompressee(MessageAnnonce(AClient, GP_Client)))) return false;  // not answered
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"SPR", AMotDePasse, u"", u"");
    TDemanderIdentification id;
    const Octets blocId = etat.BlocIdentification(u"SPR");
    id.Bloc = TBytes(blocId.begin(), blocId.end());
    const auto rid = Demander(AClient, id);
    if (!rid) return false;
    const auto lue = LireReponseIdentification(rid->Corps);
    const auto bloc = etat.BlocAuthentification(lue.Challenge);
    if (lue.Resultat != LoginOk || !bloc) return false;
    TDemanderAuthentification au;
    au.Bloc = TBytes(bloc->begin(), bloc->end());
    const auto rau = Demander(AClient, au);
    if (!rau) return false;
    const auto a = LireReponseAuthentification(rau->Corps);
    if (a.Resultat != LoginOk || !etat.PreuveValide(a.Preuve)) return false;
    TSeLoguer lo;
    lo.StatutDemande = DemandeAutomatique;
    const auto rlo = Demander(AClient, lo);
    return rlo && !rlo->Corps.empty() && rlo->Corps.back() == LoginOk;
  }
  // The network order a message carries, when it is of the class T.
  template <class T>
  static TPossede<T> RequeteDe(const MessageLu& AMessage) {
    constexpr std::size_t KEnveloppe = 277;
    if (AMessage.Ordre != OrdreEnvoyerOrdreReseau || AMessage.Parametre.size() <= KEnveloppe) return nullptr;
    const TBytes octets(AMessage.Parametre.begin() + KEnveloppe, AMessage.Parametre.end());
    if (!SameText(NomClasseRequete(octets), T::StaticClass()->ClassName())) return nullptr;
    bool attendue = false;
    TOrdreReseauPossede ordre = LireRequeteOrdre(octets, nullptr, attendue);
    auto* propre = dynamic_cast<T*>(ordre.get());
    if (propre == nullptr) return nullptr;
    ordre.release();
    return TPossede<T>(propre);
  }
  // The clients the login notices sent to the relay name.
  std::set<Integer> ClientsLogues() const {
    std::set<Integer> clients;
    for (const MessageLu& m : Recus) {
      const auto login = m.Ident == Ident ? RequeteDe<TSignalerReponseLoginClient>(m) : nullptr;
      if (login && login->StatutObtenu == AutoriseModif) clients.insert(static_cast<Integer>(login->IdentConnexionClient));
    }
    return clients;
  }
};

class Relais : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    DeclarerOrdresLogin();
    AccepterOrdresReplication();
    TListeOrdresAcceptes::AccepterRequete<TSignalerReponseLoginClient>();
    TListeOrdresAcceptes::AccepterRequete<TCommandeModificationChargementBase>();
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
