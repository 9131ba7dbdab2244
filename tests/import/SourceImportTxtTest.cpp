// The delimited text sources over real files: lines skipped, columns named, values by position,
// the preview limit, the encodings (marks; without one, UTF-8 when the bytes are, else cp1252), and bad input that never stops a run.
#include <gtest/gtest.h>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/SourceImportTxt.h"
#include "tests/commun/Leve.h"
#include "tests/commun/ProgressionEssai.h"
#include "tests/import/FichiersEssai.h"
#include "tests/import/ImportEssai.h"
#include "tests/import/Signalements.h"

namespace {

// A file source over the bytes, its mapping made, and columns 1..ANb fed to C1..CANb.
struct TLecture {
  // The order of these members matters, as they are destroyed from last to first: the source goes
  // before the stream it reads through a raw pointer, and the stream closes before its folder
  // goes.
  TDossierEssai Dossier;
  std::unique_ptr<TFileStream> Flux;
  std::unique_ptr<TSourceImportTxt> Source;
  std::unique_ptr<TCorrespondanceImport> Correspondance;
  std::unique_ptr<TImportEssai> Import;

  // The steps depend on one another: the source needs the open stream, the mapping is made by the
  // source from the lines read, and fields can be associated only once the mapping exists.
  TLecture(const std::string& AOctets, Integer ALignesIgnorees, Integer ANbChamps = 3, char16_t ASeparateur = u';') {
    Flux = std::make_unique<TFileStream>(Dossier.Ecrire("essai.txt", AOctets), fmOpenRead);
    Source = std::make_unique<TSourceImportTxt>(Flux.get(), ASeparateur, ALignesIgnorees, nullptr, nullptr);
    Source->InitialiserCorrespondance(Correspondance);
    Import = ImportColonnes(ANbChamps);
    // The loop stops at the first column the mapping does not know, and does not start when an
    // empty file left it null. With "a;b" and three fields, "1" and "2" are associated and C3
    // stays empty.
    for (Integer i = 1; i <= ANbChamps && Correspondance && Correspondance->IndexDe(IntToStr(i)) >= 0; ++i)
      Correspondance->Associer(IntToStr(i), Import->GetChampParPath(u"C" + IntToStr(i)));
  }
  // The mapping is dereferenced, so the file must have given at least one line.
  Integer Lancer() { return Import->LancerImport(*Source, *Correspondance, nullptr); }
};

}  // namespace

TEST(SourceImportTxtTest, DecouperLigneSplitsOnlyAtTheSeparatorAndHonoursQuotes) {
  using V = std::vector<String>;
  // The cases fix the rules of the split: an empty line has no field while ";" has two, blanks are
  // kept, a doubled quote inside quotes gives one, an unclosed quote runs to the end of the line
  // with its separators, and text after a closing quote joins the same field.
  const std::vector<std::pair<String, V>> cas = {
      {u"A;;B", {u"A", u"", u"B"}},
      {u"A;", {u"A", u""}},
      {u";", {u"", u""}},
      {u"", {}},
      {u" a ; b", {u" a ", u" b"}},
      {u"\"x;y\";z", {u"x;y", u"z"}},
      {u"\"dit \"\"oui\"\"\";2", {u"dit \"oui\"", u"2"}},
      {u"\"ouvert;sans fin", {u"ouvert;sans fin"}},
      {u"\"ab\"cd;e", {u"abcd", u"e"}},
  };
  for (const auto& [ligne, attendu] : cas) {
    SCOPED_TRACE(Utf8Encode(ligne));
    EXPECT_EQ(DecouperLigne(ligne, u';'), attendu);
  }
  // The third argument bounds the number of fields: the split stops after "b", and "c;d" is
  // dropped rather than joined to the last field.
  EXPECT_EQ(DecouperLigne(u"a;b;c;d", u';', 2), (V{u"a", u"b"}));
}

TEST(SourceImportTxtTest, SkippedLinesNameTheColumnsAfterTheFirstImportedLine) {
  // The heading has three fields but the first imported line, "a;b", has two, and it is that line
  // which sets the column count.
  TLecture l("titre;de;trois\r\na;b\nc;d;e\r\n", 1);
  EXPECT_EQ(l.Source->GetNbLignes(), 3);
  EXPECT_EQ(l.Source->GetNbChampsSources(), 2);
  EXPECT_EQ(l.Correspondance->NbChampsSources(), 2);
  EXPECT_EQ(l.Lancer(), 2);
  // Columns beyond the first imported line's count are never read.
  EXPECT_EQ(l.Import->FTuples, (std::vector<std::vector<String>>{{u"a", u"b", u""}, {u"c", u"d", u""}}));
  // The entry number counts from the top of the file, ignored lines included: one skipped plus two
  // imported.
  EXPECT_EQ(l.Source->GetNumeroEntreeCourante(), 3);
}

