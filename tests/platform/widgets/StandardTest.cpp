// The widgets drawn by us: panels, group boxes, labels, images and owner-drawn list boxes.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/standard/Image.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/ListBox.h"
#include "platform/vcl/standard/Panel.h"
#include "tests/platform/vcl/Harnais.h"

TEST(StandardTest, PanelsGroupBoxesLabelsAndImagesDrawAsTheirReference) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 240, 140);
  forme.SetColor(0xF0F0F0);
  TPanel panneau(&forme);
  panneau.SetBounds(8, 8, 110, 40);
  panneau.BevelInner = TBevelCut::bvLowered;
  panneau.BevelWidth = 2;
  panneau.SetCaption(u"Panneau");
  TGroupBox groupe(&forme);
  groupe.SetBounds(126, 4, 106, 60);
  groupe.SetCaption(u"Groupe");
  TLabel etiquette(&groupe);
  etiquette.SetBounds(8, 22, 0, 0);
  etiquette.SetCaption(u"&Libellé");
  EXPECT_GT(etiquette.Width(), 20);
  EXPECT_GT(etiquette.Height(), 8);
  TLabel centre(&forme);
  centre.AutoSize = false;
  centre.SetBounds(8, 56, 110, 30);
  centre.Alignment = TAlignment::taCenter;
  centre.Layout = TTextLayout::tlCenter;
  centre.SetColor(clWhite);
  centre.SetCaption(u"Centré");
  TBitmap motif(8, 8);
  motif.Canvas().Brush.Color = clBlue;
  motif.Canvas().FillRect(Rect(0, 0, 4, 8));
  motif.Canvas().Brush.Color = clRed;
  motif.Canvas().FillRect(Rect(4, 0, 8, 8));
  TImage image(&forme);
  image.SetBounds(126, 72, 64, 40);
  image.Stretch = true;
  image.Proportional = true;
  image.Center = true;
  image.SetPicture(motif);
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  EXPECT_EQ(ComparerAReference(forme.Capturer(), "standard-panneaux.png"), "");
}

TEST(StandardTest, AnImagePlacesItsPictureByItsFlags) {
  TImage image;
  image.SetBounds(0, 0, 100, 50);
  TBitmap photo(20, 10);
  image.SetPicture(photo);
  struct TCas {
    bool Stretch, Proportional, Center;
    TRect Attendu;
  };
  const TCas cas[] = {
      {false, false, false, Rect(0, 0, 20, 10)},   {false, false, true, Rect(40, 20, 60, 30)},
      {true, false, false, Rect(0, 0, 100, 50)},   {true, true, true, Rect(0, 0, 100, 50)},
      {false, true, false, Rect(0, 0, 20, 10)},
  };
  for (const TCas& c : cas) {
    image.Stretch = c.Stretch;
    image.Proportional = c.Proportional;
    image.Center = c.Center;
    EXPECT_EQ(image.DestRect(), c.Attendu) << c.Stretch << c.Proportional << c.Center;
  }
  // A picture wider than the control keeps its proportions when shrunk.
  image.SetPicture(TBitmap(400, 100));
  image.Stretch = false;
  image.Proportional = true;
  image.Center = true;
  EXPECT_EQ(image.DestRect(), Rect(0, 12, 100, 37));
}

TEST(StandardTest, AnOwnerDrawnListBoxDrawsThroughItsHandlerAndMovesWithTheKeys) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 200);
  TListBox liste(&forme);
  liste.SetBounds(10, 10, 120, 100);
  liste.SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  liste.SetItemHeight(20);
  std::vector<std::pair<int, TOwnerDrawState>> dessins;
  liste.OnDrawItem = [&](TWinControl* AControl, int AIndex, const TRect& ARect, TOwnerDrawState AState) {
    dessins.emplace_back(AIndex, AState);
    TCanvas& canvas = *AControl->Canvas();
    canvas.Brush.Color = (AState & odSelected) ? clYellow : RGB(uint8_t(AIndex * 10), 0, 0);
    canvas.FillRect(ARect);
  };
  int clics = 0;
  liste.OnClick = [&](TWinControl*) { ++clics; };
  int objet = 42;
  for (int i = 0; i < 20; ++i) liste.Add(u"item " + std::u16string(1, char16_t(u'a' + i)), i == 3 ? &objet : nullptr);
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  EXPECT_TRUE(liste.BarreVisible());
  EXPECT_EQ(liste.Objects(3), &objet);
  EXPECT_EQ(liste.ItemRect(2), Rect(0, 40, 120 - 17, 60));
  EXPECT_EQ(liste.ItemAtPos({5, 45}, true), 2);
  EXPECT_EQ(liste.ItemAtPos({5, 45}, false), 2);
  QWidget* client = liste.ClientHandle();
  QTest::keyClick(client, Qt::Key_Down);
  QTest::keyClick(client, Qt::Key_Down);
  EXPECT_EQ(liste.ItemIndex(), 1);
  EXPECT_EQ(clics, 2);
  TBitmap image = liste.Capturer();
  EXPECT_EQ(image.Pixel(5, 25), clYellow);
  EXPECT_EQ(image.Pixel(5, 45), RGB(20, 0, 0));
  EXPECT_TRUE(std::any_of(dessins.begin(), dessins.end(), [](const auto& d) { return d.first == 1 && (d.second & odSelected); }));
  EXPECT_TRUE(std::none_of(dessins.begin(), dessins.end(), [](const auto& d) { return d.first != 1 && (d.second & odSelected); }));
  // End shows the last item at the bottom: five rows of 20 in 100 pixels.
  QTest::keyClick(client, Qt::Key_End);
  EXPECT_EQ(liste.ItemIndex(), 19);
  EXPECT_EQ(liste.TopIndex(), 15);
  QTest::keyClick(client, Qt::Key_Home);
  EXPECT_EQ(liste.TopIndex(), 0);
  // A click selects the row under it.
  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(30, 65));
  EXPECT_EQ(liste.ItemIndex(), 3);
  // Deleting above the selection keeps the same item selected.
  liste.Delete(0);
  EXPECT_EQ(liste.ItemIndex(), 2);
  EXPECT_EQ(liste.Strings(2), u"item d");
  liste.Clear();
  EXPECT_FALSE(liste.BarreVisible());
  EXPECT_EQ(liste.ItemIndex(), -1);
}

TEST(StandardTest, AVariableListBoxAsksEachItemItsHeight) {
  TListBox liste;
  liste.SetBounds(0, 0, 100, 60);
  liste.SetStyle(TListBoxStyle::lbOwnerDrawVariable);
  liste.OnMeasureItem = [](TWinControl*, int AIndex, int& AHeight) { AHeight = 10 + 10 * AIndex; };
  for (int i = 0; i < 4; ++i) liste.Add(u"x");
  EXPECT_EQ(liste.ItemRect(2), Rect(0, 30, liste.ItemRect(2).Right, 60));
  EXPECT_EQ(liste.ItemAtPos({1, 35}, true), 2);
  EXPECT_EQ(liste.ItemAtPos({1, 500}, true), -1);
  EXPECT_EQ(liste.ItemAtPos({1, 500}, false), 4);
  // The last item (40) and the one before (30) need a view from item 2.
  liste.MontrerItem(3);
  EXPECT_EQ(liste.TopIndex(), 3);
  liste.SetTopIndex(99);
  EXPECT_EQ(liste.TopIndex(), 3);
}
