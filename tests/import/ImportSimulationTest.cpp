// The preview over real files: the verdict of every cell and line, the mapping's verdict on every
// line, the line's verdict hiding its cells', and the preview's settings and sources.
#include <gtest/gtest.h>

#include <tuple>

#include "foundation/parametres/Proprietes.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/ImportSimulation.h"
#include "import/noyau/SourceImportTxt.h"
#include "platform/vcl/dialogues/Clipboard.h"
#include "tests/import/FichiersEssai.h"
#include "tests/import/VueEssai.h"

RESOURCESTRING(ImportSimulationTest_RS_Ignoree, u"valeur ignorée");

namespace {

using TInfos = std::tuple<String, TypeSolutionErreurImportation, String>;

// A preview of the test importer over a file whose first line is skipped (separator ";").
struct TApercu {
  // Members are destroyed in reverse order: the mapping and the source go first, then the preview,
  // the view and the stream. The folder is removed last, once the stream on its file is gone.
  TDossierEssai Dossier;
  std::unique_ptr<TFileStream> Flux;
  std::unique_ptr<TViewImportBase> Vue;
  // Borrowed from Vue, which must stay alive as long as this pointer is used.
  TImportEssai* Import = nullptr;
  TViewImportSimulation Simulation{tsiTexteAvecSeparateur};
  std::unique_ptr<TSourceImport> Source;
  std::unique_ptr<TCorrespondanceImport> Correspondance;

  // The order matters: the table is made active before it is fetched, and the file is given to the
  // preview before the source is asked for, since a text preview without a file yields no source.
  explicit TApercu(const std::string& ATexte, bool APrenomObligatoire = false, bool AIdentObligatoire = false) {
    Vue = CreerVueEssai(APrenomObligatoire, AIdentObligatoire);
    Vue->SetTableActive(0);
    Import = dynamic_cast<TImportEssai*>(Vue->GetTable());
    const String chemin = Dossier.Ecrire("apercu.txt", ATexte);
    Flux = std::make_unique<TFileStream>(chemin, fmOpenRead);
    Simulation.SetFichier(Flux.get(), chemin);
    Simulation.FViewTable = Vue->GetViewTable();
    Source = Simulation.InitSourceImport(true);
    Source->InitialiserCorrespondance(Correspondance);
    // The source may leave the mapping null; an empty one takes its place because Associer and
    // Simuler dereference it.
    if (!Correspondance) Correspondance = std::make_unique<TCorrespondanceImport>(true);
  }
  // Columns are named by their position, "1" for the first, not by the title in the header; the
  // field is named by its path.
  void Associer(const String& AColonne, const String& APath) {
    Correspondance->Associer(AColonne, Import->GetChampParPath(APath));
  }
  Integer Simuler() { return SimulerImport(*Import, *Correspondance, *Source, Simulation); }
  // Gathers the three outputs of GetInfosChamp (value, solution, message) into one tuple, so that
  // a test compares them in a single expectation.
  TInfos Infos(const String& AColonne, Integer ALigne) const {
    TInfos r;
    Simulation.GetInfosChamp(AColonne, ALigne, std::get<0>(r), std::get<1>(r), &std::get<2>(r));
    return r;
  }
  // An empty column name asks for the verdict of the line itself.
  TInfos Ligne(Integer ALigne) const { return Infos(u"", ALigne); }
};

}  // namespace

