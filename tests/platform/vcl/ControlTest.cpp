// Windowed controls on the offscreen platform: messages through WndProc, the non-client area
// from WM_NCCALCSIZE and WM_NCHITTEST, window regions, the window device context, the mouse
// pre-filter, and input sent by QTest through the window as the windowing system would.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <stdexcept>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/FiltreSouris.h"
#include "platform/vcl/controles/Form.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// A form whose client is inset by its border of 4 and, on top, by a band of 20 pixels that
// answers HTCAPTION.
class TFormeBandeau : public TCustomForm {
 public:
  // Sizes the other tests count on: a window of 200 × 150 whose client runs from (4, 24) to (196,
  // 146), after the border of 4 and the band of 20.
  TFormeBandeau() {
    SetBorderWidth(4);
    SetBounds(100, 100, 200, 150);
  }
  // The two messages that shape the non-client area are completed after the base class and are not
  // recorded. All others are noted in Recus before the base class handles them.
  void WndProc(TMessage& AMessage) override {
    if (AMessage.Msg == WM_NCCALCSIZE) {
      // The base class must come first: it takes the border off the rectangle that LParam points
      // to, and the band is then taken off what remains.
      TCustomForm::WndProc(AMessage);
      reinterpret_cast<TRect*>(AMessage.LParam)->Top += KBandeau;
      return;
    }
    if (AMessage.Msg == WM_NCHITTEST) {
      TCustomForm::WndProc(AMessage);
      // The message carries screen coordinates. In client coordinates the band is the part just
      // above zero, from -20 to -1.
      const TPoint p = ScreenToClient({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)});
      // Only the height is tested. Window row 12 gives 12 - 24 = -12, in the band; rows 0 to 3
      // give -24 to -21 and keep the border's own answer.
      if (AMessage.Result != HTCLIENT && p.Y < 0 && p.Y >= -KBandeau) AMessage.Result = HTCAPTION;
      return;
    }
    Recus.push_back(AMessage.Msg);
    TCustomForm::WndProc(AMessage);
  }
  void PaintNC(TCanvas& ACanvas) override {
    // The band is painted after the base class so that it stays on top of the frame. Coordinates
    // are those of the window, not of the client.
    TCustomForm::PaintNC(ACanvas);
    ACanvas.Brush.Color = 0x737373;
    ACanvas.FillRect(Rect(4, 4, Width() - 4, 4 + KBandeau));
  }
  static constexpr int KBandeau = 20;
  std::vector<unsigned> Recus;
};

// The starting values, no control and -1, stand for "no press arrived" and cannot be mistaken for
// a real one.
struct TClic {
  TWinControl* Controle = nullptr;
  int X = -1;
  int Y = -1;
};

class Controles : public ::testing::Test {
 protected:
  // Built before the body of each test and destroyed after it, so it outlives the forms, which are
  // local variables there.
  TApplication Application;
};

}  // namespace

TEST_F(Controles, CaptionPressAsksASystemMoveAndClientPressReachesTheChildAtItsCoordinates) {
  TFormeBandeau forme;
  TWinControl enfant(&forme);
  enfant.SetBounds(30, 40, 50, 30);
  TClic clic;
  // One handler for both controls; the sender tells which one received the press.
  auto noter = [&](TWinControl* ASender, TMouseButton, TShiftState, int X, int Y) { clic = TClic{ASender, X, Y}; };
  enfant.OnMouseDown = noter;
  forme.OnMouseDown = noter;
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  EXPECT_EQ(forme.ClientDansFenetre(), Rect(4, 24, 196, 146));
  QWindow* fenetre = forme.Handle()->windowHandle();

  // Row 12 is in the band, so the press becomes a request to move the window and OnMouseDown is
  // not called.
  QTest::mousePress(fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(60, 12));
  EXPECT_EQ(forme.DerniereDemandeSysteme().Nature, TDemandeSysteme::Deplacement);
  EXPECT_EQ(forme.DerniereDemandeSysteme().CodeHit, HTCAPTION);
  // The offscreen platform has no window manager to take the move: it is reported as refused.
  EXPECT_FALSE(forme.DerniereDemandeSysteme().Acceptee);
  EXPECT_EQ(clic.Controle, nullptr);
  QTest::mouseRelease(fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(60, 12));

  // Child at (30, 40) of the client, the client at (4, 24) of the window.
  QTest::mousePress(fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(4 + 30 + 7, 24 + 40 + 5));
  EXPECT_EQ(clic.Controle, &enfant);
  EXPECT_EQ(clic.X, 7);
  EXPECT_EQ(clic.Y, 5);
  QTest::mouseRelease(fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(4 + 30 + 7, 24 + 40 + 5));

  // Outside the child, the form gets the press in its own client coordinates: 150 - 4 = 146 and
  // 100 - 24 = 76.
  QTest::mousePress(fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
  EXPECT_EQ(clic.Controle, &forme);
  EXPECT_EQ(clic.X, 146);
  EXPECT_EQ(clic.Y, 76);
  QTest::mouseRelease(fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));

  // A press on the left border is non-client without a move.
  forme.Recus.clear();
  // Column 1 is in the border and row 100 is below the band, so the hit is neither client nor
  // caption. The 146 left from the previous press shows that no handler ran.
  QTest::mousePress(fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(1, 100));
  EXPECT_NE(std::find(forme.Recus.begin(), forme.Recus.end(), WM_NCLBUTTONDOWN), forme.Recus.end());
  EXPECT_EQ(clic.X, 146);
  QTest::mouseRelease(fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(1, 100));
}

