/*
 * Checks what an executable does for the web console once installed: it enables the console in its
 * own settings file, and it records its running version in the list of administered servers. Both
 * tests work in a temporary folder given as root and set the executable's path for the whole
 * process, then clear it. The fixture redirects the run folder in the same way.
 */
#include "web/installation/AdministrationWebExecutable.h"

#include <gtest/gtest.h>

#include "application/dossiers/DossierSpecial.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/parametres/VerrouFichier.h"
#include "tests/foundation/DossierTemporaire.h"
#include "web/administration/InfosServeursAdministres.h"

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
  // The settings file takes the executable's name: ControleurSV leads to the ControleurSV.xcfg
  // searched for below.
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

TEST_F(AdministrationWebExecutable, SignallingThePresenceRecordsTheRunningVersionOfTheInstallation) {
  ::setenv("SOLVARA_RACINE", FDossier.c_str(), 1);
  const String executable = Chemin("ControleurSV");
  std::ofstream(Utf8Encode(executable)) << "#!";
  DefinirCheminExecutable(executable);
  Ref<IInformationApplication> information = CreerInformationApplication();
  Ref<IDossierSpecial> dossiers(::Creer<TDossierSpecial>(information, Ref<IContexteExecution>()));
  TPersistanceInfosServeursAdministres liste(information, dossiers, u"ADMINCONTROLEUR");
  TypeInfosServeurAdministre infos;
  infos.IdentifiantServiceWindows = u"CTRLSV120Service";
  infos.CheminCompletExe = executable;
  // A version to be replaced: the signal must find this entry and rewrite it.
  infos.Version = TypeVersion{11, 2};
  TypeVersion ancienne;
  liste.AjouterInfosServeur(infos, ancienne);

  SignalerPresenceAppAdminPourExecutable();
  DefinirCheminExecutable(String());
  ::unsetenv("SOLVARA_RACINE");
  const auto lus = liste.LireInfosServeurs();
  // Still one entry: the signal updated the one added above instead of adding another.
  ASSERT_EQ(lus.size(), 1u);
  EXPECT_EQ(lus[0].Version, information->GetVersion());
  EXPECT_EQ(lus[0].IdentifiantServiceWindows, u"CTRLSV120Service");
}
