// The built controller on an X server of the test's own, unlocked by the supervisor: the view
// "Profils d'utilisation" of the tab "Utilisateurs du réseau" creates a profile (a click on the
// creation row, the name typed with xdotool), which a data server logged in with the
// supervisor's login receives through the replication, with the default rights of the
// modification level; the screen then matches its reference picture.
#include <signal.h>

#include "admin/droits/EnsembleDroits.h"
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "foundation/support/String.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/CaptureEcran.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* KMotDePasseProfils = "Profils77";
// Where the window, centred on a screen of 1024 × 768, shows the view's picture in the tab bar and
// the creation row of the profile list.
constexpr int KXVue = 333, KYVue = 226;
constexpr int KXCreation = 165, KYCreation = 300;

class FicheProfilsUtilisateurs : public ControleurSV {
 protected:
  void Xdo(const TXvfb& AXvfb, std::vector<std::string> AArguments) {
    const TResultatProgramme r = Xdotool(AXvfb, std::move(AArguments));
    EXPECT_TRUE(r.Reussi()) << r.Sortie;
  }
  void Cliquer(const TXvfb& AXvfb, int X, int Y) {
    Xdo(AXvfb, {"mousemove", std::to_string(X), std::to_string(Y), "sleep", "0.3", "click", "1", "sleep", "0.5"});
  }
  std::optional<TBitmap> Stable(const TXvfb& AXvfb, const TBitmap& AAvant) {
    return CapturerEcranStable(AXvfb.Affichage(), {&AAvant}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  }
  // The profiles the controller replicated to AClient until one named ANom is created (none when
  // nothing more comes first). ARecus: the class names that came.
  static std::optional<TypeGroupeUtilisateurs> GroupeCree(ClientBloquant& AClient, const String& ANom, std::string& ARecus) {
    for (;;) {
      const auto m = AClient.Recevoir();
      if (!m) return std::nullopt;
      if (m->Ordre != OrdreEnvoyerOrdreReseau || m->Parametre.size() <= 277) continue;
      const TBytes octets(m->Parametre.begin() + 277, m->Parametre.end());
      ARecus += Utf8Encode(NomClasseRequete(octets)) + "; ";
      if (!SameText(NomClasseRequete(octets), u"TOrdreModificationGroupeUtilisateurs")) continue;
      bool attendue = false;
      TOrdreReseauPossede ordre = LireRequeteOrdre(octets, nullptr, attendue);
      auto& modification = static_cast<TOrdreModificationGroupeUtilisateurs&>(*ordre);
      if (modification.Genre() == GM_Creation && modification.Article.Nom == ANom) return modification.Article;
    }
  }
  // The screen as it stands, saved beside the pictures a failed comparison leaves, for a failure's
  // message.
  static std::string EcranSauve(const TXvfb& AXvfb, const std::string& ANom) {
    const std::optional<TBitmap> ecran = CapturerEcran(AXvfb.Affichage());
    if (!ecran) return " (no screen)";
    const fs::path chemin = fs::temp_directory_path() / ("obtenue-" + ANom);
    ecran->SaveToFile(chemin.string());
    return " (screen: " + chemin.string() + ")";
  }
  void ComparerEcran(const TBitmap& AEcran, const std::string& AReference) {
    EXPECT_EQ(ComparerAReferenceDans(fs::path(SOLVARA_RACINE_SOURCES) / "tests/e2e/references", AEcran, AReference), "")
        << Lire(FRacine + "/erreurs");
  }
};

TEST_F(FicheProfilsUtilisateurs, LeSuperviseurCreeUnProfilQueRecoitUnServeurConnecte) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  const std::optional<TBitmap> vide = CapturerEcran(xvfb.Affichage());
  ASSERT_TRUE(vide.has_value());
  DeclarerOrdresLogin();
  AccepterOrdresReplication();
  Afficher(*this, xvfb, false);
  PoserParametres(false);
  const pid_t controleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(KMotDePasseProfils) + "\n");
  const std::optional<TBitmap> verrouillee = Stable(xvfb, *vide);
  ASSERT_TRUE(verrouillee.has_value()) << Lire(FRacine + "/erreurs");
  // The supervisor's password in the identification dialog, centred on the screen.
  Xdo(xvfb, {"mousemove", "512", "384", "sleep", "0.3", "type", "--delay", "50", KMotDePasseProfils});
  Xdo(xvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  std::optional<TBitmap> ecran = Stable(xvfb, *verrouillee);
  ASSERT_TRUE(ecran.has_value());

  // A data server logged in with the supervisor's login ("INV", then "SPR").
  ClientBloquant serveur(static_cast<Word>(FPort));
  serveur.DelaiMs = 5000;
  const auto ident = AnnoncerClient(serveur, GP_Serveur);
  ASSERT_TRUE(ident);
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"INV", u"", u"SPR", Utf8Decode(KMotDePasseProfils));
  ASSERT_TRUE(SeLoguer(serveur, *ident, etat, u"INV", u"SPR")) << Lire(FRacine + "/erreurs");

  // The tab "Utilisateurs du réseau", then its view "Profils d'utilisation".
  Cliquer(xvfb, 239, 222);
  ecran = Stable(xvfb, *ecran);
  ASSERT_TRUE(ecran.has_value());
  Cliquer(xvfb, KXVue, KYVue);
  ecran = Stable(xvfb, *ecran);
  ASSERT_TRUE(ecran.has_value());
  // The creation row of the profile list, the name typed in place.
  Cliquer(xvfb, KXCreation, KYCreation);
  Xdo(xvfb, {"type", "--delay", "50", "Profs"});
  Xdo(xvfb, {"key", "Return"});

  std::string recus;
  const std::optional<TypeGroupeUtilisateurs> cree = GroupeCree(serveur, u"Profs", recus);
  ASSERT_TRUE(cree.has_value()) << recus << Lire(FRacine + "/erreurs") << EcranSauve(xvfb, "FicheProfilsSansCreation.png");
  EXPECT_EQ(cree->Autorisations, GA_Modif);
  EXPECT_EQ(cree->Droits[GCM_QUILLO], EnsembleDroitsVersTableau(DroitsDefautModification));
  EXPECT_TRUE(cree->ConnexionAutorisee[GCM_QUILLO]);

  // The new profile, current, with its general rights.
  ecran = Stable(xvfb, *ecran);
  ASSERT_TRUE(ecran.has_value());
  ComparerEcran(*ecran, "FicheProfilsUtilisateurs.png");

  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
