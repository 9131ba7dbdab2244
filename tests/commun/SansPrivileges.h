#pragma once
// Runs a function under an unprivileged account, so that file rights apply even when the tests run
// as root: as root the function runs as "nobody" (65534); otherwise under the current account. The
// function's answer (0 to 97) is returned; 98 tells that it threw, 99 that the privileges could not
// be dropped.
//
// The function runs on a thread of its own whose credentials alone change: the kernel keeps
// credentials per thread, and the raw system calls (unlike the C library's wrappers) do not spread
// the change to the other threads. A forked child would do, but a child of a process with threads
// inherits whatever lock another thread held at the fork (the sanitizer's allocator among them) and
// can wait on it for ever.
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

template <class F>
int SansPrivileges(F&& AFonction) {
  int resultat = 98;
  std::thread unique([&] {
    if (::geteuid() == 0 &&
        (::syscall(SYS_setgroups, 0, nullptr) != 0 || ::syscall(SYS_setresgid, 65534, 65534, 65534) != 0 ||
         ::syscall(SYS_setresuid, 65534, 65534, 65534) != 0)) {
      resultat = 99;
      return;
    }
    try {
      resultat = AFonction();
    } catch (...) {
      resultat = 98;
    }
  });
  unique.join();
  return resultat;
}
