// Changes of the base through a relay of the built controller, the relay written here
// (RelaisEssai.h). A relay carrying a data server and many clients, that reads nothing while the
// supervisor's password is changed a hundred times through the console, stays connected and
// receives each change about twice: once for all its clients without the password, then once for
// its data server alone with it; no other client gets the password. A data server behind a relay
// whose whole base is being exported while a data server is renamed again and again gets, after
// its base, every rename its base does not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "comm/login/OrdresLogin.h"
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "comm/serveur/CommandesChargementBase.h"
#include "tests/commun/SousSanitizer.h"
#include "tests/e2e/AppelControleurEssai.h"
#include "tests/e2e/AppelsConsole.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/PairSuperviseurEssai.h"
#include "tests/e2e/RelaisEssai.h"
#include "tests/userbase_services/BaseUtilisateursParServices.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/InterfacesServicesServeurs.h"
#include "userbase/services/InterfacesServicesUTI.h"
#include "userbase/transfert/CommandesBaseUtilisateurs.h"
#include "userbase/transfert/ServiceBasePubliee.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char16_t* kMotDePasse = u"Mot de passe des changements relayes";

class RelaisChangements : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    AccepterOrdresDuRelais();
    AccepterOrdresReplication();
    AccepterCommandesBaseUtilisateurs();
  }
  // The controller with its console on a free port, the supervisor's password kMotDePasse, on a
  // base of AUtilisateurs generated users when given.
  void Demarrer(Integer AUtilisateurs = 0) {
    PortConsole = PortLibre();
    PoserParametres(false, SectionConsole(PortConsole));
    if (AUtilisateurs > 0) {
      fs::create_directories(DossierApplication(true));
      banc::GenererBaseUtilisateursParServices(
          Utf8Decode((DossierApplication(true) / Utf8Encode(String(kNomFichierBaseUtilisateurs))).string()), AUtilisateurs);
    }
    FControleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", Utf8Encode(String(kMotDePasse)) + "\n");
    ASSERT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
    ASSERT_TRUE(AttendreConsole(PortConsole)) << Lire(FRacine + "/erreurs");
  }
  void TearDown() override {
    if (FControleur > 0 && ::kill(FControleur, SIGTERM) == 0) {
      EXPECT_EQ(Attendre(FControleur), 0);
    }
    ControleurSV::TearDown();
  }
  int PortConsole = 0;
  pid_t FControleur = -1;
};

