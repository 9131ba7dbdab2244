// The window scroll bars of a control, its cursor, the dialog code of Tab, the focus rectangle,
// the widget application's start-up hook and descriptions built into the program.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <vector>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Interface.h"
#include "platform/vcl/descriptions/LecteurDescription.h"
#include "platform/vcl/graphique/Region.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// A control that records its scroll messages and may want Tab.
class TControleBarres : public TWinControl {
 public:
  using TWinControl::TWinControl;
  // Scroll messages are recorded and stop here, so they never reach the base class and the test
  // sees the raw sequence. The two other tests on messages differ: the Tab answer replaces the
  // base class's only while VeutTab is set, and WM_SIZE is counted but still passed on.
  void WndProc(TMessage& AMessage) override {
    if (AMessage.Msg == WM_VSCROLL || AMessage.Msg == WM_HSCROLL) {
      // The low word of WParam holds the scroll code and the high word the thumb position.
      Recus.push_back({AMessage.Msg, LOWORD(AMessage.WParam), HIWORD(AMessage.WParam)});
      return;
    }
    if (AMessage.Msg == WM_GETDLGCODE && VeutTab) {
      AMessage.Result = DLGC_WANTTAB;
      return;
    }
    if (AMessage.Msg == WM_SIZE) ++Tailles;
    TWinControl::WndProc(AMessage);
  }
  // The order of the fields matters: the tests build expected values as {message, code, position}.
  // The defaulted comparison lets whole vectors be compared at once.
  struct TRecu {
    unsigned Message, Code, Position;
    bool operator==(const TRecu&) const = default;
  };
  std::vector<TRecu> Recus;
  bool VeutTab = false;
  int Tailles = 0;
};

}  // namespace

