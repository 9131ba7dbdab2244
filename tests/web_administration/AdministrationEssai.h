#pragma once
// What the administration tests share: a temporary folder standing for the common data folder,
// the special-folder service over it, and the controller's application information.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "application/dossiers/DossierSpecial.h"
#include "foundation/support/String.h"

namespace essai {

class TDossierSpecialEssai : public TObjetInterfacable, public IDossierSpecial {
  DECLARE_CLASS(TDossierSpecialEssai, TObjetInterfacable)
  INTERFACES(TDossierSpecialEssai, TObjetInterfacable, IDossierSpecial)

 public:
  explicit TDossierSpecialEssai(String ADossier) : TObjetInterfacable(true), FDossier(std::move(ADossier)) {}
  String Dossier(Byte, TypeNiveauDossierSpecial, Byte, const String&) override { return FDossier; }
  String DossierApplication(const String& ANom, Byte, TypeNiveauDossierSpecial, Byte, const String&) override {
    Noms.push_back(ANom);
    return FDossier;
  }
  String DossierContexte(Ref<IContexteExecution>) override { return FDossier; }
  String GetDossierDonnees() override { return FDossier; }
  bool SetDossierDonnees(const String&) override { return false; }
  std::vector<String> Noms;

 private:
  String FDossier;
};

struct DossierEssai : ::testing::Test {
  std::filesystem::path Racine;
  Ref<TDossierSpecialEssai> Dossiers;

  void SetUp() override {
    std::string modele = (std::filesystem::temp_directory_path() / "administrationXXXXXX").string();
    ASSERT_NE(mkdtemp(modele.data()), nullptr);
    Racine = modele;
    Dossiers = Ref<TDossierSpecialEssai>(Creer<TDossierSpecialEssai>(Utf8Decode(Racine.string() + "/")));
  }
  void TearDown() override {
    std::error_code e;
    std::filesystem::remove_all(Racine, e);
  }
  // An executable file in the folder (the list keeps only entries whose executable exists).
  String Executable(const std::string& ANom) const {
    std::ofstream(Racine / ANom) << "#!";
    return Utf8Decode((Racine / ANom).string());
  }
  std::string Lire(const std::filesystem::path& AChemin) const {
    std::ifstream f(AChemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
};

}  // namespace essai
