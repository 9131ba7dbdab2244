// The engine's core: the obligation rule of the mapping and of the values, the group check of a
// tuple, the mapping itself (order, association, predicates, saving) and the driver's codes.
#include <gtest/gtest.h>

#include "foundation/parametres/Proprietes.h"
#include "import/noyau/CorrespondanceImport.h"
#include "tests/commun/Leve.h"
#include "tests/import/ImportEssai.h"
#include "tests/import/Signalements.h"
#include "tests/import/SourceListe.h"

namespace {

// Declares "IDENT" (one of A, B, C) and "NOMS" (both X and Y), each mandatory or not. The flags
// are captured by copy because the importer stores the declaration and may run it after this
// function's parameters are gone.
std::unique_ptr<TImportEssai> ImportGroupes(bool AUnParmiObligatoire, bool ATousObligatoire) {
  return CreerImport<TImportEssai>([=](TImportEssai& i) {
    i.Declarer(GroupeUnParmi(AUnParmiObligatoire));
    i.Declarer(GroupeTous(ATousObligatoire));
  });
}

}  // namespace

TEST(CorrespondanceImportTest, TheMappingCheckReportsWhatEachGroupLacks) {
  struct Cas {
    const char* Nom;
    bool UnParmiObligatoire, TousObligatoire;
    std::vector<String> Associes;  // paths
    bool Attendu;
    // Only the paths for code 1 are listed; the closing code 11 is added by the loop, as it
    // accompanies every failure.
    std::vector<String> Emetteurs;  // paths of the fields reported with code 1, then code 11 when false
  };
  // A lacking one-of group is reported as itself, a lacking all-of group through each unmapped
  // leaf. With X mapped alone, a mandatory NOMS reports Y, while an optional NOMS passes although
  // Y is mandatory inside it.
  const std::vector<Cas> cas = {
      {"one-of, none mapped", true, false, {}, false, {u"IDENT"}},
      {"one-of, the second mapped", true, false, {u"IDENT~B"}, true, {}},
      {"all-of, one leaf mapped", false, true, {u"IDENT~A", u"NOMS~X"}, false, {u"NOMS~Y"}},
      {"all-of, both mapped", false, true, {u"NOMS~X", u"NOMS~Y"}, true, {}},
      {"optional all-of at the top", false, false, {u"NOMS~X"}, true, {}},
      {"both groups lacking", true, true, {}, false, {u"IDENT", u"NOMS~X", u"NOMS~Y"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    auto import = ImportGroupes(c.UnParmiObligatoire, c.TousObligatoire);
    TCorrespondanceImport m(true);
    Integer colonne = 1;
    // Columns are numbered in the order of the paths: the first path gets column "1", the second
    // "2".
    for (const String& p : c.Associes) m.Associer(IntToStr(colonne++), import->GetChampParPath(p));
    TSignalements s;
    EXPECT_EQ(import->ValiderCorrespondance(m, s.Handler()), c.Attendu);
    std::vector<TSignalement> attendus;
    for (const String& p : c.Emetteurs) attendus.push_back({1, import->GetChampParPath(p), u"", 0, {}});
    // Code 11 comes last and is sent by the mapping itself, not by a field.
    if (!c.Attendu) attendus.push_back({11, &m, u"", 0, {}});
    EXPECT_EQ(s.FListe, attendus);
    // Without a handler the verdict must be the same; only the reports are lost.
    EXPECT_EQ(import->ValiderCorrespondance(m, nullptr), c.Attendu);
  }
}

TEST(CorrespondanceImportTest, ColumnsSortIgnoringCaseAndAFieldFeedsOneColumn) {
  auto import = ImportColonnes(2);
  TCorrespondanceImport m(true);
  std::vector<String> noms;
  // Eleven names are enough to show that the order is that of text, not of numbers: "1", "10",
  // "11", "2".
  for (Integer i = 1; i <= 11; ++i) noms.push_back(IntToStr(i));
  m.AjouterChampsIgnores(noms);
  EXPECT_EQ(m.GetChampSource(0), u"1");
  EXPECT_EQ(m.GetChampSource(1), u"10");
  EXPECT_EQ(m.GetChampSource(2), u"11");
  EXPECT_EQ(m.GetChampSource(3), u"2");
  // Valid indexes run from 0 to 10; one past the end and a negative one both give an empty name.
  EXPECT_EQ(m.GetChampSource(11), u"");
  EXPECT_EQ(m.GetChampSource(-1), u"");
  TChampImport* c1 = import->GetChampParPath(u"C1");
  m.Associer(u"1", c1);
  // The field moves to column 2. Column 1 remains in the mapping without a field, so there are
  // still 11 columns but only 1 association.
  m.Associer(u"2", c1);
  EXPECT_EQ(m.GetAssocie(u"1"), nullptr);
  EXPECT_EQ(m.GetAssocie(u"2"), c1);
  EXPECT_EQ(m.NbChampsSources(), 11);
  EXPECT_EQ(m.NbChampsAssocies(), 1);
  // Names are unique ignoring case.
  m.Associer(u"Nom", nullptr);
  // "NOM" finds the column added as "Nom" and gives it a field, so the two calls add one column:
  // 12, not 13.
  m.Associer(u"NOM", import->GetChampParPath(u"C2"));
  EXPECT_EQ(m.NbChampsSources(), 12);
  EXPECT_EQ(m.GetAssocie(u"nom"), import->GetChampParPath(u"C2"));
}

TEST(CorrespondanceImportTest, ChampSourceOfTakesANumericNameAsItsColumn) {
  TChampImportString douze(u" 12 ", false), nom(u"Nom", false);
  TCorrespondanceImport m(true);
  m.Associer(u"7", &nom);
  // The numeric name is returned as it stands, spaces included, although this field was never
  // associated.
  EXPECT_EQ(m.ChampSourceOf(&douze), u" 12 ");
  EXPECT_EQ(m.ChampSourceOf(&nom), u"7");
  // Neither numeric nor associated, so no column is found and the result is empty.
  TChampImportString autre(u"Autre", false);
  EXPECT_EQ(m.ChampSourceOf(&autre), u"");
  // A field that several columns may feed names the first of them in the sorted order.
  struct TChampMultiple : TChampImportString {
    using TChampImportString::TChampImportString;
    // Lifts the rule that associating a field takes it away from its former column.
    bool AutoriseAssociationMultiple() const override { return true; }
  } multiple(u"Nom", false);
  // Column "7" passes from nom to this field. The next call adds "3" without releasing "7", which
  // gives the two associations counted below.
  m.Associer(u"7", &multiple);
  m.Associer(u"3", &multiple);
  EXPECT_EQ(m.ChampSourceOf(&multiple), u"3");
  EXPECT_EQ(m.NbChampsAssocies(), 2);
  EXPECT_EQ(m.ChampSourceOf(nullptr), u"");
}

TEST(CorrespondanceImportTest, PredicatesMarkTheMissingMembersOfRequiredGroups) {
  auto import = ImportGroupes(true, true);
  TCorrespondanceImport m(true);
  TChampImportExport* ident = import->GetChampParPath(u"IDENT");
  TChampImportExport* a = import->GetChampParPath(u"IDENT~A");
  TChampImportExport* b = import->GetChampParPath(u"IDENT~B");
  TChampImportExport* x = import->GetChampParPath(u"NOMS~X");
  TChampImportExport* y = import->GetChampParPath(u"NOMS~Y");
  // Nothing is mapped yet: A is optional by itself, but as a member of a mandatory group without
  // any mapped member it is both required and missing.
  EXPECT_TRUE(m.RequiertChamp(a));
  EXPECT_TRUE(m.ChampEstManquant(a));
  EXPECT_TRUE(m.ChampEstManquant(x));
  EXPECT_FALSE(m.ConcerneChamp(ident));
  m.Associer(u"1", dynamic_cast<TChampImport*>(b));
  m.Associer(u"2", dynamic_cast<TChampImport*>(x));
  // A group is concerned as soon as one of its members is mapped, even though no column feeds the
  // group directly.
  EXPECT_TRUE(m.ConcerneChamp(ident));
  EXPECT_FALSE(m.ChampEstManquant(a));  // the group has its member
  EXPECT_TRUE(m.RequiertChamp(a));  // still a required member, no longer missing
  EXPECT_FALSE(m.ChampEstManquant(x));
  // Unlike the one-of group, which B alone satisfies, the all-of group still lacks Y after X is
  // mapped.
  EXPECT_TRUE(m.ChampEstManquant(y));
  EXPECT_FALSE(m.ConcerneChamp(nullptr));
}

TEST(CorrespondanceImportTest, SavedMappingsLoadBackAndUnknownNamesStayIgnored) {
  auto import = ImportGroupes(true, true);
  TCorrespondanceImport m(true);
  m.Associer(u"1", import->GetChampParPath(u"IDENT~B"));
  // A column without a field is saved too, with an empty text, so that loading brings it back as
  // an ignored column.
  m.Associer(u"2", nullptr);
  m.Associer(u"3", import->GetChampParPath(u"NOMS~Y"));
  TProprietes p;
  m.Sauvegarder(p);
  // The saved value is the leaf's name, "B", and not its path, "IDENT~B".
  EXPECT_EQ(p.Get(u"1", u"?"), u"B");
  EXPECT_EQ(p.Get(u"2", u"?"), u"");
  p.Affecter(u"4", String(u"Inconnu"));
  p.Affecter(u"5", Integer(3));                 // not text: skipped
  p.Affecter(u"DernierFichier.Nom", u"f.txt");  // a sub-tree: skipped
  TCorrespondanceImport lu(true);
  // This column exists only in the target: loading must replace the former content, so it is gone
  // afterwards.
  lu.Associer(u"9", nullptr);
  import->ChargerCorrespondance(lu, p);
  // Columns 1, 2 and 3 come from the saved mapping and 4 from the unknown name; 5 and the sub-tree
  // add none.
  EXPECT_EQ(lu.NbChampsSources(), 4);
  EXPECT_EQ(lu.GetAssocie(u"1"), import->GetChampParPath(u"IDENT~B"));
  EXPECT_EQ(lu.GetAssocie(u"3"), import->GetChampParPath(u"NOMS~Y"));
  EXPECT_EQ(lu.IndexDe(u"4"), 3);
  EXPECT_EQ(lu.GetAssocie(u"4"), nullptr);
  EXPECT_EQ(lu.IndexDe(u"9"), -1);
  // The lookup by name ignores case and returns the full path; an empty name finds nothing.
  EXPECT_EQ(import->GetPathChampParNomRef(u"y"), u"NOMS~Y");
  EXPECT_EQ(import->GetPathChampParNomRef(u""), u"");
}

namespace {

// A field whose SetFrom fails with an error that is not an import error.
class TChampEnPanne : public TChampImport {
 public:
  using TChampImport::TChampImport;
  // Raises a plain conversion error, so the test can tell what the mapping adds to it.
  void SetFrom(const String& AVal, const TOptionsFormatImportExport&, bool) override { throw EConvertError(u"non numérique"); }
};

}  // namespace

TEST(CorrespondanceImportTest, AFieldsOtherErrorsComeBackWrappedWithTheirColumn) {
  TChampEnPanne champ(u"P", false);
  TCorrespondanceImport m(false);
  m.Associer(u"3", &champ);
  const TOptionsFormatImportExport format;
  // An unknown column is answered with false and raises nothing: no field is reached.
  EXPECT_FALSE(m.NotifierDonneeImport(u"absente", format, u"x"));
  try {
    m.NotifierDonneeImport(u"3", format, u"x");
    // Reached only when no exception came out, which must fail the test.
    FAIL();
  } catch (const EWrappeurExceptionChampImportExport& e) {
    // The wrapper keeps the original message and adds the column, which the field itself could not
    // know.
    EXPECT_EQ(e.Message(), u"non numérique");
    EXPECT_EQ(e.FChampSource, u"3");
  }
}

TEST(VerificationDependancesTest, GroupsReportTheirMissingMembers) {
  struct Cas {
    const char* Nom;
    bool UnParmiObligatoire;
    std::vector<std::pair<String, String>> Valeurs;
    String Verifie;
    bool Attendu;
    // The expected reports in order: each code with its list of missing paths.
    std::vector<std::pair<Integer, std::vector<String>>> Codes;
  };
  // A filled member of an incomplete all-of group gives code 2 with the paths still missing; an
  // empty member gives code 3 with no list. Both are followed by code 1. In a one-of group, a
  // filled neighbour is enough to make an empty member valid.
  const std::vector<Cas> cas = {
      {"all-of, the filled member", false, {{u"NOMS~X", u"x"}}, u"NOMS~X", false, {{2, {u"NOMS~Y"}}, {1, {}}}},
      {"all-of, the empty member", false, {{u"NOMS~X", u"x"}}, u"NOMS~Y", false, {{3, {}}, {1, {}}}},
      {"all-of, complete", false, {{u"NOMS~X", u"x"}, {u"NOMS~Y", u"y"}}, u"NOMS~X", true, {}},
      {"one-of, an empty member of an empty group", true, {}, u"IDENT~A", false, {{3, {}}, {1, {}}}},
      {"one-of, an empty member beside a filled one", true, {{u"IDENT~C", u"c"}}, u"IDENT~A", true, {}},
      {"optional one-of", false, {}, u"IDENT~A", true, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The all-of group is mandatory in every case; only the obligation of the one-of group varies.
    auto import = ImportGroupes(c.UnParmiObligatoire, true);
    import->InitialiserChamps();
    // The value is written straight into the field, without a source or a mapping, so only the
    // dependency check is under test.
    for (const auto& [path, valeur] : c.Valeurs) import->Texte(path)->FVal = valeur;
    TChampImportExport* champ = import->GetChampParPath(c.Verifie);
    TSignalements s;
    // The 6 is an arbitrary tuple number that must come back unchanged in each report.
    EXPECT_EQ(champ->VerificationDependances(s.Handler(), 6), c.Attendu);
    std::vector<TSignalement> attendus;
    // Every report is sent by the checked field, even when the path in the list is another
    // member's.
    for (const auto& [code, liste] : c.Codes) attendus.push_back({code, champ, u"", 6, liste});
    EXPECT_EQ(s.FListe, attendus);
  }
}

TEST(LancerImportTest, EveryTupleRaisingGivesNothingAndCode21Each) {
  auto import = ImportColonnes(2);
  // Each "#erreur" row makes the reading of its tuple fail with "illisible". The run reports it
  // with code 21 and goes on to the next tuple.
  TSourceListe source(2, {{u"#erreur"}, {u"#erreur"}, {u"#erreur"}});
  std::unique_ptr<TCorrespondanceImport> m;
  source.InitialiserCorrespondance(m);
  m->Associer(u"1", import->GetChampParPath(u"C1"));
  TSignalements s;
  EXPECT_EQ(import->LancerImport(source, *m, s.Handler()), 0);
  EXPECT_EQ(s.FListe, (std::vector<TSignalement>{{21, import.get(), u"illisible", 1, {}},
                                                 {21, import.get(), u"illisible", 2, {}},
                                                 {21, import.get(), u"illisible", 3, {}}}));
  // InitialiserImport set 4, and three failed tuples have not changed it.
  EXPECT_EQ(import->FNbLigneIgnoree, 4);
  // The transfer and both closing hooks run once even though no tuple was accepted.
  EXPECT_EQ(import->FNbValiderEtTransferer, 1);
  EXPECT_EQ(import->FNbTerminerImport, 1);
  EXPECT_EQ(source.FNbTerminerSource, 1);
  // Without a handler, failing tuples are skipped silently and the result is the same.
  EXPECT_EQ(import->LancerImport(source, *m, nullptr), 0);
}

TEST(LancerImportTest, MissingValuesAndRefusedTuplesAreReportedAndSkipped) {
  auto import = CreerImport<TImportEssai>([](TImportEssai& i) {
    i.Declarer(ChampTexte(u"Nom", true));
    i.Declarer(ChampTexte(u"Note", false));
  });
  import->FAccepter = [](Integer n) { return n != 3; };
  // Tuple 1 passes, 2 has no name, 3 is refused by FAccepter and 4 passes: two accepted, and the
  // numbers reported are 2 and 3.
  TSourceListe source(2, {{u"a", u"1"}, {u"", u"2"}, {u"c", u"3"}, {u"d", u"4"}});
  std::unique_ptr<TCorrespondanceImport> m;
  source.InitialiserCorrespondance(m);
  m->Associer(u"1", import->GetChampParPath(u"Nom"));
  m->Associer(u"2", import->GetChampParPath(u"Note"));
  TSignalements s;
  EXPECT_EQ(import->LancerImport(source, *m, s.Handler()), 2);
  EXPECT_EQ(import->FTuples, (std::vector<std::vector<String>>{{u"a", u"1"}, {u"d", u"4"}}));
  // Tuple 2: the mandatory field is empty (an import error with auto-correction on); tuple 3 refused.
  EXPECT_EQ(s.Codes(), (std::vector<Integer>{21, 32}));
  EXPECT_EQ(s.FListe[0].Numero, 2);
  EXPECT_EQ(s.FListe[0].Message, u"Le champ obligatoire \"Nom\" est vide");
  // A refusal is reported in the name of the source and with the number of the tuple, not in the
  // name of the importer.
  EXPECT_EQ(s.FListe[1].Emetteur, &source);
  EXPECT_EQ(s.FListe[1].Numero, 3);
}

TEST(LancerImportTest, AnOptionalFieldLeftEmptyByTheSourceFailsTheValueCheckWithCode31) {
  // A mandatory one-of group whose members are all optional: nothing raises on reading, the value
  // check finds the group empty.
  auto import = CreerImport<TImportEssai>([](TImportEssai& i) { i.Declarer(GroupeUnParmi(true)); });
  // Tuple 1 fills A and satisfies the group; tuple 2 leaves A empty, and B and C have no column to
  // fill them.
  TSourceListe source(1, {{u"a"}, {u""}});
  std::unique_ptr<TCorrespondanceImport> m;
  source.InitialiserCorrespondance(m);
  m->Associer(u"1", import->GetChampParPath(u"IDENT~A"));
  TSignalements s;
  EXPECT_EQ(import->LancerImport(source, *m, s.Handler()), 1);
  // Two reports for one tuple: the group first says it is empty, with number 0, then the source
  // gives code 31 with the tuple's number, 2.
  EXPECT_EQ(s.FListe, (std::vector<TSignalement>{{1, import->GetChampParPath(u"IDENT"), u"", 0, {}},
                                                 {31, &source, u"", 2, {}}}));
}

TEST(LancerImportTest, AnotherErrorEndsTheRunAfterTheClosingHooks) {
  auto import = ImportColonnes(1);
  // "#panne" raises an error that is not an import error, so it is not turned into code 21 but
  // ends the run at tuple 2.
  TSourceListe source(1, {{u"a"}, {u"#panne"}, {u"c"}});
  std::unique_ptr<TCorrespondanceImport> m;
  source.InitialiserCorrespondance(m);
  m->Associer(u"1", import->GetChampParPath(u"C1"));
  EXPECT_EQ(LeveAvecClasse([&] { import->LancerImport(source, *m, nullptr); }), "EConvertError: panne");
  // Only tuple 1 was kept; "c" was never reached.
  EXPECT_EQ(import->FTuples.size(), 1u);
  // The transfer is skipped after such an error, while the two closing hooks below still run once
  // each.
  EXPECT_EQ(import->FNbValiderEtTransferer, 0);
  EXPECT_EQ(import->FNbTerminerImport, 1);
  EXPECT_EQ(source.FNbTerminerSource, 1);
}