TEST(BarresCurseursTest, AScrollBarShowsWithARangeAndTakesItsRoomFromTheClient) {
  TCustomForm forme;
  forme.SetBounds(30, 30, 300, 200);
  auto possede = std::make_unique<TControleBarres>(&forme);
  TControleBarres& c = *possede;
  // The form takes ownership here. The reference taken just before stays valid because only the
  // pointer moves, not the control.
  forme.Posseder(std::move(possede));
  c.SetBounds(0, 0, 200, 100);
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  c.SetBarresPermises(false, true);
  // A range of 0 to 0 leaves nothing to scroll, so the bar hides although the control permits it,
  // and the client keeps the full 200 pixels.
  c.SetScrollRange(SB_VERT, 0, 0);
  EXPECT_FALSE(c.ScrollBarShown(SB_VERT));
  EXPECT_EQ(c.ClientRect().Width(), 200);
  // Showing the form and setting bounds may already have sent WM_SIZE, so the later check compares
  // with this count and not with zero.
  const int tailles = c.Tailles;
  c.SetScrollRange(SB_VERT, 0, 100);
  EXPECT_TRUE(c.ScrollBarShown(SB_VERT));
  EXPECT_EQ(c.ClientRect().Width(), 200 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_GT(c.Tailles, tailles) << "WM_SIZE tells the control";
  // A horizontal range without the style shows nothing.
  c.SetScrollRange(SB_HORZ, 0, 100);
  EXPECT_FALSE(c.ScrollBarShown(SB_HORZ));
  // Positions stay in the range.
  c.SetScrollPos(SB_VERT, 500);
  EXPECT_EQ(c.GetScrollPos(SB_VERT), 100);
  // With a page, the last position is max - page + 1: 99 - 10 + 1 = 90, so the 95 asked for comes
  // back as 90.
  c.SetScrollInfo(SB_VERT, TScrollInfo{0, 99, 10, 95});
  EXPECT_EQ(c.GetScrollPos(SB_VERT), 90);
  // Back to no page and position 0, which the clicks below start from.
  c.SetScrollInfo(SB_VERT, TScrollInfo{0, 100, 0, 0});

  // Clicks: the arrows give lines, the track pages, each followed by SB_ENDSCROLL.
  const TRect barre = c.RectBarre(SB_VERT);
  EXPECT_EQ(barre, Rect(200 - 17, 0, 200, 100));
  // With the bar from y = 0 to 100, the three clicks land at y = 96 (lower arrow), y = 4 (upper
  // arrow) and y = 75 (track below the thumb).
  QTest::mouseClick(c.Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(barre.Left + 8, barre.Bottom - 4));
  QTest::mouseClick(c.Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(barre.Left + 8, barre.Top + 4));
  QTest::mouseClick(c.Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(barre.Left + 8, barre.Bottom - 25));
  using R = TControleBarres::TRecu;
  // Every position is 0: line and page codes carry none, and the control only records the messages
  // without moving its thumb.
  const std::vector<R> attendus{{WM_VSCROLL, SB_LINEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}, {WM_VSCROLL, SB_LINEUP, 0},
                                {WM_VSCROLL, SB_ENDSCROLL, 0}, {WM_VSCROLL, SB_PAGEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}};
  EXPECT_EQ(c.Recus, attendus);
  // Dragging the thumb tracks, then gives its position.
  c.Recus.clear();
  // At position 0 the thumb sits just under the upper arrow, so y = 20 grabs it. The move to y =
  // 90 pulls it to the end of its travel, hence position 100 on release.
  QTest::mousePress(c.Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(barre.Left + 8, barre.Top + 20));
  QTest::mouseMove(c.Handle(), QPoint(barre.Left + 8, barre.Bottom - 10));
  QTest::mouseRelease(c.Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(barre.Left + 8, barre.Bottom - 10));
  // The press on the thumb sends nothing by itself: the move gives the tracking message, the
  // release gives the other two. An assertion, because the entries are indexed next.
  ASSERT_EQ(c.Recus.size(), 3u);
  EXPECT_EQ(c.Recus[0].Code, SB_THUMBTRACK);
  EXPECT_EQ(c.Recus[1], (R{WM_VSCROLL, SB_THUMBPOSITION, 100}));
  EXPECT_EQ(c.Recus[2].Code, SB_ENDSCROLL);
}

TEST(BarresCurseursTest, CursorsTabAndTheFocusRectangle) {
  TCustomForm forme;
  forme.SetBounds(30, 30, 300, 200);
  auto possede = std::make_unique<TControleBarres>(&forme);
  TControleBarres& c = *possede;
  forme.Posseder(std::move(possede));
  c.SetBounds(10, 10, 100, 50);
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  c.SetCursor(crHandPoint);
  // The move goes to the client widget, which is also the one whose Qt cursor is checked.
  QTest::mouseMove(c.ClientHandle(), QPoint(5, 5));
  EXPECT_EQ(c.CurseurAffiche(), crHandPoint);
  EXPECT_EQ(c.ClientHandle()->cursor().shape(), Qt::PointingHandCursor);
  // A registered cursor is a picture with its hot spot; unknown numbers show the arrow.
  TBitmap image(16, 16);
  EnregistrerCurseur(40, image, TPoint{3, 4});
  EXPECT_TRUE(CurseurDisponible(40));
  EXPECT_EQ(PointChaudCurseur(40), (TPoint{3, 4}));
  c.SetCursor(40);
  EXPECT_EQ(c.ClientHandle()->cursor().shape(), Qt::BitmapCursor);
  // Cursor numbers are registered outside the control, so the test removes its own and leaves
  // nothing to later tests.
  RetirerCurseur(40);
  EXPECT_FALSE(CurseurDisponible(40));

  // Tab stays with a control that wants it; otherwise it goes to the next tab stop.
  auto autre = std::make_unique<TWinControl>(&forme);
  autre->SetBounds(150, 10, 50, 20);
  // Without this the second control would not be a stop for Tab.
  autre->TabStop = true;
  TWinControl* suivant = autre.get();
  forme.Posseder(std::move(autre));
  // Makes WndProc answer DLGC_WANTTAB, so the key stays with the control instead of moving the
  // focus.
  c.VeutTab = true;
  c.SetFocus();
  QTest::keyClick(c.ClientHandle(), Qt::Key_Tab);
  EXPECT_TRUE(c.Focused());
  c.VeutTab = false;
  QTest::keyClick(c.ClientHandle(), Qt::Key_Tab);
  EXPECT_FALSE(c.Focused());
  EXPECT_TRUE(suivant->Focused());

  // The focus rectangle drawn twice leaves nothing.
  TBitmap fond(20, 10);
  fond.Canvas().Brush.Color = clSilver;
  fond.Canvas().FillRect(Rect(0, 0, 20, 10));
  // The rectangle inverts every other pixel of its outline: (2, 2) changes, its neighbour (3, 2)
  // does not, and the inside stays untouched. Inverting the same pixels again restores them.
  fond.Canvas().DrawFocusRect(Rect(2, 2, 18, 8));
  EXPECT_NE(fond.Canvas().Pixel(2, 2), clSilver);
  EXPECT_EQ(fond.Canvas().Pixel(3, 2), clSilver) << "dotted";
  EXPECT_EQ(fond.Canvas().Pixel(5, 5), clSilver);
  fond.Canvas().DrawFocusRect(Rect(2, 2, 18, 8));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(fond.Canvas().Pixel(x, y), clSilver);
}

TEST(BarresCurseursTest, PolygonRegionsAndVisibleRectangles) {
  // The slanted side is the line x + y = 10. (1, 1) is under it; (8, 8) is beyond it although it
  // lies in the bounding square, so a plain rectangle test would fail here.
  const TRegion triangle = TRegion::CreatePolygonRgn({{0, 0}, {10, 0}, {0, 10}});
  EXPECT_TRUE(triangle.PtInRegion(1, 1));
  EXPECT_FALSE(triangle.PtInRegion(8, 8));
  TBitmap image(20, 20);
  TCanvas& c = image.Canvas();
  // One overlapping corner is enough: this rectangle runs past the 20 × 20 picture but covers 15
  // to 20. The next one starts at x = 25, wholly outside.
  EXPECT_TRUE(c.RectVisible(Rect(15, 15, 30, 30)));
  EXPECT_FALSE(c.RectVisible(Rect(25, 0, 30, 5)));
  // Visibility follows the clipping as well as the surface: the rectangle from 15 is now out,
  // while the one from 5 to 12 still overlaps 5 to 10.
  c.IntersectClipRect(0, 0, 10, 10);
  EXPECT_FALSE(c.RectVisible(Rect(15, 15, 30, 30)));
  EXPECT_TRUE(c.RectVisible(Rect(5, 5, 12, 12)));
}

TEST(BarresCurseursTest, BuiltInDescriptionsComeAfterTheModules) {
  EnregistrerDescriptionIntegree(u"TFormeIntegreeEssai", "object F: TFormeIntegreeEssai\n  Caption = 'Integree'\nend\n");
  const std::optional<std::string> texte = DescriptionDeClasse(u"TFormeIntegreeEssai");
  ASSERT_TRUE(texte.has_value());
  EXPECT_NE(texte->find("Integree"), std::string::npos);
  // This source answers nothing for any class, so a description still found would have come from
  // the built-in ones.
  SetSourceDescriptions([](const std::u16string&) -> std::optional<std::string> { return std::nullopt; });
  EXPECT_FALSE(DescriptionDeClasse(u"TFormeIntegreeEssai").has_value()) << "a source set replaces everything";
  // Removes the source, which would otherwise stay in force for the tests that follow.
  SetSourceDescriptions(nullptr);
}

namespace {
int gAppelsCrochet = 0;
void CrochetEssai() { ++gAppelsCrochet; }
}  // namespace

TEST(BarresCurseursTest, TheStartUpHookChainKeepsThePreviousHook) {
  // Installing returns the hook that was in place, which is what lets a caller chain to it or put
  // it back.
  const TInitialisationInterface precedent = InstallerInitialisationInterface(&CrochetEssai);
  // Puts the previous hook back; the value returned shows that the test's own hook had really been
  // installed.
  EXPECT_EQ(InstallerInitialisationInterface(precedent), &CrochetEssai);
  // The application exists already: initialising again runs no hook.
  ASSERT_TRUE(InitialiserInterface());
  EXPECT_EQ(gAppelsCrochet, 0);
}
