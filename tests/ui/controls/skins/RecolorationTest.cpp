// Colour conversions, piecewise-linear curves, the recolouring engine and the resource pictures.
#include <gtest/gtest.h>

#include "resources/images/ImagesNommees.h"

#include "platform/vcl/graphique/Canvas.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/BitmapChangeColor.h"
#include "ui/controls/skins/DroitesParMorceaux.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/controls/skins/UtilitairesCouleur.h"

namespace {

using U = TUtilitairesCouleur;

TEST(UtilitairesCouleur, ConversionsRoundHalvesToEvenAndHue360IsHue0) {
  struct TCas {
    TColor Couleur;
    double H, S, V;
  };
  // Olive's darkest shades and pure primaries; 0x1C8C89: R 0x89, G 0x8C, B 0x1C.
  for (const TCas& cas : {TCas{0x0000FF, 0, 100, 100}, TCas{0x00FF00, 120, 100, 100}, TCas{0xFF0000, 240, 100, 100},
                          TCas{0x808080, 0, 0, 50}, TCas{0x1C8C89, 62, 80, 55}, TCas{0xD37320, 212, 85, 83},
                          // A saturation of exactly 12.5 goes to 12.
                          TCas{0xAFAFC8, 0, 12, 78}}) {
    double h, s, v;
    // Hue is in degrees, saturation and value in percent, all rounded to whole numbers. For
    // 0x1C8C89 the largest channel is 140 and the smallest 28: value 140/255 gives 55, saturation
    // 112/140 gives 80, and hue 60 × (2 + (28 − 137)/112) = 61.6 gives 62.
    U::RGBtoHSV(cas.Couleur, h, s, v);
    EXPECT_EQ(h, cas.H) << std::hex << cas.Couleur;
    EXPECT_EQ(s, cas.S) << std::hex << cas.Couleur;
    EXPECT_EQ(v, cas.V) << std::hex << cas.Couleur;
  }
  // Cutting the circle into sixty-degree sectors numbered 0 to 5 would put 360 in a sector 6 that
  // does not exist, so it must wrap to 0 at each saturation and value.
  for (double s : {0.0, 40.0, 100.0})
    for (double v : {10.0, 55.0, 100.0}) EXPECT_EQ(U::HSVtoRGB(360, s, v), U::HSVtoRGB(0, s, v));
  // A TColor keeps red in its low byte, so 0x0000FF is pure red and not blue.
  EXPECT_EQ(U::HSVtoRGB(0, 100, 100), 0x0000FF);
  EXPECT_EQ(U::HSVtoRGB(120, 100, 100), 0x00FF00);
  // 50 % of 255 is 127.5: halves go to even.
  EXPECT_EQ(U::HSVtoRGB(0, 0, 50), 0x808080);
  EXPECT_EQ(U::HSLtoRGB(0, 100, 50), 0x0000FF);
  double h, s, l;
  U::RGBtoHSL(0x0000FF, h, s, l);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 100);
  // Pure red has a lightness of 50 where its value in HSV is 100, so the two conversions cannot
  // stand in for each other.
  EXPECT_EQ(l, 50);
  EXPECT_EQ(U::HSLtoRGB(h, s, l), 0x0000FF);
}

TEST(UtilitairesCouleur, PixelOrderGreysAndDominantColour) {
  const TypeCouleurRGB p = U::GetRGB(0x112233);
  EXPECT_EQ(p.Rouge, 0x33);
  EXPECT_EQ(p.Bleu, 0x11);
  EXPECT_EQ(U::SetRGB(p), 0x112233);
  EXPECT_TRUE(U::EstUnNiveauDeGris(TColor(0x7F7F7F)));
  // A difference of one in a single channel is enough: the grey test has no tolerance.
  EXPECT_FALSE(U::EstUnNiveauDeGris(TColor(0x7F7F7E)));
  EXPECT_TRUE(U::CouleursIdentique(TypeCouleurRGB{1, 2, 3, 0}, TypeCouleurRGB{1, 2, 3, 9}));
  // An empty bitmap answers 0, which is also the value of black.
  EXPECT_EQ(U::CouleurDominante(TBitmap()), 0);
  // Equal counts: the colour that reached the count first wins.
  EXPECT_EQ(U::CouleurDominante(Rangee({0x10, 0x20, 0x20, 0x10})), 0x20);
  // Both 0x10 and 0x20 occur twice, but 0x10 gets its second pixel at the third place and 0x20
  // only at the fourth.
  EXPECT_EQ(U::CouleurDominante(Rangee({0x10, 0x20, 0x10, 0x20, 0x30})), 0x10);
  EXPECT_EQ(CouleurDuJeu(Jeu(u"Olive"), fcLight), 0xE5FFFE);
  EXPECT_EQ(CouleurDuJeu(Jeu(u"Olive"), fcFoncee), 0x1C8C89);
  // An index that names no shade falls back to the light one.
  EXPECT_EQ(CouleurDuJeu(Jeu(u"Olive"), 9), 0xE5FFFE);
}

