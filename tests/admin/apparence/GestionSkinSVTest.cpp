// The controller's skin manager: which named pictures each skin holds, those read from the
// resources and those added empty, and the colour sets the program gives it.
#include <gtest/gtest.h>

#include <set>

#include "admin/apparence/GestionSkinSV.h"
#include "admin/apparence/JeuxCouleursApplication.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "resources/images/ImagesControleur.h"
#include "resources/images/ImagesNommees.h"
#include "tests/admin/apparence/ModuleEssai.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/controls/skins/JeuxPredefinis.h"

namespace {

// The module is installed again before each test because several of them replace it, and it is
// shared by the whole process.
class GestionSkinSVTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallerModuleRessources(); }
};

}  // namespace

TEST_F(GestionSkinSVTest, SkinsZeroOneAndFourHoldTheirNamedPicturesAndTheStandardOnes) {
  Ref<IGestionSkin> gestion(Creer<TGestionSkinSV>(nullptr));
  const size_t standard = NomsImagesStandard().size();
  struct TCas {
    int Numero;
    size_t Images;
    bool OutilPourListe;
  };
  // The last column tells skin 0 from the others: it alone lists "OutilPourListe".
  const TCas cas[] = {{0, 46, true}, {1, 45, false}, {4, 41, false}};
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Numero);
    TKvbsSkinData* skin = gestion->GetSkinData(c.Numero);
    ASSERT_NE(skin, nullptr);
    const std::vector<TGestionSkinSV::TImageSkin>& images = TGestionSkinSV::ImagesDuSkin(c.Numero);
    ASSERT_EQ(images.size(), c.Images);
    std::set<std::u16string> noms;
    for (const TGestionSkinSV::TImageSkin& image : images) {
      noms.insert(image.Nom);
      // Added under its name, read or not.
      EXPECT_NE(skin->ChercherImage(image.Nom), nullptr) << std::string(image.Nom.begin(), image.Nom.end());
    }
    // A set drops duplicates, so equal sizes prove that no name is listed twice.
    EXPECT_EQ(noms.size(), c.Images);
    // The sum holds only if none of the skin's own names is also a standard one: a shared name
    // would be counted once in the skin but twice here.
    EXPECT_EQ(size_t(skin->NombreImages()), c.Images + standard);
    EXPECT_EQ(skin->ChercherImage(u"OutilPourListe") != nullptr, c.OutilPourListe);
  }
  // 2 and 3 are accepted numbers without a skin, so a caller has to test for null; 5 is out of
  // range and throws.
  for (int vide : {2, 3}) EXPECT_EQ(gestion->GetSkinData(vide), nullptr) << vide;
  EXPECT_THROW(gestion->GetSkinData(5), EArgumentOutOfRangeException);
}

TEST_F(GestionSkinSVTest, PicturesComeFromTheResourcesAndMissingOnesAreAddedEmpty) {
  // The program's module without "OutilPourListe".
  InstallerModuleCompletSans(u"OutilPourListe");
  // Created after the module is replaced, so that its pictures are read from the one lacking
  // "OutilPourListe".
  Ref<IGestionSkin> gestion(Creer<TGestionSkinSV>(nullptr));
  // "TriCurseur" is a resource picture of skin 1 only.
  const TBitmap attendu = ChargerImageRessource(TClasseGraphique::Bitmap, u"TriCurseur");
  const TBitmap vide = ChargerImageRessource(TClasseGraphique::Bitmap, u"OutilPourListe");
  // Guards the test itself: the checks below recognise a picture by its width, and would prove
  // nothing if a missing picture were as wide as the real one.
  ASSERT_NE(attendu.Width(), vide.Width());
  const TBitmap* tri = gestion->GetSkinData(1)->ChercherImage(u"TriCurseur");
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->Width(), attendu.Width());
  EXPECT_EQ(tri->Height(), attendu.Height());
  // A name the skin does not list gives null, whereas a listed name whose resource is missing
  // gives a bitmap, the same as the loader returns for it. The two must not be confused by
  // callers.
  EXPECT_EQ(gestion->GetSkinData(0)->ChercherImage(u"TriCurseur"), nullptr);
  const TBitmap* outil = gestion->GetSkinData(0)->ChercherImage(u"OutilPourListe");
  ASSERT_NE(outil, nullptr);
  EXPECT_EQ(outil->Width(), vide.Width());
}

