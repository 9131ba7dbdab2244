// The skinned scroll box, page control, month calendar and date edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <fstream>
#include <iterator>
#include <utility>

#include "platform/skinpack/SkinDateEdit.h"
#include "platform/skinpack/SkinEdit.h"
#include "platform/skinpack/SkinPageControl.h"
#include "platform/skinpack/SkinScrollBox.h"
#include "platform/vcl/controles/Form.h"
#include "resources/skins/SkinCommun.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// The lambda reads and builds the skin on the first call only; later calls return the same object.
// It is never deleted, so a control that keeps the address can use it until the process ends. The
// path starts from SOLVARA_RACINE_SOURCES, so the working directory does not matter.
TbsSkinData& Skin() {
  static TbsSkinData* skin = [] {
    std::ifstream fichier(std::string(SOLVARA_RACINE_SOURCES) + "/resources/skins/commun.skin", std::ios::binary);
    auto* s = new TbsSkinData;
    ConstruireSkinCommun(*s, std::string((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>()));
    return s;
  }();
  return *skin;
}

TEST(SkinScrollBox, BarsAppearWhenChildrenOverflowAndMoveThem) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 300);
  TbsSkinScrollBox boite(&forme);
  boite.SetBounds(0, 0, 100, 100);
  TWinControl enfant(&boite);
  enfant.SetBounds(10, 20, 50, 300);
  // Reading the bars comes after this call, which measures the children again. The child ends at
  // 20 + 300 = 320, past the 100 of the box, but its right edge is 10 + 50 = 60.
  boite.MettreAJourDefilement();
  ASSERT_NE(boite.VScrollBar(), nullptr);
  EXPECT_TRUE(boite.VScrollBar()->Visible());
  EXPECT_TRUE(boite.HScrollBar() == nullptr || !boite.HScrollBar()->Visible());
  // 83 is 100 less the 17 pixels of the vertical bar; the height stays whole as no horizontal bar
  // shows.
  EXPECT_EQ(boite.ZoneVisible(), Rect(0, 0, 83, 100));
  // 1000 lies past the range on purpose: the position must stop at 320 - 100 = 220.
  boite.VScrollBar()->SetPosition(1000);
  // The last pixel of the child shows at the bottom.
  EXPECT_EQ(boite.VertScrollPosition(), 320 - 100);
  // Scrolling moves the child itself, so its Top goes negative (-200) instead of staying in
  // content coordinates.
  EXPECT_EQ(enfant.Top(), 20 - 220);
  boite.ScrollTo(0, 0);
  EXPECT_EQ(enfant.Top(), 20);
  EXPECT_EQ(boite.VScrollBar()->Position(), 0);
  // A wider child brings the horizontal bar, which narrows the vertical room.
  enfant.SetBounds(10, 20, 200, 300);
  boite.MettreAJourDefilement();
  ASSERT_NE(boite.HScrollBar(), nullptr);
  EXPECT_TRUE(boite.HScrollBar()->Visible());
  EXPECT_EQ(boite.ZoneVisible(), Rect(0, 0, 83, 83));
  // A child that fits again: no bars, back to the origin.
  boite.ScrollTo(50, 50);
  // Left and Top are read back as scrolled, 10 - 50 = -40 and 20 - 50 = -30. Passing 10 and 20
  // here would place the child 50 pixels further on in the content, and the checks below for the
  // return to 10 and 20 would not hold.
  enfant.SetBounds(enfant.Left(), enfant.Top(), 20, 20);
  boite.MettreAJourDefilement();
  EXPECT_FALSE(boite.VScrollBar()->Visible());
  EXPECT_FALSE(boite.HScrollBar()->Visible());
  EXPECT_EQ(enfant.Left(), 10);
  EXPECT_EQ(enfant.Top(), 20);
}

// Counts the calls to three protected virtuals, then hands each to the base class, so the control
// behaves as it would without the counters.
class TPagesTrace : public TbsSkinPageControl {
 public:
  using TbsSkinPageControl::TbsSkinPageControl;
  int Creations = 0, Destructions = 0, OngletsDessines = 0;

 protected:
  void CreerDefileur() override {
    ++Creations;
    TbsSkinPageControl::CreerDefileur();
  }
  void DetruireDefileur() override {
    ++Destructions;
    TbsSkinPageControl::DetruireDefileur();
  }
  void DessinerOnglet(int AIndex, const TRect& R, TBitmap& B, bool AHot, bool AActive) override {
    ++OngletsDessines;
    TbsSkinPageControl::DessinerOnglet(AIndex, R, B, AHot, AActive);
  }
};

