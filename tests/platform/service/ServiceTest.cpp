/*
 * Exercises the service layer against systemd's conventions: state notifications, SIGTERM as the
 * stop control, exit codes, unit files and systemctl orders. The notification tests run a
 * dispatcher in its own thread, where Principal registers Gestionnaire and publishes the handle
 * through a global that the test thread then uses to report states. The unit tests point the layer
 * at a temporary folder, and those that need systemctl put a small shell script in its place
 * through SOLVARA_SYSTEMCTL. Folder and variable are settings of the whole process, so these tests
 * put them back at their end.
 */
#include "platform/service/Service.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/commun/EcouteNotification.h"
#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"

namespace {

// Globals because the service callbacks carry no context argument, and atomic because the
// dispatcher side writes them while the test thread reads them.
std::atomic<SERVICE_STATUS_HANDLE> Poignee{0};
std::atomic<int> ArretsRecus{0};

// Builds a status that accepts the stop control alone. AAttente is in milliseconds: 3000 comes out
// as EXTEND_TIMEOUT_USEC=3000000 in the notification.
SERVICE_STATUS Statut(DWORD AEtat, DWORD ACode = 0, DWORD AAttente = 0) {
  SERVICE_STATUS s{};
  s.dwServiceType = SERVICE_WIN32;
  s.dwCurrentState = AEtat;
  s.dwControlsAccepted = SERVICE_ACCEPT_STOP;
  s.dwServiceSpecificExitCode = ACode;
  s.dwWaitHint = AAttente;
  return s;
}

// Reports that the stop has begun, with code 1001 and a 3000 ms hint, and returns. The final
// STOPPED comes from the test thread, so the run covers a stop that takes time.
void Gestionnaire(DWORD AControle) {
  if (AControle != SERVICE_CONTROL_STOP) return;
  ++ArretsRecus;
  SERVICE_STATUS s = Statut(SERVICE_STOP_PENDING, 1001, 3000);
  SetServiceStatus(Poignee.load(), &s);
}

// Returns while the service is still starting. The dispatcher has to keep serving after that,
// since RUNNING and STOPPED are reported later from another thread.
void Principal(DWORD AArgc, char16_t** AArgv) {
  ASSERT_EQ(AArgc, 1u);
  ASSERT_EQ(std::u16string(AArgv[0]), u"EssaiService");
  SERVICE_STATUS_HANDLE h = 0;
  ASSERT_EQ(RegisterServiceCtrlHandlerW(u"EssaiService", &Gestionnaire, &h), ERROR_SUCCESS);
  // Stored before the first report: the test thread waits for that notification and then loads the
  // handle, so the reverse order could give it 0.
  Poignee = h;
  SERVICE_STATUS s = Statut(SERVICE_START_PENDING);
  SetServiceStatus(h, &s);
}

// One whole run: start, RUNNING from another thread, SIGTERM as the stop control, STOPPED.
void DeroulerService(TEcouteNotification& AEcoute) {
  ASSERT_TRUE(AEcoute.Lie());
  // Two tests go through this function in one process, so what the previous run left is cleared
  // first.
  Poignee = 0;
  ArretsRecus = 0;
  const SERVICE_TABLE_ENTRYW table[] = {{u"EssaiService", &Principal}, {nullptr, nullptr}};
  // 999 is no expected result, so ERROR_SUCCESS at the end must have come from the dispatcher's
  // return.
  std::atomic<DWORD> resultat{999};
  std::thread dispatcher([&] { resultat = StartServiceCtrlDispatcherW(table); });

  // Receiving this message also synchronises the threads: Principal has registered its handler and
  // published the handle by then.
  EXPECT_EQ(AEcoute.Suivant(), "STATUS=Démarrage du service");
  SERVICE_STATUS enService = Statut(SERVICE_RUNNING);
  EXPECT_EQ(SetServiceStatus(Poignee.load(), &enService), ERROR_SUCCESS);
  EXPECT_EQ(AEcoute.Suivant(), "READY=1\nSTATUS=Service démarré");

  ::kill(::getpid(), SIGTERM);
  // The default action of SIGTERM would end the test process, so reaching this line already shows
  // that the signal was taken over. The text comes from the status Gestionnaire sent.
  EXPECT_EQ(AEcoute.Suivant(), "STOPPING=1\nSTATUS=Arrêt du service en cours (code 1001)\nEXTEND_TIMEOUT_USEC=3000000");
  EXPECT_EQ(ArretsRecus.load(), 1);

  // STOPPED is reported before the join, because the dispatcher is still serving until then. Its
  // result is read after the join, when the thread has surely written it.
  SERVICE_STATUS arrete = Statut(SERVICE_STOPPED, 1001);
  EXPECT_EQ(SetServiceStatus(Poignee.load(), &arrete), ERROR_SUCCESS);
  EXPECT_EQ(AEcoute.Suivant(), "STATUS=Service arrêté (code 1001)");
  dispatcher.join();
  EXPECT_EQ(resultat.load(), ERROR_SUCCESS);
  // The handle does not outlive its dispatcher.
  EXPECT_EQ(SetServiceStatus(Poignee.load(), &arrete), ERROR_INVALID_HANDLE);
}

}  // namespace

