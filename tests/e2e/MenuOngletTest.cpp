// The menu of the plannings tab (its view "Liste") in the built controller under an X server of the
// test's own: opened by resting on the tab, it closes on Escape, when the cursor goes elsewhere, on a
// click elsewhere and when another window takes the keyboard; then a click on another tab changes
// the tab (no press is left to a menu still open).
#include <xcb/xcb.h>

#include <functional>
#include <thread>

#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* KMotDePasseMenu = "MenuListe42";
// On a screen of 1024 × 768: a point of the main window away from the tabs, the part of the
// screen the menu covers, a point of the plannings list, the users tab.
constexpr int KAilleursX = 600, KAilleursY = 150;
constexpr TRect KZoneMenu{100, 242, 180, 270};
constexpr int KListeX = 250, KListeY = 560;
constexpr int KUtilisateursX = 278;

// Gives the keyboard of the X server to its root window, as when another program's window takes it.
void DonnerClavierAuBureau(const TXvfb& AXvfb) {
  xcb_connection_t* connexion = xcb_connect(AXvfb.Affichage().c_str(), nullptr);
  if (xcb_connection_has_error(connexion) == 0) {
    const xcb_window_t racine = xcb_setup_roots_iterator(xcb_get_setup(connexion)).data->root;
    xcb_generic_error_t* erreur = xcb_request_check(
        connexion, xcb_set_input_focus_checked(connexion, XCB_INPUT_FOCUS_NONE, racine, XCB_CURRENT_TIME));
    EXPECT_EQ(erreur, nullptr);
    free(erreur);
  } else {
    ADD_FAILURE() << "the X server cannot be reached";
  }
  xcb_disconnect(connexion);
}

class MenuOnglet : public FenetreControleur {
 protected:
  // The menu's part of the screen until APredicat holds for it (true), or 30 s (false).
  template <typename P>
  bool AttendreZoneMenu(P APredicat) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limite) {
      if (const std::optional<TBitmap> ecran = CapturerEcran(FXvfb->Affichage()); ecran && APredicat(Decouper(*ecran, KZoneMenu)))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
};

TEST_F(MenuOnglet, LeMenuDeLOngletSeFermeEtNeRetientAucunClic) {
  const TXvfb& xvfb = *FXvfb;
  std::optional<TBitmap> ecran = LancerDeverrouille(xvfb, KMotDePasseMenu);
  ASSERT_TRUE(ecran.has_value());
  Cliquer(xvfb, KOngletX, KOngletY);
  Xdo(xvfb, {"mousemove", std::to_string(KAilleursX), std::to_string(KAilleursY)});
  ecran = EcranSuivant(xvfb.Affichage(), {&*ecran});
  ASSERT_TRUE(ecran.has_value());
  const TBitmap sansMenu = Decouper(*ecran, KZoneMenu);

  const struct {
    const char* Cas;
    std::function<void()> Fermer;
  } cas[] = {
      {"Escape on the tab", [&] { Xdo(xvfb, {"key", "Escape"}); }},
      {"the cursor elsewhere", [&] { Xdo(xvfb, {"mousemove", std::to_string(KAilleursX), std::to_string(KAilleursY)}); }},
      {"a click elsewhere", [&] { Cliquer(xvfb, KListeX, KListeY); }},
      // Last: the main window stays without the keyboard.
      {"the keyboard to another window", [&] { DonnerClavierAuBureau(xvfb); }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    // Resting on the tab opens its menu.
    Xdo(xvfb, {"mousemove", std::to_string(KAilleursX), std::to_string(KAilleursY), "sleep", "0.3", "mousemove",
               std::to_string(KOngletX), std::to_string(KOngletY)});
    ASSERT_TRUE(AttendreZoneMenu([&](const TBitmap& AZone) { return !Identiques(AZone, sansMenu); })) << Erreurs();
    c.Fermer();
    ASSERT_TRUE(AttendreZoneMenu([&](const TBitmap& AZone) { return Identiques(AZone, sansMenu); }))
        << "the menu stays open\n" << Erreurs();
    Xdo(xvfb, {"mousemove", std::to_string(KAilleursX), std::to_string(KAilleursY)});
  }
  // The next click goes to the window: the users tab shows.
  const std::optional<TBitmap> avant = CapturerEcranStable(xvfb.Affichage(), {}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(avant.has_value());
  Cliquer(xvfb, KUtilisateursX, KOngletY);
  Xdo(xvfb, {"mousemove", std::to_string(KAilleursX), std::to_string(KAilleursY)});
  const std::optional<TBitmap> apres = EcranSuivant(xvfb.Affichage(), {&*avant});
  ASSERT_TRUE(apres.has_value());
  EXPECT_FALSE(Identiques(*apres, *avant)) << "the click did not reach the tab\n" << Erreurs();
  Arreter();
}

}  // namespace