TEST(SkinPageControl, TabsPagesAndTheScrollerWhenTabsOverflow) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 400, 300);
  TPagesTrace pages(&forme);
  pages.SetBounds(0, 0, 200, 150);
  // Declared after the page control, so that the sheets are destroyed before the control they were
  // built on.
  std::vector<std::unique_ptr<TbsSkinTabSheet>> feuilles;
  for (const char16_t* titre : {u"Un", u"Deux", u"Trois"}) {
    feuilles.push_back(std::make_unique<TbsSkinTabSheet>(&pages));
    feuilles.back()->SetCaption(titre);
  }
  // No page was chosen: the first sheet added becomes the active one, and the later ones stay
  // hidden.
  EXPECT_EQ(pages.ActivePageIndex(), 0);
  EXPECT_TRUE(feuilles[0]->Visible());
  EXPECT_FALSE(feuilles[1]->Visible());
  // The tabs take a strip of 20 pixels at the top. The page fills what remains less 2 pixels on
  // each side: (0 + 2, 20 + 2, 200 - 2, 150 - 2).
  EXPECT_EQ(pages.DisplayRect(), Rect(0, 20, 200, 150));
  EXPECT_EQ(feuilles[0]->BoundsRect(), Rect(2, 22, 198, 148));
  EXPECT_EQ(pages.HiddenTabCount(), 0);
  EXPECT_EQ(pages.Defileur(), nullptr);

  // Tabs in a row; a press on the second shows its page.
  const TRect premier = pages.TabRect(0), second = pages.TabRect(1);
  EXPECT_EQ(premier.Left, 0);
  EXPECT_EQ(second.Left, premier.Right);
  int changements = 0;
  pages.OnChange = [&](TWinControl*) { ++changements; };
  // The point is 3 pixels inside the second tab, in the coordinates of the control. The button
  // going down is enough to change page; no button up is sent.
  pages.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.Left + 3, second.Top + 3));
  EXPECT_EQ(pages.ActivePageIndex(), 1);
  EXPECT_TRUE(feuilles[1]->Visible());
  EXPECT_FALSE(feuilles[0]->Visible());
  EXPECT_EQ(changements, 1);
  // The handler answers through its reference parameter: false cancels the change before it
  // happens, so page 1 stays active. It is taken off afterwards, or the later page changes would
  // meet the same refusal.
  pages.OnChanging = [](TbsSkinPageControl*, bool& APermis) { APermis = false; };
  pages.SetActivePageIndex(2);
  EXPECT_EQ(pages.ActivePageIndex(), 1);
  pages.OnChanging = nullptr;

  // A hidden tab takes no room; hiding the active one shows the next.
  feuilles[1]->SetTabVisible(false);
  EXPECT_EQ(pages.ActivePageIndex(), 2);
  // A hidden tab answers an empty rectangle but keeps its index: the third page is still number 2,
  // and its tab moves up against the first.
  EXPECT_EQ(pages.TabRect(1), TRect{});
  EXPECT_EQ(pages.TabRect(2).Left, premier.Right);
  feuilles[1]->SetTabVisible(true);

  // Many tabs: the scroller comes, scrolls them, and goes when they fit again.
  for (int i = 0; i < 6; ++i) {
    feuilles.push_back(std::make_unique<TbsSkinTabSheet>(&pages));
    feuilles.back()->SetCaption(u"Onglet long");
  }
  EXPECT_GT(pages.HiddenTabCount(), 0);
  ASSERT_NE(pages.Defileur(), nullptr);
  // Six tabs were added one at a time, yet the scroller was created once: later layouts keep the
  // one that exists. Its range follows the number of tabs that do not fit.
  EXPECT_EQ(pages.Creations, 1);
  EXPECT_EQ(pages.Defileur()->Max(), pages.HiddenTabCount());
  // The scroller's position is the index of the first tab drawn. At 2, the first two tabs have
  // empty rectangles and the third starts at 0.
  pages.Defileur()->SetPosition(2);
  EXPECT_EQ(pages.FirstVisibleTab(), 2);
  EXPECT_EQ(pages.TabRect(0), TRect{});
  EXPECT_EQ(pages.TabRect(2).Left, 0);
  // Every drawn tab lies left of the scroller.
  for (int i = 0; i < pages.PageCount(); ++i) EXPECT_LE(pages.TabRect(i).Right, 200 - 36);
  // Activating a page scrolls its tab into view: the last tab, which had overflowed, now has a
  // width.
  pages.SetActivePageIndex(pages.PageCount() - 1);
  EXPECT_GT(pages.TabRect(pages.PageCount() - 1).Width(), 0);
  while (feuilles.size() > 3) feuilles.pop_back();
  // Back to three sheets, the tabs fit: the scroller is destroyed once and the first tab is number
  // 0 again. The active page, 8 before the removals, ends on the last one left, 2.
  EXPECT_EQ(pages.Defileur(), nullptr);
  EXPECT_EQ(pages.Destructions, 1);
  EXPECT_EQ(pages.FirstVisibleTab(), 0);
  EXPECT_EQ(pages.PageCount(), 3);
  EXPECT_EQ(pages.ActivePageIndex(), 2);

  pages.SetSkinData(&Skin());
  pages.Capturer();
  // Three calls since construction: one capture draws each tab once, and nothing before it drew
  // any. The count has to be read before the next line, whose second capture raises it.
  EXPECT_EQ(pages.OngletsDessines, 3);
  EXPECT_EQ(ComparerAReference(pages.Capturer(), "skin-pages.png"), "");
  // The control outlives its sheets here: with none left, the active index is -1.
  feuilles.clear();
  EXPECT_EQ(pages.ActivePageIndex(), -1);
}

