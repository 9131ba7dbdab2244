// The image cache over real resource modules (folders of PNG files) and a real language change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "application/traduction/ChangementDeLangue.h"
#include "application/traduction/ModuleDeRessources.h"
#include "foundation/support/String.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/ressources/Ressources.h"
#include "resources/images/ImagesNommees.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/GestionCacheImages.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder holding resource modules and the language file, removed with the fixture.
class CacheImages : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = fs::temp_directory_path() / ("cache-images-" + std::to_string(::getpid()));
    fs::remove_all(FDossier);
    // The binary's shared module stays the program's; the pictures of the test come from a
    // language module, searched first.
    InstallerModuleRessources();
    Ecrire("principal", "RCDATA", u"CocheGrise", DessinerImageSimple(u"CocheGrise"));
    Ecrire("principal", "BITMAP", u"CocheGrise", DessinerImageSimple(u"CocheVerte"));
    TRessources::Instance().SetModuleLangue(TModuleRessources::OuvrirDossier((FDossier / "principal").string()));
    std::ofstream(FDossier / "fr.res", std::ios::binary)
        << TModuleDeRessources::Composer({{"CHAINES", ComposerChaines({{u"Essai_RS_Texte", u"Texte"}})}});
    FLangue = std::make_unique<TChangementDeLangue>(Utf8Decode(FDossier.string() + "/"), u"Programme.lng");
    FCache = Ref<TGestionCacheImages>(Creer<TGestionCacheImages>(FLangue.get()));
  }
  void TearDown() override {
    FCache = nullptr;
    FLangue.reset();
    TRessources::Instance().SetModuleLangue(nullptr);
    fs::remove_all(FDossier);
  }
  void Ecrire(const std::string& AModule, const std::string& AGenre, const std::u16string& ANom, const TBitmap& AImage) {
    fs::create_directories(FDossier / AModule / AGenre);
    const TOctets png = AImage.SaveToPng();
    std::ofstream(FDossier / AModule / AGenre / Utf8Encode(ANom), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  // A language module loaded through the language change, its pictures in the "langue" folder.
  void ChangerDeLangue() {
    TRessources::Instance().SetModuleLangue(TModuleRessources::OuvrirDossier((FDossier / "langue").string()));
    ASSERT_TRUE(FLangue->ChargerModuleDeRessources(Utf8Decode((FDossier / "fr.res").string())));
  }

  fs::path FDossier;
  std::unique_ptr<TChangementDeLangue> FLangue;
  Ref<TGestionCacheImages> FCache;
};

}  // namespace

TEST_F(CacheImages, OneNameAndClassGiveOnePictureAnotherClassAnotherAndACopyIsItsOwn) {
  const TImagePartagee png = FCache->GetImage(TClasseGraphique::Png, u"CocheGrise", false);
  EXPECT_EQ(FCache->GetImage(TClasseGraphique::Png, u"CocheGrise", false), png);
  // No class reads as the PNG class.
  EXPECT_EQ(FCache->GetImage(std::nullopt, u"CocheGrise", false), png);
  const TImagePartagee bitmap = FCache->GetImage(TClasseGraphique::Bitmap, u"CocheGrise", false);
  EXPECT_NE(bitmap, png);
  EXPECT_FALSE(MemesPixels(*bitmap, *png));
  const TImagePartagee copie1 = FCache->GetImage(TClasseGraphique::Png, u"CocheGrise", true);
  const TImagePartagee copie2 = FCache->GetImage(TClasseGraphique::Png, u"CocheGrise", true);
  EXPECT_NE(copie1, png);
  EXPECT_NE(copie1, copie2);
  EXPECT_TRUE(MemesPixels(*copie1, *png));
  EXPECT_EQ(png->Width(), 16);
}

