// The run states of the servers in the running controller: a server process logged in over the
// loopback declares a data server and its relay, launches the relay, and when its connection goes
// the controller marks the relay stopped; a peer connected meanwhile sees each state as the
// controller replicates it.
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "tests/e2e/ServeurConnecteEssai.h"
#include "userbase/services/InterfacesServicesServeurs.h"

using namespace e2e;
using namespace essai;

namespace {

class EtatServeurs : public ServeurConnecte {
 protected:
  EtatServeurs() : ServeurConnecte(u"Mot de passe des etats") {}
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
};

TEST_F(EtatServeurs, LeRelaisDontLaConnexionSePerdEstMarqueArrete) {
  Cardinal donnees = 0, relais = 0;
  Service<IServiceServeurDonnees>()->Creer(u"DONNEES", donnees);
  Service<IServiceServeurSecondaire>()->Creer(donnees, GSS_Relais, u"Relais", u"", relais);
  ASSERT_NE(relais, 0u);
  Service<IServiceEtatServeurSecondaire>()->ServeurSecondaireLance(relais, FIdentServeur, u"");
  std::string recus;
  EXPECT_EQ(EtatsRepliques(*FObservateur, relais, ES_Lance, recus), std::vector<TypeEtatServeur>{ES_Lance}) << recus;

  // The server process goes away: the controller stops its relay and says so.
  FermerServeur();
  recus.clear();
  EXPECT_EQ(EtatsRepliques(*FObservateur, relais, ES_Arrete, recus), std::vector<TypeEtatServeur>{ES_Arrete})
      << recus << Lire(FRacine + "/erreurs");
  Arreter();
}

}  // namespace
