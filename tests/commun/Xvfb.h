#pragma once
// An X server for a test (Xvfb), in a process group of its own stopped with the object; ready when
// it has written its display number and serves a first connection (within a minute). Affichage()
// is empty when Xvfb is absent or did not start. Free of the test framework: the benchmarks use it too.
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

#include "tests/commun/ProgrammeExterne.h"

namespace essai {

inline constexpr const char* kXvfb = "/usr/bin/Xvfb";
inline bool XvfbPresent() { return ProgrammePresent(kXvfb); }

class TXvfb {
 public:
  // AEcran: the screen's width x height x depth, at 96 dots per inch.
  explicit TXvfb(const std::string& AEcran = "320x200x24") {
    if (!XvfbPresent()) return;
    int tube[2];
    if (pipe(tube) != 0) return;
    FPid = fork();
    if (FPid == 0) {
      setpgid(0, 0);
      // Killed with the test (a test past its time limit is killed, not stopped): a server left
      // behind would hold the runner's output open.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(tube[0]);
      const std::string fd = std::to_string(tube[1]);
      execl(kXvfb, "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-dpi", "96", "-screen", "0",
            AEcran.c_str(), nullptr);
      _exit(127);
    }
    setpgid(FPid, FPid);
    close(tube[1]);
    // The server writes its display number, then a line break, once it listens.
    const std::string lu = LireLigne(tube[0], std::chrono::seconds(60));
    close(tube[0]);
    if (lu.empty()) return;
    FAffichage = ":" + lu;
    // A loaded machine may take a moment before the first connection is served.
    for (int essai = 0; essai < 250; ++essai) {
      xcb_connection_t* connexion = xcb_connect(FAffichage.c_str(), nullptr);
      const bool pret = xcb_connection_has_error(connexion) == 0;
      xcb_disconnect(connexion);
      if (pret) return;
      usleep(20000);
    }
  }
  ~TXvfb() { ArreterGroupe(FPid); }
  TXvfb(const TXvfb&) = delete;
  TXvfb& operator=(const TXvfb&) = delete;
  const std::string& Affichage() const { return FAffichage; }

 private:
  pid_t FPid = -1;
  std::string FAffichage;
};

}  // namespace essai