TEST(Service, RunUnderANotificationSocketReportsEachStateAndTakesSigtermAsStop) {
  TEcouteNotification ecoute;
  DeroulerService(ecoute);
}

TEST(Service, AbstractNotificationAddressesAreReachedToo) {
  TEcouteNotification ecoute(true);
  DeroulerService(ecoute);
}

// Without a notification socket every entry point has to refuse by itself: dispatcher,
// registration, status report and raw notification. Handle 1 was not issued by any registration
// here.
TEST(Service, DispatcherRefusesToRunOutsideTheServiceManager) {
  ::unsetenv("NOTIFY_SOCKET");
  // The pair of null pointers ends the table.
  const SERVICE_TABLE_ENTRYW table[] = {{u"EssaiService", &Principal}, {nullptr, nullptr}};
  EXPECT_EQ(StartServiceCtrlDispatcherW(table), ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
  SERVICE_STATUS_HANDLE h = 0;
  EXPECT_EQ(RegisterServiceCtrlHandlerW(u"EssaiService", &Gestionnaire, &h), ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
  SERVICE_STATUS s = Statut(SERVICE_RUNNING);
  EXPECT_EQ(SetServiceStatus(1, &s), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(EnvoyerNotificationService("READY=1"));
}

TEST(Service, ExitCodesAboveTheProcessRangeAreMappedThroughOneTable) {
  // A process status holds 8 bits, so 256 passed on as it is would read as 0, a success. Codes up
  // to 255 go through unchanged, the listed service codes get statuses of their own, such as 1001
  // to 101, and 256 falls back to 1.
  const std::pair<DWORD, int> cas[] = {{0, 0},     {1, 1},     {255, 255},   {256, 1},
                                       {1000, 100}, {1001, 101}, {1002, 102}, {50000, 150}};
  for (auto [code, attendu] : cas) EXPECT_EQ(CodeSortieProcessus(code), attendu) << code;
}

TEST(Service, UnitFilesAndStatesAreReadFromTheConfiguredFolder) {
  std::string modele = (std::filesystem::temp_directory_path() / "unitesXXXXXX").string();
  ASSERT_NE(::mkdtemp(modele.data()), nullptr);
  const std::filesystem::path dossier(modele);
  ServiceDefinirDossierUnites(modele);

  // Starts true so that the false checked below has to be written by the call. A missing unit is
  // an answer here, not an error, while the state query further down reports it as one.
  bool installe = true;
  EXPECT_EQ(ServiceEstInstalle(u"CTRLSV120Service", &installe), ERROR_SUCCESS);
  EXPECT_FALSE(installe);
  DWORD etat = 0;
  EXPECT_EQ(QueryServiceState(u"CTRLSV120Service", &etat), ERROR_SERVICE_DOES_NOT_EXIST);

  std::ofstream(dossier / "CTRLSV120Service.service") << "[Service]\nType=notify\n";
  EXPECT_EQ(ServiceEstInstalle(u"CTRLSV120Service", &installe), ERROR_SUCCESS);
  EXPECT_TRUE(installe);

  // A stand-in for systemctl that answers the state it is given, for the unit it is asked about.
  const std::filesystem::path systemctl = dossier / "systemctl";
  // Both "inactive" and "failed" count as stopped: a crashed service is not running either.
  const std::pair<const char*, DWORD> etats[] = {{"active", SERVICE_RUNNING},
                                                 {"activating", SERVICE_START_PENDING},
                                                 {"deactivating", SERVICE_STOP_PENDING},
                                                 {"inactive", SERVICE_STOPPED},
                                                 {"failed", SERVICE_STOPPED}};
  ::setenv("SOLVARA_SYSTEMCTL", systemctl.c_str(), 1);
  for (auto [texte, attendu] : etats) {
    std::ofstream(systemctl) << "#!/bin/sh\n[ \"$1 $2\" = \"is-active CTRLSV120Service.service\" ] || exit 4\necho "
                             << texte << "\n";
    // The stream above was a temporary, closed at the end of its statement. That matters because
    // Linux refuses to run a file still open for writing. The script exits with 4 unless it is
    // asked exactly "is-active CTRLSV120Service.service".
    std::filesystem::permissions(systemctl, std::filesystem::perms::owner_all);
    // Cleared on each turn, so a state left by the previous answer cannot pass for the new one.
    etat = 0;
    EXPECT_EQ(QueryServiceState(u"CTRLSV120Service", &etat), ERROR_SUCCESS);
    EXPECT_EQ(etat, attendu) << texte;
  }
  ::unsetenv("SOLVARA_SYSTEMCTL");

  // Names never reach outside the folder.
  for (const char16_t* nom : {u"", u"../CTRLSV120Service", u".cache", u"a/b", u"a\\b", u"é"})
    EXPECT_EQ(ServiceEstInstalle(nom, &installe), ERROR_INVALID_NAME);
  // Puts the folder setting back before the folder itself goes, so that later tests do not look
  // into a deleted place.
  ServiceDefinirDossierUnites(std::string());
  std::filesystem::remove_all(dossier);
}

TEST(Service, UnitFilesAreWrittenWholeAndRefuseInjectedEntries) {
  std::string modele = (std::filesystem::temp_directory_path() / "unitesXXXXXX").string();
  ASSERT_NE(::mkdtemp(modele.data()), nullptr);
  const std::filesystem::path dossier(modele);
  ServiceDefinirDossierUnites(modele);

  ASSERT_EQ(CreateServiceW(u"CTRLSV120Service", u"Ctrl SV 120", u"Contrôleur 100%",
                           u"\"/opt/sv/ControleurSV\" -Port $P -svc", u"SOLVARA", {u"reseau", u"base"}),
            ERROR_SUCCESS);
  std::ifstream f(dossier / "CTRLSV120Service.service");
  const std::string unite((std::istreambuf_iterator<char>(f)), {});
  // systemd expands % in units and $ in command lines, so both are doubled to stay literal: "100%"
  // becomes "100%%" and "$P" becomes "$$P". Each dependency appears under Requires and again under
  // After, because Requires alone sets no order. Restarts come 60 s apart, at most 3 starts within
  // 1800 s; once that limit is hit the unit fails and OnFailure starts the companion.
  // PropagatesStopTo makes a stop of the service stop a waiting companion too.
  EXPECT_EQ(unite,
            "[Unit]\nDescription=Ctrl SV 120\nX-Description=Contrôleur 100%%\nX-Groupe=SOLVARA\n"
            "Requires=reseau.service base.service\nAfter=reseau.service base.service\n"
            "StartLimitIntervalSec=1800\nStartLimitBurst=3\nOnFailure=CTRLSV120Service-relance.service\n"
            "PropagatesStopTo=CTRLSV120Service-relance.service\n\n"
            "[Service]\nType=notify\nExecStart=\"/opt/sv/ControleurSV\" -Port $$P -svc\nKillSignal=SIGTERM\n"
            "Restart=on-failure\nRestartSec=60\nLimitNOFILE=65536\n\n[Install]\nWantedBy=multi-user.target\n");
  bool installe = false;
  EXPECT_EQ(ServiceEstInstalle(u"CTRLSV120Service", &installe), ERROR_SUCCESS);
  EXPECT_TRUE(installe);
  // An existing unit is not overwritten, even when the new texts differ.
  EXPECT_EQ(CreateServiceW(u"CTRLSV120Service", u"Autre", u"", u"/bin/true", u"", {}), ERROR_SERVICE_EXISTS);

  // A line break in any text would add entries to the unit: refused, and nothing is written.
  EXPECT_EQ(CreateServiceW(u"S2", u"Titre\nExecStartPre=/bin/sh", u"", u"/bin/true", u"", {}), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateServiceW(u"S2", u"Titre", u"", u"/bin/true\r\nUser=root", u"", {}), ERROR_INVALID_PARAMETER);
  // Dependencies are written as a list separated by spaces, so "a b" would turn into two names.
  EXPECT_EQ(CreateServiceW(u"S2", u"Titre", u"", u"/bin/true", u"", {u"a b"}), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateServiceW(u"S2", u"Titre", u"", u"", u"", {}), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateServiceW(u"../S2", u"Titre", u"", u"/bin/true", u"", {}), ERROR_INVALID_NAME);
  EXPECT_FALSE(std::filesystem::exists(dossier / "S2.service"));
  // The two entries are the unit and its companion; the refused S2 calls left neither a unit nor a
  // temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier), {}), 2);
  // The companion that starts the service again 15 minutes after its restarts ran out.
  std::ifstream r(dossier / "CTRLSV120Service-relance.service");
  // The commands of a oneshot unit run one after the other: 900 s of sleep are the 15 minutes,
  // reset-failed clears the failure and the count of starts that would block a new one, and
  // --no-block queues the start without waiting for it.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(r)), {}),
            "[Unit]\nDescription=Relance de CTRLSV120Service.service 15 minutes après une panne\n\n"
            "[Service]\nType=oneshot\nTimeoutStartSec=infinity\nExecStart=/bin/sleep 900\n"
            "ExecStart=/usr/bin/systemctl reset-failed CTRLSV120Service.service\n"
            "ExecStart=/usr/bin/systemctl start --no-block CTRLSV120Service.service\n");
  // A companion that cannot be written leaves no unit; one left from before is replaced.
  std::filesystem::create_directory(dossier / "S3-relance.service");
  // A folder holding the companion's name makes that write fail. The service must then not exist
  // at all, or it would name a companion that is not there.
  EXPECT_EQ(CreateServiceW(u"S3", u"Titre", u"", u"/bin/true", u"", {}), ERROR_CANTWRITE);
  EXPECT_FALSE(std::filesystem::exists(dossier / "S3.service"));
  std::filesystem::remove(dossier / "S3-relance.service");
  std::ofstream(dossier / "S3-relance.service") << "[Service]\nExecStart=/bin/false\n";
  EXPECT_EQ(CreateServiceW(u"S3", u"Titre", u"", u"/bin/true", u"", {}), ERROR_SUCCESS);
  std::ifstream r3(dossier / "S3-relance.service");
  // The old file held /bin/false, so finding reset-failed shows that it was replaced, not kept.
  EXPECT_NE(std::string((std::istreambuf_iterator<char>(r3)), {}).find("reset-failed S3.service"), std::string::npos);
  EXPECT_EQ(DeleteService(u"S3"), ERROR_SUCCESS);

  std::ofstream(dossier / ".cache.service") << "Description=x\n";
  const std::vector<TUniteService> unites = ServiceListerUnites();
  // Three unit files lie in the folder, but the hidden one and the companion are left out of the
  // list.
  ASSERT_EQ(unites.size(), 1u);
  EXPECT_EQ(unites[0].Nom, "CTRLSV120Service");
  EXPECT_EQ(unites[0].Titre, "Ctrl SV 120");
  // Reading undoes the escapes of writing: "100%%" comes back as "100%", and "$$P" below as "$P".
  EXPECT_EQ(unites[0].Description, "Contrôleur 100%");
  EXPECT_EQ(unites[0].LigneDeCommande, "\"/opt/sv/ControleurSV\" -Port $P -svc");
  std::filesystem::remove(dossier / ".cache.service");

  EXPECT_EQ(DeleteService(u"CTRLSV120Service"), ERROR_SUCCESS);
  // Also shows that the S3 pair was deleted completely earlier on.
  EXPECT_TRUE(std::filesystem::is_empty(dossier)) << "the companion goes with its service";
  EXPECT_EQ(DeleteService(u"CTRLSV120Service"), ERROR_SERVICE_DOES_NOT_EXIST);
  EXPECT_EQ(ServiceEstInstalle(u"CTRLSV120Service", &installe), ERROR_SUCCESS);
  EXPECT_FALSE(installe);
  ServiceDefinirDossierUnites(std::string());
  std::filesystem::remove_all(dossier);
}

// The options of a hardened unit: its account, restart, network, hardening and writable folders;
// every name and folder checked before anything is written.
TEST(Service, AHardenedUnitRunsItsAccountAndWritesOnlyItsFolders) {
  std::string modele = (std::filesystem::temp_directory_path() / "unitesXXXXXX").string();
  ASSERT_NE(::mkdtemp(modele.data()), nullptr);
  const std::filesystem::path dossier(modele);
  ServiceDefinirDossierUnites(modele);
  TOptionsUniteService options;
  options.Compte = "solvara";
  options.Groupe = "solvara";
  options.Durcie = true;
  options.Ecritures = {"/var/lib/Kelvane 100%"};
  options.DossierExecution = "solvara";
  ASSERT_EQ(ServiceCreerUnite(u"S", u"Titre", u"", u"\"/usr/local/bin/ControleurSV\" -svc", u"", {}, options),
            ERROR_SUCCESS);
  std::ifstream f(dossier / "S.service");
  // Empty description and group texts leave no X- lines. The account brings User and the single
  // capability to bind ports below 1024, which an ordinary account lacks. ProtectSystem=strict
  // makes the file system read-only for the service, so its folder must appear under
  // ReadWritePaths, quoted because of the space and with its % doubled.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(f)), {}),
            "[Unit]\nDescription=Titre\nWants=network-online.target\nAfter=network-online.target\n"
            "StartLimitIntervalSec=1800\nStartLimitBurst=3\nOnFailure=S-relance.service\nPropagatesStopTo=S-relance.service\n\n"
            "[Service]\nType=notify\nExecStart=\"/usr/local/bin/ControleurSV\" -svc\nKillSignal=SIGTERM\n"
            "Restart=on-failure\nRestartSec=60\nLimitNOFILE=65536\nUser=solvara\nAmbientCapabilities=CAP_NET_BIND_SERVICE\n"
            "CapabilityBoundingSet=CAP_NET_BIND_SERVICE\nGroup=solvara\nUMask=0007\nNoNewPrivileges=yes\n"
            "ProtectSystem=strict\nProtectHome=yes\nPrivateTmp=yes\nReadWritePaths=\"/var/lib/Kelvane 100%%\"\n"
            "RuntimeDirectory=solvara\nRuntimeDirectoryMode=0700\n\n[Install]\nWantedBy=multi-user.target\n");

  // Each row has one bad value beside a good one, so a refusal can be traced to it. The first
  // three are bad accounts (capital letter, space, line break), the last four bad folders
  // (relative, with "..", with a quote, with a line break).
  const struct {
    const char* Compte;
    const char* Ecriture;
  } refuses[] = {{"Root", "/var/lib"},  {"a b", "/var/lib"},       {"root\nUser=root", "/var/lib"},
                 {"solvara", "var/lib"}, {"solvara", "/var/../etc"}, {"solvara", "/var/\"lib"},
                 {"solvara", "/var/lib\nExecStartPre=/bin/sh"}};
  for (const auto& r : refuses) {
    // Starts from the options accepted above, so only the account and the folder can cause the
    // refusal.
    TOptionsUniteService mauvaises = options;
    mauvaises.Compte = r.Compte;
    mauvaises.Ecritures = {r.Ecriture};
    EXPECT_EQ(ServiceCreerUnite(u"S2", u"Titre", u"", u"/bin/true", u"", {}, mauvaises), ERROR_INVALID_PARAMETER)
        << r.Compte << " " << r.Ecriture;
  }
  EXPECT_FALSE(std::filesystem::exists(dossier / "S2.service"));
  ServiceDefinirDossierUnites(std::string());
  std::filesystem::remove_all(dossier);
}

TEST(Service, TheDescriptionOfAUnitIsReplacedAndTheRestKept) {
  std::string modele = (std::filesystem::temp_directory_path() / "unitesXXXXXX").string();
  ASSERT_NE(::mkdtemp(modele.data()), nullptr);
  const std::filesystem::path dossier(modele);
  ServiceDefinirDossierUnites(modele);
  // Opens the file again at each call, so it sees the content after the latest change.
  const auto lire = [&] {
    std::ifstream f(dossier / "S.service");
    return std::string((std::istreambuf_iterator<char>(f)), {});
  };
  EXPECT_EQ(ChangeServiceDescriptionW(u"S", u"x"), ERROR_SERVICE_DOES_NOT_EXIST);
  ASSERT_EQ(CreateServiceW(u"S", u"Titre", u"", u"/bin/true", u"G", {}), ERROR_SUCCESS);
  // The unit without a description is the reference that removing the description must restore.
  const std::string sans = lire();
  EXPECT_EQ(ChangeServiceDescriptionW(u"S", u"Serveur (Nord - 100%)"), ERROR_SUCCESS);
  // The new line goes between Description and X-Groupe, where a unit created with a description
  // has it, and its % is doubled.
  EXPECT_EQ(lire(), "[Unit]\nDescription=Titre\nX-Description=Serveur (Nord - 100%%)\nX-Groupe=G\n"
                    "StartLimitIntervalSec=1800\nStartLimitBurst=3\nOnFailure=S-relance.service\nPropagatesStopTo=S-relance.service\n\n"
                    "[Service]\nType=notify\nExecStart=/bin/true\n"
                    "KillSignal=SIGTERM\nRestart=on-failure\nRestartSec=60\nLimitNOFILE=65536\n\n[Install]\nWantedBy=multi-user.target\n");
  EXPECT_EQ(ChangeServiceDescriptionW(u"S", u"a\nExecStartPre=/bin/sh"), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(ChangeServiceDescriptionW(u"S", u""), ERROR_SUCCESS);
  // Equal to the first text byte for byte: an empty description removes its line, and the refused
  // one above left no trace.
  EXPECT_EQ(lire(), sans);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier), {}), 2) << "no temporary file left";
  ServiceDefinirDossierUnites(std::string());
  std::filesystem::remove_all(dossier);
}

