// The bevelled panel: where its children go, its colour while disabled, the Enabled state it gives
// its children, its caption and its resize notifications; the emptying of a popup menu.
#include <gtest/gtest.h>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/menus/Menu.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/lists/selection/QuilloPanel.h"

namespace {

// Checks a bevelled panel on a 300 by 200 form by setting its properties, then reading child
// bounds, enabled flags, captured pixels or a log of its events. The first child fills the panel's
// inner area and so gauges the frame's thickness; it is hidden where pixels are sampled. The
// capture shows the form first, so properties are set beforehand. Members are declared parent
// first, because construction hands a control its parent's address and destruction runs in
// reverse. The last test stands apart and empties a popup menu.
struct TPanneauEssai {
  TPanneauEssai() : Panneau(&Forme), Enfant1(&Panneau), Enfant2(&Panneau) {
    Forme.SetBounds(0, 0, 300, 200);
    Panneau.SetBounds(10, 10, 200, 100);
    Enfant1.SetAlign(TAlign::alClient);
  }
  TBitmap Capture() {
    Forme.Show();
    return Panneau.Capturer();
  }
  TCustomForm Forme;
  TQuilloPanel Panneau;
  TWinControl Enfant1;
  TWinControl Enfant2;
};

// The inset is one bevel width for each bevel that is not bvNone, plus the band. With both bevels
// of width 2 and a band of 3 it is 2 + 2 + 3 = 7, so the child spans 7 to 193 across and 7 to 93
// down. A width of 4 with no bevel adds nothing.
TEST(QuilloPanel, ChildrenSitInsideEveryBevelAndTheBand) {
  struct TCas {
    TBevelCut Exterieur, Interieur;
    int LargeurBiseau, Bande, Retrait;
  };
  const TCas cas[] = {
      {TBevelCut::bvRaised, TBevelCut::bvLowered, 2, 3, 7},
      {TBevelCut::bvRaised, TBevelCut::bvNone, 2, 3, 5},
      {TBevelCut::bvNone, TBevelCut::bvNone, 4, 0, 0},
      {TBevelCut::bvLowered, TBevelCut::bvRaised, 1, 0, 2},
  };
  for (const TCas& c : cas) {
    TPanneauEssai e;
    e.Panneau.SetBevelOuter(c.Exterieur);
    e.Panneau.SetBevelInner(c.Interieur);
    e.Panneau.SetBevelWidth(c.LargeurBiseau);
    e.Panneau.SetBorderWidth(c.Bande);
    EXPECT_EQ(e.Enfant1.BoundsRect(), Rect(c.Retrait, c.Retrait, 200 - c.Retrait, 100 - c.Retrait)) << c.Retrait;
  }
}

TEST(QuilloPanel, TheSingleBorderAddsOnePixelToTheFrameButNotToTheChildrensInset) {
  TPanneauEssai e;
  e.Panneau.SetBevelWidth(2);
  e.Panneau.SetBorderWidth(3);
  // 2 for the outer bevel plus 3 for the band; the inner bevel is absent unless set, otherwise
  // this would be 7.
  EXPECT_EQ(e.Panneau.LargeurCadre(), 5);
  e.Panneau.SetBorderStyle(TQuilloCustomPanel::TBorderStyle::bsSingle);
  EXPECT_EQ(e.Panneau.LargeurCadre(), 6);
  // The window border takes one pixel of the client area; the children are 5 inside it.
  EXPECT_EQ(e.Enfant1.Left(), 5);
  EXPECT_EQ(e.Enfant1.Width(), e.Panneau.ClientRect().Width() - 10);
}

TEST(QuilloPanel, ADisabledPanelFillsWithItsDisabledColourUnlessItIsNone) {
  struct TCas {
    TColor Desactive, Attendue;
  };
  for (const TCas& c : {TCas{clNone, 0x00C0FF}, TCas{0x800000, 0x800000}}) {
    TPanneauEssai e;
    // Both children are hidden so that the pixel at (100, 50) belongs to the panel's own face.
    // With clNone the ordinary colour must still be there.
    e.Enfant1.Hide();
    e.Enfant2.Hide();
    e.Panneau.SetColor(0x00C0FF);
    e.Panneau.SetDisabledColor(c.Desactive);
    e.Panneau.SetEnabled(false);
    const TBitmap image = e.Capture();
    EXPECT_EQ(image.Pixel(100, 50), c.Attendue);
    // The outer bevel keeps its own colours.
    EXPECT_EQ(image.Pixel(0, 50), e.Panneau.BevelOuterLightColor());
    // The panel is 200 wide, so column 199 is its right edge and column 0 its left.
    EXPECT_EQ(image.Pixel(199, 50), e.Panneau.BevelOuterShadowColor());
  }
}

// Lowering moves the shadow colour to the left edge and the light colour to the right one. The two
// colours are made distinct so that a missing swap shows.
TEST(QuilloPanel, ALoweredBevelSwapsItsEdgeColours) {
  TPanneauEssai e;
  e.Enfant1.Hide();
  e.Panneau.SetBevelOuterLightColor(0x0000FF);
  e.Panneau.SetBevelOuterShadowColor(0x00FF00);
  e.Panneau.SetBevelOuter(TBevelCut::bvLowered);
  const TBitmap image = e.Capture();
  EXPECT_EQ(image.Pixel(0, 50), TColor(0x00FF00));
  EXPECT_EQ(image.Pixel(199, 50), TColor(0x0000FF));
}

TEST(QuilloPanel, DisablingReachesTheDirectChildrenAndEnablingEnablesThemAll) {
  TPanneauEssai e;
  // Declared after the fixture, so it is destroyed before the child that is its parent.
  TWinControl petitEnfant(&e.Enfant1);
  // Disabled on its own first, to show that the panel keeps no memory of earlier states: enabling
  // it overwrites this one.
  e.Enfant2.SetEnabled(false);
  e.Panneau.SetEnabled(false);
  EXPECT_FALSE(e.Enfant1.EnabledPropre());
  EXPECT_FALSE(e.Enfant2.EnabledPropre());
  EXPECT_TRUE(petitEnfant.EnabledPropre()) << "only the direct children are given the state";
  e.Panneau.SetEnabled(true);
  EXPECT_TRUE(e.Enfant1.EnabledPropre());
  EXPECT_TRUE(e.Enfant2.EnabledPropre()) << "also the child disabled on its own before";
}

TEST(QuilloPanel, TheCaptionShowsOnlyWhenItFitsTheInnerArea) {
  // With bevels of 2, the inner height is 56 for the first panel and 10 for the second, too little
  // for a font 12 pixels high.
  for (int hauteur : {60, 14}) {
    TPanneauEssai e;
    e.Enfant1.Hide();
    e.Panneau.SetBounds(10, 10, 200, hauteur);
    e.Panneau.Font = TFont{u"Arial", -12, clBlack};
    e.Panneau.SetColor(clWhite);
    e.Panneau.SetBevelWidth(2);
    e.Panneau.SetCaption(u"WWWW");
    const TBitmap image = e.Capture();
    int sombres = 0;
    // Starting at row 4 and stopping 4 short of the bottom keeps the horizontal bevel edges out of
    // the count. Only pure black counts, so softened glyph edges are ignored.
    for (int x = 0; x < 200; ++x)
      for (int y = 4; y < hauteur - 4; ++y)
        if (image.Pixel(x, y) == clBlack) ++sombres;
    if (hauteur == 60)
      EXPECT_GT(sombres, 20);
    else
      EXPECT_EQ(sombres, 0) << "a caption taller than the inner area is not drawn";
  }
}

TEST(QuilloPanel, ResizeNotificationsSurroundTheChildrensLayout) {
  TPanneauEssai e;
  std::vector<std::string> journal;
  // The handlers are set after the fixture has placed the panel, so the journal holds this one
  // resize. The child's width tells the moment: 200 - 2 = 198 before the layout, 150 - 2 = 148
  // after it.
  e.Panneau.OnPreResize = [&](TWinControl*) { journal.push_back("pre " + std::to_string(e.Enfant1.Width())); };
  e.Panneau.OnPostResize = [&](TWinControl*) { journal.push_back("post " + std::to_string(e.Enfant1.Width())); };
  e.Panneau.SetBounds(10, 10, 150, 100);
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0], "pre 198");
  EXPECT_EQ(journal[1], "post 148");
}

TEST(QuilloPanel, ViderMenuPopupFreesEveryItem) {
  TPopupMenu menu;
  for (const char16_t* c : {u"a", u"b", u"c"}) menu.Items()->Ajouter(c);
  ViderMenuPopup(menu);
  EXPECT_EQ(menu.Items()->Count(), 0);
  // A second call on the menu, now empty, must leave it empty too.
  ViderMenuPopup(menu);
  EXPECT_EQ(menu.Items()->Count(), 0);
}

}  // namespace
