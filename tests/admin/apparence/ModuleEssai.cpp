/*
 * Builds resource modules in a temporary folder proper to the process and installs one of them as
 * the main module of the shared TRessources. Each call replaces the module installed before and
 * nothing here restores it, so a test that installs a reduced module has to install the complete
 * one again.
 */
#include "tests/admin/apparence/ModuleEssai.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/vcl/ressources/Ressources.h"
#include "resources/images/ImagesNommees.h"
#include "resources/skins/SkinCommun.h"

namespace {

// The folders live until the end of the binary: the tests after one read its module.
const std::filesystem::path& Dossier() {
  static const struct TDossier {
    std::filesystem::path Chemin =
        std::filesystem::temp_directory_path() / ("solvara-apparence-" + std::to_string(::getpid()));
    ~TDossier() {
      std::error_code erreur;
      std::filesystem::remove_all(Chemin, erreur);
    }
  } dossier;
  return dossier.Chemin;
}

}  // namespace

void InstallerModuleVide() {
  std::filesystem::create_directories(Dossier() / "vide");
  TRessources::Instance().SetModulePrincipal(TModuleRessources::OuvrirDossier((Dossier() / "vide").string()));
}

void InstallerModuleComplet() {
  const std::filesystem::path complet = Dossier() / "complet";
  // An existing folder is taken as fully generated, so the costly generation runs once.
  if (!std::filesystem::exists(complet)) {
    GenererModuleSkin(std::string(SOLVARA_RACINE_SOURCES) + "/resources/skins/commun.skin", complet.string());
    GenererModuleImages(complet.string());
  }
  TRessources::Instance().SetModulePrincipal(TModuleRessources::OuvrirDossier(complet.string()));
}

void InstallerModuleCompletSans(const std::u16string& ANom) {
  // Narrowed unit by unit: the name must be plain ASCII to match its file.
  const std::string nom(ANom.begin(), ANom.end());
  const std::filesystem::path dossier = Dossier() / ("sans-" + nom);
  if (!std::filesystem::exists(dossier)) {
    GenererModuleSkin(std::string(SOLVARA_RACINE_SOURCES) + "/resources/skins/commun.skin", dossier.string());
    GenererModuleImages(dossier.string());
    // remove returns false, without throwing, where a folder has no such file.
    for (const char* genre : {"BITMAP", "RCDATA", "JPEG"}) std::filesystem::remove(dossier / genre / nom);
  }
  TRessources::Instance().SetModulePrincipal(TModuleRessources::OuvrirDossier(dossier.string()));
}
