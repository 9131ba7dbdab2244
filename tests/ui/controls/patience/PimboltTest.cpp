// The mascot help service: the title line of a help text decoded (quoted segments, character
// codes, malformed lines), unknown names, and the help box shown through the translation editor's
// way of showing one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/vcl/Application.h"
#include "platform/vcl/ressources/Ressources.h"
#include "platform/winerror/ResultatsModaux.h"
#include "ui/controls/patience/ImplPimbolt.h"

namespace {

TEST(TitreTexteAide, TheTitleLineIsDecodedOrEmptyWhenMalformed) {
  const struct {
    const char16_t* Texte;
    const char16_t* Titre;
  } cas[] = {
      {u"object X\r\n  Titre = 'Aide'#233'e'\r\n  Autre = 1", u"Aide\u00E9e"},
      {u"object X\r\n  Titre = 'Simple'\r\n", u"Simple"},
      {u"object X\r\n  Titre = #65#66'c'\r\n", u""},  // no quote right after the sign
      {u"object X\r\n  Titre = 'A'#66#67\r\n", u"ABC"},
      {u"object X\r\n  Titre = 'L''aide'\r\n", u""},  // a doubled quote
      {u"object X\r\n  Titre = 'A'#6x'\r\n", u""},    // not a code
      {u"object X\r\n  Titre = 'A'#99999'\r\n", u""},  // out of range
      {u"object X\r\n  Nom = 'B'\r\n", u""},
      {u"object X\r\nTitre = 'B'\r\n", u""},  // not indented as a property of the object
  };
  for (const auto& c : cas) EXPECT_EQ(DecoderTitreTexteAide(c.Texte), c.Titre) << std::u16string(c.Texte).size();
}

class Pimbolt : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = std::filesystem::temp_directory_path() / ("solvara-pimbolt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(FDossier / "DFM");
    std::ofstream(FDossier / "DFM" / "AideEssai", std::ios::binary) << "object TexteAide\r\n  Titre = 'Aide'#233'e'\r\n";
    std::ofstream(FDossier / "DFM" / "AideDoublee", std::ios::binary) << "object TexteAide\r\n  Titre = 'L''aide'\r\n";
    TRessources::Instance().SetModuleLangue(TModuleRessources::OuvrirDossier(FDossier.string()));
    FService = Ref<IPimbolt>(Creer<TPimbolt>());
  }
  void TearDown() override {
    FService = nullptr;
    AfficheurTexteAide() = nullptr;
    TRessources::Instance().SetModuleLangue(nullptr);
    std::filesystem::remove_all(FDossier);
  }
  std::filesystem::path FDossier;
  Ref<IPimbolt> FService;
};

TEST_F(Pimbolt, TheTitleOfAStoredHelpTextIsReadAndAnUnknownOneIsEmpty) {
  const struct {
    const char16_t* Nom;
    const char16_t* Titre;
  } cas[] = {{u"AideEssai", u"Aide\u00E9e"}, {u"AideDoublee", u""}, {u"Inconnue", u""}, {u"../AideEssai", u""}};
  for (const auto& c : cas) {
    std::u16string titre = u"avant";
    FService->LireTitreTexteAide(c.Nom, titre);
    EXPECT_EQ(titre, c.Titre);
    titre = u"avant";
    FService->LireTitreTexteAideW(c.Nom, titre);
    EXPECT_EQ(titre, c.Titre);
  }
}

TEST_F(Pimbolt, AKnownTextGoesToTheBoxAndAnUnknownOneShowsNothing) {
  std::vector<std::u16string> montres;
  AfficheurTexteAide() = [&](const std::u16string& ANom, TKvbsSkinData*) {
    montres.push_back(ANom);
    return mrOk;
  };
  EXPECT_EQ(FService->AfficherTexteAide(u"Inconnue"), mrNone);
  EXPECT_EQ(FService->AfficherTexteAide(u""), mrNone);
  EXPECT_TRUE(montres.empty());
  EXPECT_EQ(FService->AfficherTexteAide(u"AideEssai"), mrOk);
  EXPECT_EQ(FService->AfficherTexteAideW(u"AideEssai"), mrOk);
  EXPECT_EQ(montres.size(), 2u);
  // An error while showing is swallowed.
  AfficheurTexteAide() = [](const std::u16string&, TKvbsSkinData*) -> int { throw std::runtime_error("boîte"); };
  EXPECT_EQ(FService->AfficherTexteAide(u"AideEssai"), mrNone);
}

}  // namespace
