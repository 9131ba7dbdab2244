// The services of the user base called from another process: two ends joined in memory, the
// controller's base behind one, a copy of it behind the other. Numbers travel as Idents, the
// annex data decide the transaction, and the caller must have the rights.
#include <filesystem>
#include <functional>

#include "comm/proxies/ServiceGestionProxies.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "store/modele/GestionDonneesAnnexesBaseXi.h"
#include "store/netbase/NetResultat.h"
#include "tests/comm/BoutsDistantsEssai.h"
#include "tests/userbase_base/ArticlesEssai.h"
#include "tests/userbase_services/ServicesEssai.h"

using namespace essai;

namespace {

class ServicesDistants : public ServicesEssai {
 protected:
  void SetUp() override {
    ServicesEssai::SetUp();
    // Numbers apart from Idents on the controller: the first user made is gone.
    const Cardinal x = CreerUtilisateur(u"X", u"x");
    Alice = CreerUtilisateur(u"Alice", u"alice");
    Bob = CreerUtilisateur(u"Bob", u"bob");
    P->Service<IServiceUtilisateur>()->Supprimer(x);
    P->Service<IServiceUtilisateur>()->ModifierAdminPotentiel(Alice, false);
    P->Net->EcrireBase();
    std::filesystem::copy_file(Utf8Encode(Chemin("base.profils")), Utf8Encode(Chemin("copie.profils")));
    Inst->CreerBases(1, CopieBase, CopieNet);
    CopieNet->LireBaseDepuisFichiers(Chemin("copie.profils"));

    Bouts.B->EnregistrerListeProxies(&P->Liste());
    Bouts.B->SetContexteSerialisation(P->Net->GetContexteSerialisation());
    Bouts.A->SetContexteSerialisation(CopieNet->GetContexteSerialisation());
    // The calling side as a peer builds it: the services' descriptions with their numbers bound to
    // its own copy of the tables (those of the copy's own list), calls going out through the
    // invoker, the annex data of its own base.
    ListeClient = Ref<TListeProxiesServicesInvocables>(Creer<TListeProxiesServicesInvocables>());
    Ref<IInvocateurService> invocateur = Bouts.InvocateurVersB(P->Liste().GetIdentifiantReseau());
    invocateur->SetGestionDonneesAnnexes(Ref<IGestionDonneesAnnexes>(Creer<TGestionDonneesAnnexesBaseXi>(CopieBase.get())));
    auto& listeCopie = *dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(CopieNet->GetListeProxiesLocale().get()));
    for (const TGUID& g : {IServiceUtilisateur::iid, IServiceGroupeUtilisateurs::iid, IServiceBrisquel::iid}) {
      Ref<IAvecInfoServiceInvocable> info = InterfaceCast<IAvecInfoServiceInvocable>(listeCopie.GetProxy(g).get());
      Ref<IProxyServiceInvocable> proxy(Creer<TProxyGeneriqueServiceInvocable>(info->GetInfoServiceInvocable()));
      proxy->SetInvocateur(invocateur);
      ListeClient->AjouterProxy(proxy);
    }
  }
  void TearDown() override {
    ListeClient = nullptr;
    Bouts.B->DesenregistrerListeProxies(&P->Liste());
    Bouts.A->SetContexteSerialisation(nullptr);
    Bouts.B->SetContexteSerialisation(nullptr);
    CopieNet.reset();
    CopieBase.reset();
    ServicesEssai::TearDown();
  }
  // The number of the copy's article of the same Ident.
  Cardinal NumeroCopie(Cardinal ANumero) {
    return CopieBase->XiUtilisateurs()->NumeroParIdent(Utilisateurs().IdentParNumero(ANumero));
  }
  // The connection 5 logged in as the user.
  void ConnecteComme(Cardinal ANumero) {
    Connecte->DefinirContexte(5, 0, 0, AutoriseModif, 0, Utilisateurs().IdentParNumero(ANumero), 0);
  }

  Cardinal Alice = 0, Bob = 0;
  std::unique_ptr<TBaseXiUTI> CopieBase;
  std::unique_ptr<TNetBaseUTI> CopieNet;
  TBoutsJoints Bouts;
  Ref<TListeProxiesServicesInvocables> ListeClient;
};

}  // namespace