TEST(DroitesParMorceaux, InterpolatesExtrapolatesAndKeepsTheFirstPointOfAnX) {
  TDroitesParMorceaux f;
  double y = -1;
  EXPECT_FALSE(f.CalculeYFromX(5, y));
  f.AjoutePoint(10, 20);
  // One point defines no line, so the answer is still false. At least two different X values are
  // needed.
  EXPECT_FALSE(f.CalculeYFromX(5, y));
  f.AjoutePoint(0, 0);
  f.AjoutePoint(20, 30);
  // X = 10 is already there with Y = 20, so this point is dropped: the count stays 3 and the curve
  // still passes through 20. The points also arrive out of order, which the curve has to sort out.
  f.AjoutePoint(10, 99);
  EXPECT_EQ(f.NombrePoints(), 3);
  struct TCas {
    double X, Y;
  };
  // The slope is 2 from (0, 0) to (10, 20) and 1 from there to (20, 30). Outside the points the
  // nearest segment is extended: −10 gives −20 and 40 gives 30 + 20 = 50.
  for (const TCas& cas : {TCas{5, 10}, TCas{10, 20}, TCas{15, 25}, TCas{-10, -20}, TCas{40, 50}}) {
    ASSERT_TRUE(f.CalculeYFromX(cas.X, y));
    EXPECT_DOUBLE_EQ(y, cas.Y) << cas.X;
  }
  // Both points have X = 0, so the line is vertical and has no single Y for an X.
  EXPECT_FALSE(TDroite2D(TPoint2D(0, 1), TPoint2D(0, 0), true).CalcYFromX(1, y));
  double a, b, c;
  EXPECT_FALSE(TDroite2D().GetEquationForme(a, b, c));
}

TEST(BitmapChangeColor, OliveToAzurKeepsMagentaWhiteBlackGreysAndMapsShadesExactly) {
  auto changeur = CreerChangeurJeux(Jeu(u"Olive"), Jeu(u"Azur"), false);
  // Five pixels that must stay (magenta, white, black, two greys), then two of Olive's own shades,
  // which map exactly to Azur's, then a colour that is no shade and goes through the curves.
  TBitmap image = Rangee({0xFF00FF, 0xFFFFFF, 0x000000, 0x808080, 0x3A3A3A, 0x1C8C89, 0x0A6663, 0x50A0A0});
  ASSERT_TRUE(changeur->ChangeImage(image));
  const std::vector<TColor> apres = Couleurs(image);
  EXPECT_EQ(apres[0], 0xFF00FF);
  EXPECT_EQ(apres[1], 0xFFFFFF);
  EXPECT_EQ(apres[2], 0x000000);
  EXPECT_EQ(apres[3], 0x808080);
  EXPECT_EQ(apres[4], 0x3A3A3A);
  EXPECT_EQ(apres[5], 0xD37320);
  EXPECT_EQ(apres[6], 0xD46300);
  EXPECT_NE(apres[7], 0x50A0A0);
  // Untouched pixels keep their reserved byte; a changed one gets 0.
  for (int x : {0, 1, 2, 3, 4}) EXPECT_EQ(Reserve(image, x), 0x7F) << x;
  for (int x : {5, 6, 7}) EXPECT_EQ(Reserve(image, x), 0) << x;
}

TEST(BitmapChangeColor, IntoASetWithAGreyDarkestShadeGreysChangeToo) {
  auto changeur = CreerChangeurJeux(Jeu(u"Olive"), Jeu(u"Souris"), false);
  // Souris's darkest shade is the grey 0x737373, so the factory turns off the rule that spares
  // greys. White stays white all the same.
  EXPECT_FALSE(changeur->IgnoreNiveauxGris);
  TBitmap image = Rangee({0x303030, 0x1C8C89, 0xFFFFFF});
  ASSERT_TRUE(changeur->ChangeImage(image));
  const std::vector<TColor> apres = Couleurs(image);
  EXPECT_NE(apres[0], 0x303030);
  EXPECT_TRUE(U::EstUnNiveauDeGris(apres[0]));
  EXPECT_EQ(apres[1], 0x737373);
  EXPECT_EQ(apres[2], 0xFFFFFF);
}

TEST(BitmapChangeColor, APairWhoseTargetIsBlackIsKept) {
  TBitmapChangeColor changeur;
  // Black has the value 0, which must count as a real target and not as a missing one.
  changeur.AjouterCouleursEnCorrespondance(0x1C8C89, clBlack);
  TBitmap image = Rangee({0x1C8C89, 0x3EB3AF});
  ASSERT_TRUE(changeur.ChangeImage(image));
  EXPECT_EQ(Couleurs(image)[0], clBlack);
  // The curves take the black target too: the lighter colour is darkened, not left as is.
  EXPECT_NE(Couleurs(image)[1], 0x3EB3AF);
}

