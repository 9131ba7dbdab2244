/*
 * Registers a global googletest environment that brings up the widget interface before the first
 * test, and resolves reference names to a folder of the source tree for the picture comparison.
 */
#include "tests/platform/vcl/Harnais.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/vcl/controles/Interface.h"
#include "tests/commun/PolicesHorsFuites.h"

namespace {

class TEnvironnementInterface : public ::testing::Environment {
 public:
  void SetUp() override {
    // Both variables come before InitialiserInterface, because Qt reads them while it starts; set
    // later, they would change nothing.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_FONT_DPI", "96", 1);
    ASSERT_TRUE(InitialiserInterface());
    essai::ChargerPolicesHorsFuites();
  }
};

// Googletest takes ownership of the environment, so it isn't deleted here.
const auto* const gEnvironnement = ::testing::AddGlobalTestEnvironment(new TEnvironnementInterface);

}  // namespace

namespace {
std::filesystem::path DossierReferences() { return std::filesystem::path(SOLVARA_RACINE_SOURCES) / "tests/platform/vcl/references"; }
}  // namespace

std::string CheminReference(const std::string& ANom) { return (DossierReferences() / ANom).string(); }

std::string ComparerAReference(const TBitmap& APicture, const std::string& ANom) {
  return ComparerAReferenceDans(DossierReferences(), APicture, ANom);
}

// Fontconfig keeps a cache that it never frees: not a leak of ours (read by LeakSanitizer).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
