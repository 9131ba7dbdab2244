// The applications' logos: each drawn with its text, and written as JPEG data that the resource
// layer reads back at the same size.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/vcl/ressources/Ressources.h"
#include "resources/images/Logos.h"

TEST(Logos, EachLogoIsDrawnAndReadBackFromItsJpegResource) {
  const std::filesystem::path dossier =
      std::filesystem::temp_directory_path() / ("solvara-logos-" + std::to_string(::getpid()));
  EcrireLogos(dossier.string());
  const std::unique_ptr<TModuleRessources> module = TModuleRessources::OuvrirDossier(dossier.string());
  for (const std::u16string& nom : NomsLogos()) {
    SCOPED_TRACE(std::string(nom.begin(), nom.end()));
    const TBitmap dessine = DessinerLogo(nom);
    ASSERT_FALSE(dessine.Empty());
    // The gradient and the white text: many colours, white among them.
    std::set<TColor> couleurs;
    for (int y = 0; y < dessine.Height(); y += 2)
      for (int x = 0; x < dessine.Width(); x += 2) couleurs.insert(dessine.Pixel(x, y));
    EXPECT_GT(couleurs.size(), 10u);
    EXPECT_TRUE(couleurs.count(clWhite));
    ASSERT_TRUE(module->Contient("JPEG", nom));
    TBitmap lu;
    lu.LoadFromBytes(*module->Lire("JPEG", nom), "logo");
    EXPECT_EQ(lu.Width(), dessine.Width());
    EXPECT_EQ(lu.Height(), dessine.Height());
  }
  // The client's small logo carries its band below the home logo.
  EXPECT_GT(DessinerLogo(u"AccueilSVClientAvecBandeau").Height(), DessinerLogo(u"AccueilSVClient").Height());
  EXPECT_THROW(DessinerLogo(u"Inconnu"), std::invalid_argument);
  std::error_code erreur;
  std::filesystem::remove_all(dossier, erreur);
}