TEST(Service, OrdersOnUnitsRunSystemctlWithTheUnitName) {
  std::string modele = (std::filesystem::temp_directory_path() / "unitesXXXXXX").string();
  ASSERT_NE(::mkdtemp(modele.data()), nullptr);
  const std::filesystem::path dossier(modele);
  ServiceDefinirDossierUnites(modele);
  const std::filesystem::path systemctl = dossier / "systemctl";
  const std::filesystem::path trace = dossier / "trace";
  // The script appends its arguments to the trace, one line per call. It fails only for stop, with
  // status 5 and a message on standard error.
  std::ofstream(systemctl) << "#!/bin/sh\necho \"$*\" >> '" << trace.string()
                           << "'\n[ \"$1\" = stop ] && { echo 'Failed to stop S1.service: Access denied' >&2; exit 5; }\nexit 0\n";
  std::filesystem::permissions(systemctl, std::filesystem::perms::owner_all);
  ::setenv("SOLVARA_SYSTEMCTL", systemctl.c_str(), 1);

  // Neither a missing unit nor a bad name may reach systemctl: the trace compared below holds no
  // line for these two calls.
  EXPECT_EQ(StartServiceW(u"S1"), ERROR_SERVICE_DOES_NOT_EXIST);
  EXPECT_EQ(StartServiceW(u"../S1"), ERROR_INVALID_NAME);
  std::ofstream(dossier / "S1.service") << "[Service]\n";
  EXPECT_EQ(StartServiceW(u"S1"), ERROR_SUCCESS);
  EXPECT_EQ(StopServiceW(u"S1"), ERROR_SERVICE_SPECIFIC_ERROR);
  EXPECT_EQ(ServiceActiverDemarrageAuto(u"S1", true), ERROR_SUCCESS);
  // The failed order is kept, with its status and what it wrote on its standard error, until taken.
  const TEchecSystemctl echec = ServicePrendreEchecSystemctl();
  // The enable order that succeeded after the failed stop did not wipe the record.
  EXPECT_EQ(echec.Ordre, "systemctl stop S1.service");
  EXPECT_EQ(echec.Statut, 5);
  EXPECT_EQ(echec.Message, "Failed to stop S1.service: Access denied");
  // Taking the failure empties the record, so a second take finds no order.
  EXPECT_EQ(ServicePrendreEchecSystemctl().Ordre, "");
  EXPECT_EQ(ServiceActiverDemarrageAuto(u"S1", false), ERROR_SUCCESS);
  EXPECT_EQ(ServiceRechargerUnites(), ERROR_SUCCESS);
  std::ifstream f(trace);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(f)), {}),
            "start S1.service\nstop S1.service\nenable S1.service\ndisable S1.service\ndaemon-reload\n");

  ::setenv("SOLVARA_SYSTEMCTL", (dossier / "absent").c_str(), 1);
  EXPECT_EQ(StartServiceW(u"S1"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ServiceRechargerUnites(), ERROR_FILE_NOT_FOUND);
  const TEchecSystemctl absent = ServicePrendreEchecSystemctl();
  // Two orders failed since the last take, and the later one is what remains.
  EXPECT_EQ(absent.Ordre, "systemctl daemon-reload");
  // The program could not be run, so there is no exit status to give and -1 stands in its place.
  EXPECT_EQ(absent.Statut, -1);
  ::unsetenv("SOLVARA_SYSTEMCTL");
  ServiceDefinirDossierUnites(std::string());
  std::filesystem::remove_all(dossier);
}

