// The built controller's main window while the supervisor's identification dialog is up: its menus
// open neither with a click on the bar nor with Alt and their letter, at start (the menus show
// disabled until the start-up ends) nor later, when the lock button asks for the password again
// (the menus enabled, under the dialog that disables the window). Had a menu opened, it would take
// the keys typed next and stay over the window: the password typed into the dialog must unlock
// it, showing the connection-address tab and no menu. Identified, the supervisor opens
// "Assistance".
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasseMenus = "Secret53";
// On a screen of 1024 × 768: the "Assistance" menu of the bar, a point of the main window beside
// the dialog (the keys go to the window under the pointer) and the lock button.
constexpr int KXAssistanceMenus = 240, KYAssistanceMenus = 94;
constexpr int KXFenetreMenus = 600, KYFenetreMenus = 160;
constexpr int KXVerrouMenus = 907, KYVerrouMenus = 220;
constexpr const char* KDialogueIdentificationMenus = "^Confirmation du mot de passe$";

class MenusIdentification : public FenetreControleur {
 protected:
  // "Assistance" clicked, then Alt+A over the main window, the dialog being up.
  void OuvrirAssistance(const essai::TXvfb& AXvfb) {
    Cliquer(AXvfb, KXAssistanceMenus, KYAssistanceMenus);
    Xdo(AXvfb, {"mousemove", std::to_string(KXFenetreMenus), std::to_string(KYFenetreMenus), "sleep", "0.3", "key", "alt+a",
                "sleep", "0.5"});
  }
};

}  // namespace

TEST_F(MenusIdentification, LesMenusNeSOuvrentPasSousLeDialogueDIdentification) {
  const essai::TXvfb& xvfb = *FXvfb;
  ASSERT_TRUE(LancerVerrouille(xvfb, KMotDePasseMenus).has_value());
  // The locked window under the dialog, its menus disabled.
  const std::optional<TBitmap> verrouillee = AttendreEcranPrincipal(xvfb, {}, "FenetrePrincipaleVerrouillee.png");
  ASSERT_TRUE(verrouillee.has_value());
  OuvrirAssistance(xvfb);
  ASSERT_TRUE(Deverrouiller(xvfb, *verrouillee).has_value());
  const std::optional<TBitmap> active = AttendreEcranPrincipal(xvfb, {}, "FenetrePrincipaleAdresseConnexion.png");
  ASSERT_TRUE(active.has_value());
  // Identified: the menu opens.
  Cliquer(xvfb, KXAssistanceMenus, KYAssistanceMenus);
  ASSERT_TRUE(AttendreEcranPrincipal(xvfb, {&*active}, "FenetrePrincipaleMenuAssistance.png").has_value());
  Xdo(xvfb, {"key", "Escape", "sleep", "0.5"});
  // Locked with its button, then the button asks for the password again.
  Cliquer(xvfb, KXVerrouMenus, KYVerrouMenus);
  Cliquer(xvfb, KXVerrouMenus, KYVerrouMenus);
  ASSERT_TRUE(AttendreFenetre(xvfb, KDialogueIdentificationMenus)) << Erreurs();
  OuvrirAssistance(xvfb);
  AuDialogue(xvfb, {"type", "--delay", "50", KMotDePasseMenus});
  AuDialogue(xvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  EXPECT_TRUE(AttendreFenetreFermee(xvfb, KDialogueIdentificationMenus));
  EXPECT_TRUE(AttendreEcranPrincipal(xvfb, {}, "FenetrePrincipaleAdresseConnexion.png").has_value());
  Arreter();
}