TEST(ImportSimulationTest, CellsShowTrimmedValuesAndTheVerdictOfTheirField) {
  TApercu a("Nom;Tel;Code\n  Durand  ;+33 1 23;abcdefgh\nMartin;+331;abc\n");
  a.Associer(u"1", u"Nom");
  a.Associer(u"2", u"Tel");
  a.Associer(u"3", u"Code");
  std::vector<bool> enSimulation;
  // The flag is sampled while each tuple is being validated. It must be true for both tuples and
  // false again once the preview has returned.
  a.Import->FVerifier = [&](Integer) { enSimulation.push_back(a.Import->FEnSimulation); };
  EXPECT_EQ(a.Simuler(), 2);
  EXPECT_EQ(a.Simulation.GetNbLignes(), 2);
  EXPECT_EQ(enSimulation, (std::vector<bool>{true, true}));
  EXPECT_FALSE(a.Import->FEnSimulation);
  EXPECT_EQ(a.Infos(u"1", 1), TInfos(u"Durand", SEI_OK, u""));
  EXPECT_EQ(a.Infos(u"2", 1),
            TInfos(u"+33 1 23", SEI_Modification, u"Les caractères non numériques de la valeur \"+33 1 23\" seront supprimés."));
  // 8 characters against a maximum of 5: the preview still shows the whole value, not a cut one.
  EXPECT_EQ(a.Infos(u"3", 1),
            TInfos(u"abcdefgh", SEI_Modification, u"La valeur \"abcdefgh\" est trop longue (8 caractères pour 5 caractères maximum)"));
  // Two cells of this line call for a modification, yet the line's own verdict stays SEI_OK; a
  // correctable cell does not condemn its line.
  EXPECT_EQ(a.Ligne(1), TInfos(u"", SEI_OK, u""));
  EXPECT_EQ(a.Infos(u"2", 2), TInfos(u"+331", SEI_OK, u""));
  EXPECT_EQ(a.Infos(u"3", 2), TInfos(u"abc", SEI_OK, u""));
  // Outside the preview nothing is known.
  EXPECT_EQ(a.Infos(u"1", 3), TInfos(u"", SEI_OK, u""));
  // Lines are numbered from 1, so 0 is as far outside as 3, and both give an empty value with
  // SEI_OK.
  EXPECT_EQ(a.Infos(u"1", 0), TInfos(u"", SEI_OK, u""));
}

TEST(ImportSimulationTest, UnmappedMandatoryFieldsMakeEveryLineImpossible) {
  {
    TApercu a("Nom;Tel\nDurand;+33 1 23\nMartin;01\n");
    // Column 1 stays unmapped, so the mandatory name is missing whatever the lines contain.
    a.Associer(u"2", u"Tel");
    EXPECT_EQ(a.Simuler(), 2);
    // The message uses the field's full label, "A - B - Nom", where the mapping uses its path,
    // "Nom".
    const String message = u"Le champ obligatoire \"A - B - Nom\" n'est pas spécifié";
    EXPECT_EQ(a.Ligne(1), TInfos(u"", SEI_ImportImpossible, message));
    EXPECT_EQ(a.Ligne(2), TInfos(u"", SEI_ImportImpossible, message));
    // The line's verdict hides the cell's.
    EXPECT_EQ(a.Infos(u"2", 1), TInfos(u"+33 1 23", SEI_ImportImpossible, message));
  }
  {
    // The second argument makes the first name mandatory too. With two fields missing, the message
    // turns to the plural and lists both labels.
    TApercu a("Nom;Tel\nDurand;01\n", true);
    a.Associer(u"2", u"Tel");
    a.Simuler();
    EXPECT_EQ(a.Ligne(1),
              TInfos(u"", SEI_ImportImpossible, u"Les champs obligatoires \"A - B - Nom\", \"Prénom\" ne sont pas spécifiés"));
  }
  {
    // A mandatory one-of group is named by its members.
    TApercu a("Nom\nDurand\n", false, true);
    // With the name mapped, only the one-of group is lacking. Its alternatives are joined by "ou",
    // and it counts as a single missing field, hence the singular message.
    a.Associer(u"1", u"Nom");
    a.Simuler();
    EXPECT_EQ(a.Ligne(1), TInfos(u"", SEI_ImportImpossible,
                                 u"Le champ obligatoire \"Identification - Code A ou Identification - Code B ou C\" n'est pas spécifié"));
  }
}

