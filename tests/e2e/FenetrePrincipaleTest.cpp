// The built controller started by hand on an X server of the test's own shows its main window
// locked, with the identification dialog of the supervisor over it, and stays inactive until the
// supervisor's password is typed (with xdotool): then it is active and shows the view "LISTE" of
// the tab "Adresse de connexion" (no data server yet); SIGTERM ends it through its normal stop.
// The dialog cancelled leaves it inactive, its button offering the activation. Deactivated, the
// connection-address tab takes a new TCP port typed by the supervisor, which the next start listens on.
#include <signal.h>

#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/CaptureEcran.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasse = "Secret88";
// Where the window shows, on a screen of 1024 × 768: the activation button, the TCP port field of
// the connection-address tab and the top left corner of its list of addresses.
constexpr int KXBoutonActivation = 849, KYBoutonActivation = 185;
constexpr int KXPortTcp = 342, KYPortTcp = 465;
constexpr int KGaucheAdresses = 160, KHautAdresses = 505;

class FenetrePrincipale : public ControleurSV {
 protected:
  // The first start by hand on a display of 1024 × 768, the supervisor's password read on the
  // standard input; the screen once the dialog shows over the window.
  std::optional<TBitmap> LancerVerrouille(const essai::TXvfb& AXvfb) {
    const std::optional<TBitmap> vide = CapturerEcran(AXvfb.Affichage());
    if (!vide) return std::nullopt;
    Afficher(*this, AXvfb, false);
    PoserParametres(false);
    FControleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(KMotDePasse) + "\n");
    return CapturerEcranStable(AXvfb.Affichage(), {&*vide}, std::chrono::seconds(120), std::chrono::milliseconds(1500));
  }
  // Keys to the dialog, which is centred on the screen: the pointer over it gives it the keyboard.
  void Taper(const essai::TXvfb& AXvfb, std::vector<std::string> ATouches) {
    std::vector<std::string> arguments{"mousemove", "512", "384", "sleep", "0.3"};
    arguments.insert(arguments.end(), ATouches.begin(), ATouches.end());
    const essai::TResultatProgramme r = Xdotool(AXvfb, arguments);
    EXPECT_TRUE(r.Reussi()) << r.Sortie;
  }
  void ComparerEcran(const TBitmap& AEcran, const std::string& AReference) {
    EXPECT_EQ(ComparerAReferenceDans(fs::path(SOLVARA_RACINE_SOURCES) / "tests/e2e/references", AEcran, AReference), "")
        << Lire(FRacine + "/erreurs");
  }
  // A click of the left button at (X, Y) of the screen.
  void Cliquer(const essai::TXvfb& AXvfb, int X, int Y) {
    const essai::TResultatProgramme r =
        Xdotool(AXvfb, {"mousemove", std::to_string(X - 6), std::to_string(Y), "sleep", "0.3", "mousemove", std::to_string(X),
                        std::to_string(Y), "sleep", "0.3", "mousedown", "1", "sleep", "0.2", "mouseup", "1", "sleep", "0.3"});
    EXPECT_TRUE(r.Reussi()) << r.Sortie;
  }
  // The connection-address tab lists the machine's own addresses, which differ from one machine to
  // another: their zone is painted over with the list's background before a comparison.
  static TBitmap SansAdressesDuPoste(TBitmap AEcran) {
    const TypeCouleurRGB fond = AEcran.ScanLine(KZoneAdresses.Top)[KZoneAdresses.Left];
    for (int y = KZoneAdresses.Top; y < KZoneAdresses.Bottom && y < AEcran.Height(); ++y)
      for (int x = KZoneAdresses.Left; x < KZoneAdresses.Right && x < AEcran.Width(); ++x) AEcran.ScanLine(y)[x] = fond;
    return AEcran;
  }
  static constexpr TRect KZoneAdresses{KGaucheAdresses, KHautAdresses, KGaucheAdresses + 300, KHautAdresses + 56};
  // The tab's part of the screen: its bar and the frame of its view (the window's title band, whose
  // look follows which window had the focus last, left out).
  static TBitmap Onglet(const TBitmap& AEcran) {
    const TRect zone = Rect(98, 210, 928, 706);
    TBitmap onglet(zone.Right - zone.Left, zone.Bottom - zone.Top);
    for (int y = zone.Top; y < zone.Bottom; ++y)
      for (int x = zone.Left; x < zone.Right; ++x) onglet.ScanLine(y - zone.Top)[x - zone.Left] = AEcran.ScanLine(y)[x];
    return onglet;
  }
  void Arreter() {
    ASSERT_EQ(::kill(FControleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(FControleur), 0) << Lire(FRacine + "/erreurs");
  }
  pid_t FControleur = 0;
};