TEST_F(Controles, ARoundRectangleRegionHidesTheCornersAndTheFramePaintsAroundTheClient) {
  TFormeBandeau forme;
  forme.SetColor(clWhite);
  // A region leaves out its right and bottom edges, so 201 × 151 covers the window of 200 × 150.
  // Ellipses of 24 round the corners with a radius of 12.
  const TRegion region = TRegion::CreateRoundRectRgn(0, 0, 201, 151, 24, 24);
  forme.SetWindowRgn(&region);
  const TBitmap image = forme.Capturer();
  ASSERT_EQ(image.Width(), 200);
  // The fourth byte of a captured pixel serves as its opacity. (2, 2) is about 14 pixels from the
  // centre of the rounding at (12, 12), more than the radius, so it is hidden like the corners
  // themselves.
  for (TPoint coin : {TPoint{0, 0}, TPoint{199, 0}, TPoint{0, 149}, TPoint{199, 149}, TPoint{2, 2}})
    EXPECT_EQ(image.ScanLine(coin.Y)[coin.X].Reserved, 0) << coin.X << "," << coin.Y;
  // The middles of two edges, the centre of a rounding and the centre of the window must stay
  // fully opaque.
  for (TPoint dedans : {TPoint{100, 0}, TPoint{0, 75}, TPoint{12, 12}, TPoint{100, 75}})
    EXPECT_EQ(image.ScanLine(dedans.Y)[dedans.X].Reserved, 0xFF) << dedans.X << "," << dedans.Y;
  EXPECT_EQ(image.Pixel(100, 10), 0x737373);
  EXPECT_EQ(image.Pixel(100, 100), clWhite);
  EXPECT_TRUE(forme.WindowRgn()->PtInRegion(100, 75));
  // Without a region the window is a full rectangle again and its corner becomes opaque. The
  // picture compared last was captured before this, with the region.
  forme.SetWindowRgn(nullptr);
  EXPECT_EQ(forme.Capturer().ScanLine(0)[0].Reserved, 0xFF);
  EXPECT_EQ(ComparerAReference(image, "forme-arrondie.png"), "");
}

TEST_F(Controles, PostedAndPrivateMessagesGoThroughWndProcAndDieWithTheControl) {
  // A name is registered once and gives the same number each time; the numbers start at 0xC000,
  // above those of the ordinary messages.
  const unsigned repeindre = RegisterWindowMessage(u"KvRepeindreBandeau");
  const unsigned autre = RegisterWindowMessage(u"KvPlacerControles");
  EXPECT_NE(repeindre, autre);
  EXPECT_GE(repeindre, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage(u"KvRepeindreBandeau"), repeindre);

  auto forme = std::make_unique<TFormeBandeau>();
  // Posting only queues the message: the count stays at 0 until the application processes its
  // messages, then goes to 1.
  forme->PostMessage(repeindre, 7, 9);
  EXPECT_EQ(std::count(forme->Recus.begin(), forme->Recus.end(), repeindre), 0) << "posted, not sent";
  Application.ProcessMessages();
  EXPECT_EQ(std::count(forme->Recus.begin(), forme->Recus.end(), repeindre), 1);
  // Perform calls WndProc at once and returns its result. Row 10 of the window is -14 in the
  // client, in the band; row 60 is 36, in the client.
  EXPECT_EQ(forme->Perform(WM_NCHITTEST, 0, MAKELPARAM(forme->Left() + 50, forme->Top() + 10)), HTCAPTION);
  EXPECT_EQ(forme->Perform(WM_NCHITTEST, 0, MAKELPARAM(forme->Left() + 50, forme->Top() + 60)), HTCLIENT);
  // Queued and then orphaned: processing the messages afterwards must not reach the destroyed
  // form.
  forme->PostMessage(repeindre);
  forme.reset();
  Application.ProcessMessages();  // the message went with its control
}

