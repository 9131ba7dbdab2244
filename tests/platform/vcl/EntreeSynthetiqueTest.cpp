// The window under a screen point, keys made up as if typed, and the notices of a menu loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/EntreeSynthetique.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/menus/FenetreMenu.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// A window that writes down the messages it is told of.
class TFenetreNotee : public TCustomForm {
 public:
  // Message and WParam in order of arrival. Other messages are left out, so the tests can compare
  // the whole list exactly.
  std::vector<std::pair<unsigned, WPARAM>> Notes;
  // Notes the message before passing it on; the base still has to receive it, or the form would
  // lose its normal handling.
  void WndProc(TMessage& AMessage) override {
    if (AMessage.Msg == WM_ENTERMENULOOP || AMessage.Msg == WM_EXITMENULOOP) Notes.emplace_back(AMessage.Msg, AMessage.WParam);
    TCustomForm::WndProc(AMessage);
  }
};

}  // namespace

TEST(EntreeSynthetiqueTest, WindowFromPointGivesTheDeepestControlAndHonoursWindowRegions) {
  TApplication application;
  TCustomForm forme;
  forme.SetBounds(100, 100, 200, 100);
  TWinControl enfant(&forme);
  enfant.SetBounds(10, 10, 50, 50);
  TWinControl troue(&forme);
  troue.SetBounds(100, 10, 50, 50);
  // Only the left half of this one is its window.
  const TRegion moitie = TRegion::CreateRectRgn(0, 0, 25, 50);
  // The region is in the control's own coordinates: 25 of its 50 pixels of width belong to the
  // window.
  troue.SetWindowRgn(&moitie);
  forme.Show();
  application.ProcessMessages();
  struct TCas {
    TPoint Point;
    TWinControl* Attendu;
  };
  // Screen position of the client area's corner; the points are built from it so that a frame or a
  // placement by the platform doesn't shift them.
  const TPoint origine = forme.ClientToScreen({0, 0});
  // The third and fourth points both lie in the bounds of troue, at x = 10 and x = 40 from its
  // left edge. The region ends at 25, so the second of them falls through to the form. The last
  // point is outside the form, and no window gives null.
  const TCas cas[] = {
      {{origine.X + 20, origine.Y + 20}, &enfant},
      {{origine.X + 5, origine.Y + 80}, &forme},
      {{origine.X + 110, origine.Y + 20}, &troue},
      {{origine.X + 140, origine.Y + 20}, &forme},
      {{origine.X + 500, origine.Y + 500}, nullptr},
  };
  for (const TCas& c : cas) EXPECT_EQ(WindowFromPoint(c.Point), c.Attendu) << c.Point.X << "," << c.Point.Y;
  // A hidden control no longer counts, and the same point now gives its parent.
  enfant.Hide();
  EXPECT_EQ(WindowFromPoint({origine.X + 20, origine.Y + 20}), &forme);
}

TEST(EntreeSynthetiqueTest, AQueuedKeyReachesTheFocusedControlWhenHandledAndUnknownKeysAreRefused) {
  TApplication application;
  TCustomForm forme;
  forme.SetBounds(0, 0, 100, 100);
  // One list for both events, marked 'd' and 'u', so that their order is checked too.
  std::vector<std::pair<char, uint16_t>> cles;
  forme.OnKeyDown = [&](TWinControl*, uint16_t& AKey, TShiftState) { cles.emplace_back('d', AKey); };
  forme.OnKeyUp = [&](TWinControl*, uint16_t& AKey, TShiftState) { cles.emplace_back('u', AKey); };
  forme.Show();
  // Made-up keys go to the control that has the focus; the form must be active and the activation
  // handled before they are queued.
  forme.Handle()->activateWindow();
  forme.SetFocus();
  application.ProcessMessages();
  EXPECT_TRUE(keybd_event(VK_ESCAPE, 0, 0, 0));
  EXPECT_TRUE(keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0));
  // Queued: nothing until the loop handles it.
  EXPECT_TRUE(cles.empty());
  application.ProcessMessages();
  EXPECT_EQ(cles, (std::vector<std::pair<char, uint16_t>>{{'d', VK_ESCAPE}, {'u', VK_ESCAPE}}));
  // A key without a translation is refused at once by the result, and nothing is queued for it.
  EXPECT_FALSE(keybd_event(0xE7, 0, 0, 0));
}

TEST(EntreeSynthetiqueTest, AQueuedEscapeClosesAnOpenMenuAndTheOwnerIsToldOfTheLoopEntryAndExit) {
  TApplication application;
  TFenetreNotee forme;
  forme.SetBounds(0, 0, 100, 100);
  forme.Show();
  TPopupMenu popup(&forme);
  int clics = 0;
  popup.Items()->Ajouter(u"Un", [&](TMenuItem*) { ++clics; });
  bool ouvert = false;
  std::vector<std::pair<unsigned, WPARAM>> pendant;
  // Posted before the menu opens, since it has to run while the menu's loop does. It copies the
  // notes at that moment, which shows that the entry is told before the exit and not together with
  // it.
  TApplication::PosterAppel([&] {
    ouvert = MenuVisible();
    pendant = forme.Notes;
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  });
  popup.Popup(10, 10);
  application.ProcessMessages();
  EXPECT_TRUE(ouvert);
  EXPECT_FALSE(MenuVisible());
  // Escape closes the menu without choosing its item.
  EXPECT_EQ(clics, 0);
  // WParam 1 marks a popup menu; the exit carries the same value as the entry.
  EXPECT_EQ(pendant, (std::vector<std::pair<unsigned, WPARAM>>{{WM_ENTERMENULOOP, 1}}));
  EXPECT_EQ(forme.Notes, (std::vector<std::pair<unsigned, WPARAM>>{{WM_ENTERMENULOOP, 1}, {WM_EXITMENULOOP, 1}}));
  // A menu of the main menu's bar: WParam 0; a menu without owner tells nobody.
  forme.Notes.clear();
  TMainMenu principal(&forme);
  TMenuItem* fichier = principal.Items()->Ajouter(u"Fichier");
  fichier->Ajouter(u"Quitter", [](TMenuItem*) {});
  // Gives the key straight to the open menu window instead of queuing it. No ProcessMessages
  // follows, so the call has to run inside PopupSousMenu, which returns once the menu is closed.
  TApplication::PosterAppel([] { TFenetreMenu::Courante()->Perform(WM_KEYDOWN, VK_ESCAPE); });
  principal.PopupSousMenu(fichier, 10, 10);
  EXPECT_EQ(forme.Notes, (std::vector<std::pair<unsigned, WPARAM>>{{WM_ENTERMENULOOP, 0}, {WM_EXITMENULOOP, 0}}));
}