TEST(ImportSimulationTest, AnEmptySourceRecordsNoLineEvenWithAMappingError) {
  // The file has not even a header. The mapping error has no line to land on, so it can be read
  // only from the preview's own fields: the error flag and the count of 1 for the unmapped
  // mandatory name.
  TApercu a("");
  EXPECT_EQ(a.Simuler(), 0);
  EXPECT_EQ(a.Simulation.GetNbLignes(), 0);
  EXPECT_TRUE(a.Simulation.FErreursCorrespondance);
  EXPECT_EQ(a.Simulation.FNbChampsObligatoiresManquants, 1);
}

TEST(ImportSimulationTest, TheImportersOwnChecksGiveTheLineItsVerdict) {
  TApercu a("Nom;Tel\nDurand;+33 1 23\nMartin;+33 4 56\nDupont;07\n");
  a.Associer(u"1", u"Nom");
  a.Associer(u"2", u"Tel");
  // Numbers count the data lines from 1: 2 is Martin, 3 is Dupont. The first error is an ordinary
  // one and becomes SEI_PasDeSolution; the second carries its own solution, which the line keeps.
  a.Import->FVerifier = [](Integer ANumero) {
    if (ANumero == 2) throw EConvertError(u"homonyme refusé");
    if (ANumero == 3)
      throw EExceptionImportStatut(SEI_AIgnorer, u"07", ImportSimulationTest_RS_Ignoree, {});
  };
  a.Simuler();
  EXPECT_EQ(a.Infos(u"2", 1), TInfos(u"+33 1 23", SEI_Modification,
                                     u"Les caractères non numériques de la valeur \"+33 1 23\" seront supprimés."));
  // A cell's verdict under the line's: the line's for every cell.
  EXPECT_EQ(a.Infos(u"2", 2), TInfos(u"+33 4 56", SEI_PasDeSolution, u"homonyme refusé"));
  // The name has no fault of its own, yet it takes the line's verdict. Its value is still shown,
  // as the error replaces the solution and message but not the cell's text.
  EXPECT_EQ(a.Infos(u"1", 2), TInfos(u"Martin", SEI_PasDeSolution, u"homonyme refusé"));
  // A status without field lands on the line.
  EXPECT_EQ(a.Ligne(3), TInfos(u"", SEI_AIgnorer, u"valeur ignorée"));
}

TEST(ImportSimulationTest, EmptyMandatoryValuesAndGroupsAreNamedByTheirLabels) {
  TApercu a("Nom;A;B\n;;\nDurand;;b\n", false, true);
  a.Associer(u"1", u"Nom");
  a.Associer(u"2", u"IDENT~A");
  a.Associer(u"3", u"IDENT~B");
  a.Simuler();
  // Line 1: the mandatory name is empty (a status of the preview's field of column 1, named after
  // the field that column feeds), and the one-of group has no member.
  EXPECT_EQ(a.Ligne(1), TInfos(u"", SEI_PasDeSolution, u"Le champ obligatoire \"Identification - Code B\" est vide"));
  // Column 2 feeds A but shows the message about B, because the line's verdict covers the verdict
  // of every cell in it.
  EXPECT_EQ(a.Infos(u"2", 1), TInfos(u"", SEI_PasDeSolution, u"Le champ obligatoire \"Identification - Code B\" est vide"));
  // Puts the line's own entry, at index 0, back to SEI_OK. This uncovers the verdicts stored for
  // the cells, each naming its own field with SEI_AIgnorer.
  a.Simulation.FListInfosVisualisation[0]->UpdateInfosAt(0, SEI_OK, u"");
  EXPECT_EQ(a.Infos(u"2", 1), TInfos(u"", SEI_AIgnorer, u"Le champ obligatoire \"Identification - Code A\" est vide"));
  EXPECT_EQ(a.Infos(u"3", 1), TInfos(u"", SEI_AIgnorer, u"Le champ obligatoire \"Identification - Code B\" est vide"));
  // Line 2: the group has its member.
  EXPECT_EQ(a.Ligne(2), TInfos(u"", SEI_OK, u""));
  EXPECT_EQ(a.Infos(u"2", 2), TInfos(u"", SEI_OK, u""));
}