TEST_F(Controles, AWindowDeviceContextUsedOutsideAPaintShowsAtTheNextPaint) {
  TFormeBandeau forme;
  forme.SetColor(clWhite);
  EXPECT_EQ(forme.Capturer().Pixel(100, 100), clWhite);
  // This canvas covers the whole window, so one call can paint in the client, around (100, 100),
  // and another in the band, around (15, 10).
  TCanvas& dc = forme.GetWindowDC();
  dc.Brush.Color = clRed;
  dc.FillRect(Rect(90, 90, 110, 110));
  dc.FillRect(Rect(10, 6, 20, 14));
  forme.ReleaseDC();
  const TBitmap image = forme.Capturer();
  EXPECT_EQ(image.Pixel(100, 100), clRed);
  EXPECT_EQ(image.Pixel(15, 10), clRed);
  EXPECT_EQ(image.Pixel(120, 100), clWhite);
  // Asks for a full repaint, which covers what was drawn from outside: such drawing lasts only
  // until then.
  forme.Invalidate();
  EXPECT_EQ(forme.Capturer().Pixel(100, 100), clWhite);
}

TEST_F(Controles, TheMousePreFilterSeesPressesFirstAndSwallowsThoseAimedElsewhere) {
  TFormeBandeau forme;
  TWinControl saisie(&forme), autre(&forme);
  saisie.SetBounds(0, 0, 50, 20);
  autre.SetBounds(100, 0, 50, 20);
  std::vector<std::string> ordre;
  saisie.OnMouseDown = [&](TWinControl*, TMouseButton, TShiftState, int, int) { ordre.push_back("saisie"); };
  autre.OnMouseDown = [&](TWinControl*, TMouseButton, TShiftState, int, int) { ordre.push_back("autre"); };
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  // Returning true swallows the message. Only left presses are judged, and those aimed at anything
  // but saisie are stopped. The function holds references to local variables, so it must be
  // removed before they go.
  const int filtre = InstallerFiltreSouris([&](unsigned AMessage, TWinControl* ACible, TPoint) {
    if (AMessage != WM_LBUTTONDOWN) return false;
    ordre.push_back("filtre");
    return ACible != &saisie;
  });
  QWindow* fenetre = forme.Handle()->windowHandle();
  // Client point (110, 5), on autre: the filter sees it and stops it. The next click, at (10, 5),
  // is on saisie and goes through, hence two filter entries but one control entry.
  QTest::mouseClick(fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(4 + 110, 24 + 5));
  QTest::mouseClick(fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(4 + 10, 24 + 5));
  EXPECT_EQ(ordre, (std::vector<std::string>{"filtre", "filtre", "saisie"}));
  // From here the same click reaches autre directly, with no filter entry before it.
  RetirerFiltreSouris(filtre);
  ordre.clear();
  QTest::mouseClick(fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(4 + 110, 24 + 5));
  EXPECT_EQ(ordre, (std::vector<std::string>{"autre"}));
}

