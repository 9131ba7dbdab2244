#pragma once
// Runs an outside program for a test: no shell, the environment given, standard input and error on
// /dev/null, standard output collected, in a process group of its own that is killed once the
// program ends or its time limit passes; optionally under another account (root only).
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace essai {

// The program's standard output; AStatut its exit status (-1 when it did not end by itself).
inline std::string ExecuterProgramme(const std::vector<std::string>& AArguments, const std::vector<std::string>& AEnvironnement,
                                     int ADelaiS, int& AStatut, uid_t AUid = static_cast<uid_t>(-1),
                                     gid_t AGid = static_cast<gid_t>(-1)) {
  AStatut = -1;
  int tube[2];
  if (AArguments.empty() || ::pipe2(tube, O_CLOEXEC) != 0) return std::string();
  const pid_t p = ::fork();
  if (p == 0) {
    ::setpgid(0, 0);
    ::dup2(tube[1], 1);
    const int nul = ::open("/dev/null", O_RDWR);
    ::dup2(nul, 0);
    ::dup2(nul, 2);
    if (AUid != static_cast<uid_t>(-1) && (::setgroups(0, nullptr) != 0 || ::setgid(AGid) != 0 || ::setuid(AUid) != 0))
      ::_exit(126);
    std::vector<char*> argv;
    for (const std::string& a : AArguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& v : AEnvironnement) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
    ::execve(AArguments[0].c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(tube[1]);
  if (p < 0) {
    ::close(tube[0]);
    return std::string();
  }
  ::setpgid(p, p);
  std::string sortie;
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(ADelaiS);
  for (;;) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now()).count();
    if (reste <= 0) break;
    pollfd attente{tube[0], POLLIN, 0};
    if (::poll(&attente, 1, static_cast<int>(reste)) <= 0) continue;
    char tampon[4096];
    const ssize_t n = ::read(tube[0], tampon, sizeof tampon);
    if (n <= 0) break;
    sortie.append(tampon, static_cast<size_t>(n));
  }
  ::close(tube[0]);
  ::kill(-p, SIGKILL);
  int etat = 0;
  if (::waitpid(p, &etat, 0) == p && WIFEXITED(etat)) AStatut = WEXITSTATUS(etat);
  return sortie;
}

}  // namespace essai
