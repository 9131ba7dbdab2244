// The skinned controls under the offscreen platform: the hooks of the base controls, the scroll
// bar, gauge, slider and up-down, the entry fields (numeric correction, masks), the lists and the
// combo box with its factories, and their look against reference pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QWidget>

#include <fstream>
#include <iterator>

#include "platform/skinpack/DescriptionSkin.h"
#include "platform/skinpack/SkinComboBox.h"
#include "platform/skinpack/SkinGauge.h"
#include "platform/skinpack/SkinMaskEdit.h"
#include "platform/skinpack/SkinNumericEdit.h"
#include "platform/skinpack/SkinPanel.h"
#include "platform/skinpack/SkinSlider.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/graphique/Canvas.h"
#include "resources/images/ImagesNommees.h"
#include "resources/skins/SkinCommun.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// Built from the source tree on the first call and kept until the process ends, so a control
// cannot outlive it. The tests share this one instance and must not change it.
TbsSkinData& SkinCommun() {
  static TbsSkinData* skin = [] {
    std::ifstream fichier(std::string(SOLVARA_RACINE_SOURCES) + "/resources/skins/commun.skin", std::ios::binary);
    auto* s = new TbsSkinData;
    ConstruireSkinCommun(*s, std::string((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>()));
    return s;
  }();
  return *skin;
}

// Packs a position for mouse messages, relative to the control that receives the message and not
// to its form.
LPARAM Point(int X, int Y) { return MAKELPARAM(X, Y); }

// A skin control that records its hooks.
class TControleTrace : public TbsSkinControl {
 public:
  using TbsSkinControl::TbsSkinControl;
  // Lectures counts entry lookups, AvecSkin and SansSkin count the images painted each way, and
  // EnPeintureVu keeps what InPaint() said during a skinned paint.
  int Lectures = 0, AvecSkin = 0, SansSkin = 0;
  bool EnPeintureVu = false;
  void GetSkinData() override {
    // Counts the calls made while no entry is known yet, as those are the ones that have to search
    // for it.
    if (SkinIndex() == -1) ++Lectures;
    TbsSkinControl::GetSkinData();
  }

 protected:
  void CreateControlSkinImage(TBitmap& B) override {
    ++AvecSkin;
    // Sampled here because InPaint() is expected to be true during painting alone; the test sees
    // it false again afterwards.
    EnPeintureVu = InPaint();
    TbsSkinControl::CreateControlSkinImage(B);
  }
  void CreateControlDefaultImage(TBitmap& B) override {
    ++SansSkin;
    TbsSkinControl::CreateControlDefaultImage(B);
  }
};

TEST(SkinControl, ReadsItsEntryOnceAndPaintsWithOrWithoutSkin) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 100);
  TControleTrace controle(&forme);
  controle.SetSkinDataName(u"panel");
  controle.SetBounds(10, 10, 60, 40);
  forme.Capturer();
  EXPECT_EQ(controle.SansSkin, 1);
  EXPECT_EQ(controle.AvecSkin, 0);
  EXPECT_FALSE(controle.HasSkinEntry());

  controle.SetSkinData(&SkinCommun());
  EXPECT_EQ(controle.SkinIndex(), SkinCommun().GetControlIndex(u"panel"));
  // Taken after the skin is set, so the two captures that follow must not add a lookup.
  const int lectures = controle.Lectures;
  forme.Capturer();
  forme.Capturer();
  EXPECT_EQ(controle.Lectures, lectures) << "the entry is read while its index is -1 only";
  EXPECT_EQ(controle.AvecSkin, 2);
  EXPECT_TRUE(controle.EnPeintureVu);
  EXPECT_FALSE(controle.InPaint());

  // A name without entry: index -1, painted without skin.
  controle.SetSkinDataName(u"absent");
  EXPECT_EQ(controle.SkinIndex(), -1);
  forme.Capturer();
  // One more than before: the first capture had no skin at all, while this one has a skin that
  // lacks the name.
  EXPECT_EQ(controle.SansSkin, 2);
  controle.SetSkinData(nullptr);
  EXPECT_FALSE(controle.HasSkinEntry());
}

