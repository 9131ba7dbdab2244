/*
 * Checks the conversions between physical units, device pixels and screen pixels. The first tests
 * use one fixed converter of 600 device and 96 screen pixels per inch; the next builds converters
 * that get their resolution from a device genre and a context. The last test works on the
 * converter shared by the whole process: it installs and clears it itself, so it depends on no
 * other test and leaves none behind.
 */
#include <gtest/gtest.h>

#include "reports/impression/ConvertisseurUnitesImp.h"
#include "reports/impression/DessinImp.h"
#include "reports/impression/ExceptionsImpression.h"
#include "tests/commun/Leve.h"
#include "tests/reports/impression/Harnais.h"

namespace {

const TConvertisseurUnitesImp k600({600, 600}, {96, 96});

TEST(ArrondiImp, RoundsHalvesToEven) {
  struct Cas {
    long double Valeur;
    Integer Attendu;
  };
  // Only exact halves go to the even neighbour: 236.5 lies between 236 and 237 and gives 236,
  // whereas 66.67 simply goes to the nearest, 67.
  for (const Cas& c : {Cas{0.5L, 0}, Cas{1.5L, 2}, Cas{2.5L, 2}, Cas{-0.5L, 0}, Cas{-1.5L, -2}, Cas{236.5L, 236},
                       Cas{236.22L, 236}, Cas{66.67L, 67}})
    EXPECT_EQ(ArrondiImp(c.Valeur), c.Attendu) << static_cast<double>(c.Valeur);
}

TEST(ConvertisseurUnitesImp, ConvertsToDevicePixelsAt600PixelsPerInch) {
  // 600 / 2.54 = 236.22, rounded to 236.
  EXPECT_EQ(k600.CentimetresEnPixelsX(1), 236);
  EXPECT_EQ(k600.CentimetresEnPixelsY(1), 236);
  // 8 units of 1/72 inch: 8 x 600 / 72 = 66.67, rounded to 67.
  EXPECT_EQ(k600.PicasEnPixelsY(8), 67);
  EXPECT_EQ(k600.InchesEnPixelsX(1.5L), 900);
  EXPECT_DOUBLE_EQ(static_cast<double>(k600.PixelsEnMillimetresX(600)), 254.0) << "tenths of a millimetre";
  EXPECT_DOUBLE_EQ(static_cast<double>(k600.PixelsEnMillimetresY(300)), 127.0);
  EXPECT_EQ(k600.PixelsEnPixelsEcranX(600), 96);
  EXPECT_EQ(k600.PixelsEnPixelsEcranY(100), 16);
}

TEST(ConvertisseurUnitesImp, ConvertsMillimetresToScreenPixelsAndBack) {
  // 210 x 96 / 25.4 = 793.70 gives 794, and 297 x 96 / 25.4 = 1122.52 gives 1123.
  EXPECT_EQ(k600.MillimetresEnPixelsEcranX(210), 794);
  EXPECT_EQ(k600.MillimetresEnPixelsEcranY(297), 1123);
  // The way back starts from the rounded 794, so it gives 794 x 25.4 / 96 = 210.08 and not 210.
  // The result is in whole millimetres here, unlike PixelsEnMillimetresX, which counts in tenths.
  EXPECT_NEAR(static_cast<double>(k600.PixelsEcranXEnMillimetres(794)), 210.08, 0.005);
  EXPECT_NEAR(static_cast<double>(k600.PixelsEcranYEnMillimetres(794)), 210.08, 0.005);
}

TEST(ConvertisseurUnitesImp, TakesTheResolutionOfItsDevice) {
  EXPECT_EQ(TConvertisseurUnitesImp(ghcImprimante, kContexteAucun).PixelsPerInchPrinter(), (TypeResolutionImp{600, 600}))
      << "printer genre with context 0, whatever the printers";
  EXPECT_EQ(TConvertisseurUnitesImp(ghcImprimante).PixelsPerInchPrinter(), (TypeResolutionImp{600, 600}))
      << "no printer here";
  EXPECT_EQ(TConvertisseurUnitesImp::GetPrinterHandle(), kContexteAucun);
  EXPECT_EQ(TConvertisseurUnitesImp(ghcEcran).PixelsPerInchPrinter(), (TypeResolutionImp{96, 96}));
  EXPECT_EQ(TConvertisseurUnitesImp::PixelsPerInchScreen(), (TypeResolutionImp{96, 96}));

  TSurfaceEssai surface(10, 10, 300);
  const TypeContexteImp contexte = ContexteDe(surface.Image);
  // With a real context the genre no longer counts: all three read the 300 pixels per inch of the
  // surface, and the screen stays at 96.
  for (auto genre : {ghcImprimante, ghcEcran, ghcSpecifique}) {
    const TConvertisseurUnitesImp convertisseur(genre, contexte);
    EXPECT_EQ(convertisseur.PixelsPerInchPrinter(), (TypeResolutionImp{300, 300})) << int(genre);
    EXPECT_EQ(convertisseur.PixelsPerInchScreenCourant(), (TypeResolutionImp{96, 96}));
  }
  EXPECT_EQ(LeveAvecClasse([] { TConvertisseurUnitesImp(ghcSpecifique, kContexteAucun); }),
            "EExceptionImpression: Résolution d'un périphérique d'impression absent");
}

TEST(ConvertisseurUnitesImp, AConversionWithoutProcessWideConverterRaisesAClearError) {
  // Cleared first, so that the result does not depend on what ran before.
  DefinirConvertisseurImp(nullptr);
  EXPECT_EQ(ConvertisseurImpCourant(), nullptr);
  const std::string attendu =
      "EExceptionImpression: Conversion d'unités d'impression impossible : aucun rapport n'est en cours de génération";
  EXPECT_EQ(LeveAvecClasse([] { ConvertisseurImp(); }), attendu);
  TFont police;
  EXPECT_EQ(LeveAvecClasse([&] { TDessinImp::FixerPolice(police, u"Arial", 8); }), attendu);
  EXPECT_EQ(police.Name, u"Tahoma") << "the font is left as it was";

  DefinirConvertisseurImp(std::make_unique<TConvertisseurUnitesImp>(TypeResolutionImp{600, 600}, TypeResolutionImp{96, 96}));
  TDessinImp::FixerPolice(police, u"Arial", 8);
  EXPECT_EQ(police.Name, u"Arial");
  // 8 x 600 / 72 = 66.67, rounded to 67; the minus sign marks a height in pixels rather than a
  // size in points.
  EXPECT_EQ(police.Size, -67) << "a character height of 8 points at 600 pixels per inch";
  DefinirConvertisseurImp(nullptr);
}

}  // namespace
