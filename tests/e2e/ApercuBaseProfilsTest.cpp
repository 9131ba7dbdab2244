// The built controller on an X server of the test's own, on a base of generated users, unlocked
// by the supervisor: the internal menu (shown as the machine's registry asks) opens "Aperçu Base
// Profils"; the users' table is loaded from the tables list, and one user destroyed from the row
// menu of its "Numero" cell, after the question, reaches a data server logged in over the
// loopback as a deletion through the replication; with its column panel open, the window then
// matches its reference picture. A column's "Visualiseurs" menu shows its values in hexadecimal.
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "platform/registry/Registry.h"
#include "tests/e2e/FenetreControleurEssai.h"
#include "tests/userbase_base/BaseUtilisateursGeneree.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* KMotDePasseApercu = "Apercu55";

class ApercuBaseProfils : public FenetreControleur {
 protected:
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
  // nothing more comes first). ARecus: what came.
  static std::optional<Cardinal> UtilisateurSupprime(ClientBloquant& AClient, std::string& ARecus) {
    for (;;) {
      const auto modification = OrdreRepliqueSuivant<TOrdreModificationUtilisateur>(AClient, &ARecus);
      if (!modification) return std::nullopt;
      if (modification->Genre() == GM_Suppression) return modification->Ident();
    }
  }
  // The controller started on a base of generated users and unlocked, a server logged in as the
  // supervisor, the browser opened from the internal menu and the users' table loaded: the screen
  // then shown.
  std::optional<TBitmap> OuvrirUtilisateurs(const essai::TXvfb& AXvfb, std::unique_ptr<essai::ClientBloquant>& AServeur) {
    DeclarerOrdresLogin();
    AccepterOrdresReplication();
    MontrerMenuInterne();
    fs::create_directories(DossierApplication(true));
    banc::GenererBaseUtilisateurs(
        Utf8Decode((DossierApplication(true) / Utf8Encode(String(kNomFichierBaseUtilisateurs))).string()), 4);
    std::optional<TBitmap> ecran = LancerDeverrouille(AXvfb, KMotDePasseApercu);
    if (!ecran) return ecran;
    AServeur = ConnecterSuperviseur(GP_Serveur);
    if (HasFailure()) return std::nullopt;
    // "Menu KELVANE", then "Aperçu Base Profils" (the supervisor is the connected user); the
    // users' table, last of the list (the browser fills the main window below its menu bar).
    for (const auto& [x, y] : {std::pair{320, 94}, {360, 152}, {130, 276}}) {
      Cliquer(AXvfb, x, y);
      ecran = EcranSuivant(AXvfb.Affichage(), {&*ecran});
      if (!ecran) return ecran;
    }
    return ecran;
  }
};

TEST_F(ApercuBaseProfils, LeSuperviseurDetruitUnUtilisateurQueRecoitUnServeurConnecte) {
  const essai::TXvfb& xvfb = *FXvfb;
  std::unique_ptr<essai::ClientBloquant> serveur;
  std::optional<TBitmap> ecran = OuvrirUtilisateurs(xvfb, serveur);
  ASSERT_TRUE(ecran.has_value()) << Erreurs();
  // The "Numero" cell of the fifth user.
  Cliquer(xvfb, 368, 263);
  ecran = EcranSuivant(xvfb.Affichage(), {&*ecran});
  ASSERT_TRUE(ecran.has_value());
  // Its row menu ("Trouver référençants", "Isoler la sélection", "Retirer la sélection"): "Détruire 1
  // articles", then OK to the question (the default button).
  Cliquer(xvfb, 450, 339);
  Xdo(xvfb, {"sleep", "1", "key", "Return"});
  std::string recus;
  const std::optional<Cardinal> supprime = UtilisateurSupprime(*serveur, recus);
  ASSERT_TRUE(supprime.has_value()) << recus << Erreurs();
  EXPECT_EQ(*supprime, 5u);
  // Five users left, the fifth gone from the grid and the list's count; the column panel opened
  // from its button "<<" at the grid's right.
  ecran = EcranSuivant(xvfb.Affichage(), {&*ecran});
  ASSERT_TRUE(ecran.has_value());
  Cliquer(xvfb, 917, 428);
  ecran = AttendreEcran(xvfb, {&*ecran}, "ApercuBaseProfils.png");
  ASSERT_TRUE(ecran.has_value());
  Arreter();
}

TEST_F(ApercuBaseProfils, AColumnsConverterShowsItsValuesInHexadecimal) {
  const essai::TXvfb& xvfb = *FXvfb;
  std::unique_ptr<essai::ClientBloquant> serveur;
  std::optional<TBitmap> ecran = OuvrirUtilisateurs(xvfb, serveur);
  ASSERT_TRUE(ecran.has_value()) << Erreurs();
  // The header of "Ident" opens the column menu; its second item, "Visualiseurs", opens the
  // converters of integers, the first of which is "Hexadécimal".
  Cliquer(xvfb, 468, 174);
  ecran = EcranSuivant(xvfb.Affichage(), {&*ecran});
  ASSERT_TRUE(ecran.has_value());
  Xdo(xvfb, {"key", "--delay", "200", "Down", "Down", "Right"});
  ecran = AttendreEcran(xvfb, {&*ecran}, "ApercuBaseProfilsVisualiseurs.png");
  ASSERT_TRUE(ecran.has_value());
  Xdo(xvfb, {"key", "Return"});
  ecran = AttendreEcran(xvfb, {&*ecran}, "ApercuBaseProfilsHexadecimal.png");
  ASSERT_TRUE(ecran.has_value());
  Arreter();
}

}  // namespace
