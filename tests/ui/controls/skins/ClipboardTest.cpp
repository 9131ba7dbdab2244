// Pictures through the clipboard and screen captures, on the offscreen screen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Moniteurs.h"
#include "platform/vcl/dialogues/CaptureEcran.h"
#include "platform/vcl/dialogues/Clipboard.h"
#include "ui/controls/skins/KvClipboard.h"

namespace {

// A borderless form of one colour shown at a known place, painted before it is read back.
struct TFormeCouleur {
  TCustomForm Forme;
  explicit TFormeCouleur(TColor ACouleur, const TRect& AZone) {
    Forme.BorderStyle = TFormBorderStyle::bsNone;
    Forme.SetColor(ACouleur);
    Forme.SetBounds(AZone.Left, AZone.Top, AZone.Width(), AZone.Height());
    Forme.Show();
    // Qt delivers the show and paint events through its event loop, so five rounds, each followed
    // by a 10 ms wait, let the form reach the screen; captured at once, it could still be
    // unpainted.
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QTest::qWait(10);
    }
  }
};

}  // namespace

TEST(KvClipboardTest, AnEmptyRectangleCapturesTheWholeDesktopWithTheWindowsOnIt) {
  TFormeCouleur forme(RGB(0x20, 0x80, 0xC0), Bounds(40, 30, 60, 50));
  ASSERT_TRUE(TKvClipboard::CaptureEcran(TRect()));
  std::unique_ptr<TBitmap> capture = TKvClipboard::CreateGraphicFromClipboard();
  ASSERT_NE(capture, nullptr);
  const TRect bureau = BureauVirtuel();
  EXPECT_GT(bureau.Width(), 100);
  EXPECT_EQ(capture->Width(), bureau.Width());
  EXPECT_EQ(capture->Height(), bureau.Height());
  // The point is the form's centre: (40, 30) plus half of 60 × 50 gives (70, 55) on the screen.
  // Taking off the desktop's left and top turns it into a position in the capture, since a virtual
  // desktop need not start at (0, 0).
  EXPECT_EQ(capture->Pixel(40 - bureau.Left + 30, 30 - bureau.Top + 25), RGB(0x20, 0x80, 0xC0));
}

TEST(KvClipboardTest, AFormCaptureHoldsJustItsWindow) {
  TFormeCouleur forme(RGB(0xC0, 0x40, 0x10), Bounds(120, 90, 70, 40));
  ASSERT_TRUE(TKvClipboard::CaptureEcranForm(&forme.Forme));
  std::unique_ptr<TBitmap> capture = TKvClipboard::CreateGraphicFromClipboard();
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->Width(), 70);
  EXPECT_EQ(capture->Height(), 40);
  // Two opposite corners and the centre: a capture shifted by one pixel could show something else
  // at a corner.
  for (TPoint p : {TPoint{0, 0}, TPoint{69, 39}, TPoint{35, 20}}) EXPECT_EQ(capture->Pixel(p.X, p.Y), RGB(0xC0, 0x40, 0x10));
  EXPECT_FALSE(TKvClipboard::CaptureEcranForm(nullptr));
}

TEST(KvClipboardTest, TheClipboardGivesAPictureOnlyWhenItHoldsOne) {
  TBitmap image(3, 2);
  image.Canvas().Brush.Color = clRed;
  image.Canvas().FillRect(Rect(0, 0, 3, 2));
  image.LibererCanvas();
  ASSERT_TRUE(TKvClipboard::CopyGraphicToClipboard(&image));
  std::unique_ptr<TBitmap> lue = TKvClipboard::CreateGraphicFromClipboard();
  ASSERT_NE(lue, nullptr);
  EXPECT_EQ(lue->Width(), 3);
  EXPECT_EQ(lue->Pixel(2, 1), clRed);

  // The text takes the place of the picture copied above, so the null result also shows that the
  // earlier picture is not handed out again.
  TClipboard::SetAsText(u"du texte");
  EXPECT_EQ(TKvClipboard::CreateGraphicFromClipboard(), nullptr);
  EXPECT_FALSE(TKvClipboard::CopyGraphicToClipboard(nullptr));
  // A bitmap made without a size is refused like a null pointer.
  TBitmap vide;
  EXPECT_FALSE(TKvClipboard::CopyGraphicToClipboard(&vide));
}
