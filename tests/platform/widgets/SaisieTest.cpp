// Edits, masked edits and memos, typed into through QTest.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/standard/MaskEdit.h"
#include "platform/vcl/standard/Memo.h"
#include "tests/platform/vcl/Harnais.h"

TEST(MasqueTest, AMaskWithNothingTypedShowsItsLiteralsAndBlanks) {
  struct TCas {
    std::u16string Masque;
    std::u16string EditText;
    std::u16string Text;
  };
  const TCas cas[] = {
      {u"!90:00;1; ", u"  :  ", u"  :  "},
      {u"!90:00;0; ", u"  :  ", u"    "},
      {u"00/00/0000", u"__/__/____", u"  /  /    "},
      {u"\\(000\\) 000;0;*", u"(***) ***", u"      "},
      {u">LL-aa;1;_", u"__-__", u"  -  "},
  };
  for (const TCas& c : cas) {
    const TMasqueSaisie masque(c.Masque);
    EXPECT_EQ(masque.TexteVide(), c.EditText) << std::string(c.Masque.begin(), c.Masque.end());
    EXPECT_EQ(masque.Texte(masque.TexteVide()), c.Text) << std::string(c.Masque.begin(), c.Masque.end());
  }
}

TEST(MasqueTest, CharactersAreCheckedAndCaseConvertedAndTextIsFormattedBack) {
  const TMasqueSaisie masque(u">L<l0#;1;_");
  EXPECT_EQ(masque.Accepter(0, u'a'), u'A');
  EXPECT_EQ(masque.Accepter(1, u'B'), u'b');
  EXPECT_EQ(masque.Accepter(2, u'x'), 0);
  EXPECT_EQ(masque.Accepter(3, u'-'), u'-');
  EXPECT_EQ(masque.Accepter(4, u'1'), 0);  // beyond the mask
  EXPECT_EQ(masque.Formater(u"aB7+"), u"Ab7+");
  const TMasqueSaisie heure(u"!90:00;1; ");
  EXPECT_EQ(heure.Formater(u"1234"), u"12:34");
  EXPECT_EQ(heure.Formater(u"12:34"), u"12:34");
  EXPECT_EQ(heure.Formater(u"x2:3"), u" 2:3 ");
  // "!": a blank optional position reads as a leading blank.
  EXPECT_EQ(heure.Texte(u" 9:30"), u" 9:30");
  EXPECT_EQ(TMasqueSaisie(u"90:00;1; ").Texte(u" 9:30"), u"9 :30");
  EXPECT_EQ(heure.PremierManquant(u" 9:3 "), 4);
  EXPECT_EQ(heure.PremierManquant(u" 9:30"), -1);
}

TEST(MasqueTest, TypingIntoAMaskEditFillsItsPositionsAndSkipsItsLiterals) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 60);
  TMaskEdit edit(&forme);
  edit.SetBounds(10, 10, 100, 22);
  edit.SetEditMask(u"!90:00;1; ");
  EXPECT_EQ(edit.EditText(), u"  :  ");
  EXPECT_EQ(edit.Text(), u"  :  ");
  forme.Show();
  QLineEdit* ligne = edit.Ligne();
  int changements = 0;
  edit.OnChange = [&](TWinControl*) { ++changements; };
  QTest::keyClicks(ligne, QStringLiteral("1x2345"));
  EXPECT_EQ(edit.EditText(), u"12:34");
  EXPECT_EQ(ligne->cursorPosition(), 5);
  EXPECT_TRUE(edit.Modified);
  EXPECT_GT(changements, 0);
  // Backspace blanks the last position, then jumps over the literal.
  QTest::keyClick(ligne, Qt::Key_Backspace);
  QTest::keyClick(ligne, Qt::Key_Backspace);
  QTest::keyClick(ligne, Qt::Key_Backspace);
  EXPECT_EQ(edit.EditText(), u"1 :  ");
  EXPECT_THROW(edit.ValidateEdit(), EDBEditError);
  EXPECT_EQ(ligne->cursorPosition(), 1);
  // Typing the literal moves over it.
  ligne->setCursorPosition(1);
  QTest::keyClicks(ligne, QStringLiteral("5:07"));
  EXPECT_EQ(edit.EditText(), u"15:07");
  EXPECT_NO_THROW(edit.ValidateEdit());
  // The key events reach OnKeyDown first; a key set to 0 is not typed.
  edit.OnKeyDown = [](TWinControl*, uint16_t& ACle, TShiftState) {
    if (ACle == VK_DELETE) ACle = 0;
  };
  ligne->setCursorPosition(0);
  QTest::keyClick(ligne, Qt::Key_Delete);
  EXPECT_EQ(edit.EditText(), u"15:07");
  // OnKeyPress may change the character a masked edit receives.
  edit.OnKeyPress = [](TWinControl*, char16_t& ACaractere) {
    if (ACaractere == u'5') ACaractere = u'6';
  };
  ligne->setCursorPosition(0);
  QTest::keyClicks(ligne, QStringLiteral("25"));
  EXPECT_EQ(edit.EditText(), u"26:07");
  edit.OnKeyPress = nullptr;
  edit.SetText(u"0815");
  EXPECT_EQ(edit.EditText(), u"08:15");
  // Without a mask it is a plain edit again, its text kept.
  edit.SetEditMask(u"");
  QTest::keyClicks(ligne, QStringLiteral("!"));
  EXPECT_EQ(edit.Text(), u"08:15!");
}

