#include "tests/platform/vcl/Harnais.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/vcl/controles/Interface.h"

namespace {

class TEnvironnementInterface : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_FONT_DPI", "96", 1);
    ASSERT_TRUE(InitialiserInterface());
  }
};

const auto* const gEnvironnement = ::testing::AddGlobalTestEnvironment(new TEnvironnementInterface);

}  // namespace

std::string CheminReference(const std::string& ANom) {
  return (std::filesystem::path(SOLVARA_RACINE_SOURCES) / "tests/platform/vcl/references" / ANom).string();
}

bool ModeGolden() {
  const char* valeur = std::getenv("SOLVARA_GOLDEN");
  return valeur != nullptr && *valeur != 0;
}

std::string ComparerAReference(const TBitmap& APicture, const std::string& ANom) {
  const std::string chemin = CheminReference(ANom);
  if (ModeGolden()) {
    APicture.SaveToFile(chemin);
    return "";
  }
  TBitmap reference;
  try {
    reference.LoadFromFile(chemin);
  } catch (const std::exception& e) {
    return std::string("référence absente (make golden) : ") + e.what();
  }
  std::string ecart = ComparerImages(APicture, reference);
  if (!ecart.empty()) {
    const std::string obtenue = (std::filesystem::temp_directory_path() / ("obtenue-" + ANom)).string();
    APicture.SaveToFile(obtenue);
    ecart += " (image obtenue : " + obtenue + ")";
  }
  return ecart;
}

// Fontconfig keeps a cache that it never frees: not a leak of ours (read by LeakSanitizer).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