TEST_F(ServicesDistants, ANumberArrivesAsTheReceiversNumberOfTheSameIdent) {
  const Cardinal copieBob = NumeroCopie(Bob);
  ASSERT_NE(copieBob, 0u);
  TJournalNotifications journal;
  ListeClient->GetServiceParType<IServiceUtilisateur>()->ModifierPrenom(copieBob, u"Robert");
  EXPECT_EQ(Utilisateurs().LireArticle(Bob).Prenom, u"Robert");
  EXPECT_EQ(journal.Appels, (std::vector<std::string>{"U/1/" + std::to_string(Utilisateurs().IdentParNumero(Bob))}));
  // An out number comes back as the caller's number of its Ident: the group made on the
  // controller is not in the copy yet, so reading the reply fails there (the controller's change
  // stands: replication brings it to the copy).
  Cardinal cree = 0;
  EXPECT_THROW(ListeClient->GetServiceParType<IServiceGroupeUtilisateurs>()->Creer(GA_Modif, u"Distant", {}, {}, cree),
               EExceptionArticleInexistant);
  EXPECT_NE(Groupes().ChercherParNom(u"Distant"), 0u);
  // A user the controller does not hold: refused, nothing changed.
  Cardinal local = 0;
  TypeUtilisateur u = CopieBase->XiUtilisateurs()->NouvelArticle();
  u.Nom = u"Local";
  u.LoginUtilisateur.SetValeur(u"local");
  local = CopieBase->XiUtilisateurs()->CreerArticle(u);
  const std::vector<TBytes> avant = Contenu(*P->Base);
  EXPECT_THROW(ListeClient->GetServiceParType<IServiceUtilisateur>()->ModifierPrenom(local, u"y"), Exception);
  EXPECT_EQ(Contenu(*P->Base), avant);
}

TEST_F(ServicesDistants, AnnexDataDecideTheTransaction) {
  const Cardinal copieBob = NumeroCopie(Bob);
  const std::vector<TBytes> avant = Contenu(*P->Base);
  TJournalNotifications journal;
  {
    // A simulation on the caller's side is a simulation on the controller: nothing stays, and
    // nobody hears of it.
    Ref<ITransactionBase> simulation = CopieBase->CreerTransaction(true);
    ListeClient->GetServiceParType<IServiceUtilisateur>()->ModifierPrenom(copieBob, u"Simulé");
    simulation->Annuler();
  }
  EXPECT_EQ(Contenu(*P->Base), avant);
  EXPECT_TRUE(journal.Appels.empty());
  // Other annex bytes are refused before the operation runs.
  EXPECT_EQ(Message([&] {
              P->Liste().InvoquerViaProxy(IServiceUtilisateur::iid, 5, P->Net->GetContexteSerialisation().get(), {},
                                          TBytes{'A', 'U', 'T', 'R', 'E'});
            }),
            "Le serveur a reçu des données dans un format inconnu");
  EXPECT_EQ(Contenu(*P->Base), avant);
  EXPECT_TRUE(journal.Appels.empty());
  // The same call outside a simulation is told once the controller's transaction commits.
  ListeClient->GetServiceParType<IServiceUtilisateur>()->ModifierPrenom(copieBob, u"Réel");
  EXPECT_EQ(journal.Appels, std::vector<std::string>{"U/" + std::to_string(GM_Modification) + "/" +
                                                     std::to_string(Utilisateurs().IdentParNumero(Bob))});
}

TEST_F(ServicesDistants, ARemoteCallerNeedsTheRights) {
  auto util = ListeClient->GetServiceParType<IServiceUtilisateur>();
  const std::vector<TBytes> avant = Contenu(*P->Base);
  // A logged-in user who administers nothing.
  ConnecteComme(Alice);
  EXPECT_EQ(Message([&] { util->ModifierNom(NumeroCopie(Bob), u"Pirate"); }),
            "Opération refusée : l'appelant n'a pas les droits nécessaires");
  Cardinal n = 0;
  EXPECT_THROW(ListeClient->GetServiceParType<IServiceBrisquel>()->Creer(u"a@b", {}, n), Exception);
  EXPECT_EQ(Message([&] { util->ModifierMotDePasse(NumeroCopie(Bob), TypeMotDePasseChiffre::DepuisTexte(u"x")); }),
            "Autorisation de modification du mot de passe refusée");
  EXPECT_EQ(Contenu(*P->Base), avant);
  // Not logged in: refused even as the supervisor.
  Connecte->DefinirContexte(5, 0, 0, DemandeModif, 0, Utilisateurs().IdentParNumero(Utilisateurs().NumeroSuperviseur()), 0);
  EXPECT_THROW(util->ModifierNom(NumeroCopie(Bob), u"Pirate"), Exception);
  EXPECT_EQ(Contenu(*P->Base), avant);
  // The supervisor, logged in.
  ConnecteComme(Utilisateurs().NumeroSuperviseur());
  util->ModifierNom(NumeroCopie(Bob), u"Robert");
  EXPECT_EQ(Utilisateurs().LireArticle(Bob).Nom, u"Robert");
}
