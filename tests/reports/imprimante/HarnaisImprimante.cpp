#include "tests/reports/imprimante/HarnaisImprimante.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/vcl/controles/Interface.h"
#include "tests/commun/CupsdEssai.h"
#include "tests/commun/PolicesHorsFuites.h"

namespace {

class TEnvironnementImprimante : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_FONT_DPI", "96", 1);
    FRaison = essai::TCupsdEssai::Raison();
    if (FRaison.empty()) {
      char modele[] = "/tmp/solvara-cupsd-XXXXXX";
      FDossier = ::mkdtemp(modele);
      FServeur = std::make_unique<essai::TCupsdEssai>(FDossier);
      if (!FServeur->Pret())
        FRaison = "cupsd did not start: " + FServeur->JournalErreurs();
      else if (!FServeur->AjouterFilePDF(kFileEssai, true))
        FRaison = "the cups-pdf queue could not be added: " + FServeur->JournalErreurs();
      if (!FRaison.empty()) FServeur.reset();
    }
    // Without a server of the test, no server at all: the machine's own printers stay out.
    const std::string serveur = FServeur ? FServeur->Serveur() : essai::SocketSansServeurCups();
    setenv("CUPS_SERVER", serveur.c_str(), 1);
    // The widget application of the program's windows (the preview's tests show some).
    ASSERT_TRUE(InitialiserInterface());
    essai::ChargerPolicesHorsFuites();
  }
  void TearDown() override {
    FServeur.reset();
    if (!FDossier.empty()) {
      std::error_code e;
      std::filesystem::remove_all(FDossier, e);
    }
  }
  essai::TCupsdEssai* Serveur() const { return FServeur.get(); }
  const std::string& Raison() const { return FRaison; }

 private:
  std::unique_ptr<essai::TCupsdEssai> FServeur;
  std::filesystem::path FDossier;
  std::string FRaison;
};

TEnvironnementImprimante* const gEnvironnement =
    static_cast<TEnvironnementImprimante*>(::testing::AddGlobalTestEnvironment(new TEnvironnementImprimante));

}  // namespace

essai::TCupsdEssai* Serveur() { return gEnvironnement->Serveur(); }
std::string RaisonSansServeur() { return gEnvironnement->Raison(); }

// Fontconfig keeps a cache that it never frees: not a leak of ours (read by LeakSanitizer).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libcups.so\n"; }
