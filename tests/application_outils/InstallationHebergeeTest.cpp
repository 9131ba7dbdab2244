/*
 * Runs the hosted installation mode inside the test process and judges it by its effects: the
 * message and exit code of a run, the snapshot of the unit folder, the trace of service commands
 * and the ports passed to a callback. Each run builds a new application object from one
 * semicolon-separated parameter, so what carries over from one run to the next is the state kept
 * by the fixture and the process. The order of the runs within a test therefore matters: an
 * uninstallation is checked against the installation before it, and snapshots taken between runs
 * show what changed.
 */
#include "application/outils/ApplicationInstallationHebergee.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "application/information/InformationApplication.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "tests/application_outils/OutilsFixture.h"

namespace {

class InstallationHebergee : public OutilsFixture {
 protected:
  void SetUp() override {
    OutilsFixture::SetUp();
    // The installed program: a real file of the test root.
    FExecutable = FDossier / "programme" / "ControleurSV";
    // An output file stream does not create missing parent folders, so the folder must exist
    // before the program is written.
    std::filesystem::create_directories(FExecutable.parent_path());
    std::ofstream(FExecutable) << "#!/bin/sh\n";
    DefinirCheminExecutable(Utf8Decode(FExecutable.string()));
  }
  void TearDown() override {
    DefinirCheminExecutable(String());
    OutilsFixture::TearDown();
  }
  // Runs the mode; the message of its error, empty when none.
  String Lancer(const String& AParam, TypeActionsInstallationHebergee AActions = 0, DWORD* ACode = nullptr) {
    // Built outside the try block: an exception from the constructor, such as the one for a
    // malformed parameter, leaves this helper instead of becoming its returned message.
    TApplicationInstallationHebergee application(AParam, AActions, u"ADMINCONTROLEUR",
                                                 CreerParametresServicesNT(CreerInformationApplication()),
                                                 [this](const String& APort) { FPorts.push_back(APort); });
    String message;
    try {
      application.LancerApplication();
    } catch (const Exception& e) {
      message = e.Message();
    }
    // Read after the catch, so a run that ended in an exception still hands over its exit code.
    if (ACode != nullptr) *ACode = application.ExitCode();
    return message;
  }
  std::filesystem::path FExecutable;
  std::vector<String> FPorts;  // the ports recorded for the HTTP administration console
};

}  // namespace

TEST_F(InstallationHebergee, InstallThenUninstallLeavesTheRootAsItWas) {
  const auto avant = Instantane();
  EXPECT_EQ(Lancer(u"CIHB1;GAIH_Installation;x;localhost;8081;"), u"");
  ASSERT_TRUE(Installe("CTRLSV120Service"));
  const std::string unite = Instantane().at("CTRLSV120Service.service");
  EXPECT_NE(unite.find("Description=Kelvane - Ctrl SV 120\n"), std::string::npos);
  EXPECT_NE(unite.find("ExecStart=\"" + FExecutable.string() + "\" -svc\n"), std::string::npos);
  // Run as the service's account, hardened, writing only its common folders (given to it).
  const std::string compte = ::getpwuid(::geteuid())->pw_name;
  const std::filesystem::path communs = FDossier / "racine/var/lib/Kelvane";
  const std::vector<std::string> lignes = {"User=" + compte,
                                          "Restart=on-failure",
                                          "After=network-online.target",
                                          "Wants=network-online.target",
                                          "NoNewPrivileges=yes",
                                          "ProtectSystem=strict",
                                          "ProtectHome=yes",
                                          "PrivateTmp=yes",
                                          "ReadWritePaths=\"" + communs.string() + "\"",
                                          "RuntimeDirectory=solvara"};
  // The line breaks on both sides demand a whole line: "User=ab" would not be satisfied by
  // "User=abc".
  for (const std::string& ligne : lignes)
    EXPECT_NE(unite.find("\n" + ligne + "\n"), std::string::npos) << ligne << "\n" << unite;
  struct stat etat {};
  ASSERT_EQ(::stat(communs.c_str(), &etat), 0);
  // The mask drops the file type and keeps the permission bits. 02770 gives owner and group full
  // access and others none, and its setgid bit makes new entries take the folder's group.
  EXPECT_EQ(etat.st_mode & 07777, 02770u);
  EXPECT_EQ(etat.st_uid, ::geteuid());
  // Installing again keeps the unit as it is.
  EXPECT_EQ(Lancer(String()), u"");
  EXPECT_EQ(Instantane().at("CTRLSV120Service.service"), unite);

  EXPECT_EQ(Lancer(u"CIHB1;GAIH_Desinstallation;x;localhost;8081;"), u"");
  EXPECT_EQ(Instantane(), avant);
  // The exact match also covers the repeated installation: one reload and one enable come from the
  // first run, and the only other reload follows the disable.
  EXPECT_EQ(Trace(),
            "daemon-reload\nenable CTRLSV120Service.service\nis-active CTRLSV120Service.service\n"
            "disable CTRLSV120Service.service\ndaemon-reload\n");
  // Nothing left to remove: nothing done, no error.
  EXPECT_EQ(Lancer(u"CIHB1;GAIH_Desinstallation;x;localhost;8081;"), u"");
}