TEST_F(Controles, ClickNeedsPressAndReleaseInsideAndKeyPreviewSeesKeysFirst) {
  TFormeBandeau forme;
  // Lets the form's OnKeyDown see each key before the control that has it.
  forme.KeyPreviewActif = true;
  TWinControl bouton(&forme);
  bouton.SetBounds(10, 10, 40, 20);
  int clics = 0;
  bouton.OnClick = [&](TWinControl*) { ++clics; };
  std::vector<std::string> touches;
  forme.OnKeyDown = [&](TWinControl*, uint16_t& ACle, TShiftState) {
    touches.push_back("forme " + std::to_string(ACle));
    // The key is passed by reference: setting it to zero uses it up, so the button never hears of
    // Escape.
    if (ACle == VK_ESCAPE) ACle = 0;
  };
  bouton.OnKeyDown = [&](TWinControl*, uint16_t& ACle, TShiftState) { touches.push_back("bouton " + std::to_string(ACle)); };
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  QWindow* fenetre = forme.Handle()->windowHandle();
  const QPoint dans(4 + 20, 24 + 20);
  QTest::mouseClick(fenetre, Qt::LeftButton, Qt::NoModifier, dans);
  EXPECT_EQ(clics, 1);
  QTest::mousePress(fenetre, Qt::LeftButton, Qt::NoModifier, dans);
  // Pressed on the button but released at client point (120, 80), outside it: the count stays at
  // 1.
  QTest::mouseRelease(fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(4 + 120, 24 + 80));
  EXPECT_EQ(clics, 1);
  QTest::keyClick(bouton.ClientHandle(), Qt::Key_A);
  QTest::keyClick(bouton.ClientHandle(), Qt::Key_Escape);
  // The key codes are 65 for A and 27 for Escape. A is seen by both, in order; Escape by the form
  // alone.
  EXPECT_EQ(touches, (std::vector<std::string>{"forme 65", "bouton 65", "forme 27"}));
}

namespace {

// A context menu that records where and for whom it opened.
struct TMenuNote : TMenuContextuel {
  // PopupComponent is read at the moment of opening, since it tells for whom the menu opens. The
  // position is in screen coordinates.
  void Popup(int X, int Y) override { Ouvertures.push_back({PopupComponent, {X, Y}}); }
  std::vector<std::pair<TWinControl*, TPoint>> Ouvertures;
};

}  // namespace

TEST_F(Controles, TheRightButtonAndTheMenuKeysOpenTheContextMenuOfTheControlOrOfAParent) {
  enum TGeste { Clic, ToucheMenu, MajF10, F10Seule };
  enum TQui { Aucun, Enfant, Parent };
  struct TCas {
    const char* Nom;
    TGeste Geste;
    bool MenuEnfant;
    bool AutoPopupEnfant;
    bool PopupGere;
    TQui Attendu;
  };
  // The columns after the gesture say whether the child has its own menu, whether that menu opens
  // by itself, and whether the child's handler claims the event; the last one names whose menu
  // must open.
  const TCas cas[] = {
      {"right click", Clic, true, true, false, Enfant},
      {"menu key", ToucheMenu, true, true, false, Enfant},
      {"shift+F10", MajF10, true, true, false, Enfant},
      {"F10 alone", F10Seule, true, true, false, Aucun},
      {"no menu of its own: the parent's", Clic, false, true, false, Parent},
      {"no menu of its own, from the keyboard", ToucheMenu, false, true, false, Parent},
      {"AutoPopup off: the parent's", Clic, true, false, false, Parent},
      {"OnContextPopup handled it", Clic, true, true, true, Aucun},
  };
  for (const TCas& c : cas) {
    TFormeBandeau forme;
    TWinControl enfant(&forme);
    enfant.SetBounds(10, 10, 40, 20);
    TMenuNote menuEnfant, menuParent;
    menuEnfant.AutoPopup = c.AutoPopupEnfant;
    if (c.MenuEnfant) enfant.PopupMenu = &menuEnfant;
    // The parent has a menu in every case, so a search that wrongly goes on upwards would be seen
    // in the cases that expect none.
    forme.PopupMenu = &menuParent;
    std::vector<TPoint> positions;
    enfant.OnContextPopup = [&](TWinControl*, TPoint APosition, bool& AGere) {
      positions.push_back(APosition);
      // Setting this to true ends the search: neither menu may open.
      AGere = c.PopupGere;
    };
    forme.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
    QWindow* fenetre = forme.Handle()->windowHandle();
    switch (c.Geste) {
      // The window point (24, 39) is (20, 15) in the form and (10, 5) in the child, the position
      // expected below.
      case Clic: QTest::mouseClick(fenetre, Qt::RightButton, Qt::NoModifier, QPoint(4 + 20, 24 + 15)); break;
      case ToucheMenu: QTest::keyClick(enfant.ClientHandle(), Qt::Key_Menu); break;
      case MajF10: QTest::keyClick(enfant.ClientHandle(), Qt::Key_F10, Qt::ShiftModifier); break;
      case F10Seule: QTest::keyClick(enfant.ClientHandle(), Qt::Key_F10); break;
    }
    const bool clavier = c.Geste != Clic;
    // From the keyboard there is no mouse point, and the handler gets (-1, -1) instead.
    const TPoint pointClient = clavier ? TPoint{-1, -1} : TPoint{10, 5};
    // The child's handler is asked exactly once, even when the parent's menu opens in the end. F10
    // alone is left out because it asks for no context menu.
    if (c.Geste != F10Seule) { EXPECT_EQ(positions, std::vector<TPoint>{pointClient}) << c.Nom; }
    // At the point of the click; from the keyboard, at the top-left corner of the one that opens it.
    TMenuNote& ouvert = c.Attendu == Parent ? menuParent : menuEnfant;
    TWinControl& qui = c.Attendu == Parent ? static_cast<TWinControl&>(forme) : enfant;
    // For a click both conversions cancel and the screen point is the same whoever opens the menu.
    // From the keyboard the corner depends on the opener: with the parent's menu it is the form's
    // client corner, not the child's.
    const TPoint ou = qui.ClientToScreen(clavier ? TPoint{0, 0} : qui.ScreenToClient(enfant.ClientToScreen({10, 5})));
    if (c.Attendu == Aucun) {
      EXPECT_TRUE(menuEnfant.Ouvertures.empty() && menuParent.Ouvertures.empty()) << c.Nom;
    } else {
      EXPECT_EQ(ouvert.Ouvertures, (std::vector<std::pair<TWinControl*, TPoint>>{{&qui, ou}})) << c.Nom;
      // The menu not chosen must stay closed, so a request never opens two.
      EXPECT_TRUE((c.Attendu == Parent ? menuEnfant : menuParent).Ouvertures.empty()) << c.Nom;
    }
  }
}