TEST(SaisieTest, AnEditKeepsItsTextSelectionAndLimitsAndTellsOfFocusChanges) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 80);
  TEdit a(&forme), b(&forme);
  a.SetBounds(0, 0, 100, 20);
  b.SetBounds(0, 30, 100, 20);
  std::vector<std::string> journal;
  a.OnEnter = [&](TWinControl*) { journal.push_back("entree a"); };
  a.OnExit = [&](TWinControl*) { journal.push_back("sortie a"); };
  forme.Show();
  forme.Handle()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(forme.Handle()));
  a.SetFocus();
  EXPECT_TRUE(a.Focused());
  a.SetMaxLength(5);
  QTest::keyClicks(a.Ligne(), QStringLiteral("abcdefg"));
  EXPECT_EQ(a.Text(), u"abcde");
  a.SetSelStart(1);
  a.SetSelLength(3);
  EXPECT_EQ(a.SelText(), u"bcd");
  EXPECT_EQ(a.SelStart(), 1);
  b.SetFocus();
  EXPECT_EQ(journal, (std::vector<std::string>{"entree a", "sortie a"}));
  // A key the line edit leaves (Return) reaches OnKeyDown once, and the form's KeyPreview once.
  int retoursEdit = 0, retoursForme = 0;
  b.OnKeyDown = [&](TWinControl*, uint16_t& ACle, TShiftState) { retoursEdit += ACle == VK_RETURN; };
  forme.KeyPreviewActif = true;
  forme.OnKeyDown = [&](TWinControl*, uint16_t& ACle, TShiftState) { retoursForme += ACle == VK_RETURN; };
  QTest::keyClick(b.Ligne(), Qt::Key_Return);
  EXPECT_EQ(retoursEdit, 1);
  EXPECT_EQ(retoursForme, 1);
  // OnKeyPress sees each character after the form's preview; a character set to 0 is not typed.
  std::u16string vusParLaForme;
  forme.OnKeyPress = [&](TWinControl*, char16_t& ACaractere) { vusParLaForme += ACaractere; };
  b.OnKeyPress = [](TWinControl*, char16_t& ACaractere) {
    if (ACaractere == u'x') ACaractere = 0;
  };
  b.Clear();
  QTest::keyClicks(b.Ligne(), QStringLiteral("axb,"));
  EXPECT_EQ(b.Text(), u"ab,");
  EXPECT_EQ(vusParLaForme, u"axb,");
  // AutoSelect: the whole text is selected when the edit takes the focus.
  a.SetFocus();
  EXPECT_EQ(a.SelText(), a.Text());
  b.AutoSelect = false;
  b.SetFocus();
  EXPECT_EQ(b.SelLength(), 0);
  a.SetPasswordChar(u'*');
  EXPECT_EQ(a.Ligne()->echoMode(), QLineEdit::Password);
  a.SetReadOnly(true);
  a.SetFocus();
  QTest::keyClicks(a.Ligne(), QStringLiteral("z"));
  EXPECT_EQ(a.Text(), u"abcde");
}

TEST(SaisieTest, AMemoGivesItsLinesFirstVisibleLineAndScrollStates) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 200);
  TMemo memo(&forme);
  memo.SetBounds(0, 0, 120, 60);
  memo.SetWordWrap(false);
  memo.SetScrollBars(TScrollStyle::ssBoth);
  std::vector<std::u16string> lignes;
  for (int i = 0; i < 40; ++i) lignes.push_back(u"ligne " + std::u16string(size_t(i % 7) * 10, u'x'));
  memo.SetLines(lignes);
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  EXPECT_EQ(memo.Lines(), lignes);
  EXPECT_EQ(memo.LineCount(), 40);
  EXPECT_EQ(memo.PremiereLigneVisible(), 0);
  const TEtatDefilement horizontal = memo.DefilementHorizontal();
  EXPECT_TRUE(horizontal.Visible);
  EXPECT_GT(horizontal.Max, 0);
  EXPECT_EQ(horizontal.Position, 0);
  memo.SetPositionHorizontale(30);
  EXPECT_EQ(memo.DefilementHorizontal().Position, 30);
  memo.AllerALigne(39);
  EXPECT_GT(memo.PremiereLigneVisible(), 30);
  EXPECT_GT(memo.DefilementVertical().Position, 30);
  memo.SetScrollBars(TScrollStyle::ssNone);
  EXPECT_FALSE(memo.DefilementHorizontal().Visible);
  memo.Clear();
  EXPECT_TRUE(memo.Lines().empty());
}

TEST(SaisieTest, AnotherWindowActivatedIsNoExitOfTheFocusedEdit) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 60);
  TEdit edit(&forme);
  edit.SetBounds(10, 10, 100, 22);
  int sorties = 0, entrees = 0;
  edit.OnExit = [&](TWinControl*) { ++sorties; };
  edit.OnEnter = [&](TWinControl*) { ++entrees; };
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(forme.Handle()));
  edit.SetFocus();
  ASSERT_TRUE(edit.Focused());
  entrees = 0;
  TCustomForm autre;
  autre.SetBounds(250, 0, 100, 60);
  autre.Show();
  autre.Handle()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(autre.Handle()));
  forme.Handle()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(forme.Handle()));
  EXPECT_EQ(sorties, 0);
  EXPECT_EQ(entrees, 0);
}
