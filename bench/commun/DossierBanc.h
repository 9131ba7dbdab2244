#pragma once
// A temporary folder for the files a benchmark generates (user bases of a million users weigh
// hundreds of megabytes): made on first use under the system's temporary folder, removed with
// everything in it when the benchmark program ends.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace banc {

class TDossierBanc {
 public:
  explicit TDossierBanc(const std::string& APrefixe) {
    std::string modele = (std::filesystem::temp_directory_path() / (APrefixe + "-XXXXXX")).string();
    if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp " + modele);
    FChemin = modele;
  }
  ~TDossierBanc() {
    std::error_code erreur;
    std::filesystem::remove_all(FChemin, erreur);
  }
  TDossierBanc(const TDossierBanc&) = delete;
  TDossierBanc& operator=(const TDossierBanc&) = delete;
  const std::filesystem::path& Chemin() const { return FChemin; }

 private:
  std::filesystem::path FChemin;
};

}  // namespace banc
