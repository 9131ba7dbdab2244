/*
 * Keeps a resource folder on disk for the lifetime of an object: the constructor starts it empty,
 * Ecrire adds files and the destructor removes it all.
 */
#pragma once
// A resource module written by a test in a temporary folder: <folder>/<KIND>/<NAME>.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/vcl/graphique/Bitmap.h"

class TModuleTemporaire {
 public:
  explicit TModuleTemporaire(const std::string& ANom)
      : FDossier(std::filesystem::temp_directory_path() / ("solvara-module-" + ANom + "-" + std::to_string(::getpid()))) {
    // A folder left by an earlier process with the same number would add resources the test never
    // wrote.
    std::filesystem::remove_all(FDossier);
    std::filesystem::create_directories(FDossier);
  }
  ~TModuleTemporaire() {
    // With an error code, a failed removal does not throw out of the destructor, which would end
    // the program.
    std::error_code erreur;
    std::filesystem::remove_all(FDossier, erreur);
  }
  void Ecrire(const std::string& AGenre, const std::string& ANom, const std::string& AContenu) const {
    std::filesystem::create_directories(FDossier / AGenre);
    std::ofstream(FDossier / AGenre / ANom, std::ios::binary) << AContenu;
  }
  void Ecrire(const std::string& AGenre, const std::string& ANom, const TOctets& AContenu) const {
    Ecrire(AGenre, ANom, std::string(AContenu.begin(), AContenu.end()));
  }
  std::string Dossier() const { return FDossier.string(); }

 private:
  std::filesystem::path FDossier;
};
