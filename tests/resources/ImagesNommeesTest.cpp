// The named pictures: drawn in "Olive" shades on magenta only, and readable from the module that
// the generator writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <unistd.h>

#include <QGuiApplication>

#include "platform/vcl/ressources/Ressources.h"
#include "resources/images/ImagesNommees.h"
#include "tests/commun/PolicesHorsFuites.h"

namespace {

// The application object keeps references to its argument count and list, so these must live as
// long as it does; that is why they are globals. The name is a writable array because the list
// holds non-const pointers.
int gArgc = 1;
char gNom[] = "tests_resources";
char* gArgv[] = {gNom, nullptr};

class TEnvironnement : public ::testing::Environment {
 public:
  void SetUp() override {
    // The platform is chosen when the application object is built, so this has to come first. With
    // "offscreen" the tests need no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application = new QGuiApplication(gArgc, gArgv);
    essai::ChargerPolicesHorsFuites();
  }
  QGuiApplication* Application = nullptr;
};

// Registered while globals are being initialised, before the tests run. The test framework takes
// ownership of the environment, so nothing here deletes it.
const auto* const gEnvironnement = ::testing::AddGlobalTestEnvironment(new TEnvironnement);

}  // namespace

TEST(ImagesNommees, EachIsDrawnInOliveShadesOnMagenta) {
  std::set<TColor> permises(JeuOlive().begin(), JeuOlive().end());
  permises.insert(clFuchsia);
  for (const std::u16string& nom : NomsImagesStandard()) {
    const TBitmap image = DessinerImageNommee(nom);
    // A picture is a strip of square button states side by side, so its width is the number of
    // states times the side of one.
    ASSERT_EQ(image.Width(), KEtatsBouton * KCoteEtat);
    ASSERT_EQ(image.Height(), KCoteEtat);
    EXPECT_TRUE(image.Transparent);
    EXPECT_EQ(image.TransparentColor, clFuchsia);
    EXPECT_EQ(image.Pixel(0, 0), clFuchsia);
    // Counts the pixels that are not background. A picture left entirely magenta would pass the
    // colour check, and only this count rejects it.
    int dessines = 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) {
        const TColor p = image.Pixel(x, y);
        EXPECT_TRUE(permises.count(p)) << std::string(nom.begin(), nom.end()) << " " << x << "," << y << " " << std::hex << p;
        dessines += p != clFuchsia;
      }
    EXPECT_GT(dessines, 10);
  }
  // An unknown name is an error, not an empty picture.
  EXPECT_THROW(DessinerImageNommee(u"Inconnue"), std::invalid_argument);
}

TEST(ImagesNommees, TheGeneratedModuleHoldsEveryPicture) {
  // Written where the program's build puts them: the folder "<executable>.images".
  const std::string programme =
      (std::filesystem::temp_directory_path() / ("solvara-images-" + std::to_string(::getpid()))).string();
  // The process number in the name keeps test programs running at the same time out of each
  // other's folder.
  const std::string dossier = programme + ".images";
  GenererModuleImages(dossier);
  // A program without an images folder gives no module and no exception.
  EXPECT_EQ(TModuleRessources::OuvrirModuleProgramme(programme + "-autre"), nullptr);
  TRessources& ressources = TRessources::Instance();
  ressources.SetModulePrincipal(TModuleRessources::OuvrirModuleProgramme(programme));
  for (const std::u16string& nom : NomsImagesStandard()) {
    const TBitmap lue = ressources.LireImage("BITMAP", nom);
    const TBitmap dessinee = DessinerImageNommee(nom);
    ASSERT_EQ(lue.Width(), dessinee.Width());
    // ASSERT stops the test at the first differing pixel, where EXPECT would report each one. The
    // height is not compared first, so the loop follows the drawn picture.
    for (int y = 0; y < dessinee.Height(); ++y)
      for (int x = 0; x < dessinee.Width(); ++x) ASSERT_EQ(lue.Pixel(x, y), dessinee.Pixel(x, y));
  }
  for (const std::u16string& nom : NomsImagesPng()) {
    const TBitmap lue = ressources.LireImage("RCDATA", nom);
    ASSERT_TRUE(lue.AlphaFormat());
    // Reserved carries the opacity of a pixel: 0 is fully transparent, 0xFF fully opaque.
    EXPECT_EQ(lue.ScanLine(0)[0].Reserved, 0) << "magenta is transparent";
    EXPECT_EQ(lue.Width(), KEtatsBouton * KCoteEtat);
  }
  // The check marks: one 16 x 16 picture each, transparent around the drawing, opaque on it.
  for (const std::u16string& nom : NomsImagesSimples()) {
    const TBitmap lue = ressources.LireImage("RCDATA", nom);
    ASSERT_TRUE(lue.AlphaFormat());
    EXPECT_EQ(lue.Width(), 16);
    EXPECT_EQ(lue.ScanLine(0)[15].Reserved, 0);
    int opaques = 0;
    for (int y = 0; y < lue.Height(); ++y)
      for (int x = 0; x < lue.Width(); ++x) opaques += lue.ScanLine(y)[x].Reserved == 0xFF;
    EXPECT_GT(opaques, 10) << std::string(nom.begin(), nom.end());
  }
  // The icons: 16 × 16, transparent in the corners, opaque in the middle, each its own drawing.
  std::vector<TColor> centres;
  for (const std::u16string& nom : NomsIcones()) {
    const TBitmap lue = ressources.LireImage("RCDATA", nom);
    ASSERT_TRUE(lue.AlphaFormat());
    EXPECT_EQ(lue.Width(), 16);
    EXPECT_EQ(lue.ScanLine(0)[0].Reserved, 0);
    EXPECT_EQ(lue.ScanLine(10)[7].Reserved, 0xFF);
    // One pixel at the same place in each icon is enough to tell them apart. Only neighbours in
    // the list are compared below, and the list must give at least three icons.
    centres.push_back(lue.Pixel(4, 10));
  }
  EXPECT_NE(centres[0], centres[1]);
  EXPECT_NE(centres[1], centres[2]);
  EXPECT_THROW(DessinerIcone(u"Inconnue"), std::invalid_argument);
  // The wait windows' logo: transparent outside its round frame, opaque inside it.
  const TBitmap logo = ressources.LireImage("RCDATA", KNomLogoPatience);
  ASSERT_TRUE(logo.AlphaFormat());
  EXPECT_EQ(logo.Width(), KCoteLogoPatience);
  EXPECT_EQ(logo.Height(), KCoteLogoPatience);
  EXPECT_EQ(logo.ScanLine(0)[0].Reserved, 0);
  EXPECT_EQ(logo.ScanLine(KCoteLogoPatience - 1)[KCoteLogoPatience - 1].Reserved, 0);
  EXPECT_EQ(logo.ScanLine(32)[32].Reserved, 0xFF);
  EXPECT_EQ(logo.ScanLine(32)[4].Reserved, 0xFF);
  EXPECT_NE(logo.Pixel(32, 44), logo.Pixel(23, 45)) << "sand in the glass";
  // The resource instance is shared by the whole process, so it is emptied before the folder it
  // reads from is deleted.
  ressources.Vider();
  std::filesystem::remove_all(dossier);
}

// Fontconfig keeps a cache that it never frees: not a leak of ours (read by LeakSanitizer).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
