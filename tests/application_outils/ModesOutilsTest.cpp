// The executable's tool modes, run as a separate process on a test root.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "application/outils/ModesOutils.h"
#include "tests/application_outils/OutilsFixture.h"
#include "tests/commun/ProgrammeExterne.h"

namespace {

class ModesOutils : public OutilsFixture {
 protected:
  // Runs the controller with the arguments (quoted for the shell), no display, the test root;
  // the exit status, with its error output in FErreurs.
  int Lancer(const std::string& AArguments, const std::string& APrefixe = std::string()) {
    const std::string erreurs = (FDossier / "erreurs").string();
    // Every folder the program may write to lies in the test root.
    const std::string racine = (FDossier / "racine").string();
    const std::string commande = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM SOLVARA_UNITES_SYSTEMD='" +
                                 FUnites.string() + "' SOLVARA_SYSTEMCTL='" + (FOutils / "systemctl").string() +
                                 "' SOLVARA_RACINE='" + racine + "' SOLVARA_DOSSIER_EXECUTION='" + racine +
                                 "/run' SOLVARA_REGISTRE='" + racine + "/registre' HOME='" + racine + "' SOLVARA_COMPTE_SERVICE='" +
                                 ::getpwuid(::geteuid())->pw_name + "' " +
                                 APrefixe + " '" SOLVARA_CONTROLEUR "' " + AArguments + " </dev/null >/dev/null 2>'" +
                                 erreurs + "'";
    const int statut = essai::ExecuterCommande(commande, std::chrono::seconds(120)).Statut;
    std::ifstream f(erreurs);
    FErreurs = std::string(std::istreambuf_iterator<char>(f), {});
    return statut;
  }
  std::string FErreurs;
};

}  // namespace

TEST(ModeOutil, TheFirstArgumentChoosesTheModeExactly) {
  char programme[] = "ControleurSV", admin[] = "CONFIG_ADMIN_WINDOWS", hb[] = "INSTALLATION_HB", autre[] = "installation_hb";
  char* a1[] = {programme, admin, nullptr};
  char* a2[] = {programme, hb, nullptr};
  char* a3[] = {programme, autre, nullptr};
  char* a4[] = {programme, nullptr};
  EXPECT_EQ(ModeOutil(2, a1), TypeModeOutil::ConfigAdminWindows);
  EXPECT_EQ(ModeOutil(2, a2), TypeModeOutil::InstallationHebergee);
  EXPECT_EQ(ModeOutil(2, a3), TypeModeOutil::Aucun);
  EXPECT_EQ(ModeOutil(1, a4), TypeModeOutil::Aucun);
}

TEST_F(ModesOutils, HostedInstallationRunsFromTheCommandLine) {
  const auto avant = Instantane();
  ASSERT_EQ(Lancer("INSTALLATION_HB 'CIHB1;GAIH_Installation;x;localhost;8081;'"), 0) << FErreurs;
  EXPECT_TRUE(Installe("CTRLSV120Service"));
  const auto installe = Instantane();
  // The listen port is recorded for the HTTP administration console, which is enabled.
  std::string reglages;
  for (const auto& e : std::filesystem::recursive_directory_iterator(FDossier / "racine"))
    if (e.path().filename() == "ControleurSV.xcfg") {
      std::ifstream f(e.path());
      reglages.assign(std::istreambuf_iterator<char>(f), {});
    }
  EXPECT_NE(reglages.find("<ADMINISTRABLE>1</ADMINISTRABLE><PORTTCP>8081</PORTTCP>"), std::string::npos) << reglages;

  // Without its final ";" the parameter is refused and nothing is done.
  EXPECT_EQ(Lancer("INSTALLATION_HB 'CIHB1;GAIH_Desinstallation;x;localhost;8081'"), 1);
  EXPECT_EQ(FErreurs, "Paramètre incorrect\n");
  EXPECT_EQ(Instantane(), installe);
  // No action matches: neither installation nor removal.
  EXPECT_EQ(Lancer("INSTALLATION_HB 'CIHB1;GAIH_Rien;x;localhost;8081;'"), 0) << FErreurs;
  EXPECT_EQ(Instantane(), installe);

  if (::geteuid() == 0) {
    // Run as an account without rights: the mapped 50000, nothing touched.
    EXPECT_EQ(Lancer("INSTALLATION_HB 'CIHB1;GAIH_Desinstallation;x;localhost;8081;'",
                     "setpriv --reuid=65534 --regid=65534 --clear-groups"),
              150);
    EXPECT_EQ(FErreurs, "Vous devez être un administrateur pour lancer l'application en mode installation hébergée\n");
    EXPECT_EQ(Instantane(), installe);
  }

  EXPECT_EQ(Lancer("INSTALLATION_HB 'CIHB1;GAIH_Desinstallation;x;localhost;8081;'"), 0) << FErreurs;
  EXPECT_EQ(Instantane(), avant);
}

