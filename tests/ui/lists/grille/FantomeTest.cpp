// The ghost window: its form from its description, its placement, colours and region.
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/controles/Moniteurs.h"
#include "platform/vcl/graphique/Region.h"
#include "tests/platform/vcl/DeuxEcrans.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/lists/grille/Fantome.h"

namespace {

// CreerForme builds the ghost from its description. The caption is set afterwards and so replaces
// whatever the description gave.
std::unique_ptr<TFantome> Fantome(const std::u16string& ALegende) {
  std::unique_ptr<TFantome> fantome = CreerForme<TFantome>();
  fantome->SetCaption(ALegende);
  return fantome;
}

}  // namespace

TEST(FantomeTest, TheFormComesFromItsDescription) {
  std::unique_ptr<TFantome> fantome = Fantome(u"Sélection");
  EXPECT_EQ(fantome->ClientWidth(), 132);
  EXPECT_EQ(fantome->ClientHeight(), 23);
  EXPECT_EQ(fantome->Color(), clBtnFace);
  EXPECT_EQ(fantome->Font.Name, u"System");
  EXPECT_EQ(fantome->Font.Size, -13);
  EXPECT_EQ(fantome->FormStyle(), TFormStyle::fsStayOnTop);
  EXPECT_EQ(fantome->BorderStyle, TFormBorderStyle::bsNone);
  EXPECT_EQ(fantome->BorderIcons, 0u);
  EXPECT_TRUE(fantome->SansActivation());
  EXPECT_FALSE(fantome->NouveauStyle);
  EXPECT_FALSE(fantome->PointeADroite);
  EXPECT_TRUE(fantome->RegionAReconstruire);
}

TEST(FantomeTest, TheZoneColoursTheGhost) {
  TAvecDeuxEcrans ecrans;
  std::unique_ptr<TFantome> fantome = Fantome(u"Sélection");
  // The zone's height comes before its width: 20 high and 50 wide. Point (5, 5) is inside, which
  // gives a yellow ghost with black text.
  PositionnerFantomeSelonZone(*fantome, {100, 100}, {5, 5}, 20, 50);
  EXPECT_EQ(fantome->Color(), 0x00FFFF);
  EXPECT_EQ(fantome->Font.Color, clBlack);
  // The far edges do not belong to the zone: x = 50 and y = 20 are already outside, as is a
  // negative x. Outside, the ghost turns red with white text.
  for (TPoint dehors : {TPoint{50, 5}, TPoint{5, 20}, TPoint{-1, 5}}) {
    PositionnerFantomeSelonZone(*fantome, {100, 100}, dehors, 20, 50);
    EXPECT_EQ(fantome->Color(), 0x0000FF);
    EXPECT_EQ(fantome->Font.Color, clWhite);
  }
}

TEST(FantomeTest, PlacementNearTheMonitorEdgesInBothStyles) {
  TAvecDeuxEcrans ecrans;
  std::unique_ptr<TFantome> fantome = Fantome(u"Sélection");
  // The expected widths are measured with the ghost's own font, so the test does not depend on how
  // wide the installed font is.
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = fantome->Font;
  const int texte = mesure.Canvas().TextWidth(u"Sélection");
  const int h = fantome->Height();
  // New style: near the right edge of the first monitor, adjusted, it flips to the left.
  fantome->NouveauStyle = true;
  PositionnerFantome(*fantome, {990, 300}, true);
  EXPECT_TRUE(fantome->PointeADroite);
  EXPECT_EQ(fantome->Width(), texte + 26);
  // Flipped, the ghost ends exactly at the point, so its left is 990 less its width. Its top lies
  // three quarters of its height above the point.
  EXPECT_EQ(fantome->Left(), 990 - (texte + 26));
  EXPECT_EQ(fantome->Top(), 300 - h * 3 / 4);
  // In the middle it stays right of the point.
  PositionnerFantome(*fantome, {500, 300}, true);
  EXPECT_FALSE(fantome->PointeADroite);
  EXPECT_EQ(fantome->Left(), 500);
  // Below the point, near the bottom of the second monitor (its own edges, not the desktop's).
  fantome->SousLePoint = true;
  PositionnerFantome(*fantome, {1500, 599}, false);
  // Placed under y = 599 it would run past the monitor's bottom at 600, so it is pushed up to end
  // 3 pixels before it.
  EXPECT_EQ(fantome->Top(), 600 - h - 3);
  // Classic style: the desktop's edges, 3 pixels off the point.
  fantome->NouveauStyle = false;
  PositionnerFantome(*fantome, {500, 300}, false);
  EXPECT_EQ(fantome->Left(), 503);
  EXPECT_EQ(fantome->Top(), 303);
  EXPECT_EQ(fantome->Width(), texte + 10);
  PositionnerFantome(*fantome, {1999, 300}, true);
  // At 1999 there is no room to the right of the point, so the ghost is pulled back to end 3
  // pixels before the desktop's edge at 2000.
  EXPECT_EQ(fantome->Left(), 2000 - fantome->Width() - 3);
}