TEST(BitmapChangeColor, OnlyDeclaredColoursAndEmptyBitmaps) {
  auto changeur = CreerChangeurJeux(Jeu(u"Olive"), Jeu(u"Azur"), true);
  TBitmap image = Rangee({0x1C8C89, 0x50A0A0});
  ASSERT_TRUE(changeur->ChangeImage(image));
  // With the last factory argument true, only the declared pairs change: 0x1C8C89 is one, 0x50A0A0
  // is not and stays as it was.
  EXPECT_EQ(Couleurs(image), (std::vector<TColor>{0xD37320, 0x50A0A0}));
  TBitmap vide;
  EXPECT_FALSE(changeur->ChangeImage(vide));
  EXPECT_TRUE(vide.Empty());
  // Twice the same engine: the cache gives the same colours.
  TBitmap a = Rangee({0x50A0A0, 0x2090A0}), b = a;
  auto libre = CreerChangeurJeux(Jeu(u"Olive"), Jeu(u"Azur"), false);
  ASSERT_TRUE(libre->ChangeImage(a));
  ASSERT_TRUE(libre->ChangeImage(b));
  EXPECT_EQ(Couleurs(a), Couleurs(b));
  // A pair declared after the first recolouring acts as an exact mapping from then on.
  libre->AjouterCouleursEnCorrespondance(0x50A0A0, 0x123456);
  // This colour was already recoloured twice by the same engine, so a result left in the cache
  // would win over the new pair if adding a pair did not take precedence.
  TBitmap c = Rangee({0x50A0A0});
  ASSERT_TRUE(libre->ChangeImage(c));
  EXPECT_EQ(Couleurs(c)[0], 0x123456);
}

TEST(ImagesRessources, MissingPicturesLoadAsTwoByTwoAndColourBlindKeysIgnoreCase) {
  InstallerModuleRessources();
  for (TClasseGraphique classe : {TClasseGraphique::Png, TClasseGraphique::Bitmap, TClasseGraphique::Jpeg}) {
    const TBitmap image = ChargerImageRessource(classe, u"ImageQuiNExistePas");
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Height(), 2);
  }
  // Autre stands apart: it gives an empty bitmap, even for a name that exists as a bitmap, and not
  // the 2 × 2 fallback.
  EXPECT_TRUE(ChargerImageRessource(TClasseGraphique::Autre, u"Pimbolt").Empty());
  EXPECT_EQ(ChargerImageRessource(TClasseGraphique::Bitmap, u"Pimbolt").Width(), KEtatsBouton * KCoteEtat);
  EXPECT_FALSE(ImageDaltonienEnregistree(TClasseGraphique::Bitmap, u"Pimbolt"));
  EnregistrerImageDaltonien(TClasseGraphique::Bitmap, u"Pimbolt");
  EXPECT_TRUE(ImageDaltonienEnregistree(TClasseGraphique::Bitmap, u"PIMBOLT"));
  // The class is part of the key, so registering the bitmap says nothing about a PNG of the same
  // name.
  EXPECT_FALSE(ImageDaltonienEnregistree(TClasseGraphique::Png, u"Pimbolt"));
  // No variant is supplied: with the switch on, the registered picture is looked up under its
  // colour-blind name and falls back to 2 × 2.
  ModeDaltonien = true;
  const TBitmap daltonien = ChargerImageRessource(TClasseGraphique::Bitmap, u"Pimbolt");
  // The switch is global, so it is put back straight after the load and before the check: later
  // tests load the same pictures.
  ModeDaltonien = false;
  EXPECT_EQ(daltonien.Width(), 2);
}

TEST(ImagesRessources, TextIsWrittenInTheMiddleAndAPngKeepsMagentaAsItsTransparentColour) {
  TBitmap png(40, 20);
  png.Canvas().Brush.Color = clWhite;
  png.Canvas().FillRect(Rect(0, 0, 40, 20));
  png.LibererCanvas();
  EcrireTexteSurImage(png, TClasseGraphique::Png, u"W", u"Arial", fsBold, clBlack, 10);
  EXPECT_TRUE(png.Transparent);
  EXPECT_EQ(png.TransparentColor, clFuchsia);
  // The bounds start reversed so that the first black pixel sets both. With no black pixel they
  // would average (40 + 0) / 2 = 20 and pass the centring check, which is why the pixel count is
  // checked first.
  int noirs = 0, gauche = 40, droite = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      if (png.Pixel(x, y) == clBlack) {
        ++noirs;
        gauche = std::min(gauche, x);
        droite = std::max(droite, x);
      }
  EXPECT_GT(noirs, 10);
  EXPECT_LE(std::abs((gauche + droite) / 2 - 20), 2);
}

}  // namespace