TEST(SourceImportTxtTest, TheSkipNeverTakesTheLastLine) {
  // One line less one gives a skip of 0, so the line is imported although a skip was asked for. An
  // empty file gives -1 and no mapping, hence no run on it here.
  TLecture un("seule;ligne", 1);
  EXPECT_EQ(un.Source->NbLignesIgnorees(), 0);
  EXPECT_EQ(un.Lancer(), 1);
  EXPECT_EQ(un.Import->FTuples[0][0], u"seule");
  TLecture vide("", 1);
  EXPECT_EQ(vide.Source->NbLignesIgnorees(), -1);
  EXPECT_EQ(vide.Correspondance, nullptr);
  EXPECT_EQ(vide.Source->GetNbChampsSources(), 0);
}

TEST(SourceImportTxtTest, ShortLinesGiveEmptyValuesAndLongOnesLoseTheirExtraFields) {
  TLecture l("a;b;c\nd\ne;f;g;h;i\n", 0);
  EXPECT_EQ(l.Lancer(), 3);
  EXPECT_EQ(l.Import->FTuples,
            (std::vector<std::vector<String>>{{u"a", u"b", u"c"}, {u"d", u"", u""}, {u"e", u"f", u"g"}}));
}

TEST(SourceImportTxtTest, ThePreviewLimitLetsOneMoreLineThrough) {
  std::string texte = "entete\n";
  for (int i = 1; i <= 30; ++i) texte += "l" + std::to_string(i) + "\n";
  // The heading is skipped and does not use up the limit: with a limit of 10 the last tuple is
  // l11, not l10.
  TLecture l(texte, 1, 1);
  l.Source->FNombreTuple = 10;
  EXPECT_EQ(l.Lancer(), 11);
  EXPECT_EQ(l.Import->FTuples.back()[0], u"l11");
  // A negative value lifts the limit. The same source is run a second time and gives all 30 lines,
  // so a run starts again from the first imported line.
  l.Source->FNombreTuple = -1;
  EXPECT_EQ(l.Lancer(), 30);
  // Once the run is over the source says it has no more tuples, and asking for one anyway raises
  // instead of giving an empty tuple.
  EXPECT_EQ(l.Source->ProchainTupleImport(), false);
  EXPECT_EQ(Leve([&] { l.Source->ImporterTuple(*l.Correspondance); }), "Import demandé après fin des données");
}

TEST(SourceImportTxtTest, MarksChooseTheEncodingAndTheCodePageReadsTheRest) {
  const String attendu = u"Élodie;Ça va;Noël";
  struct Cas {
    const char* Nom;
    std::string Octets;
  };
  // The five byte strings hold the same text and must give the same tuple. The two cases without a
  // mark differ by their bytes alone.
  const std::vector<Cas> cas = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + Utf8Encode(attendu)},
      {"cp1252 without mark", AnsiEncode(attendu)},
      {"UTF-8 without mark", Utf8Encode(attendu)},
      {"UTF-16 little endian", TEncoding::Unicode()->GetPreamble() + TEncoding::Unicode()->GetBytes(attendu)},
      {"UTF-16 big endian", TEncoding::BigEndianUnicode()->GetPreamble() + TEncoding::BigEndianUnicode()->GetBytes(attendu)},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TLecture l(c.Octets, 0);
    EXPECT_EQ(l.Lancer(), 1);
    EXPECT_EQ(l.Import->FTuples, (std::vector<std::vector<String>>{{u"Élodie", u"Ça va", u"Noël"}}));
  }
  // One byte that cannot be UTF-8 (a cp1252 "é" among UTF-8 text) makes the whole text cp1252.
  TLecture melange(Utf8Encode(u"Élodie;") + "M\xE9lanie", 0);
  // "É" is C3 89 in UTF-8. Read as cp1252 these two bytes become "Ã" and "‰", the price of keeping
  // the lone E9 readable as "é".
  melange.Lancer();
  EXPECT_EQ(melange.Import->FTuples, (std::vector<std::vector<String>>{{u"Ã‰lodie", u"Mélanie", u""}}));
}