TEST(SkinControl, ASkinDestroyedFirstLeavesItsControlsWithout) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 100);
  TbsSkinComboBox combo(&forme);
  combo.SetItems({u"a", u"b"});
  TbsSkinGauge jauge(&forme);
  jauge.SetValue(50);
  {
    // The inner scope destroys the skin while combo and jauge live on, the reverse of the usual
    // order.
    auto skin = std::make_unique<TbsSkinData>();
    ConstruireSkin(*skin, "image a 30 34\n remplir 0 0 30 34 t1\ncontrole gauge\n image a\n skinrect = 0 0 30 17\n"
                          " progressrect = 0 17 30 34\n progressarea = 1 1 29 16\n",
                   JeuOlive());
    combo.SetSkinData(skin.get());
    jauge.SetSkinData(skin.get());
    // Dropping down first makes sure the popup list holds the skin too; it has to be released
    // along with the combo's own link.
    combo.DropDown();
    EXPECT_EQ(combo.PopupList()->SkinData(), skin.get());
    EXPECT_TRUE(jauge.HasSkinEntry());
    // A control that left for another skin is not told.
    TbsSkinGauge autre(&forme);
    autre.SetSkinData(skin.get());
    // autre was declared after skin, so it is destroyed just before it. If the skin still kept a
    // link to it, the skin's own destruction would reach a control that is gone.
    autre.SetSkinData(&SkinCommun());
  }
  EXPECT_EQ(combo.SkinData(), nullptr);
  EXPECT_EQ(combo.PopupList()->SkinData(), nullptr);
  EXPECT_EQ(jauge.SkinData(), nullptr);
  EXPECT_FALSE(jauge.HasSkinEntry());
  // Both still paint, without skin.
  EXPECT_FALSE(forme.Capturer().Empty());
  // Closes the list without accepting an item.
  combo.CloseUp(false);
}

TEST(SkinControl, ASkinLoadedAgainIsReadAgainByItsControls) {
  TCustomForm forme;
  TbsSkinData skin;
  ConstruireSkin(skin, "image a 4 4\n remplir 0 0 4 4 t1\ncontrole x\n image a\ncontrole panel\n image a\n", JeuOlive());
  TbsSkinPanel panneau(&forme);
  panneau.SetSkinData(&skin);
  // Entries are numbered in the order of the description: x is 0 and panel is 1.
  EXPECT_EQ(panneau.SkinIndex(), 1);
  // The same skin loaded with other entries: the panel's is now the first.
  TbsSkinData autre;
  ConstruireSkin(autre, "image a 4 4\n remplir 0 0 4 4 t1\ncontrole panel\n image a\n", JeuOlive());
  // Goes through the compressed form to replace the content of the same object. The panel's index
  // moves from 1 to 0 although SetSkinData is not called again.
  skin.LoadFromCompressedStream(autre.SaveToCompressedStream());
  EXPECT_EQ(panneau.SkinIndex(), 0);
  skin.ClearAll();
  EXPECT_EQ(panneau.SkinIndex(), -1);
  // Clearing drops the entries, not the link: the panel stays attached and can find its entry
  // again after another load.
  EXPECT_EQ(panneau.SkinData(), &skin);
}

TEST(SkinControl, SkinSizeAndRegionFromTheMask) {
  TbsSkinData skin;
  ConstruireSkin(skin,
                 "image corps 20 10\n remplir 0 0 20 10 t0\n"
                 "image masque 20 10\n remplir 2 0 18 10 $000000\n"
                 "controle bouton\n image corps\n masque masque\n skinrect = 0 0 20 10\n resizemode = 2\n"
                 " lefttoppoint = 2 0\n righttoppoint = 18 0\n",
                 JeuOlive());
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 100);
  TbsSkinCustomControl controle(&forme);
  controle.SetBounds(0, 0, 50, 30);
  controle.UseSkinSize = true;
  controle.SetSkinDataName(u"bouton");
  controle.SetSkinData(&skin);
  // Mode 2 keeps the picture's height and stretches across.
  EXPECT_EQ(controle.Width(), 50);
  EXPECT_EQ(controle.Height(), 10);
  ASSERT_NE(controle.WindowRgn(), nullptr);
  // The mask is filled from column 2 to 17 of 20. The two columns at either end keep their width
  // while the middle stretches, so in a control 50 wide the region runs from 2 to 47, and 48 is
  // already outside.
  EXPECT_FALSE(controle.WindowRgn()->PtInRegion(0, 5));
  EXPECT_FALSE(controle.WindowRgn()->PtInRegion(49, 5));
  EXPECT_TRUE(controle.WindowRgn()->PtInRegion(2, 5));
  EXPECT_TRUE(controle.WindowRgn()->PtInRegion(47, 5));
  EXPECT_FALSE(controle.WindowRgn()->PtInRegion(48, 5));
  // Another skin without mask: no region.
  controle.SetSkinData(&SkinCommun());
  EXPECT_EQ(controle.WindowRgn(), nullptr);
}

