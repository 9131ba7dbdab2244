#pragma once
// Outside programs started by tests: each runs in a process group of its own, with a time limit past
// which the whole group is killed, so that a program that hangs (or leaves helpers of its own
// behind) fails its test instead of holding the run.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace essai {

// An executable file at AChemin.
inline bool ProgrammePresent(const char* AChemin) { return ::access(AChemin, X_OK) == 0; }
inline bool ProgrammePresent(const std::string& AChemin) { return ProgrammePresent(AChemin.c_str()); }

// What a program did within its time limit.
struct TResultatProgramme {
  bool Termine = false;  // it ended before its time limit
  int Statut = -1;       // its exit code when it exited, -1 when a signal ended it or it ran late
  std::string Sortie;    // its standard output (and its error output when asked)

  bool Reussi() const { return Termine && Statut == 0; }
};

// How a program is run: its error output kept with its standard output or dropped, its whole
// environment (the test's own when absent), and the account it runs under (root only).
struct TOptionsProgramme {
  bool AvecErreurs = false;
  std::optional<std::vector<std::string>> Environnement;
  uid_t Uid = static_cast<uid_t>(-1);
  gid_t Gid = static_cast<gid_t>(-1);
};

// Runs AArguments (the program's path, then its arguments; no shell) with its standard input on
// /dev/null. Past ALimite the program and every process of its group are killed; its group is
// killed at its end in any case, so that no helper it started outlives the test.
inline TResultatProgramme Executer(const std::vector<std::string>& AArguments, std::chrono::milliseconds ALimite,
                                   const TOptionsProgramme& AOptions) {
  using Horloge = std::chrono::steady_clock;
  TResultatProgramme resultat;
  if (AArguments.empty()) return resultat;
  // Everything the child needs is ready before the fork: after it, only async-signal-safe calls.
  std::vector<char*> argv;
  for (const std::string& a : AArguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (AOptions.Environnement) {
    for (const std::string& v : *AOptions.Environnement) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
  }
  int tube[2];
  if (::pipe2(tube, O_CLOEXEC) != 0) return resultat;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(tube[0]);
    ::close(tube[1]);
    return resultat;
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    const int nul = ::open("/dev/null", O_RDWR);
    ::dup2(nul, STDIN_FILENO);
    ::dup2(tube[1], STDOUT_FILENO);
    ::dup2(AOptions.AvecErreurs ? tube[1] : nul, STDERR_FILENO);
    if (AOptions.Uid != static_cast<uid_t>(-1) &&
        (::setgroups(0, nullptr) != 0 || ::setgid(AOptions.Gid) != 0 || ::setuid(AOptions.Uid) != 0))
      ::_exit(126);
    if (AOptions.Environnement)
      ::execve(argv[0], argv.data(), envp.data());
    else
      ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // on both sides: the group exists whichever runs first
  ::close(tube[1]);

  const Horloge::time_point fin = Horloge::now() + ALimite;
  bool lecture = true;
  for (;;) {
    // Ended, but not reaped yet: its group number cannot be reused before the kill below.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
      resultat.Termine = true;
      if (!lecture) break;
    }
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - Horloge::now()).count();
    if (reste <= 0) break;
    if (!lecture) {
      ::usleep(10000);
      continue;
    }
    pollfd attente{tube[0], POLLIN, 0};
    const int pret = ::poll(&attente, 1, static_cast<int>(std::min<long long>(reste, 50)));
    if (pret < 0 && errno != EINTR) break;
    if (pret <= 0) {
      // A helper of the program may keep its output open after the program ended.
      if (resultat.Termine) break;
      continue;
    }
    char tampon[65536];
    const ssize_t lu = ::read(tube[0], tampon, sizeof tampon);
    if (lu > 0)
      resultat.Sortie.append(tampon, static_cast<std::size_t>(lu));
    else if (lu == 0 || errno != EINTR)
      lecture = false;
  }
  ::close(tube[0]);
  ::kill(-pid, SIGKILL);
  int statut = 0;
  while (::waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
  }
  if (resultat.Termine && WIFEXITED(statut)) resultat.Statut = WEXITSTATUS(statut);
  return resultat;
}

