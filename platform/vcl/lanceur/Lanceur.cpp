#include "platform/vcl/lanceur/Lanceur.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string TexteErreur(int AErreur) { return std::string(std::strerror(AErreur)) + " (errno " + std::to_string(AErreur) + ")"; }

int CodeDeStatut(int AStatut) {
  if (WIFEXITED(AStatut)) return WEXITSTATUS(AStatut);
  if (WIFSIGNALED(AStatut)) return 128 + WTERMSIG(AStatut);
  return -1;
}

class TLanceurSysteme : public ILanceur {
 public:
  ~TLanceurSysteme() override {
    for (const auto& [pid, fd] : FProcessus) {
      if (fd >= 0) close(fd);
      // A process still running goes on; one that ended is collected.
      int statut = 0;
      waitpid(pid, &statut, WNOHANG);
    }
  }

  TIdProcessus Demarrer(const TCommande& ACommande) override {
    RamasserDetaches();
    if (ACommande.Programme.empty()) throw ELanceur("Aucun programme à lancer");
    std::vector<char*> arguments;
    arguments.push_back(const_cast<char*>(ACommande.Programme.c_str()));
    for (const std::string& a : ACommande.Arguments) arguments.push_back(const_cast<char*>(a.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!ACommande.Repertoire.empty()) posix_spawn_file_actions_addchdir_np(&actions, ACommande.Repertoire.c_str());
    pid_t pid = 0;
    const int erreur = posix_spawnp(&pid, ACommande.Programme.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (erreur != 0) throw ELanceur("Impossible de lancer " + ACommande.Programme + " : " + TexteErreur(erreur));
    // A descriptor of the process lets a wait be bounded without polling.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    FProcessus[pid] = fd;
    return pid;
  }

  bool Attendre(TIdProcessus AProcessus, int ADelaiMs, int& ACodeSortie) override {
    const auto trouve = FProcessus.find(AProcessus);
    if (trouve == FProcessus.end()) throw ELanceur("Processus inconnu : " + std::to_string(AProcessus));
    if (ADelaiMs >= 0) {
      if (trouve->second >= 0) {
        pollfd attente{trouve->second, POLLIN, 0};
        int n;
        do n = poll(&attente, 1, ADelaiMs);
        while (n < 0 && errno == EINTR);
        if (n == 0) return false;
      } else {
        // Without process descriptors (old kernels): the delay is checked between short waits.
        const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ADelaiMs);
        for (;;) {
          int statut = 0;
          if (waitpid(AProcessus, &statut, WNOHANG) == AProcessus) return Fini(trouve, statut, ACodeSortie);
          if (std::chrono::steady_clock::now() >= fin) return false;
          usleep(5000);
        }
      }
    }
    int statut = 0;
    pid_t r;
    do r = waitpid(AProcessus, &statut, 0);
    while (r < 0 && errno == EINTR);
    if (r != AProcessus) throw ELanceur("Attente du processus " + std::to_string(AProcessus) + " : " + TexteErreur(errno));
    return Fini(trouve, statut, ACodeSortie);
  }

  void Terminer(TIdProcessus AProcessus) override {
    const auto trouve = FProcessus.find(AProcessus);
    if (trouve == FProcessus.end()) return;
    kill(AProcessus, SIGKILL);
    int statut = 0;
    while (waitpid(AProcessus, &statut, 0) < 0 && errno == EINTR) {
    }
    if (trouve->second >= 0) close(trouve->second);
    FProcessus.erase(trouve);
  }

  void Liberer(TIdProcessus AProcessus) override {
    const auto trouve = FProcessus.find(AProcessus);
    if (trouve == FProcessus.end()) return;
    int statut = 0;
    // One still running is collected by a later call once it has ended.
    if (waitpid(AProcessus, &statut, WNOHANG) == 0) FDetaches.push_back(AProcessus);
    if (trouve->second >= 0) close(trouve->second);
    FProcessus.erase(trouve);
    RamasserDetaches();
  }

 private:
  void RamasserDetaches() {
    std::erase_if(FDetaches, [](pid_t APid) {
      int statut = 0;
      return waitpid(APid, &statut, WNOHANG) != 0;
    });
  }

  bool Fini(std::map<pid_t, int>::iterator AProcessus, int AStatut, int& ACodeSortie) {
    ACodeSortie = CodeDeStatut(AStatut);
    if (AProcessus->second >= 0) close(AProcessus->second);
    FProcessus.erase(AProcessus);
    return true;
  }

  // The processes started and not yet collected, with their descriptors (-1 when none).
  std::map<pid_t, int> FProcessus;
  // Processes let go while still running.
  std::vector<pid_t> FDetaches;
};

std::unique_ptr<ILanceur>& LanceurCourant() {
  static std::unique_ptr<ILanceur> lanceur;
  return lanceur;
}

void VerifierCible(const std::string& ACible) {
  if (ACible.empty()) throw ELanceur("Rien à ouvrir");
  if (ACible.front() == '-') throw ELanceur("Cible refusée : " + ACible);
  for (unsigned char c : ACible)
    if (c < 0x20 || c == 0x7F) throw ELanceur("Cible refusée (caractère de contrôle)");
}

// Wakes a wait object's steps at short intervals while it lives, so that the loop sees the end of
// the program, or its delay passing, soon after it happens.
class TReveilPeriodique {
 public:
  TReveilPeriodique(IAttenteExecution& AAttente, std::chrono::milliseconds APeriode)
      : FThread([this, &AAttente, APeriode] {
          std::unique_lock<std::mutex> verrou(FMutex);
          while (!FCondition.wait_for(verrou, APeriode, [this] { return FFin; })) {
            verrou.unlock();
            AAttente.Reveiller();
            verrou.lock();
          }
        }) {}
  ~TReveilPeriodique() {
    {
      std::lock_guard<std::mutex> verrou(FMutex);
      FFin = true;
    }
    FCondition.notify_all();
    FThread.join();
  }
  TReveilPeriodique(const TReveilPeriodique&) = delete;
  TReveilPeriodique& operator=(const TReveilPeriodique&) = delete;