TEST(SkinScrollBar, PositionsStayInRangeAndEachChangeIsToldOnce) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 200);
  TbsSkinScrollBar barre(&forme);
  barre.SetBounds(0, 0, 17, 117);
  int changements = 0, hauts = 0, bas = 0, pagesHaut = 0, pagesBas = 0;
  barre.OnChange = [&](TWinControl*) { ++changements; };
  barre.OnUpButtonClick = [&](TWinControl*) { ++hauts; };
  barre.OnDownButtonClick = [&](TWinControl*) { ++bas; };
  barre.OnPageUp = [&](TWinControl*) { ++pagesHaut; };
  barre.OnPageDown = [&](TWinControl*) { ++pagesBas; };
  barre.SetRange(0, 99, 10);
  // The page takes up part of the range: 99 - 10 + 1 = 90 is the last position that still shows a
  // full page.
  EXPECT_EQ(barre.MaxPosition(), 90);
  barre.SetPosition(500);
  EXPECT_EQ(barre.Position(), 90);
  EXPECT_FALSE(barre.CanScrollDown());
  EXPECT_TRUE(barre.CanScrollUp());
  barre.SetPosition(90);
  // Only the move from 0 to 90 counts; setting 90 again changes nothing and is not told.
  EXPECT_EQ(changements, 1);

  barre.SetPosition(0);
  changements = 0;
  barre.LargeChange = 10;
  barre.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(8, 5));  // up button at the top: nothing to go up
  EXPECT_EQ(barre.Position(), 0);
  // The button event comes with the press itself, even though the position has nowhere to go.
  EXPECT_EQ(hauts, 1);
  EXPECT_EQ(changements, 0);
  barre.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(8, 110));  // down button
  EXPECT_EQ(barre.Position(), 1);
  EXPECT_EQ(bas, 1);
  barre.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(8, 95));  // track below the thumb
  // One page from position 1: 1 + LargeChange 10 = 11.
  EXPECT_EQ(barre.Position(), 11);
  EXPECT_EQ(pagesBas, 1);
  // Read after the moves, since the point just above the thumb depends on where it now stands.
  const TRect pouce = barre.ThumbRect();
  barre.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(8, pouce.Top - 1));
  EXPECT_EQ(barre.Position(), 1);
  EXPECT_EQ(pagesHaut, 1);
  // The three moves are 0 to 1, 1 to 11 and 11 to 1; the refused step at the top adds none.
  EXPECT_EQ(changements, 3);

  // The thumb follows the mouse to the end of the track.
  const TRect debut = barre.ThumbRect();
  int fins = 0;
  barre.OnLastChange = [&](TWinControl*) { ++fins; };
  barre.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(8, debut.Top + 1));
  // The point lies far below the bar, yet the drag goes on and stops at the last position.
  barre.Perform(WM_MOUSEMOVE, MK_LBUTTON, Point(8, 500));
  EXPECT_EQ(barre.Position(), 90);
  barre.Perform(WM_LBUTTONUP, 0, Point(8, 500));
  // OnLastChange belongs to the end of a drag, so it comes once, on release.
  EXPECT_EQ(fins, 1);
  EXPECT_EQ(barre.ThumbRect().Bottom, barre.TrackRect().Bottom);

  // Bounds shrinking under the position bring it back.
  barre.SetRange(0, 20, 0);
  // With a page of 0 the last position is the maximum itself, so 90 comes back to 20.
  EXPECT_EQ(barre.Position(), 20);
  barre.SetRange(5, 1);
  // A maximum below the minimum is raised to it: (5, 1) becomes 5 to 5, and the position follows.
  EXPECT_EQ(barre.Max(), 5);
  EXPECT_EQ(barre.Position(), 5);
}

TEST(SkinGaugeSliderUpDown, ValuesAreClampedAndDrawnWhereTheyStand) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 100);
  TbsSkinGauge jauge(&forme);
  jauge.SetBounds(0, 0, 102, 17);
  jauge.SetValue(150);
  EXPECT_EQ(jauge.Value(), 100);
  jauge.SetValue(50);
  // A one-pixel border leaves 100 of the 102 pixels, so a value of 50 fills 50 of them, from 1 to
  // 51.
  EXPECT_EQ(jauge.RectangleRempli(), Rect(1, 1, 51, 16));
  jauge.SetSkinData(&SkinCommun());
  jauge.Capturer();
  // The skin's bar area is 1..29 of 30, grown with the control: 1..101, half of it filled.
  EXPECT_EQ(jauge.RectangleRempli(), Rect(1, 1, 51, 16));

  TbsSkinSlider curseur(&forme);
  curseur.SetBounds(0, 30, 111, 17);
  int changements = 0;
  curseur.OnChange = [&](TWinControl*) { ++changements; };
  curseur.SetRange(0, 10);
  curseur.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(110, 8));
  EXPECT_EQ(curseur.Value(), 10);
  curseur.Perform(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(curseur.Value(), 9);
  curseur.Perform(WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(curseur.Value(), 0);
  // The press at the right end, the left arrow and the Home key make one change each: 10, 9, then
  // 0.
  EXPECT_EQ(changements, 3);
  EXPECT_EQ(curseur.ThumbRect().Left, 0);

  TbsSkinUpDown hautBas(&forme);
  hautBas.SetBounds(200, 0, 17, 20);
  hautBas.SetRange(0, 2);
  hautBas.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(8, 2));
  hautBas.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(8, 2));
  hautBas.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(8, 2));
  // The third press is lost at the maximum and not stored up, so a single press on the lower half
  // then gives 1.
  EXPECT_EQ(hautBas.Position(), 2);
  hautBas.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(8, 18));
  EXPECT_EQ(hautBas.Position(), 1);
}

