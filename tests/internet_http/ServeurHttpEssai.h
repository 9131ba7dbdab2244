#pragma once
// The scripted python3 server of the HTTP client's tests (serveur_http_essai.py) on a free
// loopback port, over https with a certificate for 127.0.0.1 made by openssl in the test's folder
// when asked. Stopped with the object.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/commun/CertificatEssai.h"
#include "tests/commun/ProgrammeExterne.h"

class TServeurHttpEssai {
 public:
  TServeurHttpEssai(const std::filesystem::path& ADossier, bool AHttps) : FHttps(AHttps) {
    std::filesystem::create_directories(ADossier);
    std::vector<std::string> arguments{"/usr/bin/python3", SOLVARA_RACINE_SOURCES "/tests/internet_http/serveur_http_essai.py"};
    if (AHttps) {
      FCertificat = (ADossier / "serveur.crt").string();
      const std::string cle = (ADossier / "serveur.key").string();
      if (!essai::CreerCertificatLoopback(FCertificat, cle)) return;
      arguments.push_back(FCertificat);
      arguments.push_back(cle);
    }
    FProgramme = std::make_unique<essai::TProgrammeEnFond>(arguments, ADossier.string());
    FPort = std::atoi(FProgramme->LireLigne(std::chrono::seconds(60)).c_str());
  }

  bool Pret() const { return FPort > 0; }
  int Port() const { return FPort; }
  const std::string& Certificat() const { return FCertificat; }
  std::string Url(const std::string& AChemin) const {
    return std::string(FHttps ? "https" : "http") + "://127.0.0.1:" + std::to_string(FPort) + AChemin;
  }

 private:
  bool FHttps;
  std::string FCertificat;
  int FPort = 0;
  std::unique_ptr<essai::TProgrammeEnFond> FProgramme;
};
