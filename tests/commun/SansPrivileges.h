#pragma once
// Runs a function in a child process under an unprivileged account, so that file rights apply
// even when the tests run as root: as root the child becomes "nobody" (65534); otherwise it keeps
// the current account. The child's answer (0 to 97) is its exit code; 98 and 99 tell that the
// child died or could not drop its privileges.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

template <class F>
int SansPrivileges(F&& AFonction) {
  std::fflush(nullptr);
  const pid_t p = fork();
  if (p < 0) return 98;
  if (p == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    _exit(AFonction());
  }
  int etat = 0;
  if (waitpid(p, &etat, 0) != p) return 98;
  return WIFEXITED(etat) ? WEXITSTATUS(etat) : 98;
}
