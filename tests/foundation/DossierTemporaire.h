#pragma once
// A fixture with a fresh folder under the temporary folder, removed after each test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/support/String.h"

class DossierTemporaire : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modele = (std::filesystem::temp_directory_path() / "solvaraXXXXXX").string();
    ASSERT_NE(mkdtemp(modele.data()), nullptr);
    FDossier = modele;
  }
  void TearDown() override { std::filesystem::remove_all(FDossier); }

  String Chemin(const char* ANom) const { return Utf8Decode((FDossier / ANom).string()); }
  void Poser(const char* ANom, const std::string& AOctets) const {
    std::ofstream(FDossier / ANom, std::ios::binary) << AOctets;
  }
  std::string Octets(const char* ANom) const {
    std::ifstream f(FDossier / ANom, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  std::filesystem::path FDossier;
};