TEST_F(Controles, AContextMenuNobodyHandlesAnswersZero) {
  TFormeBandeau forme;
  TWinControl enfant(&forme);
  // (-1, -1) is the keyboard form of the message. The result stays 0 with no menu on the child or
  // its parent, then becomes 1 once the form has one.
  EXPECT_EQ(enfant.Perform(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1)), 0);
  TMenuNote menu;
  forme.PopupMenu = &menu;
  EXPECT_EQ(enfant.Perform(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1)), 1);
}

TEST_F(Controles, AControlMovedToAnotherParentKeepsItsBoundsAndVisibilityAndIsAlignedThere) {
  TCustomForm premiere, seconde;
  premiere.SetBounds(0, 0, 300, 200);
  seconde.SetBounds(0, 0, 400, 250);
  TWinControl enfant(&premiere);
  enfant.SetBounds(10, 20, 60, 40);
  TWinControl cache(&premiere);
  cache.Hide();
  const struct {
    TWinControl* Controle;
    bool Visible;
  } cas[] = {{&enfant, true}, {&cache, false}};
  for (const auto& c : cas) {
    // Taken before the move, since the move itself must not change them.
    const TRect bornes = c.Controle->BoundsRect();
    c.Controle->SetParent(&seconde);
    EXPECT_EQ(c.Controle->Parent(), &seconde);
    EXPECT_EQ(c.Controle->BoundsRect(), bornes);
    EXPECT_EQ(c.Controle->Visible(), c.Visible);
    // The Qt widget must follow too, into the client widget of the new parent, so that the bounds
    // are counted from the same corner.
    EXPECT_EQ(c.Controle->Handle()->parentWidget(), seconde.ClientHandle());
  }
  EXPECT_EQ(premiere.ControlCount(), 0);
  EXPECT_EQ(seconde.ControlCount(), 2);
  // Aligned in its new parent, then back in the first one with its own bounds.
  enfant.SetAlign(TAlign::alClient);
  EXPECT_EQ(enfant.Width(), seconde.ClientWidth());
  // The alignment is removed before the bounds are set, or it would go on deciding them.
  enfant.SetAlign(TAlign::alNone);
  enfant.SetBounds(10, 20, 60, 40);
  enfant.SetParent(&premiere);
  EXPECT_EQ(premiere.ControlCount(), 1);
  EXPECT_EQ(enfant.BoundsRect(), Bounds(10, 20, 60, 40));
  // Never inside itself.
  TWinControl petit(&enfant);
  // petit is inside enfant, so this move would close a loop of parents. It is refused with an
  // exception, and the parent stays as it was.
  EXPECT_THROW(enfant.SetParent(&petit), std::invalid_argument);
  EXPECT_EQ(enfant.Parent(), &premiere);
}
