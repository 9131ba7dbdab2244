// Monitors and keyboard state: the test doubles, Qt's offscreen screens, and Caps Lock read from a
// real X server (Xvfb started by the test).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
// The XKB header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/vcl/controles/EtatClavier.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Interface.h"
#include "platform/vcl/controles/Moniteurs.h"
#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"
#include "tests/commun/Xvfb.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// Checks the monitor and keyboard queries against fixed doubles, then against the real sources
// behind them. A double is installed through its setter, which takes ownership, and passing null
// brings the Qt or X source back; both are process-wide, so each test undoes its own. The Caps
// Lock test changes the state through a separate connection to a private X server and reads it
// back through DISPLAY. The last two tests change environment variables and put the old values
// back before they end.
class TDeuxMoniteurs : public IMoniteurs {
 public:
  int MonitorCount() const override { return 2; }
  TMoniteur Monitors(int AIndex) const override {
    if (AIndex == 0) return TMoniteur{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true};
    return TMoniteur{Rect(1920, 0, 3200, 1024), Rect(1920, 0, 3200, 1024), false};
  }
};

// Shift is held but not locked, Caps Lock is locked but not held, and other keys are neither, so
// that a mix-up of the two states would show.
class TClavier : public ISourceEtatClavier {
 public:
  bool Enfoncee(uint16_t AVk) const override { return AVk == VK_SHIFT; }
  bool Verrouillee(uint16_t AVk) const override { return AVk == VK_CAPITAL; }
};

void VerrouillerMajuscules(const std::string& AAffichage, bool AVerrou) {
  xcb_connection_t* connexion = xcb_connect(AAffichage.c_str(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(connexion), 0);
  // XKB requires this exchange before its other requests on a connection. The reply is allocated
  // by xcb and belongs to the caller, who frees it.
  std::free(xcb_xkb_use_extension_reply(connexion, xcb_xkb_use_extension(connexion, 1, 0), nullptr));
  // The mask names the Lock modifier alone, and the value sets or clears it; other locks stay as
  // they are.
  xcb_void_cookie_t cookie = xcb_xkb_latch_lock_state_checked(connexion, XCB_XKB_ID_USE_CORE_KBD, XCB_MOD_MASK_LOCK,
                                                              AVerrou ? XCB_MOD_MASK_LOCK : 0, 0, 0, 0, 0, 0);
  // Waits for the server's answer, so the new state is in force when the function returns and the
  // next read sees it.
  EXPECT_EQ(xcb_request_check(connexion, cookie), nullptr);
  xcb_disconnect(connexion);
}

}  // namespace

TEST(Environnement, MonitorsComeFromTheDoubleOrFromQt) {
  EXPECT_GE(Moniteurs().MonitorCount(), 1);  // the offscreen platform has one screen
  SetMoniteurs(std::make_unique<TDeuxMoniteurs>());
  EXPECT_EQ(MonitorFromPoint({2000, 10}), 1);
  EXPECT_EQ(MonitorFromPoint({10, 10}), 0);
  // No monitor contains x = 5000. The second ends at 3200 and is the nearer; in the same way, x =
  // -50 goes to the first.
  EXPECT_EQ(MonitorFromPoint({5000, 500}), 1) << "the nearest";
  EXPECT_EQ(MonitorFromPoint({-50, 500}), 0);
  EXPECT_EQ(Moniteurs().Monitors(0).WorkareaRect.Height(), 1040);
  TCustomForm forme;
  forme.SetBounds(2500, 100, 200, 100);
  EXPECT_EQ(MonitorFromWindow(forme), 1);
  SetMoniteurs(nullptr);
  // The cast gives null because the source in place is no longer the double.
  EXPECT_EQ(dynamic_cast<TDeuxMoniteurs*>(&Moniteurs()), nullptr);
}

TEST(Environnement, KeyStateFromTheDoubleAndCapsLockFromTheXServer) {
  SetSourceEtatClavier(std::make_unique<TClavier>());
  // The sign bit of the result tells that the key is down, and bit 0 that it is locked.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  SetSourceEtatClavier(nullptr);

  essai::TXvfb serveur;
  EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
  ASSERT_FALSE(serveur.Affichage().empty()) << "Xvfb did not start";
  const char* ancien = std::getenv("DISPLAY");
  // Copied because setenv may invalidate the text that getenv returned. Later the pointer is only
  // compared with null, to tell an unset variable from an empty one.
  const std::string sauve = ancien != nullptr ? ancien : "";
  // CapsLockX takes no argument and finds its server through DISPLAY.
  setenv("DISPLAY", serveur.Affichage().c_str(), 1);
  EXPECT_FALSE(CapsLockX());
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
  VerrouillerMajuscules(serveur.Affichage(), true);
  EXPECT_TRUE(CapsLockX());
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  VerrouillerMajuscules(serveur.Affichage(), false);
  EXPECT_FALSE(CapsLockX());
  if (ancien != nullptr) setenv("DISPLAY", sauve.c_str(), 1);
  else unsetenv("DISPLAY");
}

TEST(Environnement, WidgetsOnlyWithADisplayOrAPlatformPlugin) {
  EXPECT_TRUE(InterfaceActive());
  EXPECT_TRUE(InitialiserInterface()) << "already made: kept";
  const std::pair<const char*, std::string> variables[] = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
  std::vector<std::pair<const char*, std::optional<std::string>>> sauvees;
  for (const auto& [nom, valeur] : variables) {
    const char* actuelle = std::getenv(nom);
    // The optional keeps "not set" apart from "set but empty", so the loop at the end can restore
    // either.
    sauvees.emplace_back(nom, actuelle ? std::optional<std::string>(actuelle) : std::nullopt);
    unsetenv(nom);
  }
  EXPECT_FALSE(AffichageDisponible());
  setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  EXPECT_TRUE(AffichageDisponible());
  unsetenv("WAYLAND_DISPLAY");
  setenv("DISPLAY", "", 1);
  EXPECT_FALSE(AffichageDisponible()) << "an empty variable names nothing";
  // Restores the environment for the tests that follow in the same process.
  for (const auto& [nom, valeur] : sauvees) {
    if (valeur) setenv(nom, valeur->c_str(), 1);
    else unsetenv(nom);
  }
}