TEST_F(ModesOutils, AdministrationToolAppliesItsRequestWithoutDisplay) {
  const std::filesystem::path dossier = FDossier / "racine/var/lib/Kelvane/donnees";
  ASSERT_EQ(Lancer("CONFIG_ADMIN_WINDOWS 'CAW1;0;00;Attribution des droits;" + dossier.string() +
                   ";;;0;;;GASW_Aucune;;;;;;;;;;'"),
            0)
      << FErreurs;
  EXPECT_TRUE(std::filesystem::is_directory(dossier));
  // Refused before anything changes: a folder outside the machine's data tree, a program other
  // than the one installed, a request split over several arguments.
  const std::filesystem::path dehors = FDossier / "dehors";
  EXPECT_EQ(Lancer("CONFIG_ADMIN_WINDOWS 'CAW1;0;00;;" + dehors.string() + ";;;0;;;GASW_Aucune;;;;;;;;;;'"), 1);
  EXPECT_NE(FErreurs.find("n'est pas dans le dossier des données"), std::string::npos) << FErreurs;
  EXPECT_FALSE(std::filesystem::exists(dehors));
  const auto avant = Instantane();
  EXPECT_EQ(Lancer("CONFIG_ADMIN_WINDOWS 'CAW1;0;00;;;;;0;;;GASW_Creation;;CTRLSV120Service;T;;/bin/sh;;;;;'"), 1);
  EXPECT_NE(FErreurs.find("\"/bin/sh\" n'est pas le programme installé"), std::string::npos) << FErreurs;
  EXPECT_EQ(Instantane(), avant);
  EXPECT_EQ(Lancer("CONFIG_ADMIN_WINDOWS 'CAW1;0;00;;;;;0;;;GASW_Aucune;;;;;;;;;;' x"), 1);
  EXPECT_EQ(FErreurs, "Paramètre incorrect\n");
  EXPECT_EQ(Lancer("CONFIG_ADMIN_WINDOWS 'CAW1;0;08;;;;;0;;;GASW_Aucune;;;;;;;;;;'"), 1);
  EXPECT_EQ(FErreurs, "Paramètre incorrect\n");
  // The pages only, read-only for any account; they end with the input.
  EXPECT_EQ(Lancer("CONFIG_ADMIN_WINDOWS"), 0) << FErreurs;
  // A display that cannot be reached (the usual case under sudo) gives the dialogue too.
  EXPECT_EQ(Lancer("CONFIG_ADMIN_WINDOWS", "env DISPLAY=:250"), 0) << FErreurs;
  if (::geteuid() == 0) {
    const std::string setpriv = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    EXPECT_EQ(Lancer("CONFIG_ADMIN_WINDOWS", setpriv), 0) << FErreurs;
    // A change without the rights: the mapped 50000, nothing done.
    const std::filesystem::path autre = FDossier / "racine/var/lib/Kelvane/autre";
    EXPECT_EQ(Lancer("CONFIG_ADMIN_WINDOWS 'CAW1;0;00;;" + autre.string() + ";;;0;;;GASW_Aucune;;;;;;;;;;'", setpriv),
              150);
    EXPECT_EQ(FErreurs, "Il faut être administrateur Windows pour modifier ces paramètres.\n");
    EXPECT_FALSE(std::filesystem::exists(autre));
  }
}