TEST(ImportSimulationTest, TheEmptyMandatoryValueOfAColumnIsNamedAfterItsField) {
  // Only the name is empty, so its message is the one left on the line. It must show the label of
  // the field fed by column 1, not the column's number.
  TApercu a("Nom;Tel\n;01\n");
  a.Associer(u"1", u"Nom");
  a.Associer(u"2", u"Tel");
  a.Simuler();
  EXPECT_EQ(a.Ligne(1), TInfos(u"", SEI_PasDeSolution, u"Le champ obligatoire \"A - B - Nom\" est vide"));
}

TEST(ImportSimulationTest, HandlerCodesWithoutASourceLandWhereTheTableSays) {
  TApercu a("Nom\nx\ny\n");
  a.Associer(u"1", u"Nom");
  a.Simuler();
  TViewImportSimulation& v = a.Simulation;
  const std::vector<std::tuple<Integer, std::vector<String>, Integer, TInfos>> cas = {
      {11, {}, 0, {u"", SEI_PasDeSolution, u"Problème de correspondance"}},
      {21, {}, 2, {u"", SEI_PasDeSolution, u""}},
      {35, {u"un", u"deux"}, 1, {u"", SEI_PasDeSolution, u"un\ndeux"}},
      {99, {}, 0, {u"", SEI_PasDeSolution, u"Erreur non répertoriée. La ligne sera ignorée"}},
  };
  for (const auto& [code, liste, rang, attendu] : cas) {
    SCOPED_TRACE(code);
    // Both lines are reset before each case, so that a verdict left by the previous one cannot
    // satisfy the next expectation.
    v.FListInfosVisualisation[0]->UpdateInfosAt(0, SEI_OK, u"");
    v.FListInfosVisualisation[1]->UpdateInfosAt(0, SEI_OK, u"");
    v.HandlerErreurImportSimulation(code, nullptr, nullptr, rang, liste);
    EXPECT_EQ(a.Ligne(code == 21 || code == 35 ? 2 : 1), attendu);
  }
  // A code naming a line outside the preview changes nothing.
  v.HandlerErreurImportSimulation(21, nullptr, nullptr, 40, {});
  v.HandlerErreurImportSimulation(35, nullptr, nullptr, -3, {u"x"});
  const EConvertError autre(u"disque plein");
  v.FListInfosVisualisation[0]->UpdateInfosAt(0, SEI_OK, u"");
  // Code 4 gets the same fallback text as 99, and the message of the exception follows it on a new
  // line.
  v.HandlerErreurImportSimulation(4, nullptr, &autre, 0, {});
  EXPECT_EQ(a.Ligne(1), TInfos(u"", SEI_PasDeSolution, u"Erreur non répertoriée. La ligne sera ignorée\ndisque plein"));
}

