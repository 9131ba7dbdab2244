// Resource modules: the language module first, pictures by kind, damaged pictures and path-like
// names refused, and a Qt .rcc module.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/ressources/Ressources.h"
#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/platform/vcl/ModuleTemporaire.h"

// Checks how resources are found and decoded across a main and a language module. Each test writes
// files into temporary folders, opens them as modules of the shared TRessources instance and reads
// them back by kind and name. The generated pictures have one colour each, so a single pixel tells
// which module answered.
static std::string VersUtf8Test(const char16_t* ATexte) {
  std::string s;
  for (const char16_t* c = ATexte; *c; ++c) s += char(*c);
  return s;
}

namespace {

// Gives an 8 by 8 picture of one colour as PNG bytes. With AAlpha, the top left pixel also gets a
// zero alpha, which shows after reading back whether the alpha channel survived.
TOctets PngUni(TColor ACouleur, bool AAlpha) {
  TBitmap image(8, 8);
  image.Canvas().Brush.Color = ACouleur;
  image.Canvas().FillRect(Rect(0, 0, 8, 8));
  image.LibererCanvas();
  if (AAlpha) {
    image.SetAlphaFormat(true);
    image.ScanLine(0)[0].Reserved = 0;
  }
  return image.SaveToPng();
}

class Ressources : public ::testing::Test {
 protected:
  // The instance outlives the test, so its modules are dropped here. This happens before the
  // fixture's destructor deletes their folders.
  void TearDown() override { TRessources::Instance().Vider(); }
  // The two names differ because both folders belong to the same process and would otherwise share
  // one path.
  TModuleTemporaire Principal{"principal"};
  TModuleTemporaire Langue{"langue"};
};

}  // namespace

TEST_F(Ressources, APictureInBothModulesComesFromTheLanguageModuleAndKeepsItsAlpha) {
  Principal.Ecrire("RCDATA", "LOGO", PngUni(clRed, false));
  Principal.Ecrire("RCDATA", "FOND", PngUni(clBlue, true));
  // The file name is in lower case here and in upper case in the main module, so the lookup has to
  // ignore case in both.
  Langue.Ecrire("RCDATA", "logo", PngUni(clLime, false));
  TRessources& ressources = TRessources::Instance();
  ressources.SetModulePrincipal(TModuleRessources::OuvrirDossier(Principal.Dossier()));
  // With no language module set yet, the main module's red picture answers; the same request gives
  // lime once the language module is there.
  EXPECT_EQ(ressources.LireImage("RCDATA", u"Logo").Pixel(3, 3), clRed);
  ressources.SetModuleLangue(TModuleRessources::OuvrirDossier(Langue.Dossier()));
  EXPECT_EQ(ressources.LireImage("RCDATA", u"LOGO").Pixel(3, 3), clLime);
  EXPECT_EQ(ressources.ModuleDe("RCDATA", u"LOGO"), ressources.ModuleLangue());
  // Only in the program's module.
  const TBitmap fond = ressources.LireImage("rcdata", u"Fond");
  EXPECT_TRUE(fond.AlphaFormat());
  EXPECT_EQ(fond.ScanLine(0)[0].Reserved, 0);
  // Colour type 6 in a PNG is RGB with alpha, so this checks the stored bytes as well as the
  // decoded bitmap.
  EXPECT_EQ(LireInfoPng(ressources.Lire("RCDATA", u"FOND")).TypeCouleur, 6);
  try {
    ressources.LireImage("RCDATA", u"ABSENTE");
    FAIL();
  } catch (const EResourceNotFound& e) {
    EXPECT_STREQ(e.what(), "Ressource ABSENTE non trouvée");
  }
}

TEST_F(Ressources, AJpegResourceDecodesToTheReferencePixels) {
  Principal.Ecrire("JPEG", "PHOTO", LireFichierOctets(CheminReference("photo.jpg")));
  TRessources::Instance().SetModulePrincipal(TModuleRessources::OuvrirDossier(Principal.Dossier()));
  EXPECT_EQ(ComparerAReference(TRessources::Instance().LireImage("JPEG", u"PHOTO"), "photo.png"), "");
}