// The exit code of a service's last run, read back from systemd's recorded answer to
// "systemctl show -p ExecMainStatus" and mapped through the exit-code table.
TEST(Service, TheExitCodeOfTheLastRunIsReadBackThroughTheTable) {
  std::string modele = (std::filesystem::temp_directory_path() / "unitesXXXXXX").string();
  ASSERT_NE(::mkdtemp(modele.data()), nullptr);
  const std::filesystem::path dossier(modele);
  ServiceDefinirDossierUnites(modele);
  const std::filesystem::path systemctl = dossier / "systemctl";
  // Replays the recorded answer of "show" ("show -p ExecMainStatus S1.service").
  std::ofstream(systemctl) << "#!/bin/sh\n[ \"$1 $2 $3\" = \"show -p ExecMainStatus\" ] && cat '" << dossier.string()
                           << "/show-'\"$4\" && exit 0\nexit 1\n";
  std::filesystem::permissions(systemctl, std::filesystem::perms::owner_all);
  ::setenv("SOLVARA_SYSTEMCTL", systemctl.c_str(), 1);
  // The value 7 marks an untouched output: the cases with ERROR_INVALID_DATA expect to find it
  // still there.
  DWORD code = 7;
  EXPECT_EQ(QueryServiceExitCode(u"S1", &code), ERROR_SERVICE_DOES_NOT_EXIST);
  std::ofstream(dossier / "S1.service") << "[Service]\n";
  // The status systemd records is the mapped one, so 101 has to come back as 1001. An empty value,
  // one beyond a process status such as 99999, and an empty answer are refused.
  const struct {
    const char* Reponse;
    DWORD Erreur;
    DWORD Code;
  } cas[] = {{"ExecMainStatus=101\n", ERROR_SUCCESS, 1001}, {"ExecMainStatus=100\n", ERROR_SUCCESS, 1000},
             {"ExecMainStatus=102\n", ERROR_SUCCESS, 1002}, {"ExecMainStatus=150\n", ERROR_SUCCESS, 50000},
             {"ExecMainStatus=1\n", ERROR_SUCCESS, 1},      {"ExecMainStatus=0\n", ERROR_SUCCESS, 0},
             {"ExecMainStatus=\n", ERROR_INVALID_DATA, 7},  {"ExecMainStatus=99999\n", ERROR_INVALID_DATA, 7},
             {"", ERROR_INVALID_DATA, 7}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Reponse);
    std::ofstream(dossier / "show-S1.service", std::ios::trunc) << c.Reponse;
    code = 7;
    EXPECT_EQ(QueryServiceExitCode(u"S1", &code), c.Erreur);
    EXPECT_EQ(code, c.Code);
  }
  // Checks the round trip from status to code and back, for example 101 to 1001 to 101. The other
  // direction cannot hold for every code, since 1 and 256 both give status 1.
  for (int statut = 0; statut <= 255; ++statut)
    EXPECT_EQ(CodeSortieProcessus(CodeServiceDeStatutProcessus(statut)), statut) << statut;
  ::unsetenv("SOLVARA_SYSTEMCTL");
  ServiceDefinirDossierUnites(std::string());
  std::filesystem::remove_all(dossier);
}