TEST_F(CacheImages, ReplacementTextsFollowTheCachedPicturesOnly) {
  EXPECT_EQ(FCache->Cle(u"CocheGrise", std::nullopt), u"TKvPngImage-#CocheGrise");
  EXPECT_EQ(FCache->Cle(u"CocheGrise", TClasseGraphique::Bitmap), u"TBitmap-#CocheGrise");
  const TImagePartagee grise = FCache->GetImage(TClasseGraphique::Png, u"CocheGrise", false);
  EXPECT_EQ(FCache->TexteRemplacement(grise.get()), u"(X)");
  // A copy, a picture of another class and one made outside the cache have none.
  EXPECT_EQ(FCache->TexteRemplacement(FCache->GetImage(TClasseGraphique::Png, u"CocheGrise", true).get()), u"");
  EXPECT_EQ(FCache->TexteRemplacement(FCache->GetImage(TClasseGraphique::Bitmap, u"CocheGrise", false).get()), u"");
  const TBitmap etrangere = DessinerImageSimple(u"CocheGrise");
  EXPECT_EQ(FCache->TexteRemplacement(&etrangere), u"");
  EXPECT_EQ(FCache->TexteRemplacement(nullptr), u"");
  // A text given after the picture was cached does not reach it; the next cached one has it.
  const TImagePartagee bitmap = FCache->GetImage(TClasseGraphique::Bitmap, u"CocheGrise", false);
  FCache->AjouterTexteRemplacement(u"coche", u"CocheGrise", TClasseGraphique::Bitmap);
  EXPECT_EQ(FCache->TexteRemplacement(bitmap.get()), u"");
}

TEST_F(CacheImages, ALanguageChangeReadsTheResourceAgainAndKeepsThePicturesHandedOut) {
  const TImagePartagee avant = FCache->GetImage(TClasseGraphique::Png, u"CocheGrise", false);
  Ecrire("langue", "RCDATA", u"CocheGrise", DessinerImageSimple(u"CocheCroixRouge"));
  ChangerDeLangue();
  const TImagePartagee apres = FCache->GetImage(TClasseGraphique::Png, u"CocheGrise", false);
  EXPECT_TRUE(MemesPixels(*apres, DessinerImageSimple(u"CocheCroixRouge")));
  // The picture taken before is still whole and drawable; its text went with the cache's entry.
  EXPECT_TRUE(MemesPixels(*avant, DessinerImageSimple(u"CocheGrise")));
  TBitmap cible(16, 16);
  cible.Canvas().Draw(0, 0, *avant);
  cible.LibererCanvas();
  EXPECT_EQ(FCache->TexteRemplacement(avant.get()), u"");
  EXPECT_EQ(FCache->TexteRemplacement(apres.get()), u"(X)");
}

TEST_F(CacheImages, TheColourBlindPurgeDropsOnlyThePicturesWithAVariant) {
  EnregistrerImageDaltonien(TClasseGraphique::Png, u"CocheGrise");
  const TImagePartagee grise = FCache->GetImage(TClasseGraphique::Png, u"CocheGrise", false);
  const TImagePartagee bitmap = FCache->GetImage(TClasseGraphique::Bitmap, u"CocheGrise", false);
  FCache->PurgerImagesDaltoniennes();
  EXPECT_NE(FCache->GetImage(TClasseGraphique::Png, u"CocheGrise", false), grise);
  EXPECT_EQ(FCache->GetImage(TClasseGraphique::Bitmap, u"CocheGrise", false), bitmap);
  EXPECT_TRUE(MemesPixels(*grise, DessinerImageSimple(u"CocheGrise")));
}

namespace {
class TTraitementEssai : public TTraitementImage {
 public:
  explicit TTraitementEssai(int& AAppels) : FAppels(AAppels) {}
  std::unique_ptr<TBitmap> Traitement() override {
    ++FAppels;
    return std::make_unique<TBitmap>(7, 5);
  }

 private:
  int& FAppels;
};
}  // namespace

TEST_F(CacheImages, ATreatmentUnderTheKeyOfANameWithoutClassMakesThePictureOnce) {
  int appels = 0;
  FCache->AjouterTraitement(FCache->Cle(u"CoursFixe", TClasseGraphique::Png), std::make_unique<TTraitementEssai>(appels));
  const TImagePartagee image = FCache->GetImage(std::nullopt, u"CoursFixe", false);
  EXPECT_EQ(image->Width(), 7);
  EXPECT_EQ(FCache->GetImage(std::nullopt, u"CoursFixe", false), image);
  EXPECT_EQ(appels, 1);
  // Another class has no treatment: the resource, missing here, gives the 2 x 2 picture.
  EXPECT_EQ(FCache->GetImage(TClasseGraphique::Bitmap, u"CoursFixe", false)->Width(), 2);
}
