#pragma once
// A temporary folder that is also the run folder of the lock files, with a short lock wait and the
// journal lines collected.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "foundation/parametres/JournalParametres.h"
#include "foundation/parametres/VerrouFichier.h"
#include "tests/foundation/DossierTemporaire.h"

class DossierParametres : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    std::filesystem::create_directory(FDossier / "run");
    std::filesystem::permissions(FDossier / "run", std::filesystem::perms::owner_all);
    DefinirDossierExecution(Utf8Decode((FDossier / "run").string()));
    TVerrouFichier::DefinirDelaiMaximum(150);
    DefinirJournalParametres([this](const String& ALigne) { FJournal.push_back(ALigne); });
    DefinirJournalErreursParametres([this](const String& ALigne) { FErreurs.push_back(ALigne); });
  }
  void TearDown() override {
    DefinirJournalErreursParametres(nullptr);
    DefinirJournalParametres(nullptr);
    TVerrouFichier::DefinirDelaiMaximum(30000);
    DefinirDossierExecution(String());
    DossierTemporaire::TearDown();
  }
  bool JournalContient(std::u16string_view AMorceau) const {
    for (const String& l : FJournal)
      if (l.find(AMorceau) != String::npos) return true;
    return false;
  }
  // The files of the folder whose name starts with APrefixe.
  std::vector<std::string> Fichiers(const std::string& APrefixe) const {
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(FDossier))
      if (e.path().filename().string().rfind(APrefixe, 0) == 0) noms.push_back(e.path().filename().string());
    return noms;
  }

  std::vector<String> FJournal;
  // The lines of the error journal (files set aside).
  std::vector<String> FErreurs;
};

// A child process: runs ACorps then ends at once (its exit code tells whether it got through).
template <class F>
pid_t LancerEnfant(F ACorps) {
  pid_t pid = fork();
  if (pid == 0) {
    int code = 0;
    try {
      ACorps();
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  return pid;
}

inline int AttendreEnfant(pid_t APid) {
  int statut = 0;
  waitpid(APid, &statut, 0);
  return statut;
}