// systemd's own check of the units written, plain and hardened: no error, no warning.
TEST(Service, UnitsPassSystemdsOwnCheck) {
  EXIGER(essai::ProgrammePresent("/usr/bin/systemd-analyze"), "systemd-analyze (/usr/bin/systemd-analyze)");
  std::string modele = (std::filesystem::temp_directory_path() / "unitesXXXXXX").string();
  ASSERT_NE(::mkdtemp(modele.data()), nullptr);
  const std::filesystem::path dossier(modele);
  ServiceDefinirDossierUnites(modele);
  ASSERT_EQ(CreateServiceW(u"Simple", u"Kelvane - Simple", u"Un service", u"/bin/true -svc", u"", {}), ERROR_SUCCESS);
  TOptionsUniteService options;
  // Uses an account and a folder that exist where the test runs, so the check has no reason to
  // complain about the machine.
  options.Compte = "root";
  options.Groupe = "root";
  options.Durcie = true;
  options.Ecritures = {modele};
  options.DossierExecution = "solvara";
  ASSERT_EQ(ServiceCreerUnite(u"Durci", u"Kelvane - Durci", u"", u"/bin/true -svc", u"", {}, options), ERROR_SUCCESS);
  // The companions are checked as well, since they are written by the same calls.
  for (const char* unite : {"Simple.service", "Simple-relance.service", "Durci.service", "Durci-relance.service"}) {
    const essai::TResultatProgramme r = essai::Executer(
        {"/usr/bin/systemd-analyze", "verify", "--man=no", (dossier / unite).string()}, std::chrono::seconds(60), true);
    EXPECT_TRUE(r.Reussi()) << unite << " " << r.Statut << " " << r.Sortie;
    // A warning may come with a successful status, so the output has to be empty too.
    EXPECT_EQ(r.Sortie, "") << unite;
  }
  ServiceDefinirDossierUnites(std::string());
  std::filesystem::remove_all(dossier);
}