TEST(SkinNumericEdit, CorrectsItsValueIntoItsBoundsOnFocusLoss) {
  struct TCas {
    const char16_t* Texte;
    const char16_t* Apres;
  };
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 100);
  TbsSkinNumericEdit champ(&forme);
  champ.MinValue = 1;
  champ.MaxValue = 10;
  champ.SetValue(5);
  // Covers a value above, two below, one inside the bounds, and an empty field, which becomes the
  // minimum.
  for (const TCas& c : {TCas{u"12", u"10"}, TCas{u"0", u"1"}, TCas{u"7", u"7"}, TCas{u"-3", u"1"}, TCas{u"", u"1"}}) {
    champ.SetText(c.Texte);
    champ.Perform(WM_KILLFOCUS);
    EXPECT_EQ(champ.Text(), c.Apres) << std::string(c.Texte, c.Texte + std::char_traits<char16_t>::length(c.Texte));
    EXPECT_GE(champ.Value(), 1);
    EXPECT_LE(champ.Value(), 10);
  }
  // Without bounds (both 0) nothing is corrected.
  TbsSkinNumericEdit libre(&forme);
  libre.SetText(u"12345");
  libre.Perform(WM_KILLFOCUS);
  EXPECT_EQ(libre.Text(), u"12345");
}

TEST(SkinNumericEdit, RealFocusLossCorrectsTooAndTypingIsFiltered) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 100);
  TbsSkinNumericEdit champ(&forme);
  TbsSkinEdit autre(&forme);
  autre.SetBounds(0, 30, 100, 20);
  champ.MinValue = 1;
  champ.MaxValue = 10;
  forme.Show();
  // Qt gives the keyboard focus only within the active window, so the form is activated before the
  // field asks for it.
  QApplication::setActiveWindow(forme.Handle());
  champ.ClientHandle()->setFocus();
  QApplication::processEvents();
  champ.SetText(u"");
  for (char16_t c : std::u16string(u"1a.-2")) champ.Perform(WM_CHAR, c);
  // The letter, the point and a minus after the first digit are refused. The 12 is over the
  // maximum but stays while typing goes on; the correction to 10 waits for the focus to leave.
  EXPECT_EQ(champ.Text(), u"12");
  autre.ClientHandle()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(champ.Text(), u"10");

  TbsSkinNumericEdit reel(&forme);
  reel.ValueType = TValueType::vtFloat;
  reel.DecimalSeparator = u',';
  reel.MinValue = -5;
  reel.MaxValue = 5;
  reel.SetText(u"");
  for (char16_t c : std::u16string(u"-1,5,2")) reel.Perform(WM_CHAR, c);
  // The second comma is dropped and the digit after it kept, so "-1,5,2" reads -1,52.
  EXPECT_EQ(reel.Text(), u"-1,52");
  EXPECT_DOUBLE_EQ(reel.Value(), -1.52);
}

TEST(SkinSpinEdit, ArrowsAndButtonsStepWithinTheBounds) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 100);
  TbsSkinSpinEdit spin(&forme);
  spin.SetBounds(0, 0, 80, 20);
  spin.MinValue = 0;
  spin.MaxValue = 3;
  spin.Increment = 2;
  spin.SetValue(0);
  spin.Perform(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(spin.Text(), u"2");
  spin.Perform(WM_KEYDOWN, VK_UP, 0);
  // 2 + 2 would be 4, so the step is cut to the maximum. The next one starts from 3 and gives 1.
  EXPECT_EQ(spin.Text(), u"3");
  // The rectangle is relative to the up-down control, which is why the press is sent to that
  // control and not to the edit.
  const TRect bas = spin.UpDown()->DownButtonRect();
  spin.UpDown()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(bas.Left + 2, bas.Top + 2));
  EXPECT_EQ(spin.Text(), u"1");
}

