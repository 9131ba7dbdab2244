// The built controller's connection-address tab, deactivated: a TCP port below the dynamic range
// typed over its field and left with a click on "Activer le contrôleur". The reserved-port warning
// shows as the field is left, before anything else happens; once it is answered, that same click
// activates the controller, on the new port, without a second click.
#include <chrono>
#include <string>
#include <thread>

#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasseClic = "Secret64";
// On a screen of 1024 × 768: the activation button and the TCP port field of the tab.
constexpr int KXActivationClic = 849, KYActivationClic = 185;
constexpr int KXPortTcpClic = 342, KYPortTcpClic = 465;
// The title of the warning box (no accented letter: xdotool matches bytes).
constexpr const char* KBoiteInformation = "^Information - Contr";

// Whether the controller answers (does not answer) on APort within a minute.
bool AttendreEcoute(int APort, bool AEcoute) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Repond(APort) != AEcoute) {
    if (std::chrono::steady_clock::now() > limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

}  // namespace

TEST_F(FenetreControleur, LeClicQuiQuitteUnPortReserveAgitUneFoisLAvertissementLu) {
  const essai::TXvfb& xvfb = *FXvfb;
  ASSERT_TRUE(LancerDeverrouille(xvfb, KMotDePasseClic).has_value());
  // Deactivated (no client: nothing asked), the port fields take entries.
  Cliquer(xvfb, KXActivationClic, KYActivationClic);
  ASSERT_TRUE(AttendreEcoute(FPort, false)) << Erreurs();
  // Test ports lie below the kernel's range, far below 49152.
  const int nouveau = PortLibre();
  ASSERT_LT(nouveau, 49152);
  // The field is pressed, its text replaced by the new port, then "Activer" is clicked once.
  Xdo(xvfb, {"mousemove", std::to_string(KXPortTcpClic - 6), std::to_string(KYPortTcpClic), "sleep", "0.3", "mousemove",
             std::to_string(KXPortTcpClic), std::to_string(KYPortTcpClic), "sleep", "0.3", "click", "1", "sleep", "0.5",
             "key", "ctrl+a", "type", "--delay", "50", std::to_string(nouveau)});
  Cliquer(xvfb, KXActivationClic, KYActivationClic);
  // The warning, as the field is left; nothing is activated while it waits.
  ASSERT_TRUE(AttendreFenetre(xvfb, KBoiteInformation)) << Erreurs();
  EXPECT_FALSE(Repond(nouveau));
  EXPECT_FALSE(Repond(FPort));
  AuDialogue(xvfb, {"key", "Return"});
  EXPECT_TRUE(AttendreFenetreFermee(xvfb, KBoiteInformation));
  // Answered, the click acts: the controller listens on the port stored just before.
  EXPECT_TRUE(AttendreEcoute(nouveau, true)) << Erreurs();
  const std::string journal = AttendreJournalAdmin(std::to_string(nouveau));
  EXPECT_NE(journal.find("Modification du port d'écoute TCP du contrôleur : " + std::to_string(FPort) + " → " +
                         std::to_string(nouveau)),
            std::string::npos)
      << journal;
  FPort = nouveau;
  Arreter();
}