TEST(SkinMonthCalendar, GridFromTheFirstDayOfWeekAndDayPicking) {
  int a, m, j;
  // Dates are counts of days, so adding 1 crosses the end of the month: 28 February 2026 gives 1
  // March. The three parts are then packed into one number, 2026 * 10000 + 3 * 100 + 1, to be
  // checked at once.
  DecodeDate(EncodeDate(2026, 2, 28) + 1, a, m, j);
  EXPECT_EQ(a * 10000 + m * 100 + j, 20260301);
  EXPECT_EQ(JourDeSemaine(EncodeDate(2026, 3, 1)), int(Sun));
  // Day zero of the count. The date edit tested below answers this same 0 when its text holds no
  // complete date.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(JoursDuMois(2024, 2), 29);

  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 300);
  TbsSkinMonthCalendar calendrier(&forme);
  calendrier.SetBounds(0, 0, 212, 180);
  // March 2026 starts on a Sunday: with Monday first, six days of February come first.
  calendrier.SetDate(EncodeDate(2026, 3, 15));
  EXPECT_EQ(calendrier.CellDate(0), EncodeDate(2026, 2, 23));
  EXPECT_EQ(calendrier.CellDate(6), EncodeDate(2026, 3, 1));
  // A plain field: the next CellDate already follows it. With Sunday first, the 1st falls in cell
  // 0 and no day of February precedes it.
  calendrier.FirstDayOfWeek = Sun;
  EXPECT_EQ(calendrier.CellDate(0), EncodeDate(2026, 3, 1));
  int clics = 0;
  calendrier.OnNumberClick = [&](TWinControl*) { ++clics; };
  // Cells count from 0 and cell 0 is 1 March, so cell 9 is the 10th. The day is picked when the
  // button goes up.
  const TRect cellule = calendrier.CellRect(9);
  calendrier.Perform(WM_LBUTTONUP, 0, MAKELPARAM(cellule.Left + 2, cellule.Top + 2));
  EXPECT_EQ(calendrier.Date(), EncodeDate(2026, 3, 10));
  EXPECT_EQ(clics, 1);
  // Keys: a week down, a month on (31 January to the end of February).
  calendrier.Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(calendrier.Date(), EncodeDate(2026, 3, 17));
  calendrier.SetDate(EncodeDate(2026, 1, 31));
  calendrier.Perform(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(calendrier.Date(), EncodeDate(2026, 2, 28));
  const TRect precedent = calendrier.PrevButtonRect();
  calendrier.Perform(WM_LBUTTONUP, 0, MAKELPARAM(precedent.Left + 2, precedent.Top + 2));
  // The month back starts from the 28th that the shorter month left, not from the 31st set
  // earlier: the day is not remembered.
  EXPECT_EQ(calendrier.Date(), EncodeDate(2026, 1, 28));
  // Still the one click on a day: neither the keys nor the button of the previous month raise
  // OnNumberClick.
  EXPECT_EQ(clics, 1);
}

// Opens two protected points of the date edit to the test: the factory of its calendar, and the
// check of its text, which is counted and then left to the base class.
class TDateEssai : public TbsSkinDateEdit {
 public:
  using TbsSkinDateEdit::TbsSkinDateEdit;
  // Adds nothing but a type of its own, which the dynamic_cast in the test recognises.
  class TCalendrierEssai : public TbsSkinPopupMonthCalendar {};
  // Mutable because VerifierTexte, which raises it, is const.
  mutable int Verifications = 0;

