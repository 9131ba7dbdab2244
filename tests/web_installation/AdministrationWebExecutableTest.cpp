#include "web/installation/AdministrationWebExecutable.h"

#include <gtest/gtest.h>

#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/parametres/VerrouFichier.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

class AdministrationWebExecutable : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    DefinirDossierExecution(Chemin("run"));
  }
  void TearDown() override {
    DefinirDossierExecution(String());
    DossierTemporaire::TearDown();
  }
};

}  // namespace

TEST_F(AdministrationWebExecutable, TheHostedInstallationEnablesTheConsoleInTheExecutablesFile) {
  ::setenv("SOLVARA_RACINE", FDossier.c_str(), 1);
  DefinirCheminExecutable(Chemin("ControleurSV"));
  ActiverAdministrationWebPourExecutable(u"8081");
  DefinirCheminExecutable(String());
  ::unsetenv("SOLVARA_RACINE");
  std::filesystem::path fichier;
  for (const auto& e : std::filesystem::recursive_directory_iterator(FDossier / "var"))
    if (e.path().filename() == "ControleurSV.xcfg") fichier = e.path();
  ASSERT_FALSE(fichier.empty());
  std::ifstream f(fichier);
  const std::string texte((std::istreambuf_iterator<char>(f)), {});
  EXPECT_NE(texte.find("<ADMINISTRABLE>1</ADMINISTRABLE><PORTTCP>8081</PORTTCP>"), std::string::npos) << texte;
}
