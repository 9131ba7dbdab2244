// The hint manager's choice of window, the balloon's size, placement and region, keys that leave
// a hint shown, and hints shown without the process's tooltip animation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <memory>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Moniteurs.h"
#include "ui/controls/fenetres/KvHint.h"

namespace {

class TListeEssai : public TWinControl {
 public:
  using TWinControl::TWinControl;
};
class TListeDerivee : public TListeEssai {
 public:
  using TListeEssai::TListeEssai;
};

// Which class a showing chose, by the window made.
std::string Choix(THintManager& AManager, TWinControl* AControle) {
  THintInfo info;
  info.HintControl = AControle;
  std::u16string texte = u"bulle";
  bool montrer = true;
  AManager.OnShowHint(texte, montrer, info);
  auto fenetre = info.HintWindowClass();
  if (dynamic_cast<TKvHintArrondiBlanc*>(fenetre.get())) return "arrondi blanc";
  if (dynamic_cast<TKvHintBulle*>(fenetre.get())) return "bulle";
  return "standard";
}

// A balloon that notes whether the animation was on while it was shown.
class TBulleNote : public TKvHintBulle {
 public:
  void ActivateHint(const TRect& ARect, const std::u16string& AHint) override {
    AnimationPendant = AnimationBulles();
    TKvHintBulle::ActivateHint(ARect, AHint);
  }
  static inline bool AnimationPendant = true;
};

class Bulles : public ::testing::Test {
 protected:
  TApplication Application;
};

}  // namespace

TEST_F(Bulles, TheObjectThenTheExactClassThenTheDefaultChooseTheWindow) {
  THintManager manager;
  TWinControl parent;
  TListeEssai liste(&parent);
  TListeDerivee derivee(&parent);
  TListeEssai particuliere(&parent);
  EXPECT_EQ(Choix(manager, &liste), "standard");
  manager.DefautTypeHint = ClasseHint<TKvHintBulle>();
  manager.AssociationClasseHint().SetValeur<TListeEssai>(ClasseHint<TKvHintArrondiBlanc>());
  manager.AssociationObjetHint().SetValeur(&particuliere, ClasseHint<THintWindow>());
  EXPECT_EQ(Choix(manager, &liste), "arrondi blanc");
  EXPECT_EQ(Choix(manager, &derivee), "bulle") << "a derived class does not match";
  EXPECT_EQ(Choix(manager, &particuliere), "standard");
  EXPECT_EQ(Choix(manager, &parent), "bulle");

  THintInfo info;
  std::u16string vide;
  bool montrer = true;
  manager.OnShowHint(vide, montrer, info);
  EXPECT_FALSE(info.HintData);
  std::u16string texte = u"x";
  info.HintControl = &liste;
  manager.OnShowHint(texte, montrer, info);
  auto* donnees = dynamic_cast<TKvHintData*>(info.HintData.get());
  ASSERT_NE(donnees, nullptr);
  EXPECT_EQ(donnees->Proprietes, &manager.HintPropriete());
  EXPECT_EQ(donnees->HintControl, &liste);
}

TEST_F(Bulles, ABalloonAddsTwiceItsRadiusAndTheTailToTheText) {
  int rayon = 0;
  EXPECT_EQ(TKvHintBulle::Agrandir(Rect(0, 0, 60, 14), rayon), Rect(0, 0, 84, 24));
  EXPECT_EQ(rayon, 7);
  EXPECT_EQ(TKvHintBulle::Agrandir(Rect(0, 0, 100, 40), rayon).Width(), 126);
  EXPECT_EQ(rayon, 8);
  TKvHintBulle bulle;
  const TRect texte = bulle.THintWindow::CalcHintRect(200, u"Une bulle", nullptr);
  const TRect r = bulle.CalcHintRect(50, u"Une bulle", nullptr);
  EXPECT_EQ(r.Width(), texte.Width() + 2 * bulle.Rayon() + 10) << "the asked width is ignored";
  EXPECT_EQ(r.Height(), texte.Height() + 10);
}

TEST_F(Bulles, TheBalloonGoesAgainstTheControlInsideTheMonitorWithItsTailTowardsIt) {
  const TRect moniteur = Rect(0, 0, 1000, 800);
  const struct {
    TRect Controle;
    TRect Propose;
    TRect Attendu;
    int Position;
  } cas[] = {
      // Below the cursor, right of the control's left edge: below, tail left.
      {Rect(100, 100, 200, 130), Bounds(120, 140, 84, 24), Bounds(120, 130, 84, 24), 0},
      // At the right edge of the monitor: pushed left, tail right.
      {Rect(950, 100, 1000, 130), Bounds(960, 140, 84, 24), Bounds(916, 130, 84, 24), 1},
      // At the bottom: pushed up, above, tail left.
      {Rect(100, 780, 300, 800), Bounds(120, 810, 84, 24), Bounds(120, 776, 84, 24), 2},
      // Bottom right of the monitor: above and left, tail at the bottom right.
      {Rect(980, 780, 1000, 800), Bounds(990, 810, 84, 24), Bounds(916, 776, 84, 24), 3},
      // Wider than a small control and left of it: its right edge goes to the control's middle.
      {Rect(100, 300, 150, 320), Bounds(90, 310, 84, 24), Bounds(41, 310, 84, 24), 1},
      // Above and lower than the control: its bottom goes to the control's middle.
      {Rect(100, 300, 300, 310), Bounds(120, 295, 84, 24), Bounds(120, 281, 84, 24), 2},
  };
  for (const auto& c : cas) {
    int position = -1;
    EXPECT_EQ(TKvHintBulle::PlacerBulle(c.Propose, c.Controle, moniteur, position), c.Attendu) << c.Position;
    EXPECT_EQ(position, c.Position);
  }
}