TEST_F(GestionSkinSVTest, TheProgramsResourcesHoldEveryPictureOfItsSkinsAndViews) {
  InstallerModuleComplet();
  // What a picture missing from the module gives.
  const TBitmap vide = ChargerImageRessource(TClasseGraphique::Bitmap, u"AucuneImageDeCeNom");
  for (int numero : {0, 1, 4})
    for (const TGestionSkinSV::TImageSkin& image : TGestionSkinSV::ImagesDuSkin(numero)) {
      SCOPED_TRACE(std::string(image.Nom.begin(), image.Nom.end()));
      const TBitmap lue = ChargerImageRessource(TClasseGraphique::Bitmap, image.Nom);
      EXPECT_GE(lue.Width(), 9);
      EXPECT_GE(lue.Height(), 9);
      // The size alone would not reveal a missing resource, since the loader returns a bitmap in
      // that case too; its pixels are compared with that substitute.
      EXPECT_FALSE(MemesPixels(lue, vide));
      // Drawn on the transparent colour: the corner at least shows through.
      EXPECT_EQ(lue.Pixel(0, 0), clFuchsia);
    }
  for (const char16_t* vue : {u"AffichageListe", u"AffichageProfilAutorisation", u"AffichageAffectation", u"AffichageParametres"}) {
    SCOPED_TRACE(std::string(vue, vue + std::char_traits<char16_t>::length(vue)));
    // The six state images of the bar's flat buttons, side by side.
    const TBitmap lue = ChargerImageRessource(TClasseGraphique::Png, vue);
    EXPECT_EQ(lue.Width(), KEtatsBouton * KCoteEtat);
    EXPECT_EQ(lue.Height(), KCoteEtat);
  }
  // The applications of the plannings list: in colour, and in greys for the "...Gris" variants.
  for (const std::u16string& nom : NomsImagesApplications()) {
    SCOPED_TRACE(std::string(nom.begin(), nom.end()));
    const TBitmap lue = ChargerImageRessource(TClasseGraphique::Png, nom);
    ASSERT_EQ(lue.Width(), 16);
    ASSERT_EQ(lue.Height(), 16);
    ASSERT_TRUE(lue.AlphaFormat());
    // Reserved holds the alpha of the pixel: 0 is fully transparent, 0xFF fully opaque.
    EXPECT_EQ(lue.ScanLine(0)[0].Reserved, 0) << "transparent around the drawing";
    int opaques = 0, colores = 0;
    for (int y = 0; y < lue.Height(); ++y)
      for (int x = 0; x < lue.Width(); ++x) {
        const TypeCouleurRGB p = lue.ScanLine(y)[x];
        // Partly transparent pixels, such as softened edges, are left out of both counts.
        if (p.Reserved != 0xFF) continue;
        ++opaques;
        // The comparison adds 0 or 1. A pixel is grey when its three channels are equal: 80, 80,
        // 80 adds nothing, 80, 80, 90 adds one.
        colores += p.Rouge != p.Vert || p.Vert != p.Bleu;
      }
    // Out of 256 pixels, more than 40 must be opaque. Without this floor a blank picture would
    // pass the grey check below with a count of zero.
    EXPECT_GT(opaques, 40);
    if (nom.ends_with(u"Gris")) {
      EXPECT_EQ(colores, 0);
    } else {
      EXPECT_GT(colores, 20);
    }
  }
}

TEST_F(GestionSkinSVTest, TheProgramsManagerGivesItsSetsToTheApplicationsDefaultAndGreySets) {
  // Copies, not references: both sets are process-wide, are overwritten by this test and are put
  // back from these at the end.
  const TJeuxCouleurs defautAvant = JeuCouleursParDefautApplication(), grisAvant = JeuCouleursGrisApplication();
  // Cleared first, so that the values found below can only come from creating the manager.
  JeuCouleursParDefautApplication() = JeuCouleursGrisApplication() = TJeuxCouleurs();
  Ref<IGestionSkin> gestion = CreerGestionSkinSV();
  EXPECT_EQ(gestion->GetJeuCouleurs(0), JeuCouleursPredefini(jpCaramel));
  EXPECT_EQ(gestion->GetJeuCouleursCourant(0), JeuCouleursPredefini(jpCaramel));
  EXPECT_EQ(gestion->GetJeuCouleurs(1), JeuCouleursPredefini(jpSouris));
  // The set of skin 0 has become the application's default and that of skin 1 its grey set.
  EXPECT_EQ(JeuCouleursParDefautApplication(), JeuCouleursPredefini(jpCaramel));
  EXPECT_EQ(JeuCouleursGrisApplication(), JeuCouleursPredefini(jpSouris));
  JeuCouleursParDefautApplication() = defautAvant;
  JeuCouleursGrisApplication() = grisAvant;
}

TEST_F(GestionSkinSVTest, AMissingCommonSkinFailsWithTheProgramsOwnException) {
  InstallerModuleVide();
  try {
    // The exception is expected from the creation itself, not from a later request for a skin.
    Ref<IGestionSkin> gestion(Creer<TGestionSkinSV>(nullptr));
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // The message has to name the missing resource, so that the failure can be traced to it.
    EXPECT_NE(e.Message().find(u"SKIN_COMMUN"), String::npos) << Utf8Encode(e.Message());
  }
  InstallerModuleComplet();
  // A failed creation leaves nothing behind that would stop the next one once the module is
  // complete again.
  EXPECT_NE(Ref<IGestionSkin>(Creer<TGestionSkinSV>(nullptr))->GetSkinData(0), nullptr);
}
