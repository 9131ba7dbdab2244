#pragma once
// The service calls the program makes, under their Windows names, over systemd. The unit runs
// the program with Type=notify: the dispatcher answers only under systemd (NOTIFY_SOCKET set),
// each status report becomes a notification datagram (START_PENDING "STATUS=", RUNNING "READY=1",
// STOP_PENDING "STOPPING=1", every one with its "STATUS=" text, the service-specific exit code
// included), and SIGTERM is the stop control, handed to the control handler on the dispatcher's
// thread. Unit files live in a configurable folder. Calls answer ERROR_SUCCESS or a Windows error
// code and never raise. The dispatcher runs on the thread that calls it; the other calls come from
// any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/winerror/WinError.h"

using SERVICE_STATUS_HANDLE = std::uintptr_t;

struct SERVICE_STATUS {
  DWORD dwServiceType;
  DWORD dwCurrentState;
  DWORD dwControlsAccepted;
  DWORD dwWin32ExitCode;
  DWORD dwServiceSpecificExitCode;
  DWORD dwCheckPoint;
  DWORD dwWaitHint;
};

using LPSERVICE_MAIN_FUNCTIONW = void (*)(DWORD AArgc, char16_t** AArgv);
using LPHANDLER_FUNCTION = void (*)(DWORD AControl);

struct SERVICE_TABLE_ENTRYW {
  const char16_t* lpServiceName;
  LPSERVICE_MAIN_FUNCTIONW lpServiceProc;
};

// Service types.
constexpr DWORD SERVICE_WIN32_OWN_PROCESS = 0x10;
constexpr DWORD SERVICE_WIN32_SHARE_PROCESS = 0x20;
constexpr DWORD SERVICE_WIN32 = 0x30;
// States.
constexpr DWORD SERVICE_STOPPED = 1;
constexpr DWORD SERVICE_START_PENDING = 2;
constexpr DWORD SERVICE_STOP_PENDING = 3;
constexpr DWORD SERVICE_RUNNING = 4;
// Controls.
constexpr DWORD SERVICE_ACCEPT_STOP = 1;
constexpr DWORD SERVICE_CONTROL_STOP = 1;
// Errors of the service calls.
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_SERVICE_SPECIFIC_ERROR = 1066;
constexpr DWORD ERROR_SERVICE_ALREADY_RUNNING = 1056;
constexpr DWORD ERROR_SERVICE_DOES_NOT_EXIST = 1060;
constexpr DWORD ERROR_FAILED_SERVICE_CONTROLLER_CONNECT = 1063;
constexpr DWORD ERROR_SERVICE_EXISTS = 1073;

// Runs the service: installs SIGTERM as the stop control, calls the first entry's main routine
// with its name, then hands each stop control to the registered handler until the service reports
// SERVICE_STOPPED. ERROR_FAILED_SERVICE_CONTROLLER_CONNECT outside systemd (no NOTIFY_SOCKET),
// ERROR_SERVICE_ALREADY_RUNNING when a dispatcher already runs.
DWORD StartServiceCtrlDispatcherW(const SERVICE_TABLE_ENTRYW* ATable);
// Registers the control handler of the running dispatcher; AHandle receives a non-zero handle.
DWORD RegisterServiceCtrlHandlerW(const char16_t* AServiceName, LPHANDLER_FUNCTION AHandler,
                                  SERVICE_STATUS_HANDLE* AHandle);
// Sends the notification of the whole record; SERVICE_STOPPED also ends the dispatcher.
DWORD SetServiceStatus(SERVICE_STATUS_HANDLE AHandle, const SERVICE_STATUS* AStatus);

// The notification datagram of a status ("READY=1\nSTATUS=..."), as sent.
std::string MessageNotificationService(const SERVICE_STATUS& AStatus);
// Sends one datagram to NOTIFY_SOCKET ("@" starts an abstract address); false without it or on failure.
bool EnvoyerNotificationService(const std::string& AMessage);

// The process exit status for an exit code: 0..255 as they are, 1000..1002 -> 100..102,
// 50000 -> 150, any other code above 255 -> 1.
int CodeSortieProcessus(DWORD ACode);
// The reverse, for a status read back: 100..102 -> 1000..1002, 150 -> 50000, others as they are.
DWORD CodeServiceDeStatutProcessus(int AStatut);

// The folder of the unit files: the one set last, else the environment variable
// SOLVARA_UNITES_SYSTEMD, else "/etc/systemd/system".
void ServiceDefinirDossierUnites(const std::string& ADossier);
std::string ServiceDossierUnites();
// The unit file "<name>.service" is in that folder. ERROR_INVALID_NAME for a name that is empty,
// not ASCII, or holds "/" or a leading ".".
DWORD ServiceEstInstalle(const char16_t* AServiceName, bool* AInstalle);
// Writes the unit file "<name>.service" of a service run with Type=notify and SIGTERM as its stop,
// restarted 60 s after a failure (Restart=on-failure, RestartSec=60) three starts at most in
// 1800 s (StartLimitIntervalSec, StartLimitBurst); once those are used, its companion
// "<name>-relance.service" (OnFailure=, stopped with the service by PropagatesStopTo=) waits
// 900 s, clears the failure and starts it again (systemd 252 has no growing restart delay):
// Description = the display name, ExecStart = the command line (the quoted executable and its
// arguments; "%", "$" and "\" escaped for systemd), Requires/After = the dependencies; the
// description and the group are kept as "X-" entries. ERROR_SERVICE_EXISTS when the file is there;
// ERROR_INVALID_PARAMETER for a text holding a control character (a line break would add entries)
// or an invalid dependency name; ERROR_CANTWRITE when the file cannot be written.
DWORD CreateServiceW(const char16_t* AServiceName, const char16_t* ADisplayName, const char16_t* ADescription,
                     const char16_t* ABinaryPathName, const char16_t* AGroupe,
                     const std::vector<std::u16string>& ADependances);
