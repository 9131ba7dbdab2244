#pragma once
// Certificates made by a test with the openssl command in a temporary folder of its own (removed
// with the object): an authority (its common name given), and server or client certificates it signs for the names given.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/commun/ProgrammeExterne.h"

namespace essai {

class TCertificatsEssai {
 public:
  explicit TCertificatsEssai(const std::string& ANomAutorite = "Autorite essai") {
    char modele[] = "/tmp/certificats-essai-XXXXXX";
    if (mkdtemp(modele) == nullptr) throw std::runtime_error("mkdtemp");
    FDossier = modele;
    Executer("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj '/CN=" + ANomAutorite + "'"
             " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign -keyout " +
             Chemin("autorite.key") + " -out " + Autorite());
  }
  ~TCertificatsEssai() {
    std::error_code erreur;
    std::filesystem::remove_all(FDossier, erreur);
  }
  TCertificatsEssai(const TCertificatsEssai&) = delete;
  TCertificatsEssai& operator=(const TCertificatsEssai&) = delete;

  const std::string& Dossier() const { return FDossier; }
  std::string Chemin(const std::string& ANom) const { return FDossier + "/" + ANom; }
  // The authority's certificate (PEM): the file a client trusts.
  std::string Autorite() const { return Chemin("autorite.pem"); }

  // A certificate ANom + ".pem" with its key ANom + ".key", signed by the authority, for the
  // subject alternative names ASan ("DNS:localhost,IP:127.0.0.1") and the usage AUsage
  // ("serverAuth" or "clientAuth").
  void Emettre(const std::string& ANom, const std::string& ASan, const std::string& AUsage = "serverAuth") {
    std::ofstream(Chemin(ANom + ".ext")) << "subjectAltName=" << ASan << "\nextendedKeyUsage=" << AUsage
                                         << "\nbasicConstraints=CA:FALSE\n";
    Executer("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj '/CN=" + ANom + "' -keyout " +
             Chemin(ANom + ".key") + " -out " + Chemin(ANom + ".csr"));
    Executer("openssl x509 -req -in " + Chemin(ANom + ".csr") + " -CA " + Autorite() + " -CAkey " +
             Chemin("autorite.key") + " -CAcreateserial -days 2 -extfile " + Chemin(ANom + ".ext") + " -out " +
             Chemin(ANom + ".pem"));
  }

 private:
  static void Executer(const std::string& ACommande) {
    const auto r = ExecuterCommande(ACommande + " 2>&1", std::chrono::seconds(60), true);
    if (!r.Reussi()) throw std::runtime_error("openssl: " + r.Sortie);
  }
  std::string FDossier;
};

}  // namespace essai
