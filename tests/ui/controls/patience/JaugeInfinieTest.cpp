// The endless gauge: the squares of a step, where they start after a stop, the automatic start and
// stop with the gauge's showing, the animation of its thread, and a destruction that never waits
// more than a step, whatever the gauge went through; on an X server, the squares moving on screen
// while the main thread sleeps.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <thread>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"
#include "tests/commun/Xvfb.h"
#include "ui/controls/patience/KvGaugeInfinie.h"

namespace {

class JaugeInfinie : public ::testing::Test {
 protected:
  TApplication Application;
};

constexpr TColor KRouge = 255, KBlanc = 0xFFFFFF;

// The columns of the band's first row that show the squares' colour, as [start, end) runs.
std::vector<std::pair<int, int>> Carres(const TBitmap& ABande) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < ABande.Width(); ++x) {
    if (ABande.Pixel(x, 0) != KRouge) continue;
    if (!runs.empty() && runs.back().second == x)
      runs.back().second = x + 1;
    else
      runs.push_back({x, x + 1});
  }
  return runs;
}

}  // namespace

TEST_F(JaugeInfinie, AGaugeSixteenHighDrawsThreeTwelvePixelSquaresFromXThreeAfterAStopAndARestart) {
  TCustomForm fenetre;
  TKvGaugeInfinie jauge(&fenetre);
  jauge.SetBounds(0, 0, 100, 16);
  jauge.Demarrer();
  jauge.Arreter();
  // Stopped: the thread paints nothing; one step by hand from the stop's position.
  jauge.EtapeImmediate();
  const TBitmap bande = jauge.BandePeinte();
  ASSERT_EQ(bande.Width(), 96);
  ASSERT_EQ(bande.Height(), 12);
  const std::vector<std::pair<int, int>> attendu = {{3, 15}, {17, 29}, {31, 43}};
  EXPECT_EQ(Carres(bande), attendu);
  // Three squares and their two gaps span 40 pixels; the whole height is painted.
  EXPECT_EQ(Carres(bande).back().second - Carres(bande).front().first, 40);
  EXPECT_EQ(bande.Pixel(3, 11), KRouge);
  EXPECT_EQ(bande.Pixel(2, 0), KBlanc);
}

TEST_F(JaugeInfinie, AtTheRightEdgeTheSquaresEnterAgainFullyOutsideTheLeftOne) {
  TCustomForm fenetre;
  TKvGaugeInfinie jauge(&fenetre);
  jauge.SetBounds(0, 0, 100, 16);
  jauge.Demarrer();
  jauge.Arreter();
  // From 2, the position reaches the gauge's width - 2 after 96 steps and wraps.
  for (int i = 0; i < 96; ++i) jauge.EtapeImmediate();
  EXPECT_EQ(jauge.Position(), 2 - 3 * 14);
  // The next step shows only the first column of the last square: they come in from the left.
  jauge.EtapeImmediate();
  const std::vector<std::pair<int, int>> attendu = {{0, 1}};
  EXPECT_EQ(Carres(jauge.BandePeinte()), attendu);
}

TEST_F(JaugeInfinie, NoSquareGivesAnEmptyBand) {
  TCustomForm fenetre;
  TKvGaugeInfinie jauge(&fenetre);
  jauge.SetBounds(0, 0, 100, 16);
  jauge.SetNbImage(0);
  jauge.Demarrer();
  jauge.Arreter();
  jauge.EtapeImmediate();
  EXPECT_TRUE(Carres(jauge.BandePeinte()).empty());
}

TEST_F(JaugeInfinie, RunningItsThreadMovesTheSquaresWithoutTheMainThread) {
  TCustomForm fenetre;
  TKvGaugeInfinie jauge(&fenetre);
  jauge.SetBounds(0, 0, 100, 16);
  jauge.Demarrer();
  ASSERT_TRUE(jauge.EnMarche());
  const int avant = jauge.Position();
  // The main thread handles nothing meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_NE(jauge.Position(), avant);
  jauge.Arreter();
  const int arret = jauge.Position();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(jauge.Position(), arret);
}

TEST_F(JaugeInfinie, WithStartAutoHidingStopsAndShowingStartsAgainWithoutItNeither) {
  for (const bool startAuto : {true, false}) {
    TCustomForm fenetre;
    fenetre.SetBounds(0, 0, 200, 50);
    TKvGaugeInfinie jauge(&fenetre);
    jauge.SetBounds(0, 0, 100, 16);
    jauge.StartAuto = startAuto;
    fenetre.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.Handle()));
    QCoreApplication::processEvents();
    EXPECT_EQ(jauge.EnMarche(), startAuto) << startAuto;
    jauge.Hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(jauge.EnMarche()) << startAuto;
    if (!startAuto) jauge.Demarrer();
    jauge.Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(jauge.EnMarche()) << startAuto;
    if (!startAuto) {
      // Without StartAuto, hiding leaves a running gauge running.
      jauge.Hide();
      QCoreApplication::processEvents();
      EXPECT_TRUE(jauge.EnMarche());
    }
  }
}

TEST_F(JaugeInfinie, WhateverItWentThroughItsDestructionEndsTheThreadWithinAStep) {
  using Horloge = std::chrono::steady_clock;
  const struct {
    const char* Nom;
    std::vector<int> Appels;  // 1: Demarrer, 0: Arreter
  } cas[] = {{"stopped", {}},
             {"running", {1}},
             {"started twice", {1, 1}},
             {"stopped twice", {1, 0, 0}},
             {"stopped twice at first", {0, 0}}};
  for (const auto& c : cas) {
    TCustomForm fenetre;
    auto jauge = std::make_unique<TKvGaugeInfinie>(&fenetre);
    jauge->SetBounds(0, 0, 100, 16);
    for (int appel : c.Appels) appel == 1 ? jauge->Demarrer() : jauge->Arreter();
    EXPECT_EQ(jauge->Retenues(), c.Appels.empty() || c.Appels.back() == 0 ? 1 : 0) << c.Nom;
    const Horloge::time_point debut = Horloge::now();
    jauge.reset();
    // One step is 10 ms; the margin is for a loaded machine.
    EXPECT_LT(Horloge::now() - debut, std::chrono::milliseconds(500)) << c.Nom;
  }
}

TEST_F(JaugeInfinie, OnAnXServerItsThreadMovesTheSquaresOnScreenWhileTheMainThreadSleeps) {
  essai::TXvfb serveur("640x480x24");
  EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
  ASSERT_FALSE(serveur.Affichage().empty()) << "Xvfb did not start";
  const essai::TResultatProgramme resultat =
      essai::Executer({"/usr/bin/env", "DISPLAY=" + serveur.Affichage(), "ASAN_OPTIONS=detect_leaks=0", SOLVARA_JAUGE_X11},
                      std::chrono::seconds(60), true);
  EXPECT_TRUE(resultat.Reussi()) << resultat.Statut << " " << resultat.Sortie;
}