TEST(SourceImportTxtTest, BytesInvalidInTheirEncodingAreReplacedAndTheRunGoesOn) {
  struct Cas {
    const char* Nom;
    std::string Octets;
    std::vector<std::vector<String>> Attendu;
  };
  // Each undecodable UTF-8 byte here gives its own U+FFFD: E2 82 without its third byte gives two.
  // Some literals are cut in two so that a following "a" or "b" is not taken as another
  // hexadecimal digit, and those with NUL bytes carry their length, as in 2 + 8 + 1 = 11 for the
  // odd UTF-16 text.
  const std::vector<Cas> cas = {
      {"UTF-8 cut sequences", "\xEF\xBB\xBF" "a\xC3;\xFF\xFE" "b\n\xE2\x82;c\n", {{u"a\uFFFD", u"\uFFFD\uFFFDb"}, {u"\uFFFD\uFFFD", u"c"}}},
      {"UTF-16 with an odd last byte", std::string("\xFF\xFE" "a\0;\0b\0\n\0c", 11), {{u"a", u"b"}, {u"\uFFFD", u""}}},
      {"UTF-16 with a lone surrogate", std::string("\xFF\xFE" "\x00\xD8;\0x\0", 8), {{u"\xD800", u"x"}}},
      {"cp1252 bytes without a character", "\x81;\x8D\x90", {{u"\x81", u"\x8D\x90"}}},
      {"a NUL byte", std::string("a\0b;c", 5), {{String(u"a\0b", 3), u"c"}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TLecture l(c.Octets, 0, 2);
    TSignalements s;
    EXPECT_EQ(l.Import->LancerImport(*l.Source, *l.Correspondance, s.Handler()), static_cast<Integer>(c.Attendu.size()));
    EXPECT_EQ(l.Import->FTuples, c.Attendu);
    // A replaced character is not an import error: nothing is signalled, and the count above
    // includes those lines.
    EXPECT_TRUE(s.FListe.empty());
  }
}

TEST(SourceImportTxtTest, AHugeLineIsReadAndSplitOnlyAsFarAsTheMappedColumns) {
  // A first line of 200,000 fields gives as many columns, sorted at once; the following lines of
  // millions of separators are split only up to the second column, the one mapped.
  std::string texte;
  // The line ends with a separator, so an empty field follows the last "x": 200,000 + 1 columns.
  for (int i = 0; i < 200000; ++i) texte += "x;";
  texte += "\n";
  const std::string enorme = "a;b" + std::string(4'000'000, ';') + "\n";
  texte += enorme + enorme;
  // With zero fields asked for, the constructor associates nothing and the test can map the second
  // column alone.
  TLecture l(texte, 0, 0);
  ASSERT_TRUE(l.Correspondance);
  EXPECT_EQ(l.Correspondance->NbChampsSources(), 200001);
  EXPECT_EQ(l.Correspondance->GetChampSource(0), u"1");
  // Column names are sorted as text, not as numbers: "10" comes right after "1", before "2".
  EXPECT_EQ(l.Correspondance->GetChampSource(1), u"10");
  TChampImportString champ(u"B", false);
  l.Correspondance->Associer(u"2", &champ);
  std::vector<String> lus;
  // This field does not belong to the importer's own, so its value is collected in the callback
  // run for each tuple instead of being read from FTuples.
  l.Import->FVerifier = [&](Integer) { lus.push_back(champ.FVal); };
  EXPECT_EQ(l.Lancer(), 3);
  EXPECT_EQ(lus, (std::vector<String>{u"x", u"b", u"b"}));
}

TEST(SourceImportTxtTest, TheProgressionFollowsEveryLineReadEvenOneThatRaised) {
  TLecture l("entete\na\nbb\nc\n", 1, 1);
  Ref<TProgressionEssai> progression(Creer<TProgressionEssai>());
  l.Source->FProgression = Ref<IProgression>(progression.get());
  auto& champ = *l.Import->Texte(u"C1");
  // With a length of 1 and the correction off, "bb" is refused with an error while "a" and "c"
  // pass.
  champ.FLongueurMax = 1;
  l.Correspondance->FAutoCorrection = false;
  TSignalements s;
  EXPECT_EQ(l.Import->LancerImport(*l.Source, *l.Correspondance, s.Handler()), 2);
  EXPECT_EQ(s.Codes(), (std::vector<Integer>{21}));
  EXPECT_EQ(progression->Max, 4u);
  EXPECT_EQ(progression->Valeurs, (std::vector<Cardinal>{0, 2, 3, 4}));
  // A line that raises still counts for the preview limit.
  TLecture limite("a\nbb\nc\nd\n", 0, 1);
  limite.Import->Texte(u"C1")->FLongueurMax = 1;
  limite.Correspondance->FAutoCorrection = false;
  limite.Source->FNombreTuple = 1;
  // A limit of 1 lets two lines be read, "a" and "bb". The second fails, so one tuple is imported
  // and the current entry is 2; "c" is not reached to make up for it.
  EXPECT_EQ(limite.Import->LancerImport(*limite.Source, *limite.Correspondance, nullptr), 1);
  EXPECT_EQ(limite.Source->GetNumeroEntreeCourante(), 2);
}
