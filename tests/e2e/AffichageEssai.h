#pragma once
// The built controller on an X server of the test's own: the variables that give it the display,
// and the mouse and keys of xdotool. Free of the test framework: the benchmarks use it too.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Xvfb.h"
#include "tests/e2e/ProcessusControleurSV.h"

namespace e2e {

// The leak check of a controller on a display ("LSAN_OPTIONS=..."), its suppressions file written
// in ARacine: what the display's own libraries keep until the end (the font configuration, the
// session bus of the accessibility bridge) is not the controller's leak. The suppressions name
// those libraries and stack traces stay unsymbolized: the leak sanitizer matches a library by the
// module of each frame, but with symbols on it first starts the symbolizer over the whole
// controller (over half a second of CPU at every exit) for the allocator's frame at the top of
// each stack. Any other leak still fails the run; its frames read "(ControleurSV+0x...)", which
// `llvm-symbolizer --obj=ControleurSV` turns into lines.
inline std::string OptionsFuitesAffichage(const std::string& ARacine) {
  const std::string suppressions = ARacine + "/lsan.supp";
  std::ofstream(suppressions) << "leak:libfontconfig.so\nleak:libdbus-1.so\n";
  const char* lsan = ::getenv("LSAN_OPTIONS");
  return "LSAN_OPTIONS=" + (lsan != nullptr && *lsan != 0 ? std::string(lsan) + ":" : std::string()) +
         "suppressions=" + suppressions + ":symbolize=0";
}

// DISPLAY, fonts at 96 dots per inch, and the leak check above. AActiverSansMotDePasse: started
// again by the update service, so that the main window activates the controller without asking
// the supervisor's password (for the tests about something else than that window).
inline void Afficher(ControleurLance& AControleur, const essai::TXvfb& AXvfb, bool AActiverSansMotDePasse) {
  AControleur.FEnvironnement.push_back("DISPLAY=" + AXvfb.Affichage());
  AControleur.FEnvironnement.push_back("QT_FONT_DPI=96");
  if (AActiverSansMotDePasse) AControleur.FEnvironnement.push_back("RelanceParSvcMaj=1");
  AControleur.FEnvironnement.push_back(OptionsFuitesAffichage(AControleur.FRacine));
}

// xdotool with AArguments on that display (within 20 s); its output when it failed.
inline essai::TResultatProgramme Xdotool(const essai::TXvfb& AXvfb, std::vector<std::string> AArguments) {
  AArguments.insert(AArguments.begin(), "/usr/bin/xdotool");
  return essai::Executer(AArguments, std::chrono::seconds(20),
                         essai::TOptionsProgramme{true, std::vector<std::string>{"DISPLAY=" + AXvfb.Affichage()}});
}

// The same, a failure thrown with xdotool's output (a test fails on it, a benchmark's case stops in
// error).
inline void Xdo(const essai::TXvfb& AXvfb, std::vector<std::string> AArguments) {
  const essai::TResultatProgramme r = Xdotool(AXvfb, std::move(AArguments));
  if (!r.Reussi()) throw std::runtime_error("xdotool failed: " + r.Sortie);
}

// A click of the left button at (X, Y) of the screen, then a pause for the window to follow.
inline void Cliquer(const essai::TXvfb& AXvfb, int X, int Y) {
  Xdo(AXvfb, {"mousemove", std::to_string(X), std::to_string(Y), "sleep", "0.3", "click", "1", "sleep", "0.5"});
}

// Text typed to the control that has the focus (xdotool's "type" takes every argument after it as
// text: one call a text).
inline void Saisir(const essai::TXvfb& AXvfb, const std::string& ATexte) { Xdo(AXvfb, {"type", "--delay", "50", ATexte}); }

// Whether a visible window whose title matches ANom shows (is gone) within a minute (xdotool's
// patterns match bytes: no accented letter in them).
inline bool AttendreFenetre(const essai::TXvfb& AXvfb, const std::string& ANom, bool AMontree = true) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Xdotool(AXvfb, {"search", "--onlyvisible", "--name", ANom}).Reussi() != AMontree) {
    if (std::chrono::steady_clock::now() > limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return true;
}

// The number of visible windows whose title matches ANom.
inline std::size_t NombreFenetres(const essai::TXvfb& AXvfb, const std::string& ANom) {
  const std::string sortie = Xdotool(AXvfb, {"search", "--onlyvisible", "--name", ANom}).Sortie;
  return static_cast<std::size_t>(std::count(sortie.begin(), sortie.end(), '\n'));
}

// The titles of the visible windows, one a line (for a failure's message).
inline std::string FenetresVisibles(const essai::TXvfb& AXvfb) {
  return Xdotool(AXvfb, {"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"}).Sortie;
}

// The visible window whose title matches ATitre given the keyboard, once X says it has it: on a
// loaded machine Qt gives a new window the keyboard later than it shows it, and what is typed
// before goes to the window behind it.
inline void DonnerClavier(const essai::TXvfb& AXvfb, const std::string& ATitre) {
  Xdo(AXvfb, {"search", "--onlyvisible", "--name", ATitre, "windowfocus", "--sync", "%1"});
}

// AChemin typed in the name field of the open file chooser titled ATitre, then Return: whether the
// chooser answered (it closed, or opened its box over itself, which bears its title) within a
// minute. The keyboard is given to the chooser first (DonnerClavier). A Return that only closed the
// name's completion list is pressed again.
inline bool ChoisirFichier(const essai::TXvfb& AXvfb, const std::string& ATitre, const std::string& AChemin) {
  if (!AttendreFenetre(AXvfb, ATitre)) return false;
  DonnerClavier(AXvfb, ATitre);
  Saisir(AXvfb, AChemin);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < limite) {
    Xdo(AXvfb, {"key", "Return"});
    const auto relance = std::min(std::chrono::steady_clock::now() + std::chrono::seconds(10), limite);
    while (std::chrono::steady_clock::now() < relance) {
      if (NombreFenetres(AXvfb, ATitre) != 1) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  return false;
}

// Keys to a dialog centred on a screen of 1024 × 768: the pointer over it gives it the keyboard.
inline void AuDialogue(const essai::TXvfb& AXvfb, const std::vector<std::string>& ATouches) {
  std::vector<std::string> arguments{"mousemove", "512", "384", "sleep", "0.3"};
  arguments.insert(arguments.end(), ATouches.begin(), ATouches.end());
  Xdo(AXvfb, std::move(arguments));
}

}  // namespace e2e