TEST(SkinMaskEdit, LiteralsBlanksAndTyping) {
  TCustomForm forme;
  TbsSkinMaskEdit champ(&forme);
  champ.SetEditMask(u"!90:00;1; ");
  // The mask has three parts: the pattern, whether literals are saved, and the blank character.
  // The colon is present from the start, with blanks in the places still to be typed.
  EXPECT_EQ(champ.EditText(), u"  :  ");
  EXPECT_FALSE(champ.Complet());
  for (char16_t c : std::u16string(u"1x234")) champ.Perform(WM_CHAR, c);
  // The x does not fit a digit place and is skipped, and the caret passes over the colon by
  // itself, so "1x234" fills 12:34.
  EXPECT_EQ(champ.EditText(), u"12:34");
  EXPECT_TRUE(champ.Complet());
  champ.Perform(WM_KEYDOWN, VK_BACK, 0);
  EXPECT_EQ(champ.EditText(), u"12:3 ");
  champ.SetSelStart(0);
  champ.Perform(WM_KEYDOWN, VK_DELETE, 0);
  // Deleting blanks the place without pulling the rest to the left, so the minutes stay where they
  // are.
  EXPECT_EQ(champ.EditText(), u" 2:3 ");

  // Literals not saved, another blank, upper case.
  champ.SetEditMask(u">LL-000;0;_");
  EXPECT_EQ(champ.EditText(), u"__-___");
  for (char16_t c : std::u16string(u"ab123")) champ.Perform(WM_CHAR, c);
  EXPECT_EQ(champ.EditText(), u"AB-123");
  // The 0 in the second part leaves the hyphen out of the saved text, while EditText still shows
  // it.
  EXPECT_EQ(champ.MaskedText(), u"AB123");
  champ.SetText(u"CD-45");
  // A text that is too short leaves the remaining place blank.
  EXPECT_EQ(champ.EditText(), u"CD-45_");
}

// Adds nothing to its base; it exists as a type of its own, so that a cast can tell which factory
// made the scroll bar.
class TBarreEssai : public TbsSkinScrollBar {
 public:
  using TbsSkinScrollBar::TbsSkinScrollBar;
};

// Overrides the factory of the scroll bar, to show that a list made by the combo's factory uses
// its own in turn.
class TListeEssai : public TbsPopupListBox {
 protected:
  std::unique_ptr<TbsSkinScrollBar> CreateScrollBar() override { return std::make_unique<TBarreEssai>(this); }
};

// Returns its own list from the factory and counts the drops, which shows that opening by keyboard
// goes through the virtual DropDown.
class TComboEssai : public TbsSkinComboBox {
 public:
  using TbsSkinComboBox::TbsSkinComboBox;
  int Deroulements = 0;
  void DropDown() override {
    ++Deroulements;
    TbsSkinComboBox::DropDown();
  }

 protected:
  std::unique_ptr<TbsPopupListBox> CreatePopupList() override { return std::make_unique<TListeEssai>(); }
};

TEST(SkinComboBox, ItsPopupListIsTheClassItsFactoryReturns) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 100);
  TComboEssai combo(&forme);
  std::vector<std::u16string> mois;
  // Gives the names "Mois B" to "Mois M", all different, so a text identifies its item.
  for (int i = 1; i <= 12; ++i) mois.push_back(u"Mois " + std::u16string(1, char16_t(u'A' + i)));
  combo.SetItems(mois);
  combo.DropDownCount = 5;
  EXPECT_NE(dynamic_cast<TListeEssai*>(combo.PopupList()), nullptr);
  // The plain combo gets the plain list.
  TbsSkinComboBox simple(&forme);
  const TbsPopupListBox& listeSimple = *simple.PopupList();
  // Compares the exact type, since a dynamic_cast would accept a derived list as well. The
  // reference makes typeid look at the object and not at the declared type.
  EXPECT_EQ(typeid(listeSimple), typeid(TbsPopupListBox));

  int changements = 0;
  combo.OnChange = [&](TWinControl*) { ++changements; };
  combo.Perform(WM_KEYDOWN, VK_DOWN, LPARAM(ssAlt));
  EXPECT_EQ(combo.Deroulements, 1);
  ASSERT_TRUE(combo.DroppedDown());
  EXPECT_EQ(combo.PopupList()->Items(), mois);
  // Five rows, as DropDownCount asks, plus 4 pixels of border in all.
  EXPECT_EQ(combo.PopupList()->Height(), 5 * combo.PopupList()->ItemHeight + 4);
  // Twelve items in five rows: the list's scroll bar comes from its own factory.
  EXPECT_NE(dynamic_cast<TBarreEssai*>(combo.PopupList()->ScrollBar()), nullptr);
  combo.Perform(WM_KEYDOWN, VK_DOWN, 0);
  combo.Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_TRUE(combo.DroppedDown());
  // Moving through the open list is only a preview: from no item, the two keys reach 0 and then 1,
  // but the change is told once Enter accepts it.
  EXPECT_EQ(changements, 0);
  combo.Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(combo.DroppedDown());
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(combo.Text(), mois[1]);
  EXPECT_EQ(changements, 1);

  // Escape leaves the item; a press on a row accepts it.
  combo.DropDown();
  combo.Perform(WM_KEYDOWN, VK_DOWN, 0);
  combo.Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(combo.ItemIndex(), 1);
  combo.DropDown();
  // The rectangle is relative to the popup list, which receives the press itself.
  const TRect ligne = combo.PopupList()->ItemRect(3);
  combo.PopupList()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(ligne.Left + 3, ligne.Top + 3));
  EXPECT_FALSE(combo.DroppedDown());
  EXPECT_EQ(combo.ItemIndex(), 3);
  // Without dropping, the arrows step through the items.
  combo.Perform(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(combo.ItemIndex(), 2);
  combo.Clear();
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.Text(), u"");
}

