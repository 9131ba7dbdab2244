/*
 * Checks that the web administration settings survive being written to an .xcfg file and read back
 * by a new object, and that enabling the console for an executable stores the same two settings in
 * that executable's own file. Both tests run inside a temporary folder, which also holds the run
 * directory. They look at the raw XML text as well as the getters, so the stored form is pinned
 * too.
 */
#include "web/parametresadmin/ParametresServiceWebAdmin.h"

#include <gtest/gtest.h>

#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/parametres/VerrouFichier.h"
#include "tests/foundation/DossierTemporaire.h"
#include "web/parametresadmin/AdministrationWebExecutable.h"

namespace {

class ParametresServiceWebAdmin : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    DefinirDossierExecution(Chemin("run"));
  }
  void TearDown() override {
    // Cleared before the base class tears down, so the run directory no longer points into this
    // test's folder.
    DefinirDossierExecution(String());
    DossierTemporaire::TearDown();
  }
  Ref<IPersistanceParametresApplicatif> Fichier() { return TPersistanceParametresApplicatif::Creer(Chemin("a.xcfg"), nullptr); }
};

}  // namespace

TEST_F(ParametresServiceWebAdmin, TheSectionIsWrittenWholeAndReadBack) {
  {
    // The scope ends this reference before the file is examined.
    Ref<IGestionParametresServiceWebAdmin> p(::Creer<TParametresServiceWebAdmin>(Fichier()));
    EXPECT_FALSE(p->GetAdministrable());
    EXPECT_EQ(p->GetPortTcp(), u"");
    p->SetPortTcp(u"8081");
    p->SetAdministrable(true);
  }
  std::string texte = Octets("a.xcfg");
  EXPECT_NE(texte.find("<PARAMETRESSERVICEWEBADMIN VERSION=\"1\"><ADMINISTRABLE>1</ADMINISTRABLE><PORTTCP>8081</PORTTCP>"),
            std::string::npos)
      << texte;
  Ref<IGestionParametresServiceWebAdmin> relu(::Creer<TParametresServiceWebAdmin>(Fichier()));
  EXPECT_TRUE(relu->GetAdministrable());
  EXPECT_EQ(relu->GetPortTcp(), u"8081");
  // False removes the element; a section without it, or with no number in it, reads false.
  relu->SetAdministrable(false);
  texte = Octets("a.xcfg");
  EXPECT_EQ(texte.find("ADMINISTRABLE"), std::string::npos) << texte;
  EXPECT_NE(texte.find("<PORTTCP>8081</PORTTCP>"), std::string::npos);
  Poser("a.xcfg", "<?xml version=\"1.0\"?><ROOT><PARAMETRESSERVICEWEBADMIN VERSION=\"1\"><ADMINISTRABLE>oui"
                  "</ADMINISTRABLE></PARAMETRESSERVICEWEBADMIN></ROOT>");
  EXPECT_FALSE(Ref<IGestionParametresServiceWebAdmin>(::Creer<TParametresServiceWebAdmin>(Fichier()))->GetAdministrable());
}

TEST_F(ParametresServiceWebAdmin, TheHostedInstallationEnablesTheConsoleInTheExecutablesFile) {
  ::setenv("SOLVARA_RACINE", FDossier.c_str(), 1);
  DefinirCheminExecutable(Chemin("ControleurSV"));
  ActiverAdministrationWebPourExecutable(u"8081");
  DefinirCheminExecutable(String());
  ::unsetenv("SOLVARA_RACINE");
  std::filesystem::path fichier;
  // The exact subfolder is left open: the name alone identifies the file, and an empty path
  // afterwards means none was written.
  for (const auto& e : std::filesystem::recursive_directory_iterator(FDossier / "var"))
    if (e.path().filename() == "ControleurSV.xcfg") fichier = e.path();
  ASSERT_FALSE(fichier.empty());
  std::ifstream f(fichier);
  const std::string texte((std::istreambuf_iterator<char>(f)), {});
  EXPECT_NE(texte.find("<ADMINISTRABLE>1</ADMINISTRABLE><PORTTCP>8081</PORTTCP>"), std::string::npos) << texte;
}
