// The program's cursor table, registered from the resource modules.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/vcl/ressources/Ressources.h"
#include "resources/images/ImagesNommees.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/lists/grille/CurseursListes.h"

TEST(CurseursTest, NumbersAndNamesOfTheTable) {
  EXPECT_EQ(NomCurseurProgramme(2), u"CurseurClicDroit");
  EXPECT_EQ(NomCurseurProgramme(1), u"CurseurDoubleClic");
  EXPECT_EQ(NomCurseurProgramme(33), u"CurseurCtrl+Clic");
  EXPECT_EQ(NomCurseurProgramme(37), u"CurseurDevoirCloture");
  // The table runs from 1 to 37. The numbers just outside it give an empty name rather than an
  // error.
  EXPECT_EQ(NomCurseurProgramme(0), u"");
  EXPECT_EQ(NomCurseurProgramme(38), u"");
  EXPECT_EQ(crClicDroit, 2);
}

TEST(CurseursTest, RegistrationLoadsEveryCursorAModuleHoldsAndLeavesTheOthers) {
  // The process number keeps two test runs at the same time out of each other's folder.
  const std::filesystem::path dossier =
      std::filesystem::temp_directory_path() / ("solvara-curseurs-" + std::to_string(::getpid()));
  // Clears what an interrupted run with the same number may have left.
  std::filesystem::remove_all(dossier);
  GenererModuleImages(dossier.string());
  // One cursor missing from the module: its number keeps the arrow.
  std::filesystem::remove(dossier / "CURSOR" / "CurseurCalcul2");
  TRessources::Instance().SetModulePrincipal(TModuleRessources::OuvrirDossier(dossier.string()));
  EnregistrerCurseursProgramme();
  // Number 36 is CurseurCalcul2, whose file was removed above. The numbers after it must still
  // load.
  for (int n = 1; n <= KNombreCurseursProgramme; ++n) EXPECT_EQ(CurseurDisponible(n), n != 36) << n;
  EXPECT_FALSE(CurseurDisponible(38));
  // With the resources emptied, registering again must withdraw the cursors loaded before, not
  // just add none.
  TRessources::Instance().Vider();
  EnregistrerCurseursProgramme();
  EXPECT_FALSE(CurseurDisponible(crClicDroit));
  std::filesystem::remove_all(dossier);
}
