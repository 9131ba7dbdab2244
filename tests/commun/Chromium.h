#pragma once
// Headless Chromium for the tests: each run has its own profile folder (removed afterwards), no
// traffic of its own (no background networking, component updates, sync or QUIC), no listening
// port (no debugging end: the pages it loads are served on free ports by the tests) and a time
// limit; its whole process group is killed when it ends or runs over. Its callers need it through EXIGER
// (Requis.h) when /usr/bin/chromium is absent.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/commun/ProgrammeExterne.h"


namespace essai {

inline constexpr const char* kChromium = "/usr/bin/chromium";

inline bool ChromiumPresent() { return std::filesystem::exists(kChromium); }

// What Chromium writes on its standard output for AUrl with the switches AOptions ("--dump-dom",
// "--screenshot=...", ...), within ADelaiS seconds; empty when it could not run. With AConsole, the
// messages of the pages' consoles (deprecations, errors of their scripts), one a line, go there.
inline std::string ExecuterChromium(const std::vector<std::string>& AOptions, const std::string& AUrl, int ADelaiS = 180,
                                    std::vector<std::string>* AConsole = nullptr) {
  char modele[] = "/tmp/chromium-essaiXXXXXX";
  if (::mkdtemp(modele) == nullptr) return std::string();
  const std::string profil = modele;
  std::vector<std::string> arguments = {kChromium,
                                        "--headless",
                                        "--no-sandbox",
                                        "--disable-gpu",
                                        "--disable-quic",
                                        "--no-first-run",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--user-data-dir=" + profil};
  const std::string journal = profil + "/console.log";
  if (AConsole != nullptr) arguments.insert(arguments.end(), {"--enable-logging", "--log-file=" + journal, "--v=0"});
  arguments.insert(arguments.end(), AOptions.begin(), AOptions.end());
  arguments.push_back(AUrl);
  TOptionsProgramme options;
  options.Environnement = std::vector<std::string>{"HOME=" + profil, "PATH=/usr/bin:/bin"};
  const TResultatProgramme resultat = Executer(arguments, std::chrono::seconds(ADelaiS), options);
  if (AConsole != nullptr) {
    std::ifstream lignes(journal);
    for (std::string ligne; std::getline(lignes, ligne);)
      if (ligne.find(":CONSOLE") != std::string::npos) AConsole->push_back(ligne);
  }
  std::error_code erreur;
  std::filesystem::remove_all(profil, erreur);
  return resultat.Sortie;
}

// The page as Chromium renders it (its DOM), scripts given ABudgetMs of virtual time.
inline std::string DomChromium(const std::string& AUrl, const std::vector<std::string>& AOptions = {}, int ABudgetMs = 3000) {
  std::vector<std::string> options = {"--dump-dom", "--virtual-time-budget=" + std::to_string(ABudgetMs)};
  options.insert(options.end(), AOptions.begin(), AOptions.end());
  return ExecuterChromium(options, AUrl);
}

// A page as Chromium shows it: its DOM once its scripts had ABudgetMs of virtual time, and what it
// wrote to its console.
struct TPageChromium {
  std::string Dom;
  std::vector<std::string> Console;
};
inline TPageChromium PageChromium(const std::string& AUrl, int ABudgetMs = 2000) {
  TPageChromium page;
  page.Dom = ExecuterChromium({"--dump-dom", "--virtual-time-budget=" + std::to_string(ABudgetMs)}, AUrl, 180, &page.Console);
  return page;
}

// A picture of the page, AFichier a PNG of ALargeur x AHauteur.
inline bool CaptureChromium(const std::string& AUrl, const std::string& AFichier, int ALargeur, int AHauteur,
                            const std::vector<std::string>& AOptions = {}) {
  std::filesystem::remove(AFichier);
  std::vector<std::string> options = {"--screenshot=" + AFichier,
                                      "--window-size=" + std::to_string(ALargeur) + "," + std::to_string(AHauteur),
                                      "--hide-scrollbars", "--force-device-scale-factor=1"};
  options.insert(options.end(), AOptions.begin(), AOptions.end());
  ExecuterChromium(options, AUrl);
  return std::filesystem::exists(AFichier);
}

}  // namespace essai
