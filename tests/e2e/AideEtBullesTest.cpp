// The built controller on an X server of the test's own, unlocked by the supervisor: the pointer
// resting on the lock button shows its hint in the program's balloon, and the help button of the
// tab "Sécurité" opens the mascot's box with the screen's help text; both match their reference.
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasseAide = "Secret77";
// On the screen of 1024 × 768 (the window centred): the lock button at the right of the tab bar,
// the tab "Sécurité", and the help button of its editor's title band.
constexpr int KXVerrou = 907, KYVerrou = 221;
constexpr int KXOngletSecurite = 516, KYOngletSecurite = 222;
constexpr int KXAideSecurite = 896, KYAideSecurite = 260;

class AideEtBulles : public FenetreControleur {};

TEST_F(AideEtBulles, LaBulleDuVerrouEtLAideDeLaSecuriteSontCellesDuProgramme) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasseAide);
  ASSERT_TRUE(active.has_value());

  // The pointer comes to rest on the lock button: its balloon shows below it, and stays.
  Xdo(xvfb, {"mousemove", std::to_string(KXVerrou - 6), std::to_string(KYVerrou), "sleep", "0.2", "mousemove",
             std::to_string(KXVerrou), std::to_string(KYVerrou)});
  const std::optional<TBitmap> bulle = AttendreEcran(xvfb, {&*active}, "BulleBoutonVerrou.png", ZoneEcran(Rect(704, 200, 1024, 320)));
  ASSERT_TRUE(bulle.has_value()) << Erreurs();

  // The tab "Sécurité", then its help button: the help text in the mascot's box.
  Xdo(xvfb, {"mousemove", "1000", "750", "sleep", "0.3"});
  Cliquer(xvfb, KXOngletSecurite, KYOngletSecurite);
  const std::optional<TBitmap> securite = EcranSuivant(xvfb.Affichage(), {&*bulle});
  ASSERT_TRUE(securite.has_value());
  Cliquer(xvfb, KXAideSecurite, KYAideSecurite);
  const std::optional<TBitmap> aide = AttendreEcranPrincipal(xvfb, {&*securite}, "AideParametresSecurite.png");
  ASSERT_TRUE(aide.has_value()) << Erreurs();
  // Closed with its button (Escape), the screen is back.
  Xdo(xvfb, {"key", "Escape", "sleep", "0.5", "mousemove", "1000", "750"});
  const std::optional<TBitmap> ferme = EcranSuivant(xvfb.Affichage(), {&*aide});
  ASSERT_TRUE(ferme.has_value());
  Arreter();
}

}  // namespace