TEST(SkinListBox, KeysAndWheelKeepTheSelectionInView) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 200);
  TbsSkinListBox liste(&forme);
  liste.SetBounds(0, 0, 100, 84);  // 5 rows of 16 in 80 pixels
  std::vector<std::u16string> lignes;
  for (int i = 0; i < 20; ++i) lignes.push_back(u"L" + std::u16string(1, char16_t(u'a' + i)));
  liste.SetItems(lignes);
  EXPECT_EQ(liste.VisibleCount(), 5);
  ASSERT_NE(liste.ScrollBar(), nullptr);
  EXPECT_TRUE(liste.ScrollBar()->Visible());
  int clics = 0;
  liste.OnClick = [&](TWinControl*) { ++clics; };
  liste.Perform(WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(liste.ItemIndex(), 19);
  // With 20 items and 5 rows, the last top row is 20 - 5 = 15, and the scroll bar follows it.
  EXPECT_EQ(liste.TopIndex(), 15);
  EXPECT_EQ(liste.ScrollBar()->Position(), 15);
  liste.Perform(WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(liste.ItemIndex(), 14);
  // Item 14 lies one row above the view that began at 15, so the list scrolls just far enough to
  // show it.
  EXPECT_EQ(liste.TopIndex(), 14);
  EXPECT_EQ(clics, 2);
  // The wheel distance is signed and sits in the high word. One notch of 120 scrolls three rows,
  // from 14 to 11.
  liste.Perform(WM_MOUSEWHEEL, WPARAM(uint16_t(int16_t(120))) << 16, 0);
  EXPECT_EQ(liste.TopIndex(), 11);
  liste.ScrollBar()->SetPosition(0);
  // The link works both ways: moving the scroll bar moves the list.
  EXPECT_EQ(liste.TopIndex(), 0);
  // Rows start below a 2-pixel border: 2 + 2 * 16 + 1 is the second pixel line of row 2.
  EXPECT_EQ(liste.ItemAtPos({10, 2 + 16 * 2 + 1}), 2);
  liste.SetItems({u"seule"});
  EXPECT_FALSE(liste.ScrollBar()->Visible());
  // New items drop the old selection, and a single row needs no scroll bar.
  EXPECT_EQ(liste.ItemIndex(), -1);
}

// The controls with and without skin, as they show.
TBitmap DessinerControles(TbsSkinData* ASkin) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 240, 130);
  forme.SetColor(clWhite);
  TbsSkinPanel panneau(&forme);
  panneau.SetBounds(5, 5, 110, 40);
  panneau.SetCaption(u"Panneau");
  TbsSkinGauge jauge(&forme);
  jauge.SetBounds(5, 50, 110, 17);
  jauge.SetValue(40);
  TbsSkinScrollBar barre(&forme);
  barre.SetBounds(215, 5, 17, 115);
  barre.SetRange(0, 99, 25);
  barre.SetPosition(30);
  TbsSkinScrollBar barreH(&forme, TScrollBarKind::sbHorizontal);
  barreH.SetBounds(5, 75, 110, 17);
  TbsSkinSlider curseur(&forme);
  curseur.SetBounds(5, 100, 110, 17);
  curseur.SetValue(70);
  TbsSkinEdit champ(&forme);
  champ.SetBounds(125, 5, 80, 20);
  champ.SetText(u"Saisie");
  TbsSkinComboBox combo(&forme);
  combo.SetBounds(125, 30, 80, 20);
  combo.SetItems({u"Un", u"Deux"});
  combo.SetItemIndex(1);
  TbsSkinListBox liste(&forme);
  liste.SetBounds(125, 55, 80, 52);
  liste.SetItems({u"A", u"B", u"C", u"D"});
  liste.SetItemIndex(1);
  // The skin is set last, on controls that already have their bounds and values, and a null skin
  // takes the same path. Both pictures therefore differ by the skin alone.
  for (TbsSkinControl* c : std::initializer_list<TbsSkinControl*>{&panneau, &jauge, &barre, &barreH, &curseur, &champ, &combo, &liste})
    c->SetSkinData(ASkin);
  // The picture is taken while the controls still exist; they are destroyed when this function
  // returns.
  return forme.Capturer();
}

