#pragma once
// The launcher: opens a URL or a folder with the desktop's opener (xdg-open), starts a program
// elevated (pkexec), starts a program, waits for its end and ends it. A program is always given as
// an argument vector handed to the system as it stands: no command line is ever built and no shell
// runs, so no argument can change what is run. Behind ILanceur, which tests replace by a double.
// Main thread only.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A program to start: its name (searched in PATH when it holds no "/"), its arguments (argv[1]...)
// and the folder it starts in (empty: the current one).
struct TCommande {
  std::string Programme;
  std::vector<std::string> Arguments;
  std::string Repertoire;
  bool operator==(const TCommande&) const = default;
};

// A program that could not be started, or a request the launcher refuses.
class ELanceur : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using TIdProcessus = int;

class ILanceur {
 public:
  virtual ~ILanceur() = default;
  // Starts the program; raises ELanceur when it cannot be started.
  virtual TIdProcessus Demarrer(const TCommande& ACommande) = 0;
  // Waits at most ADelaiMs milliseconds (negative: without limit) for the end of the process;
  // true when it has ended, with its exit code (128 + the signal for a process killed by one).
  virtual bool Attendre(TIdProcessus AProcessus, int ADelaiMs, int& ACodeSortie) = 0;
  // Ends the process (SIGKILL) and collects it.
  virtual void Terminer(TIdProcessus AProcessus) = 0;
  // Forgets a process that the caller no longer waits for; an ended one is collected.
  virtual void Liberer(TIdProcessus AProcessus) = 0;
};

// The launcher in use (the system's unless replaced).
ILanceur& Lanceur();
// Replaces the launcher (none: the system's again).
void SetLanceur(std::unique_ptr<ILanceur> ALanceur);
// The system's launcher over posix_spawn, whatever launcher is in use.
std::unique_ptr<ILanceur> CreerLanceurSysteme();

// The commands the launcher builds. A URL or a path starting with "-" would read as an option of
// the opener: it is refused, as are empty ones and those holding control characters.
TCommande CommandeOuvrir(const std::string& AUrlOuChemin);
TCommande CommandeEleve(const TCommande& ACommande);

// Opens a URL or a file with the desktop's opener, without waiting.
void OuvrirDocument(const std::string& AUrlOuChemin);
// The one rule web links follow (links of HTML texts, message boxes, help menus): only "http://",
// "https://" (with a host) and "mailto:" (with an address) targets are opened, the scheme in any
// case; anchors, file paths and every other scheme are not.
bool LienWebOuvrable(const std::string& AUrl);
// Opens the link with the desktop's opener when the rule allows it, without waiting; false, with
// nothing started, when it does not.
bool OuvrirLienWeb(const std::string& AUrl);
// Opens a folder in the desktop's file manager, without waiting.
void ExplorerDossier(const std::string& AChemin);
// Starts the program elevated through pkexec (which asks the user) and returns the process. pkexec
// clears the environment: DISPLAY and XAUTHORITY, when set, reach the program through
// "/usr/bin/env NAME=value... program", so that its windows show on the user's display, and so do
// the locale's settings (LANG, LANGUAGE, LC_ALL and the other LC_ variables) whose value is a
// locale's name (no path), so that it writes dates and texts as the user's own programs do.
TIdProcessus DemarrerEleve(const TCommande& ACommande);
// Starts the program and waits at most ADelaiMs (negative: without limit). True when it ended
// in time, with its exit code; past the delay it is ended and the answer is false.
bool ExecuterEtAttendre(const TCommande& ACommande, int ADelaiMs, int& ACodeSortie);

// What a caller does while it waits for a program with its main loop running (a wait object):
// its other windows disabled, one step of its loop at a time.
class IAttenteExecution {
 public:
  virtual ~IAttenteExecution() = default;
  // True on entry, false on exit (also when a step raised); never raises.
  virtual void DesactiverFenetres(bool ADesactiver) = 0;
  // One step of the loop; returns once something was handled or Reveiller was called. May raise
  // to end the wait (the user interrupted it, the application is closing).
  virtual void Etape() = 0;
  // Ends the current step; from another thread.
  virtual void Reveiller() = 0;
};

// The same with a wait object or none. ACodeSortie is 0 unless the program ended in time.
// - With one: the windows are disabled, the steps run until the program ends (true, its exit
//   code) or the delay has passed (the program is ended, SIGKILL, and the answer is false); a
//   step that raises lets the program run on, enables the windows again and passes the error on.
// - Without one: waits at most ADelaiMs; past it the answer is false and the program runs on.
// Raises ELanceur when the program cannot be started.
bool ExecuterEtAttendre(const TCommande& ACommande, int ADelaiMs, int& ACodeSortie, IAttenteExecution* AAttente);
