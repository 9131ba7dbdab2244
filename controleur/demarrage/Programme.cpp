#include "controleur/demarrage/Programme.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include "application/servicent/ServiceNTKelvane.h"
#include "application/services/JournalApplication.h"
#include "controleur/demarrage/ApplicationControleur.h"
#include "foundation/parametres/JournalParametres.h"
#include "foundation/parametres/OptionsWrappers.h"
#include "platform/net/LimiteDescripteurs.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Interface.h"

TypeModeExecution ModeExecution(const String& APremierArgument) {
  if (APremierArgument == u"CONFIG_ADMIN_WINDOWS") return ME_ConfigAdminWindows;
  if (APremierArgument == u"INSTALLATION_HB") return ME_InstallationHebergee;
  return ME_Controleur;
}

std::unique_ptr<TApplicationKelvane> CreerApplicationControleur() {
  return std::make_unique<TApplicationControleur>(CreerInformationApplication(), nullptr);
}

namespace {

int TubeSignal[2] = {-1, -1};

extern "C" void SurSignalArret(int) {
  const char c = 1;
  const ssize_t n = ::write(TubeSignal[1], &c, 1);
  (void)n;
}

// SIGTERM and SIGINT ask the loop to quit, from a thread of their own (the loop's Terminate is
// safe from any thread; a signal handler may only write to a pipe).
class TArretParSignal {
 public:
  TArretParSignal() {
    if (::pipe2(TubeSignal, O_CLOEXEC) != 0) return;
    FThread = std::thread([] {
      char c = 0;
      while (::read(TubeSignal[0], &c, 1) == 1 && c == 1)
        if (TApplication* application = TApplication::Instance()) application->Terminate();
    });
    struct sigaction action {};
    action.sa_handler = &SurSignalArret;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &FAncienTerm);
    ::sigaction(SIGINT, &action, &FAncienInt);
  }
  ~TArretParSignal() {
    if (!FThread.joinable()) return;
    ::sigaction(SIGTERM, &FAncienTerm, nullptr);
    ::sigaction(SIGINT, &FAncienInt, nullptr);
    const char fin = 0;
    const ssize_t n = ::write(TubeSignal[1], &fin, 1);
    (void)n;
    FThread.join();
    ::close(TubeSignal[0]);
    ::close(TubeSignal[1]);
  }

 private:
  std::thread FThread;
  struct sigaction FAncienTerm {
  }, FAncienInt{};
};

}  // namespace

namespace {

// The end of a run, by the loop's end or under it.
struct TFinExecution {
  std::unique_ptr<TApplicationKelvane> Application;

  // Frees the application and answers the process exit code.
  int Terminer() {
    auto* vcl = dynamic_cast<TApplicationKelvaneVcl*>(Application.get());
    const bool echec = vcl != nullptr && vcl->Echec();
    Application.reset();
    const int code = TSingletonServiceNTKelvane::CodeSortie();
    // The service reports STOPPED now, while everything it uses still lives.
    TSingletonServiceNTKelvane::Finaliser();
    // A start-up that failed is not reported as a success (the service's own stop codes first).
    return code != 0 ? code : (echec ? 1 : 0);
  }

  static void SurPerteAffichage(void* AContexte) {
    auto& fin = *static_cast<TFinExecution*>(AContexte);
    if (auto* vcl = dynamic_cast<TApplicationKelvaneVcl*>(fin.Application.get())) vcl->SurPerteAffichage();
    fin.Application->TerminerPhasesInterrompues();
    std::exit(fin.Terminer());
  }
};

std::vector<TChargementOptions>& ChargementsOptions() {
  static std::vector<TChargementOptions> chargements;
  return chargements;
}
}  // namespace

void AjouterChargementOptions(TChargementOptions AChargement) { ChargementsOptions().push_back(AChargement); }

void ChargerOptionsProgramme() {
  // What the settings layer journals (options applied, files set aside, lock waits abandoned)
  // goes to the program's journal.
  DefinirJournalParametres([](const String& ALigne) { JournaliserApplication(ALigne); });
  ChargerFichiersOptions();
  for (TChargementOptions chargement : ChargementsOptions()) chargement();
}

int ExecuterControleur() {
  // Two allocator arenas at most, whatever the number of cores: the load's worker threads (the
  // indexes sorted side by side, the identification keys derived) each took an arena of their
  // own, which kept what they freed (about 190 MiB more resident memory once a base of a million
  // users is loaded, and as much at the peak); they now share them.
  mallopt(M_ARENA_MAX, 2);
  TArretParSignal arret;
  // Every descriptor the system lets the process have: connections of peers, the console, files.
  ReleverLimiteDescripteurs();
  // The option files applied, before the application object exists.
  ChargerOptionsProgramme();
  // With a display it can reach and outside service mode, the run gets its widget application
  // before the application object makes its loop (the components start-up creates with a display
  // draw); a service, or a run without display, keeps the Qt Core application.
  if (!TApplicationCommuneGraphique::SansAffichage() && AffichageJoignable()) InitialiserInterface();
  // The application object belongs to this scope: freed here, before the static objects (Qt's
  // among them), whichever way the run ends.
  TFinExecution fin{CreerApplicationControleur()};
  DefinirInstance(fin.Application.get());
  // The display lost, Qt would end the process from inside the loop: the run ends as a stop ends
  // it instead (its journal line, the server closed, the mark of the run removed, the stop's exit
  // code), what the windows would say going to the journal.
  DefinirArretPerteAffichage(&TFinExecution::SurPerteAffichage, &fin);
  fin.Application->Execute();
  DefinirArretPerteAffichage(nullptr, nullptr);
  return fin.Terminer();
}