// Identifiers are given a relay at its own rate (a burst, then 16 a second): a few hundred
// clients are enough to show a change made again per client, and keep the test short.
TEST_F(RelaisChangements, ARelayReadingLateKeepsItsClientsUnderAHundredPasswordChangesEachReachingItTwice) {
  Demarrer();
  ASSERT_FALSE(HasFailure());
  const Cardinal nbClients = kSousSanitizer ? 100 : 250;
  RelaisEssai relais(FPort);
  ASSERT_NE(relais.Ident, 0);
  const Integer serveur = relais.NouveauClient(1);
  ASSERT_NE(serveur, 0);
  ASSERT_TRUE(relais.LoguerComme(serveur, GP_Serveur, kMotDePasse)) << Lire(FRacine + "/erreurs");
  std::vector<Integer> clients;
  for (Cardinal i = 0; i < nbClients; ++i) {
    const Integer client = relais.NouveauClientAuRythme(2 + i);
    ASSERT_NE(client, 0) << i;
    ASSERT_TRUE(relais.Loguer(client, kMotDePasse)) << i << Lire(FRacine + "/erreurs");
    clients.push_back(client);
  }
  const std::size_t lusAvant = relais.Recus.size();

  // A hundred changes of the supervisor's password through the console, the relay reading nothing
  // meanwhile.
  constexpr int kChangements = 100;
  const auto motDePasse = [](int AI) { return "Relais#2026-" + std::to_string(1000 + AI); };
  for (int i = 0; i < kChangements; ++i) {
    const std::string r = AppelAdmin(PortConsole, "ISWGestionUtilisateurs", "SetMotDePasseSPR",
                                     ParametreTexte("AMotDePasse", motDePasse(i)));
    ASSERT_TRUE(Reussi(r)) << i << r.substr(0, 600);
  }

  // Then it reads: every change reaches it, the last one with the password for its data server.
  int pourTous = 0, pourLeServeur = 0, autres = 0;
  bool dernier = false;
  while (!dernier) {
    const auto m = relais.Attendre([](const MessageLu& AMessage) {
      return AMessage.Ordre == OrdreEnvoyerOrdreReseau || AMessage.Ordre == OrdreDeconnexion;
    });
    ASSERT_TRUE(m) << "the relay was closed after " << pourTous << " changes for all" << Lire(FRacine + "/erreurs");
    ASSERT_NE(m->Ordre, OrdreDeconnexion) << "the relay was told to go after " << pourTous << " changes for all";
    const auto u = RelaisEssai::RequeteDe<TOrdreModificationUtilisateur>(*m);
    if (!u) continue;
    if (m->Ident == 0) {
      EXPECT_EQ(m->Genre, GE_TousLogues);
      EXPECT_TRUE(u->Article.MotDePasse.MemeValeurQue(u"")) << "a password for all the relay's clients";
      ++pourTous;
    } else if (m->Ident == serveur) {
      EXPECT_EQ(m->Genre, GE_Unique);
      EXPECT_TRUE(u->Article.MotDePasse.MemeValeurQue(Utf8Decode(motDePasse(pourLeServeur))));
      ++pourLeServeur;
      dernier = pourLeServeur == kChangements;
    } else {
      ++autres;
    }
  }
  EXPECT_EQ(pourTous, kChangements);
  EXPECT_EQ(pourLeServeur, kChangements);
  EXPECT_EQ(autres, 0) << "changes made again for single clients";
  // Still connected: a new client of it gets its identifier.
  EXPECT_NE(relais.NouveauClient(5000), 0) << Lire(FRacine + "/erreurs");
  EXPECT_GT(relais.Recus.size(), lusAvant);
}

