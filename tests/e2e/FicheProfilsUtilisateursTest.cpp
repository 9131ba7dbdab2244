// The built controller on an X server of the test's own, unlocked by the supervisor: the view
// "Profils d'utilisation" of the tab "Utilisateurs du réseau" creates a profile (a click on the
// creation row, the name typed with xdotool), which a data server logged in with the
// supervisor's login receives through the replication, with the default rights of the
// modification level; the screen then matches its reference picture. A right then given to it
// reaches the administration journal by its name, with its old and new value.
#include "admin/droits/EnsembleDroits.h"
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* KMotDePasseProfils = "Profils77";
// Where the window, centred on a screen of 1024 × 768, shows the tab, the view's button in the tab
// bar and the creation row of the profile list.
constexpr int KXOnglet = 239, KYOnglet = 222;
constexpr int KXVue = 357, KYVue = 226;
constexpr int KXCreation = 165, KYCreation = 300;
// The box "Autoriser l'envoi de SMS" of the general rights.
constexpr int KXDroitSms = 533, KYDroitSms = 395;

class FicheProfilsUtilisateurs : public FenetreControleur {
 protected:
  // The profiles the controller replicated to AClient until one named ANom is created (none when
  // nothing more comes first). ARecus: what came.
  static std::optional<TypeGroupeUtilisateurs> GroupeCree(ClientBloquant& AClient, const String& ANom, std::string& ARecus) {
    for (;;) {
      const auto modification = OrdreRepliqueSuivant<TOrdreModificationGroupeUtilisateurs>(AClient, &ARecus);
      if (!modification) return std::nullopt;
      if (modification->Genre() == GM_Creation && modification->Article.Nom == ANom) return modification->Article;
    }
  }
};

TEST_F(FicheProfilsUtilisateurs, LeSuperviseurCreeUnProfilQueRecoitUnServeurConnecte) {
  const essai::TXvfb& xvfb = *FXvfb;
  DeclarerOrdresLogin();
  AccepterOrdresReplication();
  std::optional<TBitmap> ecran = LancerDeverrouille(xvfb, KMotDePasseProfils);
  ASSERT_TRUE(ecran.has_value());
  const auto serveur = ConnecterSuperviseur(GP_Serveur);
  ASSERT_FALSE(HasFailure()) << Erreurs();

  // The tab "Utilisateurs du réseau", then its view "Profils d'utilisation".
  Cliquer(xvfb, KXOnglet, KYOnglet);
  ecran = EcranSuivant(xvfb.Affichage(), {&*ecran});
  ASSERT_TRUE(ecran.has_value());
  Cliquer(xvfb, KXVue, KYVue);
  ecran = EcranSuivant(xvfb.Affichage(), {&*ecran});
  ASSERT_TRUE(ecran.has_value());
  // The creation row of the profile list, the name typed in place.
  Cliquer(xvfb, KXCreation, KYCreation);
  Saisir(xvfb, "Profs");
  Xdo(xvfb, {"key", "Return"});

  std::string recus;
  const std::optional<TypeGroupeUtilisateurs> cree = GroupeCree(*serveur, u"Profs", recus);
  ASSERT_TRUE(cree.has_value()) << recus << Erreurs() << EcranSauve(xvfb.Affichage(), "FicheProfilsSansCreation.png");
  EXPECT_EQ(cree->Autorisations, GA_Modif);
  EXPECT_EQ(cree->Droits[GCM_QUILLO], EnsembleDroitsVersTableau(DroitsDefautModification));
  EXPECT_TRUE(cree->ConnexionAutorisee[GCM_QUILLO]);

  // The new profile, current, with its general rights.
  ecran = AttendreEcran(xvfb, {&*ecran}, "FicheProfilsUtilisateurs.png");
  ASSERT_TRUE(ecran.has_value());

  Cliquer(xvfb, KXDroitSms, KYDroitSms);
  const std::string journal = AttendreJournalAdmin("Modification des autorisations");
  EXPECT_NE(journal.find("Modification des autorisations (Autoriser l'envoi de SMS : non → oui) du profil d'utilisation "
                         "Profs (compte SPR, adresse locale)"),
            std::string::npos)
      << journal;
  Arreter();
}

}  // namespace
