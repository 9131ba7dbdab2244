// The run states of the servers in the running controller: a server process logged in over the
// loopback declares a data server and its relay, launches the relay, and when its connection goes
// the controller marks the relay stopped; a peer connected meanwhile sees each state as the
// controller replicates it.
#include <gtest/gtest.h>

#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "tests/e2e/AppelControleurEssai.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/PairSuperviseurEssai.h"
#include "userbase/services/InterfacesServicesServeurs.h"
#include "userbase/transfert/ServiceBasePubliee.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char16_t* kMotDePasseEtats = u"Mot de passe des etats";

class EtatServeurs : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    DeclarerOrdresLogin();
    AccepterOrdresReplication();
    PoserParametres(false);
    FControleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", "Mot de passe des etats\n");
    ASSERT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
  }
  // The states of the secondary server AIdent that the controller replicated to AClient, until
  // AAttendu arrives or nothing more comes.
  // ARecus: what came meanwhile (order numbers and class names).
  static std::vector<TypeEtatServeur> EtatsRepliques(ClientBloquant& AClient, Cardinal AIdent, TypeEtatServeur AAttendu,
                                                     std::string& ARecus) {
    std::vector<TypeEtatServeur> etats;
    while (etats.empty() || etats.back() != AAttendu) {
      const auto modification = OrdreRepliqueSuivant<TOrdreModificationServeurSecondaire>(AClient, &ARecus);
      if (!modification) break;
      if (modification->Ident() == AIdent && modification->Genre() == GM_Modification) etats.push_back(modification->Article.Etat);
    }
    return etats;
  }

  pid_t FControleur = 0;
};

TEST_F(EtatServeurs, LeRelaisDontLaConnexionSePerdEstMarqueArrete) {
  Integer identServeur = 0;
  std::unique_ptr<ClientBloquant> observateur = ConnecterSuperviseur(FPort, GP_Client, kMotDePasseEtats);
  std::unique_ptr<ClientBloquant> serveur = ConnecterSuperviseur(FPort, GP_ServeurHttp, kMotDePasseEtats, &identServeur);
  ASSERT_FALSE(HasFailure()) << Lire(FRacine + "/erreurs");

  Ref<TAppelControleur> bout(Creer<TAppelControleur>(*serveur, identServeur));
  TGUID services, notifications;
  ServiceControleur<IServiceBasePubliee>(bout)->IdentifiantsReseauxBasePubliee(services, notifications);
  // Article numbers travel as Idents: those the controller answers are given back as they are.
  Cardinal donnees = 0, relais = 0;
  ServiceControleur<IServiceServeurDonnees>(bout, services)->Creer(u"DONNEES", donnees);
  ServiceControleur<IServiceServeurSecondaire>(bout, services)->Creer(donnees, GSS_Relais, u"Relais", u"", relais);
  ASSERT_NE(relais, 0u);
  ServiceControleur<IServiceEtatServeurSecondaire>(bout, services)->ServeurSecondaireLance(relais, identServeur, u"");
  std::string recus;
  EXPECT_EQ(EtatsRepliques(*observateur, relais, ES_Lance, recus), std::vector<TypeEtatServeur>{ES_Lance}) << recus;

  // The server process goes away: the controller stops its relay and says so.
  bout = nullptr;
  serveur.reset();
  recus.clear();
  EXPECT_EQ(EtatsRepliques(*observateur, relais, ES_Arrete, recus), std::vector<TypeEtatServeur>{ES_Arrete})
      << recus << Lire(FRacine + "/erreurs");

  observateur.reset();
  ASSERT_EQ(::kill(FControleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(FControleur), 0);
}

}  // namespace