 protected:
  std::unique_ptr<TbsSkinMonthCalendar> CreatePopupCalendar() override { return std::make_unique<TCalendrierEssai>(); }
  bool VerifierTexte(const std::u16string& ATexte) const override {
    ++Verifications;
    return TbsSkinDateEdit::VerifierTexte(ATexte);
  }
};

TEST(SkinDateEdit, KeysAreCheckedPartByPartAndTheCalendarComesFromItsFactory) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 300);
  TDateEssai champ(&forme);
  champ.SetFormat(u"dmy", u'/');
  EXPECT_EQ(champ.EditText(), u"  /  /    ");
  EXPECT_EQ(champ.Date(), 0);
  for (char16_t c : std::u16string(u"3")) champ.Perform(WM_CHAR, c);
  champ.Perform(WM_CHAR, u'5');  // day 35: refused
  EXPECT_EQ(champ.EditText(), u"3 /  /    ");
  EXPECT_GT(champ.Verifications, 0);
  // The 0 completes the day as 30; the 1 then goes past the separator into the month by itself.
  // The separators are never typed.
  for (char16_t c : std::u16string(u"01")) champ.Perform(WM_CHAR, c);
  champ.Perform(WM_CHAR, u'3');  // month 13: refused
  EXPECT_EQ(champ.EditText(), u"30/1 /    ");
  champ.Perform(WM_KEYDOWN, VK_BACK, 0);
  EXPECT_EQ(champ.EditText(), u"30/  /    ");
  champ.Perform(WM_CHAR, u'0');
  // No year has a 30 February, so the key is refused before any year is typed; the 0 stays, since
  // 30/0 can still become a valid date.
  champ.Perform(WM_CHAR, u'2');  // 30 February: refused
  EXPECT_EQ(champ.EditText(), u"30/0 /    ");
  champ.Perform(WM_KEYDOWN, VK_BACK, 0);
  for (char16_t c : std::u16string(u"112026")) champ.Perform(WM_CHAR, c);
  EXPECT_EQ(champ.EditText(), u"30/11/2026");
  EXPECT_EQ(champ.Date(), EncodeDate(2026, 11, 30));

  EXPECT_NE(dynamic_cast<TDateEssai::TCalendrierEssai*>(champ.PopupCalendar()), nullptr);
  // The shift state travels in the LPARAM of the message: this is Alt+Down, which opens the
  // calendar on the date of the field.
  champ.Perform(WM_KEYDOWN, VK_DOWN, LPARAM(ssAlt));
  ASSERT_TRUE(champ.DroppedDown());
  EXPECT_EQ(champ.PopupCalendar()->Date(), EncodeDate(2026, 11, 30));
  const TRect cellule = champ.PopupCalendar()->CellRect(0);
  // Read before the click, because picking a day changes the date, and the grid is laid out from
  // the date.
  const double premier = champ.PopupCalendar()->CellDate(0);
  champ.PopupCalendar()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(cellule.Left + 2, cellule.Top + 2));
  EXPECT_FALSE(champ.DroppedDown());
  EXPECT_EQ(champ.Date(), premier);

  // Another order and separator.
  champ.SetFormat(u"ymd", u'-');
  champ.SetDate(EncodeDate(2024, 2, 29));
  EXPECT_EQ(champ.EditText(), u"2024-02-29");
  // Date 0 stands for no date: the parts go blank and the separators stay.
  champ.SetDate(0);
  EXPECT_EQ(champ.EditText(), u"    -  -  ");
}

}  // namespace

#include "platform/vcl/graphique/Canvas.h"

