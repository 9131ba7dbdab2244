// A language module made as a translator makes one, from the French module the build writes with
// one value changed (the caption of the main window's connection-address tab), named by the
// language file next to the program: the running program shows the translated caption where the
// French one stood.
#include <filesystem>
#include <fstream>

#include "application/traduction/ModuleDeRessources.h"
#include "foundation/support/String.h"
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasseTraduction = "Secret88";
// The tab captions of the main window (the lock button at their right left out), on a screen of
// 1024 × 768.
constexpr TRect KZoneOngletsTraduits{100, 212, 890, 236};

class TraductionFenetre : public FenetreControleur {
 protected:
  // The program in a folder of the test's own (a hard link, so that the program's folder is that
  // one; a copy where links cannot be made), with the pictures of the build and, named by its
  // language file, the module AModule.
  void InstallerAvecModule(const std::string& AModule) {
    const fs::path dossier = fs::path(FRacine) / "programme";
    fs::create_directories(dossier);
    const fs::path programme = dossier / fs::path(CONTROLEUR_SV).filename();
    std::error_code erreur;
    fs::create_hard_link(CONTROLEUR_SV, programme, erreur);
    if (erreur) fs::copy_file(CONTROLEUR_SV, programme);
    fs::create_directory_symlink(std::string(CONTROLEUR_SV) + ".images", programme.string() + ".images");
    std::ofstream(programme.string() + ".en.ressources", std::ios::binary) << AModule;
    std::ofstream(programme.string() + ".lng", std::ios::binary)
        << "Defaut=" << programme.filename().string() << ".en.ressources\r\n";
    FProgramme = programme.string();
  }
};

// The French module the build wrote, the value of ANom replaced by ATraduction; empty when the
// module does not hold that name.
std::string ModuleTraduisant(const String& ANom, const String& ATraduction) {
  std::ifstream f(std::string(CONTROLEUR_SV) + ".fr.ressources", std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::optional<std::map<std::string, std::string>> sections = TModuleDeRessources::Decomposer(image);
  if (!sections) return std::string();
  std::vector<std::pair<String, String>> chaines;
  bool trouvee = false;
  LireChaines((*sections)["CHAINES"], [&](const String& ACle, const String& AValeur) {
    trouvee = trouvee || ACle == ANom;
    chaines.emplace_back(ACle, ACle == ANom ? ATraduction : AValeur);
  });
  if (!trouvee) return std::string();
  (*sections)["CHAINES"] = ComposerChaines(chaines);
  return TModuleDeRessources::Composer(*sections);
}

}  // namespace

TEST_F(TraductionFenetre, UnModuleTraduitChangeLeLibelleDUnOnglet) {
  const std::string module = ModuleTraduisant(u"OngletsSV_RS_AdresseDeConnexion", u"Connection address");
  ASSERT_FALSE(module.empty()) << "the French module holds no caption of the main window's tabs";
  InstallerAvecModule(module);
  ASSERT_TRUE(LancerVerrouille(*FXvfb, KMotDePasseTraduction).has_value()) << Erreurs();
  const std::optional<TBitmap> verrouillee =
      AttendreEcran(*FXvfb, {}, "TraductionOngletAdresseConnexion.png", ZoneEcran(KZoneOngletsTraduits));
  ASSERT_TRUE(verrouillee.has_value());
  const TBitmap onglets = Decouper(*verrouillee, KZoneOngletsTraduits);
  // Without the module the captions are the French ones of the locked main window's picture.
  TBitmap francaise;
  francaise.LoadFromFile((fs::path(SOLVARA_RACINE_SOURCES) / "tests/e2e/references/FenetrePrincipaleVerrouillee.png").string());
  EXPECT_NE(ComparerImages(onglets, Decouper(francaise, KZoneOngletsTraduits)), "");
  Arreter();
}