TEST_F(Bulles, TheRegionIsARoundedRectangleWithItsTailInTheCornerOfThePosition) {
  const int W = 84, H = 34, r = 7;
  const struct {
    int Position;
    TPoint PointeQueue, CoinOppose;
  } cas[] = {{0, {3, 3}, {W - 1, H - 1}}, {1, {W - 4, 3}, {1, H - 1}}, {2, {3, H - 4}, {W - 1, 1}}, {3, {W - 4, H - 4}, {1, 1}}};
  for (const auto& c : cas) {
    const TRegion region = TKvHintBulle::RegionBulle(W, H, r, c.Position);
    EXPECT_TRUE(region.PtInRegion(c.PointeQueue.X, c.PointeQueue.Y)) << c.Position;
    EXPECT_FALSE(region.PtInRegion(c.CoinOppose.X, c.CoinOppose.Y)) << c.Position;
    EXPECT_TRUE(region.PtInRegion(W / 2, H / 2));
  }
}

TEST_F(Bulles, WithoutSensibleClavierAKeyLeavesTheHintShownAndAClickHidesIt) {
  TGestionBulles gestion;
  THintManager manager;
  manager.DefautTypeHint = ClasseHint<TKvHintBulle>();
  manager.Installer(gestion);
  TCustomForm forme;
  forme.SetBounds(100, 100, 200, 100);
  TWinControl controle(&forme);
  controle.SetBounds(10, 10, 50, 30);
  controle.SetHint(u"Une bulle");
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  for (const bool sensible : {true, false}) {
    manager.HintPropriete().SensibleClavier = sensible;
    gestion.ActivateHint(&controle, controle.ClientToScreen({5, 5}));
    ASSERT_NE(gestion.FenetreCourante(), nullptr);
    EXPECT_TRUE(gestion.FenetreCourante()->Visible());
    QTest::keyClick(forme.Handle()->windowHandle(), Qt::Key_A);
    EXPECT_EQ(gestion.FenetreCourante() != nullptr, !sensible) << sensible;
  }
  QTest::mouseClick(forme.Handle()->windowHandle(), Qt::LeftButton, {}, QPoint(150, 80));
  EXPECT_EQ(gestion.FenetreCourante(), nullptr);
}

TEST_F(Bulles, HintsShowWithoutTheProcessAnimationWhichIsOnAgainAfterwards) {
  // The desktop's general switch of effects is the windowing system's: on for the test.
  QApplication::setEffectEnabled(Qt::UI_General, true);
  SetAnimationBulles(true);
  ASSERT_TRUE(AnimationBulles());
  TBulleNote bulle;
  bulle.ActivateHintData(Bounds(0, 0, 80, 30), u"x", nullptr);
  EXPECT_FALSE(TBulleNote::AnimationPendant);
  EXPECT_TRUE(AnimationBulles());
  SetAnimationBulles(false);
  bulle.ActivateHintData(Bounds(0, 0, 80, 30), u"x", nullptr);
  EXPECT_FALSE(AnimationBulles());
}

// A hovered control destroyed under the pointer: Qt tells its frame the pointer left while the
// frame is being destroyed, and the hint manager forgets the control without touching what is
// left of it.
TEST_F(Bulles, AHoveredControlDestroyedUnderThePointerIsForgotten) {
  TGestionBulles gestion;
  TCustomForm forme;
  forme.SetBounds(100, 100, 200, 100);
  auto controle = std::make_unique<TWinControl>(&forme);
  controle->SetBounds(10, 10, 50, 30);
  controle->SetHint(u"Une bulle");
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  QTest::mouseMove(forme.Handle(), QPoint(150, 80));
  QTest::mouseMove(controle->ClientHandle(), QPoint(10, 10));
  controle.reset();
  // The pointer moves on over the form: nothing refers to the destroyed control.
  QTest::mouseMove(forme.Handle()->windowHandle(), QPoint(30, 25));
  QApplication::processEvents();
  EXPECT_EQ(gestion.FenetreCourante(), nullptr);
}
