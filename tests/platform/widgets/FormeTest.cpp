// Forms placed by Position on the monitor DefaultMonitor chooses, scaled, on top or inactive.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Moniteurs.h"
#include "platform/vcl/standard/Label.h"
#include "tests/platform/vcl/DeuxEcrans.h"
#include "tests/platform/vcl/Harnais.h"

TEST(FormeTest, PositionCentresTheFormOnTheMonitorDefaultMonitorChooses) {
  TAvecDeuxEcrans ecrans;
  TCustomForm principale;
  TCustomForm::SetMainForm(&principale);
  principale.SetBounds(1200, 100, 400, 300);
  principale.Show();
  struct TCas {
    TPosition Position;
    TDefaultMonitor Moniteur;
    TRect Attendu;
  };
  const TCas cas[] = {
      // Centred on the main form, on the primary's work area, on the main form's monitor.
      {TPosition::poMainFormCenter, TDefaultMonitor::dmActiveForm, Bounds(1350, 200, 100, 100)},
      {TPosition::poScreenCenter, TDefaultMonitor::dmPrimary, Bounds(450, 330, 100, 100)},
      {TPosition::poScreenCenter, TDefaultMonitor::dmMainForm, Bounds(1450, 250, 100, 100)},
      {TPosition::poDesktopCenter, TDefaultMonitor::dmPrimary, Bounds(950, 350, 100, 100)},
      // Designed on the primary, moved by the offset to the main form's monitor.
      {TPosition::poDesigned, TDefaultMonitor::dmMainForm, Bounds(1010, 20, 100, 100)},
      {TPosition::poDesigned, TDefaultMonitor::dmDesktop, Bounds(10, 20, 100, 100)},
  };
  for (const TCas& c : cas) {
    TCustomForm dialogue;
    dialogue.SetBounds(10, 20, 100, 100);
    dialogue.Position = c.Position;
    dialogue.DefaultMonitor = c.Moniteur;
    dialogue.Show();
    EXPECT_EQ(dialogue.BoundsRect(), c.Attendu) << int(c.Position) << " " << int(c.Moniteur);
  }
  // Centred on its owner, but kept inside the work area.
  TCustomForm proprietaire;
  proprietaire.SetBounds(900, 700, 100, 100);
  TCustomForm grand;
  grand.SetBounds(0, 0, 300, 200);
  grand.Position = TPosition::poOwnerFormCenter;
  grand.OwnerForm = &proprietaire;
  grand.DefaultMonitor = TDefaultMonitor::dmPrimary;
  grand.Show();
  EXPECT_EQ(grand.BoundsRect(), Bounds(700, 560, 300, 200));
  TCustomForm::SetMainForm(nullptr);
}

TEST(FormeTest, ScaleByScalesTheSizeAndTheControlsButNotThePlaceAndStyleFlagsApply) {
  TCustomForm forme;
  forme.SetBounds(50, 60, 200, 100);
  TLabel etiquette(&forme);
  etiquette.AutoSize = false;
  etiquette.SetBounds(10, 21, 50, 15);
  etiquette.Font.Size = 8;
  forme.ScaleBy(3, 2);
  EXPECT_EQ(forme.BoundsRect(), Bounds(50, 60, 300, 150));
  EXPECT_EQ(etiquette.BoundsRect(), Bounds(15, 32, 75, 23));
  EXPECT_EQ(etiquette.Font.Size, 12);
  forme.SetClientWidth(120);
  EXPECT_EQ(forme.ClientWidth(), 120);
  forme.SetFormStyle(TFormStyle::fsStayOnTop);
  EXPECT_TRUE(forme.Handle()->windowFlags() & Qt::WindowStaysOnTopHint);
  forme.SetSansActivation(true);
  EXPECT_TRUE(forme.Handle()->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(forme.Handle()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_FALSE(forme.Visible());
  forme.Show();
  forme.SetFormStyle(TFormStyle::fsNormal);
  EXPECT_TRUE(forme.Visible());
  EXPECT_FALSE(forme.Handle()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(FormeTest, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(21, 3, 2), 32);
  EXPECT_EQ(MulDiv(-21, 3, 2), -32);
  EXPECT_EQ(MulDiv(15, 3, 2), 23);
  EXPECT_EQ(MulDiv(10, 1, 3), 3);
  EXPECT_EQ(MulDiv(7, 2, 0), 0);
  EXPECT_EQ(MulDiv(2000000000, 3, 3), 2000000000);
}