TEST(ImportSimulationTest, TheGeneralOptionsAndTheSourcesOfAView) {
  TViewImportSimulation v(tsiTexteAvecSeparateur);
  EXPECT_EQ(v.InitSourceImport(true), nullptr);  // no file
  EXPECT_EQ(v.GetExtensionSource(), u"txt");
  EXPECT_EQ(v.GetFiltreSource(), (std::vector<TypeDefinitionFiltre>{
                                     {u"Fichier texte", u".txt"}, {u"Fichier CSV", u".csv"}, {u"Autre format texte", u".*"}}));
  TProprietes g;
  // The property set is still empty, so each option read takes its default.
  v.LireOptions(g);  // the defaults of a format: header of one line, the tab, 10 lines
  EXPECT_TRUE(v.ViewSourceTxt()->FAvecEntete);
  EXPECT_EQ(v.ViewSourceTxt()->FNePasImporterXPremieresLignes, 1);
  EXPECT_EQ(v.ViewSourceTxt()->FSeparateurChamps, u'\t');
  EXPECT_EQ(v.FViewSource->FNombreLignesASimuler, 10);
  // The separator is stored as the integer code of its character, not as text.
  g.Affecter(u"SEPARATEUR", Integer(u';'));
  g.Affecter(u"LIGNESENTETE", Integer(2));
  g.Affecter(u"AVECENTETE", false);
  g.Affecter(u"TOUTVOIR", true);
  g.Affecter(u"MASQUERIGNORE", true);
  v.LireOptions(g);
  EXPECT_EQ(v.ViewSourceTxt()->FSeparateurChamps, u';');
  EXPECT_FALSE(v.ViewSourceTxt()->FAvecEntete);
  // TOUTVOIR sets the limit to -1, which stands for every line.
  EXPECT_EQ(v.FViewSource->FNombreLignesASimuler, -1);
  EXPECT_TRUE(v.FViewSource->FMasquerChampsIgnores);
  TProprietes ecrit;
  // A different value is put there first, so the expectation proves that EcrireOptions replaces an
  // existing entry.
  ecrit.Affecter(u"SEPARATEUR", Integer(1));
  v.EcrireOptions(ecrit);
  EXPECT_EQ(ecrit.Get(u"SEPARATEUR", Integer(0)), Integer(u';'));
  EXPECT_EQ(ecrit.Get(u"LIGNESENTETE", Integer(0)), 2);
  EXPECT_FALSE(ecrit.Get(u"AVECENTETE", true));
  EXPECT_TRUE(ecrit.Get(u"TOUTVOIR", false));
  // A separator a format cannot mean falls back to the tab.
  for (Integer code : {0, -5, 10, 0xD800, 0x110000}) {
    g.Affecter(u"SEPARATEUR", code);
    v.LireOptions(g);
    EXPECT_EQ(v.ViewSourceTxt()->FSeparateurChamps, u'\t') << code;
  }

  // Sources: the view's settings, the limit of a preview, every line for an import.
  TDossierEssai dossier;
  // The loop above left the tab as separator, which is what this file uses.
  TFileStream flux(dossier.Ecrire("f.txt", "a\tb\nc\td\ne\tf\n"), fmOpenRead);
  v.SetFichier(&flux, u"f.txt");
  v.ViewSourceTxt()->FAvecEntete = true;
  // A limit of 0 must reach the source as 0 and not be taken for "no limit", which is -1.
  v.FViewSource->FNombreLignesASimuler = 0;
  auto apercu = v.InitSourceImport(true);
  auto* txt = dynamic_cast<TSourceImportTxt*>(apercu.get());
  ASSERT_NE(txt, nullptr);
  EXPECT_EQ(v.ViewSourceTxt()->SourceTxt(), txt);
  EXPECT_EQ(txt->FNombreTuple, 0);
  // The two header lines come from LIGNESENTETE, read earlier; switching the header back on leaves
  // that number as it was.
  EXPECT_EQ(txt->NbLignesIgnorees(), 2);
  EXPECT_EQ(txt->SeparateurChamps(), u'\t');
  // An import ignores the view's limit of 0 and gets -1. The caller owns both sources, while the
  // view points to the latest one created.
  auto import = v.InitSourceImport(false);
  EXPECT_EQ(dynamic_cast<TSourceImportTxt*>(import.get())->FNombreTuple, -1);
  EXPECT_EQ(v.FViewSource->FSource, import.get());

  // The text is put on the clipboard before the source is created.
  TClipboard::SetAsText(u"x\ty\n");
  TViewImportSimulation presse(tsiClipboard);
  auto source = presse.InitSourceImport(true);
  ASSERT_NE(dynamic_cast<TSourceImportClipboard*>(source.get()), nullptr);
  // A clipboard source has no file, so it offers neither an extension nor filters.
  EXPECT_EQ(presse.GetExtensionSource(), u"");
  EXPECT_TRUE(presse.GetFiltreSource().empty());
  TViewImportSimulation annuaire(tsiLDAP);
  EXPECT_EQ(annuaire.InitSourceImport(true), nullptr);
}