TEST(FantomeTest, ATwoLineCaptionSizesTheGhostOnItsWidestLine) {
  TAvecDeuxEcrans ecrans;
  std::unique_ptr<TFantome> fantome = Fantome(u"Court\r\nUne ligne bien plus longue");
  fantome->NouveauStyle = true;
  PositionnerFantome(*fantome, {100, 100}, false);
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = fantome->Font;
  // Only the longer line counts. Measuring the caption as one string would add both lines together
  // and make the ghost too wide.
  EXPECT_EQ(fantome->Width(), mesure.Canvas().TextWidth(u"Une ligne bien plus longue") + 26);
}

TEST(FantomeTest, TheRegionHasItsTailOnTheSideOfThePoint) {
  std::unique_ptr<TFantome> fantome = Fantome(u"Sélection");
  fantome->NouveauStyle = true;
  fantome->AvecPointe = true;
  // In a ghost 100 wide and 40 high, (1, 38) and (98, 38) are mirrored points near the two bottom
  // corners. Only the corner with the tail belongs to the region, and without a tail neither would
  // show the side.
  fantome->SetBounds(0, 0, 100, 40);
  fantome->AppliquerRegion();
  // Stops the test here, because the region is used through this pointer from the next line on.
  ASSERT_NE(fantome->WindowRgn(), nullptr);
  EXPECT_TRUE(fantome->WindowRgn()->PtInRegion(1, 38)) << "tail at the bottom left";
  EXPECT_FALSE(fantome->WindowRgn()->PtInRegion(98, 38));
  fantome->PointeADroite = true;
  // The region is built again after the side has changed, and the two corner points must swap.
  fantome->AppliquerRegion();
  EXPECT_TRUE(fantome->WindowRgn()->PtInRegion(98, 38)) << "tail at the bottom right";
  EXPECT_FALSE(fantome->WindowRgn()->PtInRegion(1, 38));
}

TEST(FantomeTest, ABubbleSizesItselfToItsTextAndShows) {
  TAvecDeuxEcrans ecrans;
  std::unique_ptr<TFantome> fantome = Fantome(u"Déplacer ici");
  fantome->NouveauStyle = true;
  fantome->Encadre = true;
  fantome->SetColor(clYellow);
  // Starts from the size in the description, which showing the ghost has to adapt to the caption.
  fantome->SetBounds(100, 100, 132, 23);
  fantome->Show();
  const TBitmap image = fantome->Capturer();
  EXPECT_EQ(ComparerAReference(image, "grille-fantome-bulle.png"), "");
  // Showing the ghost builds its region and lowers the flag that was raised at creation.
  EXPECT_FALSE(fantome->RegionAReconstruire);
  // Takes the pointer itself, so the caller's variable is null afterwards and cannot be used by
  // mistake.
  LibererFantome(fantome);
  EXPECT_EQ(fantome, nullptr);
}
