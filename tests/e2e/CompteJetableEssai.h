#pragma once
// A throwaway account of the machine, made for one test with useradd and removed with userdel
// (needs root), and a process run as that account.
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/commun/ProgrammeExterne.h"

namespace e2e {

// An administration command, with a time limit; its exit status, -1 when it did not end.
inline int Administrer(const std::vector<std::string>& AArguments) {
  essai::TOptionsProgramme options;
  options.Environnement = std::vector<std::string>{"HOME=/tmp", "PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
  return essai::Executer(AArguments, std::chrono::seconds(30), options).Statut;
}

// An account made for one test, removed with the object.
class TCompteJetable {
 public:
  TCompteJetable() : FNom("e2econsole" + std::to_string(::getpid())) {
    const int statut = Administrer({"/usr/sbin/useradd", "--no-create-home", "--shell", "/usr/sbin/nologin", "--user-group", FNom});
    const passwd* compte = ::getpwnam(FNom.c_str());
    if (statut == 0 && compte != nullptr) {
      Uid = compte->pw_uid;
      Gid = compte->pw_gid;
    }
  }
  ~TCompteJetable() {
    Administrer({"/usr/sbin/userdel", FNom});
  }
  bool Cree() const { return Uid != static_cast<uid_t>(-1); }
  const std::string& Nom() const { return FNom; }
  uid_t Uid = static_cast<uid_t>(-1);
  gid_t Gid = static_cast<gid_t>(-1);

 private:
  std::string FNom;
};

// AFonction run in a child process as the account (its own group alone); the child's exit status
// (AFonction's result), -1 when it did not end within ADelai (it is then killed). The child only
// makes system calls on what the parent prepared.
inline int ExecuterEnTantQue(const TCompteJetable& ACompte, const std::function<int()>& AFonction,
                             std::chrono::seconds ADelai) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(ACompte.Gid) != 0 || ::setuid(ACompte.Uid) != 0) ::_exit(255);
    ::_exit(AFonction());
  }
  if (pid < 0) return -1;
  const auto fin = std::chrono::steady_clock::now() + ADelai;
  int statut = 0;
  while (::waitpid(pid, &statut, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > fin) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &statut, 0);
      return -1;
    }
    ::poll(nullptr, 0, 10);
  }
  return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}

}  // namespace e2e
