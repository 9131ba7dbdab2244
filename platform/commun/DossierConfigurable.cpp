/*
 * Works out the folder at each call, so a later Definir takes effect at once; setting an empty one
 * returns to the environment variable or the default.
 */
#include "platform/commun/DossierConfigurable.h"

#include <cstdlib>

void TDossierConfigurable::Definir(const std::string& ADossier) {
  std::lock_guard<std::mutex> v(FVerrou);
  FDossier = ADossier;
}

std::string TDossierConfigurable::Dossier() const {
  {
    std::lock_guard<std::mutex> v(FVerrou);
    if (!FDossier.empty()) return FDossier;
  }
  const char* env = std::getenv(FVariable);
  return env != nullptr && *env != 0 ? std::string(env) : std::string(FDefaut);
}