inline TResultatProgramme Executer(const std::vector<std::string>& AArguments, std::chrono::milliseconds ALimite,
                                   bool AAvecErreurs = false) {
  TOptionsProgramme options;
  options.AvecErreurs = AAvecErreurs;
  return Executer(AArguments, ALimite, options);
}

// A line a program writes on AFd (without its line break), read within ALimite; empty when its
// output ends or the limit passes first.
inline std::string LireLigne(int AFd, std::chrono::milliseconds ALimite) {
  const auto fin = std::chrono::steady_clock::now() + ALimite;
  std::string ligne;
  for (;;) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now());
    if (reste.count() <= 0) return {};
    pollfd attente{AFd, POLLIN, 0};
    const int pret = ::poll(&attente, 1, static_cast<int>(reste.count()));
    if (pret < 0 && errno == EINTR) continue;
    if (pret <= 0) return {};
    char c = 0;
    const ssize_t lu = ::read(AFd, &c, 1);
    if (lu < 0 && errno == EINTR) continue;
    if (lu <= 0) return {};
    if (c == '\n') return ligne;
    ligne += c;
  }
}

// Stops a program started in a process group of its own (setpgid(0, 0) in the child): SIGTERM to
// the group, SIGKILL to what is left of it past ALimite; the program is reaped.
inline void ArreterGroupe(pid_t APid, std::chrono::milliseconds ALimite = std::chrono::seconds(10)) {
  if (APid <= 0) return;
  ::kill(-APid, SIGTERM);
  const auto fin = std::chrono::steady_clock::now() + ALimite;
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(APid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == APid) break;
    if (std::chrono::steady_clock::now() >= fin) break;
    ::usleep(10000);
  }
  ::kill(-APid, SIGKILL);
  while (::waitpid(APid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// A long-running program a test starts (a server, a proxy): its standard output kept on a pipe to
// read its first lines, its error output dropped, in a process group of its own stopped with
// ArreterGroupe when the object goes. ADossier: its working folder (empty: the test's).
class TProgrammeEnFond {
 public:
  TProgrammeEnFond(const std::vector<std::string>& AArguments, const std::string& ADossier = std::string()) {
    std::vector<char*> argv;
    for (const std::string& a : AArguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int tube[2];
    if (AArguments.empty() || ::pipe2(tube, O_CLOEXEC) != 0) return;
    FPid = ::fork();
    if (FPid == 0) {
      ::setpgid(0, 0);
      ::dup2(tube[1], STDOUT_FILENO);
      const int nul = ::open("/dev/null", O_RDWR);
      ::dup2(nul, STDIN_FILENO);
      ::dup2(nul, STDERR_FILENO);
      if (!ADossier.empty() && ::chdir(ADossier.c_str()) != 0) ::_exit(127);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    if (FPid > 0) ::setpgid(FPid, FPid);
    ::close(tube[1]);
    FSortie = tube[0];
  }
  ~TProgrammeEnFond() {
    ArreterGroupe(FPid);
    if (FSortie >= 0) ::close(FSortie);
  }
  TProgrammeEnFond(const TProgrammeEnFond&) = delete;
  TProgrammeEnFond& operator=(const TProgrammeEnFond&) = delete;

  // The next line of its output within ALimite (empty past it or at its end).
  std::string LireLigne(std::chrono::milliseconds ALimite) const { return FSortie < 0 ? std::string() : essai::LireLigne(FSortie, ALimite); }
  pid_t Pid() const { return FPid; }

 private:
  pid_t FPid = -1;
  int FSortie = -1;
};

// A shell command line (redirections and pipes allowed), run as above.
inline TResultatProgramme ExecuterCommande(const std::string& ACommande, std::chrono::milliseconds ALimite,
                                           bool AAvecErreurs = false) {
  return Executer({"/bin/sh", "-c", ACommande}, ALimite, AAvecErreurs);
}

}  // namespace essai