 private:
  std::mutex FMutex;
  std::condition_variable FCondition;
  bool FFin = false;
  std::thread FThread;
};

constexpr std::chrono::milliseconds kPeriodeReveil{20};

// The locale's settings a program reads, in the order env is given them.
constexpr const char* KVariablesLocale[] = {"LANG",         "LANGUAGE",       "LC_ALL",           "LC_CTYPE",
                                            "LC_NUMERIC",   "LC_TIME",        "LC_COLLATE",       "LC_MONETARY",
                                            "LC_MESSAGES",  "LC_PAPER",       "LC_NAME",          "LC_ADDRESS",
                                            "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

// A locale's name as a user sets it ("fr_FR.UTF-8", "de_DE@euro", "C"; LANGUAGE: a list of names
// separated by ":"): ASCII letters, digits, "_", "-", "." and "@" only, no name beginning with
// ".". A path would make the elevated program read locale files of the user's choosing: such a
// value, as an empty one, is not passed on.
bool NomDeLocale(const char* AValeur, bool AListe) {
  bool debutNom = true;
  for (const char* c = AValeur; *c != 0; ++c) {
    const char o = *c;
    if (AListe && o == ':') {
      debutNom = true;
      continue;
    }
    const bool lettreOuChiffre = (o >= 'a' && o <= 'z') || (o >= 'A' && o <= 'Z') || (o >= '0' && o <= '9');
    if (!lettreOuChiffre && o != '_' && o != '-' && o != '.' && o != '@') return false;
    if (debutNom && o == '.') return false;
    debutNom = false;
  }
  return *AValeur != 0;
}

}  // namespace

std::unique_ptr<ILanceur> CreerLanceurSysteme() { return std::make_unique<TLanceurSysteme>(); }

ILanceur& Lanceur() {
  if (!LanceurCourant()) LanceurCourant() = CreerLanceurSysteme();
  return *LanceurCourant();
}

void SetLanceur(std::unique_ptr<ILanceur> ALanceur) { LanceurCourant() = std::move(ALanceur); }

TCommande CommandeOuvrir(const std::string& AUrlOuChemin) {
  VerifierCible(AUrlOuChemin);
  return TCommande{"xdg-open", {AUrlOuChemin}, {}};
}

TCommande CommandeEleve(const TCommande& ACommande) {
  if (ACommande.Programme.empty()) throw ELanceur("Aucun programme à lancer");
  TCommande eleve{"pkexec", {}, ACommande.Repertoire};
  // pkexec clears the environment: the display and its authority file are passed on through env,
  // so that the elevated program shows its windows where the user is, and so are the locale's
  // settings, so that it writes its dates and texts as the user reads them.
  std::vector<std::string> variables;
  for (const char* nom : {"DISPLAY", "XAUTHORITY"})
    if (const char* valeur = std::getenv(nom); valeur != nullptr && *valeur != 0 && std::strchr(valeur, '\n') == nullptr)
      variables.push_back(std::string(nom) + "=" + valeur);
  for (const char* nom : KVariablesLocale)
    if (const char* valeur = std::getenv(nom); valeur != nullptr && NomDeLocale(valeur, std::strcmp(nom, "LANGUAGE") == 0))
      variables.push_back(std::string(nom) + "=" + valeur);
  // env would read a program path holding "=" as one more variable: such a path goes alone.
  if (!variables.empty() && ACommande.Programme.find('=') == std::string::npos) {
    eleve.Arguments.push_back("/usr/bin/env");
    eleve.Arguments.insert(eleve.Arguments.end(), variables.begin(), variables.end());
  }
  eleve.Arguments.push_back(ACommande.Programme);
  eleve.Arguments.insert(eleve.Arguments.end(), ACommande.Arguments.begin(), ACommande.Arguments.end());
  return eleve;
}

void OuvrirDocument(const std::string& AUrlOuChemin) {
  Lanceur().Liberer(Lanceur().Demarrer(CommandeOuvrir(AUrlOuChemin)));
}

bool LienWebOuvrable(const std::string& AUrl) {
  const size_t deuxPoints = AUrl.find(':');
  if (deuxPoints == std::string::npos) return false;
  std::string schema = AUrl.substr(0, deuxPoints);
  for (char& c : schema)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  const std::string reste = AUrl.substr(deuxPoints + 1);
  if (schema == "mailto") return !reste.empty();
  if (schema != "http" && schema != "https") return false;
  return reste.size() > 2 && reste.compare(0, 2, "//") == 0 && reste[2] != '/';
}

bool OuvrirLienWeb(const std::string& AUrl) {
  if (!LienWebOuvrable(AUrl)) return false;
  OuvrirDocument(AUrl);
  return true;
}

void ExplorerDossier(const std::string& AChemin) { OuvrirDocument(AChemin); }

TIdProcessus DemarrerEleve(const TCommande& ACommande) { return Lanceur().Demarrer(CommandeEleve(ACommande)); }

bool ExecuterEtAttendre(const TCommande& ACommande, int ADelaiMs, int& ACodeSortie) {
  ACodeSortie = 0;
  ILanceur& lanceur = Lanceur();
  const TIdProcessus processus = lanceur.Demarrer(ACommande);
  if (lanceur.Attendre(processus, ADelaiMs, ACodeSortie)) return true;
  lanceur.Terminer(processus);
  return false;
}

bool ExecuterEtAttendre(const TCommande& ACommande, int ADelaiMs, int& ACodeSortie, IAttenteExecution* AAttente) {
  ACodeSortie = 0;
  ILanceur& lanceur = Lanceur();
  int code = 0;
  if (AAttente == nullptr) {
    const TIdProcessus processus = lanceur.Demarrer(ACommande);
    if (!lanceur.Attendre(processus, ADelaiMs, code)) {
      // Not waited for any longer: it runs on, and is collected once it has ended.
      lanceur.Liberer(processus);
      return false;
    }
    ACodeSortie = code;
    return true;
  }
  struct TFenetresReactivees {
    IAttenteExecution& Attente;
    ~TFenetresReactivees() { Attente.DesactiverFenetres(false); }
  };
  AAttente->DesactiverFenetres(true);
  const TFenetresReactivees reactivees{*AAttente};
  const TIdProcessus processus = lanceur.Demarrer(ACommande);
  const auto debut = std::chrono::steady_clock::now();
  const TReveilPeriodique reveil(*AAttente, kPeriodeReveil);
  try {
    for (;;) {
      AAttente->Etape();
      if (lanceur.Attendre(processus, 0, code)) {
        ACodeSortie = code;
        return true;
      }
      if (ADelaiMs >= 0 && std::chrono::steady_clock::now() - debut >= std::chrono::milliseconds(ADelaiMs)) {
        lanceur.Terminer(processus);
        return false;
      }
    }
  } catch (...) {
    lanceur.Liberer(processus);
    throw;
  }
}
