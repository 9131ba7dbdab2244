#pragma once
// Real files for the import tests, in a temporary folder of their own removed at the end.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/support/String.h"

class TDossierEssai {
 public:
  TDossierEssai() {
    std::string modele = (std::filesystem::temp_directory_path() / "solvara-import-XXXXXX").string();
    FDossier = ::mkdtemp(modele.data());
  }
  ~TDossierEssai() {
    std::error_code ignoree;
    std::filesystem::remove_all(FDossier, ignoree);
  }
  // Writes the bytes into a file of the folder; its path.
  String Ecrire(const std::string& ANom, const std::string& AOctets) const {
    const std::filesystem::path chemin = FDossier / ANom;
    std::ofstream(chemin, std::ios::binary) << AOctets;
    return Utf8Decode(chemin.string());
  }

 private:
  std::filesystem::path FDossier;
};
