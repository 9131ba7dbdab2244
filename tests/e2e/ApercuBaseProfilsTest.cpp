// The built controller on an X server of the test's own, on a base of generated users, unlocked
// by the supervisor: the internal menu (shown as the machine's registry asks) opens "Aperçu Base
// Profils"; the users' table is loaded from the tables list, and one user destroyed from the row
// menu of its "Numero" cell, after the question, reaches a data server logged in over the
// loopback as a deletion through the replication; with its column panel open, the window then
// matches its reference picture.
#include <signal.h>

#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "foundation/support/String.h"
#include "platform/registry/Registry.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/CaptureEcran.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/userbase_base/BaseUtilisateursGeneree.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* KMotDePasseApercu = "Apercu55";

class ApercuBaseProfils : public ControleurSV {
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
  // The internal menu shown: the machine's key of the test's own registry.
  void MontrerMenuInterne() {
    const std::string dossier = FRacine + "/registre";
    FEnvironnement.push_back("SOLVARA_REGISTRE=" + dossier);
    RegDefinirDossier(dossier);
    HKEY cle = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Kelvane\\UsageInterne", KEY_WRITE, &cle, nullptr), ERROR_SUCCESS);
    const char16_t valeur[] = u"1";
    EXPECT_EQ(RegSetValueExW(cle, u"MenuKelvane", 0, REG_SZ, reinterpret_cast<const BYTE*>(valeur), sizeof valeur), ERROR_SUCCESS);
    RegCloseKey(cle);
  }
  // The replication's deletions of users that AClient receives until one comes (none when
  // nothing more comes first). ARecus: the class names that came.
  static std::optional<Cardinal> UtilisateurSupprime(ClientBloquant& AClient, std::string& ARecus) {
    for (;;) {
      const auto m = AClient.Recevoir();
      if (!m) return std::nullopt;
      if (m->Ordre != OrdreEnvoyerOrdreReseau || m->Parametre.size() <= 277) continue;
      const TBytes octets(m->Parametre.begin() + 277, m->Parametre.end());
      ARecus += Utf8Encode(NomClasseRequete(octets)) + "; ";
      if (!SameText(NomClasseRequete(octets), u"TOrdreModificationUtilisateur")) continue;
      bool attendue = false;
      TOrdreReseauPossede ordre = LireRequeteOrdre(octets, nullptr, attendue);
      auto& modification = static_cast<TOrdreModificationUtilisateur&>(*ordre);
      if (modification.Genre() == GM_Suppression) return modification.Ident();
    }
  }
  void ComparerEcran(const TBitmap& AEcran, const std::string& AReference) {
    EXPECT_EQ(ComparerAReferenceDans(fs::path(SOLVARA_RACINE_SOURCES) / "tests/e2e/references", AEcran, AReference), "")
        << Lire(FRacine + "/erreurs");
  }
};

TEST_F(ApercuBaseProfils, LeSuperviseurDetruitUnUtilisateurQueRecoitUnServeurConnecte) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  const std::optional<TBitmap> vide = CapturerEcran(xvfb.Affichage());
  ASSERT_TRUE(vide.has_value());
  DeclarerOrdresLogin();
  AccepterOrdresReplication();
  Afficher(*this, xvfb, false);
  PoserParametres(false);
  MontrerMenuInterne();
  fs::create_directories(DossierApplication(true));
  banc::GenererBaseUtilisateurs(
      Utf8Decode((DossierApplication(true) / Utf8Encode(String(kNomFichierBaseUtilisateurs))).string()), 4);
  const pid_t controleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(KMotDePasseApercu) + "\n");
  const std::optional<TBitmap> verrouillee = Stable(xvfb, *vide);
  ASSERT_TRUE(verrouillee.has_value()) << Lire(FRacine + "/erreurs");
  // The supervisor's password in the identification dialog, centred on the screen.
  Xdo(xvfb, {"mousemove", "512", "384", "sleep", "0.3", "type", "--delay", "50", KMotDePasseApercu});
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
  etat.CleIdentifiants = CleIdentifiants(u"INV", u"", u"SPR", Utf8Decode(KMotDePasseApercu));
  ASSERT_TRUE(SeLoguer(serveur, *ident, etat, u"INV", u"SPR")) << Lire(FRacine + "/erreurs");

  // "Menu KELVANE", then "Aperçu Base Profils" (the supervisor is the connected user).
  Cliquer(xvfb, 320, 94);
  ecran = Stable(xvfb, *ecran);
  ASSERT_TRUE(ecran.has_value());
  Cliquer(xvfb, 360, 152);
  ecran = Stable(xvfb, *ecran);
  ASSERT_TRUE(ecran.has_value());
  // The users' table, last of the list (the browser fills the main window below its menu bar).
  Cliquer(xvfb, 130, 276);
  ecran = Stable(xvfb, *ecran);
  ASSERT_TRUE(ecran.has_value());
  // The "Numero" cell of the fifth user.
  Cliquer(xvfb, 368, 263);
  ecran = Stable(xvfb, *ecran);
  ASSERT_TRUE(ecran.has_value());
  // Its row menu ("Trouver référençants", "Isoler la sélection", "Retirer la sélection"): "Détruire 1
  // articles", then OK to the question (the default button).
  Cliquer(xvfb, 450, 339);
  Xdo(xvfb, {"sleep", "1", "key", "Return"});
  std::string recus;
  const std::optional<Cardinal> supprime = UtilisateurSupprime(serveur, recus);
  ASSERT_TRUE(supprime.has_value()) << recus << Lire(FRacine + "/erreurs");
  EXPECT_EQ(*supprime, 5u);
  // Five users left, the fifth gone from the grid and the list's count; the column panel opened
  // from its button "<<" at the grid's right.
  ecran = Stable(xvfb, *ecran);
  ASSERT_TRUE(ecran.has_value());
  Cliquer(xvfb, 917, 428);
  ecran = Stable(xvfb, *ecran);
  ASSERT_TRUE(ecran.has_value());
  ComparerEcran(*ecran, "ApercuBaseProfils.png");

  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
