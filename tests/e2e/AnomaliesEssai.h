#pragma once
// The anomalies of a controller's event journal (a web page whose events are script lines): the
// lines of kind "Anomalie", their script escapes undone.
#include <sstream>
#include <string>

#include "tests/e2e/ProcessusControleurSV.h"

namespace e2e {

inline std::string AnomaliesJournal(const fs::path& AJournal) {
  std::string resultat;
  std::istringstream journal(Lire(AJournal));
  for (std::string ligne; std::getline(journal, ligne);) {
    if (ligne.find("\"Anomalie\"") == std::string::npos) continue;
    for (std::size_t i = 0; i < ligne.size(); ++i) {
      if (ligne[i] == '\\' && i + 1 < ligne.size()) ++i;
      resultat += ligne[i];
    }
    resultat += "\n";
  }
  return resultat;
}

// Those of the user run of a data root (ControleurLance::DossierApplication(false)).
inline std::string Anomalies(const ControleurLance& AControleur) {
  return AnomaliesJournal(AControleur.DossierApplication(false) / "JournalEvenements/Journal.log");
}

}  // namespace e2e