TEST_F(Ressources, ADamagedPictureOfTheLanguageModuleIsAnErrorNamingItAndPathsAreNeverNames) {
  Principal.Ecrire("RCDATA", "LOGO", PngUni(clRed, false));
  TOctets abimee = PngUni(clLime, false);
  // Half of the file still starts with a PNG signature, so the damage shows only when the picture
  // is decoded.
  abimee.resize(abimee.size() / 2);
  Langue.Ecrire("RCDATA", "LOGO", abimee);
  // Starts like a JPEG and goes on as text, so it fails in the decoder and not for its kind.
  Langue.Ecrire("JPEG", "PHOTO", std::string("\xFF\xD8\xFF\xE0 pas une image"));
  // A real file, which "../RCDATA/SECRET" would reach if the name were simply joined to the
  // folder's path.
  Principal.Ecrire("RCDATA", "SECRET", std::string("x"));
  TRessources& ressources = TRessources::Instance();
  ressources.SetModulePrincipal(TModuleRessources::OuvrirDossier(Principal.Dossier()));
  ressources.SetModuleLangue(TModuleRessources::OuvrirDossier(Langue.Dossier()));
  // The main module holds a sound LOGO, yet the damaged one must be reported and not silently
  // replaced. The folder in the message tells which module to repair.
  for (const auto& [genre, nom] : {std::pair{"RCDATA", u"LOGO"}, std::pair{"JPEG", u"PHOTO"}}) {
    try {
      ressources.LireImage(genre, nom);
      FAIL() << genre;
    } catch (const EResourceInvalide& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(std::string(genre) + " " + VersUtf8Test(nom)), std::string::npos) << message;
      EXPECT_NE(message.find(Langue.Dossier()), std::string::npos) << message;
    }
  }
  // Names that would be paths are no resource names, even where such a file exists.
  for (const char16_t* nom : {u"../RCDATA/SECRET", u"..", u"RCDATA/SECRET", u"/etc/passwd", u".cache", u"a\\b", u""}) {
    EXPECT_FALSE(NomDeRessourceValide(nom));
    // Chercher answers a refused name with an empty optional, while Lire throws as for an absent
    // resource.
    EXPECT_FALSE(ressources.Chercher("RCDATA", nom).has_value());
    EXPECT_THROW(ressources.Lire("RCDATA", nom), EResourceNotFound);
  }
  // The plain name is found, so the refusals above came from the form of the names and not from a
  // missing file.
  EXPECT_TRUE(ressources.Chercher("RCDATA", u"SECRET").has_value());
  EXPECT_THROW(TModuleRessources::OuvrirDossier(Principal.Dossier() + "/absent"), EResourceInvalide);
}

TEST_F(Ressources, AQtRccFileIsAModuleToo) {
  const char* rcc = "/usr/lib/qt6/libexec/rcc";
  EXIGER(essai::ProgrammePresent(rcc), std::string("Qt's rcc (") + rcc + ")");
  Principal.Ecrire("DFM", "TCADRE", std::string("object Cadre: TCadre\nend\n"));
  Principal.Ecrire("RCDATA", "LOGO", PngUni(clOlive, false));
  // rcc resolves the listed files relative to the .qrc, so it is written at the module's root.
  // With the prefix "/", the paths inside the .rcc keep the folder's kind/name layout.
  const std::string qrc = Principal.Dossier() + "/module.qrc";
  std::ofstream(qrc) << "<RCC><qresource prefix=\"/\"><file>DFM/TCADRE</file><file>RCDATA/LOGO</file></qresource></RCC>";
  const std::string fichier = Principal.Dossier() + "/module.rcc";
  ASSERT_TRUE(essai::Executer({rcc, "-binary", qrc, "-o", fichier}, std::chrono::seconds(60)).Reussi());
  TRessources::Instance().SetModulePrincipal(TModuleRessources::OuvrirRcc(fichier));
  EXPECT_EQ(TRessources::Instance().LireImage("RCDATA", u"logo").Pixel(1, 1), clOlive);
  const TOctets dfm = TRessources::Instance().Lire("DFM", u"TCadre");
  EXPECT_EQ(std::string(dfm.begin(), dfm.end()), "object Cadre: TCadre\nend\n");
  // An existing file that is not in the .rcc format is an error, not an empty module.
  EXPECT_THROW(TModuleRessources::OuvrirRcc(Principal.Dossier() + "/DFM/TCADRE"), EResourceInvalide);
}