// An account, group or run-folder name as the system tools take it: a lower-case letter or "_",
// then lower-case letters, digits, "_" or "-", 32 characters at most.
bool ServiceNomCompteValide(const std::string& ANom);
// What a unit may give the service's process beyond the plain unit of CreateServiceW.
struct TOptionsUniteService {
  // User= (empty: none, the service manager's root), with the one capability of opening ports
  // below 1024 (AmbientCapabilities= and CapabilityBoundingSet= CAP_NET_BIND_SERVICE).
  std::string Compte;
  std::string Groupe;  // Group=
  // Durcie: Wants= and After= network-online.target, UMask=0007,
  // NoNewPrivileges=yes, ProtectSystem=strict, ProtectHome=yes, PrivateTmp=yes, a
  // ReadWritePaths= per folder of Ecritures (absolute paths), and the run folder
  // DossierExecution under /run (RuntimeDirectory=, 0700) when given.
  bool Durcie = false;
  std::vector<std::string> Ecritures;
  std::string DossierExecution;
};
// CreateServiceW with these options; ERROR_INVALID_PARAMETER also for an account, group or run
// folder that is not a plain lower-case name, or a folder that is not a plain absolute path.
DWORD ServiceCreerUnite(const char16_t* AServiceName, const char16_t* ADisplayName, const char16_t* ADescription,
                        const char16_t* ABinaryPathName, const char16_t* AGroupe,
                        const std::vector<std::u16string>& ADependances, const TOptionsUniteService& AOptions);
// Removes the unit file and its companion; ERROR_SERVICE_DOES_NOT_EXIST when there is none.
DWORD DeleteService(const char16_t* AServiceName);
// The state of an installed service from "systemctl is-active" (the program named by the
// environment variable SOLVARA_SYSTEMCTL, else "systemctl"), run without a shell:
// active -> RUNNING, activating/reloading -> START_PENDING, deactivating -> STOP_PENDING, any other
// -> STOPPED. ERROR_SERVICE_DOES_NOT_EXIST without its unit file.
DWORD QueryServiceState(const char16_t* AServiceName, DWORD* AEtat);
// Replaces the description kept in the unit file ("X-Description=", removed when empty); the rest
// of the file is kept as it is and the file replaced whole. ERROR_SERVICE_DOES_NOT_EXIST without
// the unit file; ERROR_INVALID_PARAMETER for a text holding a control character; ERROR_CANTWRITE
// when it cannot be rewritten.
DWORD ChangeServiceDescriptionW(const char16_t* AServiceName, const char16_t* ADescription);
// systemctl start / stop of an installed unit (the program of SOLVARA_SYSTEMCTL, as above):
// ERROR_SERVICE_DOES_NOT_EXIST without its unit file, ERROR_FILE_NOT_FOUND when systemctl cannot
// run, ERROR_SERVICE_SPECIFIC_ERROR when it fails.
DWORD StartServiceW(const char16_t* AServiceName);
// The service-specific exit code of the service's last run: "systemctl show -p ExecMainStatus"
// (the program of SOLVARA_SYSTEMCTL, as above), its process status mapped back by
// CodeServiceDeStatutProcessus. ERROR_INVALID_DATA for an answer without a status.
DWORD QueryServiceExitCode(const char16_t* AServiceName, DWORD* ACode);
DWORD StopServiceW(const char16_t* AServiceName);
// systemctl enable (automatic start) or disable, with the same answers.
DWORD ServiceActiverDemarrageAuto(const char16_t* AServiceName, bool AActif);
// systemctl daemon-reload, after unit files were written or removed.
DWORD ServiceRechargerUnites();

// The last order of this thread that failed among start, stop, enable, disable and daemon-reload
// (none: Ordre empty): the command ("systemctl start x.service"), its exit status (-1 when it
// could not run) and what it wrote on its output and standard error (at most about 4 KB, trailing
// blanks removed). Taken, it is forgotten.
struct TEchecSystemctl {
  std::string Ordre;
  int Statut = 0;
  std::string Message;
};
TEchecSystemctl ServicePrendreEchecSystemctl();
// Puts a failure taken back as the last one (what an undoing after it failed again is not told).
void ServiceRemettreEchecSystemctl(TEchecSystemctl AEchec);

// One unit file of the folder as written by CreateServiceW: its service name, display name
// (Description=), description (X-Description=) and command line (ExecStart=), unescaped (UTF-8).
struct TUniteService {
  std::string Nom;
  std::string Titre;
  std::string Description;
  std::string LigneDeCommande;
};
// The "<name>.service" regular files of the unit folder with a valid name, sorted by name; files
// over 64 KB, unreadable ones and the companions of services are skipped.
std::vector<TUniteService> ServiceListerUnites();