TEST(SkinControles, LookWithTheCommonSkinAndWithout) {
  // The comparison returns a text, empty when the picture matches its reference.
  EXPECT_EQ(ComparerAReference(DessinerControles(&SkinCommun()), "skin-controles.png"), "");
  EXPECT_EQ(ComparerAReference(DessinerControles(nullptr), "skin-controles-sans.png"), "");
}

}  // namespace

#include <QTest>

namespace {

// Keys typed through Qt reach the edit as key and character messages.
TEST(SkinEdit, KeysTypedThroughQtEditTheText) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 100);
  TbsSkinEdit champ(&forme);
  forme.Show();
  QApplication::setActiveWindow(forme.Handle());
  champ.ClientHandle()->setFocus();
  QTest::keyClicks(champ.ClientHandle(), "abc");
  QTest::keyClick(champ.ClientHandle(), Qt::Key_Backspace);
  QTest::keyClick(champ.ClientHandle(), Qt::Key_Left);
  QTest::keyClicks(champ.ClientHandle(), "X");
  // "abc" loses its c, the caret steps back before b, and X goes in between.
  EXPECT_EQ(champ.Text(), u"aXb");
  QTest::keyClick(champ.ClientHandle(), Qt::Key_Home);
  QTest::keyClick(champ.ClientHandle(), Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(champ.SelText(), u"aXb");
  QTest::keyClick(champ.ClientHandle(), Qt::Key_Left, Qt::ShiftModifier);
  // The anchor stays at the start of the text, so Shift+Left shortens the selection from its end.
  EXPECT_EQ(champ.SelText(), u"aX");
  QTest::keyClick(champ.ClientHandle(), Qt::Key_Delete);
  EXPECT_EQ(champ.Text(), u"b");
  QTest::keyClick(champ.ClientHandle(), Qt::Key_Z, Qt::ControlModifier);
  // One undo brings back the whole deleted selection.
  EXPECT_EQ(champ.Text(), u"aXb");
  champ.ReadOnly = true;
  QTest::keyClicks(champ.ClientHandle(), "q");
  EXPECT_EQ(champ.Text(), u"aXb");

  TbsSkinPasswordEdit secret(&forme);
  secret.SetText(u"mot");
  secret.SelectAll();
  // A known text goes in first: if copying or cutting the password reached the clipboard, it would
  // be replaced.
  QGuiApplication::clipboard()->setText("avant");
  secret.CopyToClipboard();
  secret.CutToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("avant"));
}

}  // namespace

#include "platform/vcl/Timer.h"

namespace {

TEST(SkinScrollBar, APressRefusedByItsQueryMovesNothingButStillReachesTheMouseEvents) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 200);
  TbsSkinScrollBar barre(&forme);
  barre.SetBounds(0, 0, 17, 117);
  barre.SetRange(0, 99, 10);
  barre.SetPosition(20);
  barre.LargeChange = 10;
  // Captured by reference, so the loop below switches the answer without setting a new handler.
  bool permis = false;
  int questions = 0, evenements = 0, appuis = 0;
  barre.PeutDefiler = [&](TbsSkinScrollBar* ASender) {
    EXPECT_EQ(ASender, &barre);
    ++questions;
    return permis;
  };
  // One handler serves the four events, so their sum can be checked at once.
  barre.OnUpButtonClick = barre.OnDownButtonClick = barre.OnPageUp = barre.OnPageDown = [&](TWinControl*) { ++evenements; };
  barre.OnMouseDown = [&](TWinControl*, TMouseButton, TShiftState, int, int) { ++appuis; };
  const TRect pouce = barre.ThumbRect();
  // Up button, down button, track above and below the thumb, then the thumb dragged.
  const int points[] = {5, 110, pouce.Top - 1, pouce.Bottom + 1, pouce.Top + 1};
  // The points are measured once, at position 20, and still fit the pass that allows moves: the
  // steps go 19, 20, 10 and 20 again, so the thumb is back in place for the drag.
  for (const bool p : {false, true}) {
    permis = p;
    for (const int y : points) {
      const int avant = barre.Position();
      barre.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(8, y));
      barre.Perform(WM_MOUSEMOVE, MK_LBUTTON, Point(8, 500));
      barre.Perform(WM_LBUTTONUP, 0, Point(8, 500));
      if (!p) {
        EXPECT_EQ(barre.Position(), avant) << y;
      }
    }
  }
  // One question for each of the five presses in both passes; the moves and releases ask nothing.
  EXPECT_EQ(questions, 10);
  EXPECT_EQ(appuis, 10);
  // Two buttons and two page events, all from the allowed pass; the thumb drag raises none of
  // them.
  EXPECT_EQ(evenements, 4);
  EXPECT_EQ(barre.Position(), 90);
}

