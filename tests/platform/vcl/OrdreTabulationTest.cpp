// The keyboard order of a window: Tab and Shift+Tab typed in a control move the focus to the next
// (previous) tab stop of the window, its children walked in tab order, each before its own
// children, round the end; hidden, disabled, non-stop controls and those whose widget takes no
// focus by Tab are passed; a control that keeps Tab keeps it; TabOrder reorders the siblings as
// descriptions set it, one control after the other.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <map>
#include <memory>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"

namespace {

// A control that keeps Tab (as a multi-line edit does) and counts the ones it got.
class TGardeTab : public TWinControl {
 public:
  using TWinControl::TWinControl;
  int Tabs = 0;
  void WndProc(TMessage& AMessage) override {
    if (AMessage.Msg == WM_GETDLGCODE) {
      AMessage.Result = DLGC_WANTTAB;
      return;
    }
    if (AMessage.Msg == WM_KEYDOWN && AMessage.WParam == VK_TAB) ++Tabs;
    TWinControl::WndProc(AMessage);
  }
};

// A shown and active form holding, in creation order:
//   un (stop), cadre (container, not a stop) { deux (stop), cache (stop, hidden),
//   inactif (stop, disabled) }, passe (not a stop), sansFocus (stop, its widget takes no focus),
//   trois (stop).
struct TFenetreEssai {
  TApplication Application;
  TCustomForm Forme;
  std::map<std::string, std::unique_ptr<TWinControl>> Controles;
  TFenetreEssai() {
    Forme.SetBounds(50, 50, 300, 200);
    Ajouter("un", &Forme, true);
    TWinControl* cadre = Ajouter("cadre", &Forme, false);
    Ajouter("deux", cadre, true);
    Ajouter("cache", cadre, true)->Hide();
    Ajouter("inactif", cadre, true)->SetEnabled(false);
    Ajouter("passe", &Forme, false);
    Ajouter("sansFocus", &Forme, true)->ClientHandle()->setFocusPolicy(Qt::ClickFocus);
    Ajouter("trois", &Forme, true);
    Forme.Show();
    Forme.Handle()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Forme.Handle()));
  }
  TWinControl* Ajouter(const std::string& ANom, TWinControl* AParent, bool AArret) {
    auto controle = std::make_unique<TWinControl>(AParent);
    controle->SetBounds(0, 0, 20, 20);
    controle->TabStop = AArret;
    return (Controles[ANom] = std::move(controle)).get();
  }
  TWinControl* operator[](const std::string& ANom) { return Controles.at(ANom).get(); }
  // The name of the control holding the focus after Tab (Shift+Tab) typed in the focused one.
  std::string Tab(bool AArriere = false) {
    TWinControl* focalise = TWinControl::ControleDuFocus();
    if (focalise == nullptr) return "(none before)";
    QTest::keyClick(QApplication::focusWidget(), AArriere ? Qt::Key_Backtab : Qt::Key_Tab, AArriere ? Qt::ShiftModifier : Qt::NoModifier);
    Application.ProcessMessages();
    for (const auto& [nom, controle] : Controles)
      if (controle.get() == TWinControl::ControleDuFocus()) return nom;
    return "(none)";
  }
};

}  // namespace

TEST(OrdreTabulationTest, TabAndShiftTabGoRoundTheStopsOfTheWindowInTreeOrder) {
  TFenetreEssai f;
  f["un"]->SetFocus();
  f.Application.ProcessMessages();
  ASSERT_TRUE(f["un"]->Focused());
  std::vector<std::string> avant, arriere;
  for (int i = 0; i < 4; ++i) avant.push_back(f.Tab());
  for (int i = 0; i < 4; ++i) arriere.push_back(f.Tab(true));
  EXPECT_EQ(avant, (std::vector<std::string>{"deux", "trois", "un", "deux"}));
  EXPECT_EQ(arriere, (std::vector<std::string>{"un", "trois", "deux", "un"}));
  // Shown and enabled again, they are stops in their place.
  f["cache"]->Show();
  f["inactif"]->SetEnabled(true);
  std::vector<std::string> rendus;
  for (int i = 0; i < 3; ++i) rendus.push_back(f.Tab());
  EXPECT_EQ(rendus, (std::vector<std::string>{"deux", "cache", "inactif"}));
}

TEST(OrdreTabulationTest, AControlThatKeepsTabGetsItAndTheFocusStays) {
  TFenetreEssai f;
  TGardeTab garde(&f.Forme);
  garde.TabStop = true;
  garde.SetFocus();
  f.Application.ProcessMessages();
  ASSERT_TRUE(garde.Focused());
  QTest::keyClick(garde.ClientHandle(), Qt::Key_Tab);
  f.Application.ProcessMessages();
  EXPECT_TRUE(garde.Focused());
  EXPECT_EQ(garde.Tabs, 1);
}

TEST(OrdreTabulationTest, WithoutAFocusedControlTabTakesTheFirstStopAndShiftTabTheLast) {
  for (const bool arriere : {false, true}) {
    TFenetreEssai f;
    EXPECT_EQ(f.Forme.FindNextControl(nullptr, !arriere, true), arriere ? f["trois"] : f["un"]);
    // From a control that is no stop (a container), the next stop after it.
    EXPECT_EQ(f.Forme.FindNextControl(f["cadre"], !arriere, true), arriere ? f["un"] : f["deux"]);
  }
}

TEST(OrdreTabulationTest, TabOrderSetOneControlAfterTheOtherAsADescriptionReadsThemGivesTheirOrder) {
  TApplication application;
  TCustomForm forme;
  // Read in this order with these ranks: c (2), a (0), b (1); d comes later without one.
  const std::pair<const char*, int> lus[] = {{"c", 2}, {"a", 0}, {"b", 1}, {"d", -1}};
  std::vector<std::unique_ptr<TWinControl>> controles;
  for (const auto& [nom, rang] : lus) {
    controles.push_back(std::make_unique<TWinControl>(&forme));
    controles.back()->Name = std::u16string(nom, nom + 1);
    if (rang >= 0) controles.back()->SetTabOrder(rang);
  }
  std::u16string ordre;
  for (TWinControl* c : forme.EnfantsOrdreTab()) ordre += c->Name;
  EXPECT_EQ(ordre, u"abcd");
  EXPECT_EQ(controles[0]->TabOrder(), 2);
  EXPECT_EQ(controles[3]->TabOrder(), 3);
  // Moved at run time: the others keep their order; a rank past the end is the last.
  controles[3]->SetTabOrder(0);
  controles[1]->SetTabOrder(99);
  ordre.clear();
  for (TWinControl* c : forme.EnfantsOrdreTab()) ordre += c->Name;
  EXPECT_EQ(ordre, u"dbca");
}
