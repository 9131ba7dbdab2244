// The controller's print and debug option sets: their initial values with and without the library
// traces, and their option files.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "admin/apparence/OptionsApplicationSV.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/OptionsLibrairies.h"
#include "foundation/support/String.h"

namespace fs = std::filesystem;

namespace {

// The option records, the library options and the executable's path are process-wide. Each test
// points the path at a fresh empty folder, where the option files are then looked for, and
// TearDown puts the records back to their defaults.
class OptionsApplicationSVTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so the string must be modifiable and FDossier is set
    // from it only afterwards.
    std::string modele = (fs::temp_directory_path() / "solvara-options-sv-XXXXXX").string();
    ASSERT_NE(::mkdtemp(modele.data()), nullptr);
    FDossier = modele;
    // No such executable needs to exist: its folder and its name serve to find the option files,
    // which PoserOptions writes to match.
    DefinirCheminExecutable(Utf8Decode((FDossier / "ControleurSV").string()));
    // Started with an argument: the files are read without a question.
    DefinirNombreArgumentsLigneCommande(1);
    FLibrairies = OptionsLibrairies();
  }
  void TearDown() override {
    DefinirCheminExecutable(String());
    DefinirNombreArgumentsLigneCommande(-1);
    OptionsLibrairies() = FLibrairies;
    OptionsImpressionSV() = TypeOptionsImpressionSV();
    OptionsDebugSV() = TypeOptionsDebugSV();
    std::error_code erreur;
    fs::remove_all(FDossier, erreur);
  }
  // The set "Options SV Debug" goes to "Options SV Debug_ControleurSV_POD.xml". The elements are
  // inserted as they are, so they must already be valid XML.
  void PoserOptions(const std::string& ANomJeu, const std::string& AElements) {
    std::ofstream(FDossier / (ANomJeu + "_ControleurSV_POD.xml"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Options>" << AElements << "</Options>";
  }
  // Values a file would have to change to be seen.
  static void Salir() {
    OptionsImpressionSV() = {true, true};
    // Neither the default of 180 nor the 60 a test file gives, so a value left over from before
    // the load shows up.
    OptionsDebugSV().TimeoutResoluteurIntegre = -1;
    OptionsDebugSV().NumeroCoursDansColonne = true;
  }

  fs::path FDossier;
  TypeOptionsLibrairies FLibrairies;
};

// What the debug options start from when the library traces are on: eight flags raised, the rest,
// the timeout of 180 included, as by default.
TypeOptionsDebugSV SecondJeu() {
  TypeOptionsDebugSV o;
  o.NumeroCoursDansColonne = o.NumeroCoursDansBloc = o.NumeroCoursDansFicheCours = true;
  o.PageDebogageServiceWeb = o.NumeroOrdrePeriodeVisible = o.ColonneOrdreServiceNotationVisible = true;
  o.EspaceMobileAppariteur = o.GenrationPourHebergementAvecMessage = true;
  return o;
}

}  // namespace

TEST_F(OptionsApplicationSVTest, WithoutFilesTheRecordsTakeTheirDefaultsOrTheSecondSetWithLibraryTraces) {
  struct TCas {
    const char* Nom;
    bool Traces;
    TypeOptionsDebugSV Attendu;
  };
  const TCas cas[] = {{"sans traces", false, TypeOptionsDebugSV()}, {"traces actives", true, SecondJeu()}};
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Salir();
    // Set before loading, which picks the starting set from it.
    OptionsLibrairies().Trace.Actif = c.Traces;
    ChargerOptionsApplicationSV();
    EXPECT_EQ(OptionsImpressionSV(), TypeOptionsImpressionSV());
    EXPECT_EQ(OptionsDebugSV(), c.Attendu);
    EXPECT_EQ(OptionsDebugSV().TimeoutResoluteurIntegre, 180);
    // The same set is obtained from the flag alone, without loading anything.
    EXPECT_EQ(OptionsDebugSVInitiales(c.Traces), c.Attendu);
  }
}

TEST_F(OptionsApplicationSVTest, TheOptionFilesChangeOnlyTheValuesTheyHold) {
  // Booleans are written as -1 for true and 0 for false.
  PoserOptions("Options SV Impression", "<Boolean nom=\"TraceCadre\" val=\"-1\"/>");
  PoserOptions("Options SV Debug",
               "<Integer nom=\"Timeout résoluteur intégré\" val=\"60\"/>"
               "<Integer nom=\"Max semaines résoluteur express : variables\" val=\"5\"/>"
               "<Boolean nom=\"Espace mobile appariteur\" val=\"0\"/>"
               "<Boolean nom=\"Tracer pose cours\" val=\"-1\"/>");
  // With the traces on, the starting value of EspaceMobileAppariteur is true; only then does the 0
  // in the file make a visible change.
  OptionsLibrairies().Trace.Actif = true;
  Salir();
  ChargerOptionsApplicationSV();
  EXPECT_EQ(OptionsImpressionSV(), (TypeOptionsImpressionSV{true, false}));
  // The expectation is the second set with the file's four values laid over it, so the flags the
  // file does not mention must stay raised.
  TypeOptionsDebugSV attendu = SecondJeu();
  attendu.TimeoutResoluteurIntegre = 60;
  attendu.MaxSemainesResoluteurExpressVariables = 5;
  attendu.EspaceMobileAppariteur = false;
  attendu.TracerPoseCours = true;
  EXPECT_EQ(OptionsDebugSV(), attendu);
}

TEST_F(OptionsApplicationSVTest, EachSetDescribesItsOptionsWithTheDefaultColumn) {
  TOptionsWrapperImpressionSV impression;
  TOptionsWrapperDebug debug;
  EXPECT_EQ(impression.NomOptions(), u"Options SV Impression");
  EXPECT_EQ(debug.NomOptions(), u"Options SV Debug");
  EXPECT_EQ(impression.AutresInfos().size(), 2u);
  EXPECT_EQ(debug.AutresInfos().size(), 16u);
  EXPECT_EQ(debug.AutresInfos().at(u"Timeout résoluteur intégré").StrDuType, u"Integer");
  EXPECT_EQ(debug.AutresInfos().at(u"Tracer pose cours").Description,
            u"Tracer dans le journal la pose des cours (sauf simulation). Ralentit.");
  EXPECT_EQ(debug.ValeursParDefaut().GetAvecException(u"Nb max évaluations fenêtre sélection cours").AsInteger(), 500000);
  // The second set raises this flag, so false shows that the column holds the plain defaults.
  EXPECT_FALSE(debug.ValeursParDefaut().GetAvecException(u"NumeroCoursDansColonne").AsBoolean());
}