TEST(SkinScrollBar, AButtonOrTheTrackHeldDownRepeats) {
  // A clock moved by hand, so the repeat delays can be checked to the millisecond without waiting.
  THorlogeTest horloge;
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 200);
  TbsSkinScrollBar barre(&forme);
  barre.SetBounds(0, 0, 17, 117);
  barre.SetRange(0, 99, 10);
  int bas = 0;
  barre.OnDownButtonClick = [&](TWinControl*) { ++bas; };
  barre.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(8, 110));
  EXPECT_EQ(barre.Position(), 1);
  horloge.Avancer(399);
  // The press itself moves by 1 at once; the first repeat comes only after 400 ms.
  EXPECT_EQ(barre.Position(), 1);
  horloge.Avancer(1);
  EXPECT_EQ(barre.Position(), 2);
  horloge.Avancer(100);
  // After the first repeat, the next ones come every 50 ms, so 100 ms add two steps.
  EXPECT_EQ(barre.Position(), 4);
  barre.Perform(WM_LBUTTONUP, 0, Point(8, 110));
  horloge.Avancer(1000);
  EXPECT_EQ(barre.Position(), 4);
  // One event for the press and three for the repeats; the second spent after the release adds
  // none.
  EXPECT_EQ(bas, 4);

  // The track: pages until the thumb reaches the point pressed, then nothing more.
  barre.LargeChange = 10;
  barre.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(8, 90));
  EXPECT_EQ(barre.Position(), 14);
  horloge.Avancer(2000);
  const TRect pouce = barre.ThumbRect();
  // The last page went past the point; a page is about one thumb long here.
  EXPECT_GT(pouce.Bottom, 90);
  EXPECT_LE(pouce.Top, 90 + pouce.Height() + 2);
  const int arrivee = barre.Position();
  horloge.Avancer(2000);
  // The button is still down here, so it is the thumb's arrival that ended the paging, not a
  // release.
  EXPECT_EQ(barre.Position(), arrivee);
  barre.Perform(WM_LBUTTONUP, 0, Point(8, 90));

  TbsSkinUpDown hautBas(&forme);
  hautBas.SetBounds(100, 0, 17, 20);
  hautBas.SetRange(0, 50);
  hautBas.Perform(WM_LBUTTONDOWN, MK_LBUTTON, Point(8, 2));
  horloge.Avancer(400 + 50 * 3);
  hautBas.Perform(WM_LBUTTONUP, 0, Point(8, 2));
  horloge.Avancer(500);
  // One step on the press, one at 400 ms and three more at 50 ms intervals make 5; the time after
  // the release adds nothing.
  EXPECT_EQ(hautBas.Position(), 5);
}

}  // namespace

namespace {

TEST(SkinComboBox, APressOutsideClosesTheListAndGoesOn) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 150);
  TbsSkinComboBox combo(&forme);
  combo.SetItems({u"a", u"b", u"c"});
  TbsSkinListBox autre(&forme);
  autre.SetBounds(0, 60, 100, 60);
  autre.SetItems({u"x", u"y"});
  forme.Show();
  combo.DropDown();
  ASSERT_TRUE(combo.DroppedDown());
  // A press in the list itself keeps it until a row is chosen.
  QTest::mousePress(combo.PopupList()->ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  // The point (1, 1) falls on the border above the first row, so the press chooses no item.
  EXPECT_TRUE(combo.DroppedDown());
  QTest::mouseClick(autre.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
  EXPECT_FALSE(combo.DroppedDown());
  // At y = 20, less the 2-pixel border, the press is 18 pixels into rows of 16, which is row 1.
  EXPECT_EQ(autre.ItemIndex(), 1) << "the press reached its target";
  // Closing by a press elsewhere accepts no item.
  EXPECT_EQ(combo.ItemIndex(), -1);
}

}  // namespace
