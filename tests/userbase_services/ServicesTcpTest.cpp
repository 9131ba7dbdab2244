// The user-base services reached over TCP on 127.0.0.1: the controller's server object, the
// published base behind interlocutor 8, a plain test client sending the service-invocation order
// of a call on behalf of its logged-in connection.
#include <gtest/gtest.h>

#include "comm/distant/InterlocuteurDistant.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/InterlocuteurReseau.h"
#include "comm/proxies/NetInvocateurService.h"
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
  TAppelTcp(Client& AConnexion, TApplication& AApp, String ACle)
      : TInterlocuteurDistant(99), FConnexion(AConnexion), FApp(AApp), FCle(std::move(ACle)) {}
  void EnvoyerRequete(TBytes& AMessage, Integer, TBytes& AReponse, bool) override {
    TOrdreInvocationService ordre;
    ordre.Requete = std::move(AMessage);
    AMessage.clear();
    FConnexion.Envoyer(TrameChiffree(
        FCle, Message(OrdreEnvoyerOrdreReseau, 1, GE_Unique,
                      ChargeOrdre(1, GE_Unique, ordre.NomOrdre(), 0, 8, SerialiserRequeteOrdre(ordre, nullptr, true)))));
    // The replication of the change may come first.
    auto m = FConnexion.Recevoir(FApp);
    while (m && m->Ordre == OrdreEnvoyerOrdreReseau) {
      ++Replications;
      m = FConnexion.Recevoir(FApp);
    }
    if (!m || m->Ordre != OrdreRepondreOrdreReseau) throw Exception(u"pas de réponse");
    const auto r = LireChargeReponse(m->Parametre);
    if (!r) throw Exception(u"réponse illisible");
    TOrdreReseauPossede autre = LireReponseOrdre(r->Corps, nullptr, ordre);
    if (autre) throw Exception(MessageException(r->Corps));
    AReponse = ordre.Reponse;
  }
  static inline int Replications = 0;

 private:
  Client& FConnexion;
  TApplication& FApp;
  String FCle;
};

class ServicesTcp : public ServicesEssai {
 protected:
  static constexpr const char16_t* kCle = u"cle-de-session";
  void SetUp() override {
    auto& d = *TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    d.AjouterExtension(IGestionnaireInterlocuteurs::iid, static_cast<IGestionnaireInterlocuteurs*>(Registre.get()));
    d.AjouterExtension(IServeur::iid, static_cast<IServeur*>(Kv.get()));
    Registre->Ajouter({8}, CreerInterlocuteurDiffusionTCP(
                               8, nullptr, nullptr, Ref<ICommuniquantReseau>(static_cast<ICommuniquantReseau*>(Kv.get()))));
    ServicesEssai::SetUp();
    // The live base, published.
    Publiee = std::make_unique<TPaireServices>(*Inst, 0, Chemin("publiee.profils"));
    P.swap(Publiee);
    Acces->B = P->Base.get();
    TSingletonDictionnaireExtensions::AjouterExtension(IAccesBaseUtilisateurs::iid, static_cast<IAccesBaseUtilisateurs*>(Acces.get()));
    Kv->SetPortUdp(u"0");
    Kv->SetPortTcp(u"0");
    Kv->CommunicationTcp()->PauseArretMs = 0;
    TypeContexteActivation contexte;
    ASSERT_TRUE(Kv->Activer(contexte));
    Connexion = std::make_unique<Client>(Kv->CommunicationTcp()->PortNum());
    ASSERT_TRUE(Connexion->Recevoir(App));
  }
  void TearDown() override {
    Connexion.reset();
    Registre->Vider();
    Inst->Depublier(P->Net.get());
    P.swap(Publiee);
    Publiee.reset();
    Kv.reset();
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IServeur::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IAccesBaseUtilisateurs::iid);
    ServicesEssai::TearDown();
  }
  void Loguer(TypeGenreProcess AGenre, Cardinal ANumeroUtilisateur) {
    TypeClientIP c;
    ASSERT_TRUE(Kv->TrouverClientConnecte(1, c));
    c.GenreClient = AGenre;
    c.Statut = AutoriseModif;
    c.IdentUtilisateur = Utilisateurs().IdentParNumero(ANumeroUtilisateur);
    // Logged in: both streams enciphered under the session key.
    for (auto& f : c.InfosFluxDonnees.Format) {
      f.Genre = GFD_Cryptees;
      f.Cle = TypeChaineCourte60(String(kCle));
    }
    Connexion->Cle = kCle;
    ASSERT_TRUE(Kv->ModifierClientConnecte(1, c, false));
  }
  // ModifierNom of the user called as connection 1; the message of the exception that comes
  // back, empty when the call succeeded.
  String ModifierNom(Cardinal AUtilisateur, const String& ANom) {
    Ref<TAppelTcp> bout(Creer<TAppelTcp>(*Connexion, App, String(kCle)));
    bout->SetContexteSerialisation(P->Net->GetContexteSerialisation());
    Ref<IInvocateurService> invocateur(Creer<TNetInvocateurService>(
        Ref<IInterlocuteur>(static_cast<IInterlocuteurDistant*>(bout.get())), P->Liste().GetIdentifiantReseau(), 0x10));
    Ref<IAvecInfoServiceInvocable> info = InterfaceCast<IAvecInfoServiceInvocable>(P->Liste().GetProxy(IServiceUtilisateur::iid).get());
    Ref<IProxyServiceInvocable> proxy(Creer<TProxyGeneriqueServiceInvocable>(info->GetInfoServiceInvocable()));
    proxy->SetInvocateur(invocateur);
    try {
      InterfaceCast<IServiceUtilisateur>(proxy.get())->ModifierNom(AUtilisateur, ANom);
    } catch (const Exception& e) {
      return e.Message();
    }
    return String();
  }

  TApplication App;
  Ref<TGestionnaireInterlocuteurs> Registre{Creer<TGestionnaireInterlocuteurs>()};
  TClassBlackListageClientServeur BlackList;
  TPossede<TKvServeurControleur> Kv{CreerPossede<TKvServeurControleur>(&BlackList, nullptr)};
  std::unique_ptr<TPaireServices> Publiee;
  std::unique_ptr<Client> Connexion;
};

}  // namespace

TEST_F(ServicesTcp, ACallRunsForTheConnectionsUserWithItsRights) {
  TAppelTcp::Replications = 0;
  const Cardinal alice = CreerUtilisateur(u"Alice", u"alice");
  const Cardinal bob = CreerUtilisateur(u"Bob", u"bob");
  const std::vector<TBytes> avant = Contenu(*P->Base);
  // A client logged in as a user who administers nothing.
  Loguer(GP_Client, alice);
  EXPECT_EQ(ModifierNom(bob, u"Pirate"), u"Opération refusée : l'appelant n'a pas les droits nécessaires");
  EXPECT_EQ(Contenu(*P->Base), avant);
  // A server process of the suite acts for its own users.
  Loguer(GP_Serveur, alice);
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
