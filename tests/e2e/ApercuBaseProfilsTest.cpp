// The built controller on an X server of the test's own, on a base of generated users, unlocked
// by the supervisor: the internal menu (shown as the machine's registry asks) opens "Aperçu Base
// Profils"; the users' table is loaded from the tables list, and one user destroyed from the row
// menu of its "Numero" cell, after the question, reaches a data server logged in over the
// loopback as a deletion through the replication; with its column panel open, the window then
// matches its reference picture. A column's "Visualiseurs" menu shows its values in hexadecimal.
// On a base of many users, the load of their table shows its step in the status line with the
// progress bar beside it while it runs, both gone once the table is shown.
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "platform/registry/Registry.h"
#include "tests/e2e/FenetreControleurEssai.h"
#include "tests/userbase_base/BaseUtilisateursGeneree.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* KMotDePasseApercu = "Apercu55";
// The users' table in the tables list, at x 130.
constexpr int KYTableUtilisateurs = 276;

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
  // The controller started on a base of AUtilisateurs generated users and unlocked, a server
  // logged in as the supervisor (unless none is asked for), the browser opened from the internal
  // menu and, unless told otherwise, the users' table loaded: the screen then shown.
  std::optional<TBitmap> OuvrirUtilisateurs(const essai::TXvfb& AXvfb, std::unique_ptr<essai::ClientBloquant>* AServeur,
                                            Integer AUtilisateurs = 4, bool AChargerTable = true) {
    DeclarerOrdresLogin();
    AccepterOrdresReplication();
    MontrerMenuInterne();
    fs::create_directories(DossierApplication(true));
    banc::GenererBaseUtilisateurs(
        Utf8Decode((DossierApplication(true) / Utf8Encode(String(kNomFichierBaseUtilisateurs))).string()), AUtilisateurs);
    std::optional<TBitmap> ecran = LancerDeverrouille(AXvfb, KMotDePasseApercu);
    if (!ecran) return ecran;
    if (AServeur != nullptr) {
      *AServeur = ConnecterSuperviseur(GP_Serveur);
      if (HasFailure()) return std::nullopt;
    }
    // "Menu KELVANE", then "Aperçu Base Profils" (the supervisor is the connected user); the
    // users' table, last of the list (the browser fills the main window below its menu bar).
    for (const auto& [x, y] : {std::pair{320, 94}, {360, 152}, {130, 276}}) {
      if (!AChargerTable && y == KYTableUtilisateurs) break;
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
  std::optional<TBitmap> ecran = OuvrirUtilisateurs(xvfb, &serveur);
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
  std::optional<TBitmap> ecran = OuvrirUtilisateurs(xvfb, &serveur);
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

// Whether a part of a screen holds anything but the colour of its first pixel.
bool Dessinee(const TBitmap& AEcran, const TRect& AZone) {
  const TypeCouleurRGB fond = AEcran.ScanLine(AZone.Top)[AZone.Left];
  for (int y = AZone.Top; y < AZone.Bottom; ++y)
    for (int x = AZone.Left; x < AZone.Right; ++x) {
      const TypeCouleurRGB p = AEcran.ScanLine(y)[x];
      if (p.Rouge != fond.Rouge || p.Vert != fond.Vert || p.Bleu != fond.Bleu) return true;
    }
  return false;
}

TEST_F(ApercuBaseProfils, ALongLoadShowsItsStepAndItsProgressBarUntilTheTableIsShown) {
  const essai::TXvfb& xvfb = *FXvfb;
  std::optional<TBitmap> ecran = OuvrirUtilisateurs(xvfb, nullptr, 60000, false);
  ASSERT_TRUE(ecran.has_value()) << Erreurs();
  // The status bar's line: the status after "6 tables", the progress bar (then the column count)
  // at its right end, and the grid's first row.
  const TRect statut{140, 694, 480, 708}, droite{740, 694, 930, 708}, premiereLigne{320, 184, 716, 198};
  Cliquer(xvfb, 130, KYTableUtilisateurs);
  bool enCours = false, barre = false, affichee = false;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (!affichee && std::chrono::steady_clock::now() < limite) {
    const std::optional<TBitmap> capture = CapturerEcran(xvfb.Affichage());
    ASSERT_TRUE(capture.has_value());
    if (Dessinee(*capture, statut)) {
      enCours = true;
      barre = barre || Dessinee(*capture, droite);
    } else if (enCours && Dessinee(*capture, premiereLigne) && Dessinee(*capture, droite)) {
      // Loaded: the rows shown, the status cleared, the column count at the right.
      affichee = true;
    }
  }
  EXPECT_TRUE(enCours) << "the status line showed nothing while the table loaded";
  EXPECT_TRUE(barre) << "no progress bar beside the status";
  EXPECT_TRUE(affichee) << "the table was not shown with its status cleared within three minutes";
  Arreter();
}

}  // namespace
