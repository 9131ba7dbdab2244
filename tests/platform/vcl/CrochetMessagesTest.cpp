// The input hook: keys and mouse clicks given to a form reach every installed hook, and a removed
// hook sees nothing more.
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/CrochetMessages.h"
#include "platform/vcl/controles/Form.h"

TEST(CrochetMessages, LesTouchesEtLesClicsDUneFicheArriventAuxCrochets) {
  TApplication application;
  TCustomForm forme;
  forme.SetBounds(0, 0, 120, 80);
  forme.Show();
  std::vector<unsigned> vus;
  const int crochet = InstallerCrochetMessages([&](unsigned AMessage, bool, TPoint) { vus.push_back(AMessage); });
  QTest::keyClick(forme.ClientHandle(), Qt::Key_A);
  EXPECT_NE(std::find(vus.begin(), vus.end(), WM_KEYDOWN), vus.end());
  EXPECT_NE(std::find(vus.begin(), vus.end(), WM_KEYUP), vus.end());
  vus.clear();
  QTest::mouseClick(forme.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_NE(std::find(vus.begin(), vus.end(), WM_LBUTTONDOWN), vus.end());
  EXPECT_NE(std::find(vus.begin(), vus.end(), WM_LBUTTONUP), vus.end());
  RetirerCrochetMessages(crochet);
  vus.clear();
  QTest::keyClick(forme.ClientHandle(), Qt::Key_B);
  EXPECT_TRUE(vus.empty());
}
