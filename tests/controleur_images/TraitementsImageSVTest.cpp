// The controller's pictures as start-up sets them up with its image cache: the lettered pictures
// drawn from the backgrounds of the program's picture module, and the colour-blind variants.
#include <gtest/gtest.h>

#include <map>

#include "controleur/images/TraitementsImageSV.h"
#include "foundation/support/String.h"
#include "platform/vcl/ressources/Ressources.h"
#include "resources/images/FondsLettres.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/GestionCacheImages.h"

namespace {

// How many pixels of each colour the picture has.
std::map<TColor, int> Histogramme(const TBitmap& AImage) {
  std::map<TColor, int> couleurs;
  for (int y = 0; y < AImage.Height(); ++y)
    for (int x = 0; x < AImage.Width(); ++x) ++couleurs[AImage.Pixel(x, y) & 0xFFFFFF];
  return couleurs;
}

}  // namespace

TEST(TraitementsImageSV, EachLetteredPictureIsItsBackgroundWithItsLetterInItsColour) {
  InstallerModuleRessources();
  Ref<TGestionCacheImages> cache(Creer<TGestionCacheImages>());
  InitTraitementsImage(*cache);
  const struct {
    const char16_t* Nom;
    const char16_t* Fond;
    TColor Lettre;
  } cas[] = {
      {u"CoursFixe", u"CarreOrange16", clWhite},
      {u"CoursCumulable", u"CarreBlanc16", clBlack},
      {u"JoursFeries", u"DiagFicheCoursBlanc", clRed},
      {u"CoursVariable12Encadrer", u"CarreMarron12", clWhite},
      {u"MaximumDemiJourParSemaine", u"DiagFicheCoursMauveDemi", clBlack},
      {u"MotifAbsenceInjustifie", u"AbsProfMotifPersonnel", clWhite},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(Utf8Encode(c.Nom));
    const TBitmap fond = TRessources::Instance().LireImage("RCDATA", c.Fond);
    const TImagePartagee image = cache->GetImage(TClasseGraphique::Png, c.Nom, false);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width(), fond.Width());
    ASSERT_EQ(image->Height(), fond.Height());
    // The background's corner is kept; the letter's colour, absent from the background, is there.
    EXPECT_EQ(image->Pixel(1, 1) & 0xFFFFFF, fond.Pixel(1, 1) & 0xFFFFFF);
    EXPECT_EQ(Histogramme(fond).count(c.Lettre), 0u);
    EXPECT_GT(Histogramme(*image)[c.Lettre], 3);
  }
  // A name that has no treatment stays the resource picture of that name.
  EXPECT_EQ(cache->GetImage(TClasseGraphique::Png, u"CarreOrange16", false)->Width(), 16);
}

TEST(TraitementsImageSV, EveryBackgroundIsInThePictureModule) {
  InstallerModuleRessources();
  for (const std::u16string& nom : NomsFondsLettres()) {
    const TBitmap fond = TRessources::Instance().LireImage("RCDATA", nom);
    EXPECT_TRUE(fond.Width() == 16 || fond.Width() == 12) << Utf8Encode(nom);
  }
}

TEST(TraitementsImageSV, TheColourBlindVariantsAreRecordedAndTheModeStaysOff) {
  EXPECT_FALSE(ImageDaltonienEnregistree(TClasseGraphique::Png, u"VerrouVert"));
  EnregistrerImagesDaltoniennesSV();
  for (const char16_t* nom : {u"AbsProfMotifAdministratif", u"CoursExportTLCours&ServiceRouge", u"i+Vert", u"VerrouVert"})
    EXPECT_TRUE(ImageDaltonienEnregistree(TClasseGraphique::Png, nom)) << Utf8Encode(nom);
  EXPECT_FALSE(ImageDaltonienEnregistree(TClasseGraphique::Png, u"CoursFixe"));
  EXPECT_FALSE(ModeDaltonien);
}