// A data server behind a relay asks for the whole base (large enough for its export to last)
// while a server process renames a data server again and again until the relay has the reply.
// Read as the data server reads them, the reply then the changes behind it, in order: it ends with
// the last name, and every rename that its base does not hold reaches it after the base.
TEST_F(RelaisChangements, RenamesMadeDuringARelayedExportReachItsDataServerAfterItsBase) {
  Demarrer(kSousSanitizer ? 10'000 : 200'000);
  ASSERT_FALSE(HasFailure());
  Integer identRenommeur = 0;
  std::unique_ptr<ClientBloquant> renommeur = ConnecterSuperviseur(FPort, GP_ServeurHttp, kMotDePasse, &identRenommeur);
  ASSERT_TRUE(renommeur);
  Ref<TAppelControleur> bout(Creer<TAppelControleur>(*renommeur, identRenommeur));
  TGUID services, notifications;
  ServiceControleur<IServiceBasePubliee>(bout)->IdentifiantsReseauxBasePubliee(services, notifications);
  Ref<IServiceServeurDonnees> donnees = ServiceControleur<IServiceServeurDonnees>(bout, services);
  Cardinal numero = 0;
  donnees->Creer(u"RELAYE", numero);
  const auto nom = [](int AI) { return u"Renomme-" + IntToStr(100000 + AI); };
  donnees->ModifierNomPublie(numero, nom(0));

  RelaisEssai relais(FPort);
  ASSERT_NE(relais.Ident, 0);
  const Integer serveur = relais.NouveauClient(1), client = relais.NouveauClient(2);
  ASSERT_NE(serveur, 0);
  ASSERT_NE(client, 0);
  ASSERT_TRUE(relais.LoguerComme(serveur, GP_Serveur, kMotDePasse)) << Lire(FRacine + "/erreurs");
  ASSERT_TRUE(relais.LoguerComme(client, GP_Client, kMotDePasse)) << Lire(FRacine + "/erreurs");
  const std::size_t avantDemande = relais.Recus.size();

  TCommandeRecupererBaseUtilisateurs base;
  ASSERT_TRUE(relais.Lien.Envoyer(RelaisEssai::TrameDemande(serveur, base)));
  std::atomic<bool> fin{false};
  std::atomic<int> faits{1};
  std::string erreur;
  std::thread renommages([&] {
    try {
      while (!fin) {
        donnees->ModifierNomPublie(numero, nom(faits));
        ++faits;
      }
    } catch (const std::exception& e) {
      erreur = e.what();
    }
  });
  const auto reponse = relais.Attendre([serveur](const MessageLu& AMessage) {
    return AMessage.Ordre == OrdreRepondreOrdreReseau && AMessage.Ident == serveur;
  });
  fin = true;
  renommages.join();
  ASSERT_TRUE(erreur.empty()) << erreur;
  ASSERT_TRUE(reponse) << Lire(FRacine + "/erreurs");
  const int derniere = faits - 1;
  // The renames done, a request of the other client answered: what was sent before it is read.
  TCommandeModificationChargementBase duClient(nullptr, static_cast<Cardinal>(client), GBD_BaseArchive);
  ASSERT_TRUE(relais.Demander(client, duClient));
  bout = nullptr;
  renommeur.reset();

  // The name the base holds: the rename found in the reply's bytes.
  const auto r = LireChargeReponse(reponse->Parametre);
  ASSERT_TRUE(r);
  const std::string octets(r->Corps.begin(), r->Corps.end());
  const auto numeroDe = [](const std::string& ATexte, std::size_t APosition) {
    const std::string chiffres = ATexte.substr(APosition + 8, 6);
    return chiffres.size() == 6 && std::all_of(chiffres.begin(), chiffres.end(), ::isdigit) ? std::stoi(chiffres) - 100000 : -1;
  };
  int dansLaBase = -1;
  for (std::size_t p = octets.find("Renomme-"); p != std::string::npos; p = octets.find("Renomme-", p + 1))
    dansLaBase = std::max(dansLaBase, numeroDe(octets, p));
  ASSERT_GE(dansLaBase, 0) << "no name in the base";

  // The data server's name as it reads: the base, then the changes behind it meant for it.
  int courant = dansLaBase;
  std::vector<bool> apres(static_cast<std::size_t>(derniere) + 1, false);
  bool vuReponse = false;
  for (std::size_t i = avantDemande; i < relais.Recus.size(); ++i) {
    const MessageLu& m = relais.Recus[i];
    if (m.Ordre == OrdreRepondreOrdreReseau && m.Ident == serveur) vuReponse = true;
    if (!vuReponse || (m.Ident != 0 && m.Ident != serveur)) continue;
    const auto o = RelaisEssai::RequeteDe<TOrdreModificationServeurDonnees>(m);
    if (!o) continue;
    const std::string texte = Utf8Encode(o->Article.NomPublie);
    const int n = texte.rfind("Renomme-", 0) == 0 ? numeroDe(texte, 0) : -1;
    if (n < 0 || n > derniere) continue;
    courant = n;
    apres[static_cast<std::size_t>(n)] = true;
  }
  EXPECT_EQ(courant, derniere) << "the data server ends with a stale name (its base holds rename " << dansLaBase << ")";
  for (int n = dansLaBase + 1; n <= derniere; ++n) EXPECT_TRUE(apres[static_cast<std::size_t>(n)]) << "rename " << n << " not after the base";
  // The export lasted: renames were made during it (the base holds none of the last ones).
  EXPECT_LT(dansLaBase, derniere);
}

}  // namespace
