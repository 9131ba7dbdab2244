#pragma once
// A test root for the administration tools: a unit folder and a stand-in for systemctl that
// records its orders and keeps each unit's state in a file (start: active, stop: inactive).
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "application/outils/Administrateur.h"
#include "application/outils/ServiceControlManager.h"
#include "platform/service/Service.h"
#include "tests/foundation/DossierTemporaire.h"

class OutilsFixture : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    FUnites = FDossier / "unites";
    FOutils = FDossier / "outils";
    std::filesystem::create_directories(FUnites);
    std::filesystem::create_directories(FOutils);
    const std::filesystem::path systemctl = FOutils / "systemctl";
    // A unit with a file "echec-<unit>" fails its start; "show" replays the recorded answer
    // "show-<unit>".
    std::ofstream(systemctl) << "#!/bin/sh\nd=$(dirname \"$0\")\necho \"$*\" >> \"$d/trace\"\n"
                                "case \"$1\" in\n"
                                "  is-active) cat \"$d/etat-$2\" 2>/dev/null || echo inactive;;\n"
                                "  start) if [ -e \"$d/echec-$2\" ]; then echo failed > \"$d/etat-$2\"; exit 1; fi\n"
                                "         echo active > \"$d/etat-$2\";;\n"
                                "  stop) echo inactive > \"$d/etat-$2\";;\n"
                                "  show) cat \"$d/show-$4\";;\n"
                                "esac\nexit 0\n";
    std::filesystem::permissions(systemctl, std::filesystem::perms::owner_all);
    ::setenv("SOLVARA_SYSTEMCTL", systemctl.c_str(), 1);
    // The machine's URL reservations and certificates are the test's.
    ::setenv("SOLVARA_HTTPSYS", (FDossier / "httpsys").c_str(), 1);
    ::setenv("SOLVARA_CERTIFICATS", (FDossier / "certificats").c_str(), 1);
    // The common folders and the machine's registry below the test root, the service run as the
    // test's own account (never one created on the machine).
    ::setenv("SOLVARA_RACINE", (FDossier / "racine").c_str(), 1);
    ::setenv("SOLVARA_REGISTRE", (FDossier / "racine" / "registre").c_str(), 1);
    ::setenv("SOLVARA_COMPTE_SERVICE", ::getpwuid(::geteuid())->pw_name, 1);
    ServiceDefinirDossierUnites(FUnites.string());
    TServiceControlManager::DefinirAttente([](Cardinal) {});
    DefinirTestAdministrateur(true);
  }
  void TearDown() override {
    ReinitialiserTestAdministrateur();
    TServiceControlManager::DefinirAttente(nullptr);
    ServiceDefinirDossierUnites(std::string());
    ::unsetenv("SOLVARA_SYSTEMCTL");
    ::unsetenv("SOLVARA_HTTPSYS");
    ::unsetenv("SOLVARA_CERTIFICATS");
    ::unsetenv("SOLVARA_RACINE");
    ::unsetenv("SOLVARA_REGISTRE");
    ::unsetenv("SOLVARA_COMPTE_SERVICE");
    DossierTemporaire::TearDown();
  }

  // Every file below the unit folder with its content.
  std::map<std::string, std::string> Instantane() const {
    std::map<std::string, std::string> fichiers;
    for (const auto& e : std::filesystem::recursive_directory_iterator(FUnites)) {
      std::ifstream f(e.path(), std::ios::binary);
      fichiers[e.path().lexically_relative(FUnites).string()] = std::string(std::istreambuf_iterator<char>(f), {});
    }
    return fichiers;
  }
  std::string Trace() const {
    std::ifstream f(FOutils / "trace");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  bool Installe(const char* ANom) const { return std::filesystem::exists(FUnites / (std::string(ANom) + ".service")); }

  std::filesystem::path FUnites;
  std::filesystem::path FOutils;
};