TEST_F(InstallationHebergee, AnUnknownActionDoesNeitherAndMissingRightsGive50000) {
  // The unknown action is tried both before and after an installation, to show that it neither
  // adds a unit nor removes an existing one.
  EXPECT_EQ(Lancer(u"CIHB1;GAIH_Autre;x;localhost;8081;"), u"");
  EXPECT_FALSE(Installe("CTRLSV120Service"));
  EXPECT_EQ(Lancer(u"CIHB1;GAIH_Installation;x;localhost;8081;"), u"");
  const auto installe = Instantane();
  EXPECT_EQ(Lancer(u"CIHB1;GAIH_Autre;x;localhost;8081;"), u"");
  EXPECT_EQ(Instantane(), installe);

  // From here on runs count as unprivileged, so the installation above has to come first.
  DefinirTestAdministrateur(false);
  DWORD code = 0;
  EXPECT_EQ(Lancer(u"CIHB1;GAIH_Desinstallation;x;localhost;8081;", 0, &code),
            S("Vous devez être un administrateur pour lancer l'application en mode installation hébergée"));
  // Of the four runs, the first three had the rights and recorded 8081 each; this refused one must
  // add no fourth port.
  EXPECT_EQ(code, 50000u);
  // Nothing recorded without the rights; the port of each run that had them.
  EXPECT_EQ(FPorts, (std::vector<String>{u"8081", u"8081", u"8081"}));
  // A POSIX exit status keeps only 8 bits, so 50000 would come out as 50000 - 195 * 256 = 80; the
  // mapping gives the distinct value 150 instead.
  EXPECT_EQ(CodeSortieProcessus(code), 150);
  EXPECT_EQ(Instantane(), installe);
}

TEST_F(InstallationHebergee, StartOnCreationAndFailuresAreReported) {
  // A malformed parameter stops the mode before anything runs.
  EXPECT_THROW(TApplicationInstallationHebergee(u"CIHB1;GAIH_Installation;x;localhost;8081", 0, u"A",
                                                CreerParametresServicesNT(CreerInformationApplication())),
               Exception);
  // The options are a bit set indexed by the enumeration, hence the shift. Without this bit, the
  // installation in the first test issued no start command.
  EXPECT_EQ(Lancer(u"CIHB1;GAIH_Installation;x;localhost;8081;", 1u << AIH_DemarrerServiceWindowsSiCreation), u"");
  EXPECT_NE(Trace().find("start CTRLSV120Service.service\n"), std::string::npos);
  EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(u"CTRLSV120Service"), 4u);
  // A running service is stopped before it is disabled and its unit removed.
  EXPECT_EQ(Lancer(u"CIHB1;GAIH_Desinstallation;x;localhost;8081;"), u"");
  const std::string trace = Trace();
  ASSERT_NE(trace.find("stop CTRLSV120Service.service\n"), std::string::npos) << trace;
  EXPECT_LT(trace.find("stop CTRLSV120Service.service\n"), trace.find("disable CTRLSV120Service.service\n")) << trace;

  // An executable that is not a plain absolute path is never written into a unit.
  DefinirCheminExecutable(u"programme/../ControleurSV");
  // An empty parameter still asks for an installation, so the refused path surfaces as an error
  // message.
  EXPECT_EQ(Lancer(String()), u"Le service CTRLSV120Service n'a pas pu être installé.");
  EXPECT_FALSE(Installe("CTRLSV120Service"));
  // Lancer passes no presence callback, so asking for the signal is an error. That message is the
  // one returned even though the refused path is still set.
  EXPECT_EQ(Lancer(String(), 1u << AIH_SignalerPresenceAppAdmin),
            S("L'administration à distance n'est pas disponible dans cette version."));
}

TEST_F(InstallationHebergee, SignallingThePresenceRunsWhatTheProgramGivesForIt) {
  int signalements = 0;
  // The last argument is the presence callback that Lancer leaves out. The port callback is empty
  // here, and the run must still complete with a port in its parameter.
  TApplicationInstallationHebergee application(u"CIHB1;GAIH_Aucune;x;localhost;8081;", 1u << AIH_SignalerPresenceAppAdmin,
                                               u"ADMINCONTROLEUR", CreerParametresServicesNT(CreerInformationApplication()),
                                               {}, [&] { ++signalements; });
  application.LancerApplication();
  EXPECT_EQ(signalements, 1);
  EXPECT_FALSE(Installe("CTRLSV120Service"));
}