namespace {

TEST(SkinPageControl, SideTabsAndTabPictures) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 300);
  TbsSkinPageControl pages(&forme);
  pages.SetBounds(0, 0, 160, 120);
  TImageList images(12, 12);
  TBitmap carre(12, 12);
  carre.Canvas().Brush.Color = clRed;
  carre.Canvas().FillRect(Rect(0, 0, 12, 12));
  carre.LibererCanvas();
  images.Add(carre);
  pages.Images = &images;
  TbsSkinTabSheet un(&pages), deux(&pages);
  un.SetCaption(u"Un");
  deux.SetCaption(u"Deux");
  // Measured rather than written as a number, since the width of the text depends on the font. The
  // picture then adds 16 pixels to it: its own 12 and 4 more.
  const int sansImage = pages.TabRect(0).Width();
  un.ImageIndex = 0;
  pages.SetTabHeight(20);  // lays the tabs out again
  EXPECT_EQ(pages.TabRect(0).Width(), sansImage + 16);

  pages.SetTabPosition(TTabPosition::tpLeft);
  EXPECT_EQ(pages.DisplayRect(), Rect(20, 0, 160, 120));
  // On the side, the tab is turned: the strip's 20 pixels become its width, and the width it had
  // at the top becomes its height. The following tabs stack downwards.
  EXPECT_EQ(pages.TabRect(0), Rect(0, 0, 20, sansImage + 16));
  EXPECT_EQ(pages.TabRect(1).Top, pages.TabRect(0).Bottom);
  EXPECT_EQ(un.BoundsRect(), Rect(22, 2, 158, 118));
  const TBitmap gauche = pages.Capturer();
  // The picture, turned with its tab, lies near the bottom of the first tab.
  bool rouge = false;
  // Searches the last 20 rows of the tab over the full width of the strip; one pixel of exactly
  // clRed is enough, so the test does not fix the picture's position.
  for (int y = pages.TabRect(0).Bottom - 20; y < pages.TabRect(0).Bottom; ++y)
    for (int x = 0; x < 20; ++x) rouge = rouge || gauche.Pixel(x, y) == clRed;
  EXPECT_TRUE(rouge);
  EXPECT_EQ(ComparerAReference(gauche, "skin-pages-gauche.png"), "");

  pages.SetTabPosition(TTabPosition::tpRight);
  // On the right the strip starts at 160 - 20 = 140; at the bottom the tabs end at the control's
  // height, 120.
  EXPECT_EQ(pages.DisplayRect(), Rect(0, 0, 140, 120));
  EXPECT_EQ(pages.TabRect(1).Left, 140);
  pages.SetTabPosition(TTabPosition::tpBottom);
  EXPECT_EQ(pages.TabRect(0).Bottom, 120);
  EXPECT_EQ(ComparerAReference(pages.Capturer(), "skin-pages-bas.png"), "");
}

}  // namespace

TEST(SkinPageControl, CtrlTabInAPageShowsTheNextPageWhoseTabShowsRoundTheEndWithTheFocusInIt) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 400, 300);
  TbsSkinPageControl pages(&forme);
  pages.SetBounds(0, 0, 300, 200);
  std::vector<std::unique_ptr<TbsSkinTabSheet>> feuilles;
  // Declared after the sheets, so that each edit is destroyed before the sheet that holds it.
  std::vector<std::unique_ptr<TbsSkinEdit>> champs;
  for (int i = 0; i < 4; ++i) {
    feuilles.push_back(std::make_unique<TbsSkinTabSheet>(&pages));
    champs.push_back(std::make_unique<TbsSkinEdit>(feuilles.back().get()));
  }
  feuilles[2]->SetTabVisible(false);
  TbsSkinEdit dehors(&forme);
  dehors.SetBounds(0, 250, 50, 20);
  forme.Show();
  forme.Handle()->activateWindow();
  // The keys below go to the widget that has the focus, so the window must really be active; the
  // test stops here if it does not become so.
  ASSERT_TRUE(QTest::qWaitForWindowActive(forme.Handle()));
  champs[0]->SetFocus();
  // The page shown after Ctrl+Tab (Ctrl+Shift+Tab) typed where the focus is, and whether the focus
  // is in its edit.
  const auto ctrlTab = [&](bool AArriere) {
    // Qt reports Tab with Shift held as Key_Backtab, so the backward case sends that key together
    // with both modifiers.
    QTest::keyClick(QApplication::focusWidget(), AArriere ? Qt::Key_Backtab : Qt::Key_Tab,
                    Qt::ControlModifier | (AArriere ? Qt::ShiftModifier : Qt::NoModifier));
    const int page = pages.ActivePageIndex();
    // The test on page guards the index when no page is active. A hidden tab keeps its page
    // number, so pages and edits share their indices.
    return std::make_pair(page, page >= 0 && champs[size_t(page)]->Focused());
  };
  EXPECT_EQ(ctrlTab(false), std::make_pair(1, true));
  // The third page's tab is hidden: past it, then round the end.
  EXPECT_EQ(ctrlTab(false), std::make_pair(3, true));
  EXPECT_EQ(ctrlTab(false), std::make_pair(0, true));
  EXPECT_EQ(ctrlTab(true), std::make_pair(3, true));
  // From a control outside it, Ctrl+Tab is not the page control's.
  dehors.SetFocus();
  ASSERT_TRUE(dehors.Focused());
  // The page stays at 3 and its edit does not take the focus.
  EXPECT_EQ(ctrlTab(false), std::make_pair(3, false));
  EXPECT_TRUE(dehors.Focused());
}
