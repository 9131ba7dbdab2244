// The text and telephone fields: each value status in its check order, and what auto-correction
// makes of the same values.
#include <gtest/gtest.h>

#include <functional>

#include "import/noyau/ChampImportString.h"
#include "import/noyau/ExceptionsImport.h"
#include "tests/commun/Leve.h"

// Each row builds a new field, gives it one value and checks three things together: the exception
// raised, the value held afterwards and the solution attached to the status.
TEST(ChampImportStringTest, StatusesAndCorrectionsInTheirOrder) {
  struct Cas {
    const char* Nom;
    // A factory and not a field, because a unique_ptr could not be copied out of the initializer
    // list that fills the vector.
    std::function<std::unique_ptr<TChampImportString>()> Champ;
    String Valeur;
    bool AutoCorrection;
    std::string Leve;  // "rien" when the value is taken
    String Valeur2;    // FVal afterwards
    // Rows that expect no exception leave this out, since the solution then stays at its starting
    // value.
    TypeSolutionErreurImportation Solution = SEI_OK;
  };
  const auto texte = [](bool AObligatoire = false) { return std::make_unique<TChampImportString>(u"Nom", AObligatoire); };
  const auto telephone = [] { return std::make_unique<TChampImportTelephone>(u"Tel", false); };
  const auto max5 = [] {
    auto c = std::make_unique<TChampImportString>(u"Nom", false);
    c->FLongueurMax = 5;
    return c;
  };
  // The default matters here: a value that is too short cannot be lengthened, so correction
  // replaces "ab" with "def".
  const auto min3 = [] {
    auto c = std::make_unique<TChampImportString>(u"Nom", false);
    c->FLongueurMin = 3;
    c->FValDefaut = u"def";
    return c;
  };
  // Returns a factory that keeps its own copy of the default, as it is called later, in the loop.
  const auto nonVide = [](String ADefaut) {
    return [ADefaut] {
      auto c = std::make_unique<TChampImportString>(u"Nom", false);
      c->FAccepterChaineVide = false;
      c->FValDefaut = ADefaut;
      return c;
    };
  };
  // A refused value stays in FVal as it was given; only a value taken is changed. A telephone
  // number loses its plus without a status, while spaces inside it raise one. Correction does not
  // cure everything: an empty mandatory field, or an empty value whose default is empty too,
  // raises even with correction on. The limit of 5 counts UTF-16 units, but a pair is not split:
  // "abcd" and the emoji make 6 units and are kept. " abcdefgh" breaks two rules, and the blanks
  // are reported first.
  const std::vector<Cas> cas = {
      {"phone with spaces", telephone, u"+33 1 23", false,
       "EExceptionImportExportCaractereIncorrect: Les caractères non numériques de la valeur \"+33 1 23\" seront supprimés.",
       u"+33 1 23", SEI_Modification},
      {"phone with spaces, corrected", telephone, u"+33 1 23", true, "rien", u"33123"},
      {"phone with a plus", telephone, u"+331", false, "rien", u"331"},
      {"text, blanks only", [&] { return texte(); }, u"   ", false,
       "EExceptionImportExportTrim: Les espaces présents au début ou à la fin de la valeur seront supprimés.", u"   ",
       SEI_Modification},
      {"text, blanks only, corrected", [&] { return texte(); }, u" \t ", true, "rien", u""},
      {"text, control characters at the ends, corrected", [&] { return texte(); }, u"\x01" "ab\r", true, "rien", u"ab"},
      {"text, empty and optional", [&] { return texte(); }, u"", false, "rien", u""},
      {"text, empty and mandatory", [&] { return texte(true); }, u"", true,
       "EExceptionImportExportChaineObligatoireVide: Le champ obligatoire \"Nom\" est vide", u"", SEI_PasDeSolution},
      {"text, empty refused", nonVide(u""), u"", true,
       "EExceptionImportExportChaineVide: Le champ Nom est vide et sera remplacé par la valeur par défaut", u"",
       SEI_ValeurDefaut},
      {"text, empty refused with a default", nonVide(u"x"), u"", true, "rien", u"x"},
      {"text, too long", max5, u"abcdefgh", false,
       "EExceptionImportExportChaineTropLongue: La valeur \"abcdefgh\" est trop longue (5 caractères maximum)",
       u"abcdefgh", SEI_Modification},
      {"text, too long, corrected", max5, u"abcdefgh", true, "rien", u"abcde"},
      {"text, too long, a pair kept whole", max5, u"abcd\U0001F600xyz", true, "rien", u"abcd\U0001F600"},
      {"text, too short", min3, u"ab", false,
       "EExceptionImportExportChaineTropCourte: La valeur \"ab\" n'est pas assez longue (3 caractères minimum)", u"ab",
       SEI_AIgnorer},
      {"text, too short, corrected", min3, u"ab", true, "rien", u"def"},
      {"text, blanks before too long", max5, u" abcdefgh", false,
       "EExceptionImportExportTrim: Les espaces présents au début ou à la fin de la valeur seront supprimés.",
       u" abcdefgh", SEI_Modification},
  };
  const TOptionsFormatImportExport format;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    auto champ = c.Champ();
    champ->InitialiserValeur();
    TypeSolutionErreurImportation solution = SEI_OK;
    // The inner handler notes the solution while the typed exception is at hand, then throws it
    // again unchanged, so that LeveAvecClasse still sees its real class when it makes the text.
    const std::string leve = LeveAvecClasse([&] {
      try {
        champ->SetFrom(c.Valeur, format, c.AutoCorrection);
      } catch (const EExceptionImportStatut& e) {
        solution = e.FSolution;
        throw;
      }
    });
    EXPECT_EQ(leve, c.Leve);
    EXPECT_EQ(champ->FVal, c.Valeur2);
    EXPECT_EQ(solution, c.Solution);
  }
}

TEST(ChampImportStringTest, AnEmptyOptionalValueHoldsNoValue) {
  TChampImportString champ(u"Nom", false);
  champ.SetFrom(u"", TOptionsFormatImportExport(), false);
  // Being taken without an exception is not the same as being filled in: the empty text is
  // accepted, yet the field reports no value.
  EXPECT_FALSE(champ.ValeurEstRenseignee());
  champ.SetFrom(u"x", TOptionsFormatImportExport(), false);
  EXPECT_TRUE(champ.ValeurEstRenseignee());
  champ.InitialiserValeur();
  EXPECT_EQ(champ.StrValeur(), u"");
}

TEST(ChampImportStringTest, StatusesCarryTheirValueAndLimits) {
  TChampImportString champ(u"Nom", false);
  champ.FLongueurMax = 2;
  try {
    champ.SetFrom(u"abc", TOptionsFormatImportExport(), false);
    // Reached only if nothing was thrown. A status of another class would pass the handler below
    // and fail the test as well.
    FAIL();
  } catch (const EExceptionImportExportChaineTropLongue& e) {
    EXPECT_EQ(e.FValeur, u"abc");
    EXPECT_EQ(e.FLongueurMax, 2);
  }
  champ.FLongueurMax = -1;
  try {
    champ.SetFrom(u" a", TOptionsFormatImportExport(), false);
    FAIL();
  } catch (const EExceptionImportExportTrim& e) {
    // The blank status carries its value already in quotation marks, so that the leading space can
    // be seen, whereas the length status above carries the bare text.
    EXPECT_EQ(e.FValeur, u"\" a\"");
  }
}