TEST_F(FenetrePrincipale, LeMotDePasseDuSuperviseurDeverrouilleActiveEtMontreLAdresseDeConnexion) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  essai::TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb);
  ASSERT_TRUE(verrouillee.has_value());
  ComparerEcran(*verrouillee, "FenetrePrincipaleVerrouillee.png");
  // Inactive while the dialog waits.
  EXPECT_FALSE(Repond(FPort, FAdresseEcoute.c_str()));
  Taper(xvfb, {"type", "--delay", "50", KMotDePasse});
  // Enter in the password field passes to "Valider", a second one validates.
  Taper(xvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  ASSERT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> active =
      CapturerEcranStable(xvfb.Affichage(), {&*verrouillee}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(active.has_value());
  ComparerEcran(SansAdressesDuPoste(*active), "FenetrePrincipaleAdresseConnexion.png");
  Arreter();
}

TEST_F(FenetrePrincipale, UnPortTcpSaisiControleurDesactiveEstCeluiDuDemarrageSuivant) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  essai::TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb);
  ASSERT_TRUE(verrouillee.has_value());
  Taper(xvfb, {"type", "--delay", "50", KMotDePasse});
  Taper(xvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  ASSERT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> active =
      CapturerEcranStable(xvfb.Affichage(), {&*verrouillee}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(active.has_value());
  // "Désactiver le contrôleur": no client is connected, nothing is asked. The first press after the
  // dialog closed may only bring the window forward: pressed again until the port closes.
  bool desactive = false;
  for (int essai = 0; essai < 3 && !desactive; ++essai) {
    Cliquer(xvfb, KXBoutonActivation, KYBoutonActivation);
    for (int i = 0; i < 100 && !desactive; ++i) {
      desactive = !Repond(FPort, FAdresseEcoute.c_str());
      if (!desactive) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ASSERT_TRUE(desactive) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> desactivee =
      CapturerEcranStable(xvfb.Affichage(), {&*active}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(desactivee.has_value());
  const int nouveau = PortLibre();
  Cliquer(xvfb, KXPortTcp, KYPortTcp);
  // Typed over the field without moving the pointer.
  Xdotool(xvfb, {"sleep", "0.5", "key", "ctrl+a", "type", "--delay", "50", std::to_string(nouveau)});
  Xdotool(xvfb, {"key", "Return"});
  // Below the dynamic range the port is taken after a warning, closed by its button.
  if (nouveau < 49152) Xdotool(xvfb, {"sleep", "2", "key", "Return"});
  const std::optional<TBitmap> saisie =
      CapturerEcranStable(xvfb.Affichage(), {&*desactivee}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(saisie.has_value());
  // The port shown in its field and beside the addresses, the fields and "Valeurs par défaut" enabled.
  ComparerEcran(Onglet(SansAdressesDuPoste(*saisie)), "FenetrePrincipaleNouveauPortTcp.png");
  Arreter();
  FPort = nouveau;
  FEnvironnement.push_back("RelanceParSvcMaj=1");
  FControleur = Lancer({}, FRacine + "/erreurs");
  EXPECT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
  Arreter();
}

TEST_F(FenetrePrincipale, LeDialogueAnnuleLaisseLeControleurDesactive) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  essai::TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb);
  ASSERT_TRUE(verrouillee.has_value());
  Taper(xvfb, {"key", "Escape"});
  const std::optional<TBitmap> desactive =
      CapturerEcranStable(xvfb.Affichage(), {&*verrouillee}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(desactive.has_value());
  // "Contrôleur SOLVARA désactivé" and "Activer le contrôleur", the cover over the container.
  ComparerEcran(*desactive, "FenetrePrincipaleDesactivee.png");
  EXPECT_FALSE(Repond(FPort, FAdresseEcoute.c_str()));
  Arreter();
}

}  // namespace
