// The clipboard source: the lines of a real offscreen memo, copied with Ctrl+C, read line for line
// and split at the separator given.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include "foundation/support/String.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/SourceImportTxt.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/dialogues/Clipboard.h"
#include "platform/vcl/standard/Memo.h"
#include "tests/import/ImportEssai.h"
#include "tests/platform/vcl/Harnais.h"

// The whole path is exercised, from the editor's own copy to the imported tuples, so the line ends
// and quoting are those the memo really puts on the clipboard, not ones written by the test.
TEST(SourceImportClipboardTest, AMemosLinesCopiedWithCtrlCAreReadLineForLine) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 400, 200);
  TMemo memo(&forme);
  memo.SetBounds(0, 0, 380, 180);
  // The third line hides a separator between quotes and must still give three fields. The last has
  // a blank second field and nothing after its final separator, so both values come out empty.
  const std::vector<std::u16string> lignes = {u"Nom;Prénom;Tél", u"Durand;Élise;+33 1 23", u"Martin;\"Jean;Paul\";0102",
                                              u"Noël; ;"};
  memo.SetLines(lignes);
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  TClipboard::Clear();
  // The keys go to the inner editor, which needs the focus first. Ctrl+A comes before Ctrl+C
  // because the copy takes the selection.
  memo.Editeur()->setFocus();
  QTest::keyClick(memo.Editeur(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(memo.Editeur(), Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(TClipboard::HasText());

  // One line is ignored: four lines are counted, the heading is skipped and three tuples are
  // imported.
  TSourceImportClipboard source(u';', 1, nullptr);
  EXPECT_EQ(source.GetNbLignes(), 4);
  std::unique_ptr<TCorrespondanceImport> m;
  source.InitialiserCorrespondance(m);
  ASSERT_TRUE(m);
  EXPECT_EQ(source.GetNbChampsSources(), 3);
  auto import = ImportColonnes(3);
  // Columns are mapped by position, "1" to "3", even though the ignored heading holds names.
  for (Integer i = 1; i <= 3; ++i) m->Associer(IntToStr(i), import->GetChampParPath(u"C" + IntToStr(i)));
  EXPECT_EQ(import->LancerImport(source, *m, nullptr), 3);
  // The mapping corrects silently: blanks at the ends go.
  EXPECT_EQ(import->FTuples, (std::vector<std::vector<String>>{{u"Durand", u"Élise", u"+33 1 23"},
                                                               {u"Martin", u"Jean;Paul", u"0102"},
                                                               {u"Noël", u"", u""}}));
}

TEST(SourceImportClipboardTest, AClipboardWithoutTextGivesNoLineAndNoColumn) {
  TClipboard::Clear();
  TSourceImportClipboard source(u'\t', 1, nullptr);
  EXPECT_EQ(source.GetNbLignes(), 0);
  // Without a line to count columns on, the source leaves the pointer null. The run below
  // therefore gets an empty mapping of its own, as m cannot be dereferenced.
  std::unique_ptr<TCorrespondanceImport> m;
  source.InitialiserCorrespondance(m);
  EXPECT_FALSE(m);
  EXPECT_EQ(source.GetNbChampsSources(), 0);
  auto import = ImportColonnes(1);
  TCorrespondanceImport vide(true);
  EXPECT_EQ(import->LancerImport(source, vide, nullptr), 0);
}

// The text starts with the bytes EF BB BF 00. A mark sought on the raw bytes would take three of
// them and shift the rest by one, so the first value must come back with both its characters.
TEST(SourceImportClipboardTest, AFirstCharacterThatLooksLikeAMarkStaysText) {
  // U+BBEF then U+00BF: in UTF-16 little endian their bytes open like the UTF-8 mark.
  TClipboard::SetAsText(u"\uBBEF\u00BF\tx\r\n");
  TSourceImportClipboard source(u'\t', 0, nullptr);
  std::unique_ptr<TCorrespondanceImport> m;
  source.InitialiserCorrespondance(m);
  auto import = ImportColonnes(2);
  m->Associer(u"1", import->GetChampParPath(u"C1"));
  m->Associer(u"2", import->GetChampParPath(u"C2"));
  EXPECT_EQ(import->LancerImport(source, *m, nullptr), 1);
  EXPECT_EQ(import->FTuples, (std::vector<std::vector<String>>{{u"\uBBEF\u00BF", u"x"}}));
}
