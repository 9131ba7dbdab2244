#pragma once
// A real program for the launcher's tests whose process can be watched from outside: "sleep" run
// by a shell that first writes its process number to a file (exec keeps the number).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/vcl/lanceur/Lanceur.h"

namespace essai {

class ProgrammeSurveille {
 public:
  explicit ProgrammeSurveille(int ASecondes)
      : FFichier(std::filesystem::temp_directory_path() /
                 ("programme-surveille-" + std::to_string(::getpid()) + "-" + std::to_string(++Numero()))),
        FSecondes(ASecondes) {}
  ~ProgrammeSurveille() {
    // One left running by the test is ended here (it is a child of the test); its shell may not
    // have written its number yet.
    if (const pid_t pid = AttendrePid(); pid > 0 && ::kill(pid, 0) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    std::filesystem::remove(FFichier);
  }
  ProgrammeSurveille(const ProgrammeSurveille&) = delete;
  ProgrammeSurveille& operator=(const ProgrammeSurveille&) = delete;

  TCommande Commande() const {
    return TCommande{"sh", {"-c", "echo $$ > \"$1\"; exec sleep \"$2\"", "sh", FFichier.string(), std::to_string(FSecondes)}, {}};
  }
  // Its process number, 0 before it wrote it.
  pid_t Pid() const {
    std::ifstream f(FFichier);
    pid_t pid = 0;
    return f >> pid ? pid : 0;
  }
  // Its process number, once written (0 when nothing is written within two seconds).
  pid_t AttendrePid() const {
    for (int i = 0; i < 200; ++i, ::usleep(10000))
      if (const pid_t pid = Pid(); pid > 0) return pid;
    return 0;
  }
  // Whether its process still exists (not ended, or ended and not yet collected).
  bool EnVie() const { return Pid() > 0 && ::kill(Pid(), 0) == 0; }

 private:
  static int& Numero() {
    static int n = 0;
    return n;
  }
  std::filesystem::path FFichier;
  int FSecondes;
};

}  // namespace essai
