// The rounded memo with its skinned scroll bars: the line and characters-per-line limits as keys
// are typed (QTest), the paste that does not fit, the lines cut after a change, the bars kept in
// step and laid out inside the border, filling without the change event, and the panel in "Azur"
// against its reference picture.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include <string>
#include <vector>

#include "application/services/JournalApplication.h"
#include "foundation/support/String.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/dialogues/Clipboard.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/ControlesTest.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/saisie/KvSkinMemoScrollBars.h"
#include "ui/controls/skins/GestionSkin.h"

namespace {

// Each test gets a fresh application, a form and the memo placed on it, with the journal
// redirected into a vector so that messages can be checked as text. The form is declared before
// the memo because the memo is built with its address, and C++ destroys the memo first.
class MemoBarres : public ::testing::Test {
 protected:
  void SetUp() override {
    // DefinirSortieJournal gives back the previous output, kept for TearDown. The lambda holds
    // this, so it must not stay installed once the fixture is gone.
    FAncienne = DefinirSortieJournal([this](const String& ALigne) { Journal.push_back(ALigne); });
    Fiche.SetBounds(0, 0, 300, 220);
    Memo.SetBounds(10, 10, 220, 120);
    // Without wrapping, a long line runs past the right edge, which the horizontal bar cases need.
    Memo.Memo().SetWordWrap(false);
    Memo.Loaded();
    Fiche.Show();
    // A failed assertion here skips the test body, but TearDown still runs, and by then FAncienne
    // is already set.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Fiche.Handle()));
  }
  void TearDown() override { DefinirSortieJournal(FAncienne); }
  // Sets the text and the caret, then types AKey into the memo's editor.
  void Taper(const std::u16string& ATexte, int ACaret, Qt::Key AKey, Qt::KeyboardModifiers AModifs = Qt::NoModifier) {
    Memo.SetText(ATexte);
    Memo.Memo().SetSelStart(ACaret);
    // An empty selection makes the key act at the caret; with characters selected it would replace
    // or delete them.
    Memo.Memo().SetSelLength(0);
    // Cleared after SetText, so that Dit sees just what the key itself caused.
    Journal.clear();
    QTest::keyClick(Memo.Memo().Editeur(), AKey, AModifs);
  }
  // Whether the journal holds AMessage.
  bool Dit(const std::u16string& AMessage) const {
    // A substring is enough, so text around the message in a journal line does not matter.
    for (const String& l : Journal)
      if (l.find(AMessage) != String::npos) return true;
    return false;
  }
  TApplication Application;
  TFicheKv Fiche;
  TKvSkinMemoScrollBars Memo{&Fiche};
  std::vector<String> Journal;
  TSortieJournal FAncienne;
};

}  // namespace

// The text already has its three allowed lines, so a fourth is refused wherever the caret is.
// "trois" starts at offset 8: from 9 the caret goes to 13, the end of the text. From 1, inside
// "un", it goes to 3, the start of "deux", and nothing is logged.
TEST_F(MemoBarres, EnterPastTheLineLimitIsRefusedAndMovesTheCaretOrSaysSo) {
  Memo.SetNombreMaxLignes(3);
  const std::u16string texte = u"un\ndeux\ntrois";
  struct TCas {
    const char* Nom;
    int Caret;
    int CaretApres;
    bool Message;
  };
  const TCas cas[] = {
      {"on the last allowed line: to its end, with the message", 9, int(texte.size()), true},
      {"on the first line: to the start of the next, silently", 1, 3, false},
  };
  for (const TCas& c : cas) {
    Taper(texte, c.Caret, Qt::Key_Return);
    EXPECT_EQ(Memo.Text(), texte) << c.Nom;
    EXPECT_EQ(Memo.Memo().SelStart(), c.CaretApres) << c.Nom;
    EXPECT_EQ(Dit(u"3 ligne(s) maximum."), c.Message) << c.Nom;
  }
  // Under the limit Enter breaks the line.
  Taper(u"un\ndeux", 2, Qt::Key_Return);
  // Offset 2 is the end of "un", so the break leaves an empty line between the two words. That
  // makes three lines, exactly the limit.
  EXPECT_EQ(Memo.Text(), u"un\n\ndeux");
}

// The limit applies to the line the key would produce, and joining two lines adds their lengths: 5
// + 6 = 11 is refused, 4 + 6 = 10 is accepted. For Backspace the caret stands at the start of the
// second line, for Delete at the end of the first.
TEST_F(MemoBarres, KeysThatWouldMakeALineTooLongAreRefused) {
  Memo.SetNombreMaxCaracteresParLigne(10);
  struct TCas {
    const char* Nom;
    std::u16string Texte;
    int Caret;
    Qt::Key Touche;
    std::u16string Apres;
    bool Message;
  };
  const TCas cas[] = {
      {"an 11th character", u"abcdefghij", 10, Qt::Key_K, u"abcdefghij", false},
      {"a 10th character", u"abcdefghi", 9, Qt::Key_K, u"abcdefghik", false},
      {"backspace joining 5 and 6", u"abcde\nfghijk", 6, Qt::Key_Backspace, u"abcde\nfghijk", false},
      {"backspace joining 4 and 6", u"abcd\nefghij", 5, Qt::Key_Backspace, u"abcdefghij", false},
      {"delete joining 6 and 5", u"abcdef\nghijk", 6, Qt::Key_Delete, u"abcdef\nghijk", true},
      {"delete joining 4 and 5", u"abcd\nefghi", 4, Qt::Key_Delete, u"abcdefghi", false},
  };
  for (const TCas& c : cas) {
    Taper(c.Texte, c.Caret, c.Touche);
    EXPECT_EQ(Memo.Text(), c.Apres) << c.Nom;
    // Checked both ways: a refused Delete is logged, while a refused character or Backspace stays
    // silent.
    EXPECT_EQ(Dit(u"10 caractères maximum par ligne."), c.Message) << c.Nom;
  }
}

// Each case pastes over "bc" in "abcde". Three characters remain around the selection, so 8 more
// would make 11, over the limit of 10, while 3 more make 6.
TEST_F(MemoBarres, APasteTooLongForTheLineChangesNothingAndAForbiddenPasteIsIgnored) {
  Memo.SetNombreMaxCaracteresParLigne(10);
  struct TCas {
    const char* Nom;
    std::u16string Presse;
    bool Interdit;
    bool ParLeMenu;
    std::u16string Apres;
    bool Message;
  };
  const TCas cas[] = {
      {"8 characters into a 5-character line", u"12345678", false, false, u"abcde", true},
      {"3 characters replace the selection", u"123", false, false, u"a123de", false},
      {"3 characters through the menu", u"123", false, true, u"a123de", false},
      {"forbidden, by the keys", u"123", true, false, u"abcde", false},
      {"forbidden, by the menu", u"123", true, true, u"abcde", false},
  };
  for (const TCas& c : cas) {
    // The memo is shared by all the cases, so the flag is set each time, or the previous case's
    // value would stay in force.
    Memo.SetInterdireEvenementColler(c.Interdit);
    TClipboard::SetAsText(c.Presse);
    Memo.SetText(u"abcde");
    Memo.Memo().SetSelStart(1);
    Memo.Memo().SetSelLength(2);
    Journal.clear();
    if (c.ParLeMenu) {
      TKvSkinPopupMenu* menu = Memo.Memo().CreerMenuContexte();
      // The item is found by its caption and clicked directly, so the menu's own handler runs
      // without a menu window being opened.
      for (int i = 0; i < menu->Items()->Count(); ++i)
        if (menu->Items()->Items(i)->Caption() == u"Coller") menu->Items()->Items(i)->Click();
    } else {
      QTest::keyClick(Memo.Memo().Editeur(), Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(Memo.Text(), c.Apres) << c.Nom;
    EXPECT_EQ(Dit(u"Collage impossible : le nombre de caractères du presse-papier excède celui autorisé sur une ligne."),
              c.Message)
        << c.Nom;
    // A refused paste leaves the selection too.
    if (c.Apres == u"abcde") {
      // The expected text equals the starting text just in the refused cases, which is how they
      // are told apart here. "bc" must still be selected.
      EXPECT_EQ(Memo.Memo().SelLength(), 2) << c.Nom;
    }
  }
}

// The limit holds for text set by code as well as for typing. A break after the third line would
// start a fourth, empty one, so that break goes and "a\nb\nc" stays whole; with five lines, the
// last two go together with the break before them.
TEST_F(MemoBarres, LinesBeyondTheLimitAreCutAndAFinalBreakAloneLosesOnlyItself) {
  Memo.SetNombreMaxLignes(3);
  const struct {
    std::u16string Texte, Apres;
  } cas[] = {
      {u"a\nb\nc\n", u"a\nb\nc"},
      {u"un\ndeux\ntrois\nquatre\ncinq", u"un\ndeux\ntrois"},
      {u"un\ndeux", u"un\ndeux"},
  };
  for (const auto& c : cas) {
    Memo.SetText(c.Texte);
    EXPECT_EQ(Memo.Text(), c.Apres) << Utf8Encode(c.Texte);
  }
}

TEST_F(MemoBarres, TheBarsFollowTheTextAsAskedAndAreLaidOutInsideTheBorder) {
  std::u16string longues;
  // Thirty lines overflow the height and each one overflows the width, so both bars have something
  // to scroll.
  for (int i = 0; i < 30; ++i) longues += u"ligne assez longue pour deborder de la largeur " + IntToStr(i) + u"\n";
  struct TCas {
    const char* Nom;
    TScrollStyle Barres;
    bool Toujours;
    std::u16string Texte;
    // The two active flags are compared only where the matching bar is expected to show; in the
    // other rows their value has no effect.
    bool VVisible, VActive, HVisible, HActive;
  };
  const TCas cas[] = {
      {"vertical, always shown, text fits", TScrollStyle::ssVertical, true, u"court", true, false, false, false},
      {"vertical, always shown, text too long", TScrollStyle::ssVertical, true, longues, true, true, false, false},
      {"vertical, text fits", TScrollStyle::ssVertical, false, u"court", false, true, false, true},
      {"both, text too long", TScrollStyle::ssBoth, false, longues, true, true, true, true},
      {"none", TScrollStyle::ssNone, false, longues, false, true, false, true},
  };
  for (const TCas& c : cas) {
    Memo.SetScrollBarsTjsVisible(c.Toujours);
    Memo.SetScrollBars(c.Barres);
    Memo.SetText(c.Texte);
    // Pending events run before the bars are read.
    QApplication::processEvents();
    EXPECT_EQ(Memo.VScroll().Visible(), c.VVisible) << c.Nom;
    if (c.VVisible) {
      EXPECT_EQ(Memo.VScroll().EnabledPropre(), c.VActive) << c.Nom;
    }
    EXPECT_EQ(Memo.HScroll().Visible(), c.HVisible) << c.Nom;
    if (c.HVisible) {
      EXPECT_EQ(Memo.HScroll().EnabledPropre(), c.HActive) << c.Nom;
    }
  }
  // Both bars shown: the memo and the bars inside the 1-pixel border.
  Memo.SetScrollBarsTjsVisible(true);
  Memo.SetScrollBars(TScrollStyle::ssBoth);
  // The thickness of the bars is read from them, not assumed. For a memo of 220 by 120 the inner
  // area spans 1 to 219 and 1 to 119; the bars take v and h from its right and bottom, and the
  // corner where they would meet belongs to neither.
  const int W = Memo.Width(), H = Memo.Height(), v = Memo.VScroll().Width(), h = Memo.HScroll().Height();
  EXPECT_EQ(Memo.Memo().BoundsRect(), Rect(1, 1, W - 1 - v, H - 1 - h));
  EXPECT_EQ(Memo.VScroll().BoundsRect(), Rect(W - 1 - v, 1, W - 1, H - 1 - h));
  EXPECT_EQ(Memo.HScroll().BoundsRect(), Rect(1, H - 1 - h, W - 1 - v, H - 1));
  // The vertical bar mirrors the memo's first line and moving it scrolls the memo.
  Memo.SetScrollBarsTjsVisible(false);
  Memo.SetScrollBars(TScrollStyle::ssVertical);
  // The long text of the last case is still loaded, so the range is counted on real overflow and
  // position 5 below can be reached.
  EXPECT_EQ(Memo.VScroll().Max(), Memo.Memo().LineCount());
  EXPECT_EQ(Memo.VScroll().PageSize(), Memo.Memo().LignesParPage() + 1);
  Memo.VScroll().SetPosition(5);
  QApplication::processEvents();
  EXPECT_EQ(Memo.Memo().PremiereLigneVisible(), 5);
}

TEST_F(MemoBarres, FillingWithoutTheEventLeavesOnChangeQuietAndThenInPlace) {
  int changements = 0;
  TWinControl* expediteur = nullptr;
  // Counts the calls and keeps the sender, which must be the outer memo and not the inner one it
  // wraps.
  Memo.OnChange = [&](TWinControl* ASender) {
    ++changements;
    expediteur = ASender;
  };
  RemplirMemoSansEvenement(Memo, u"une ligne");
  EXPECT_EQ(Memo.Text(), u"une ligne");
  RemplirMemoSansEvenement(Memo, std::vector<std::u16string>{u"a", u"b"});
  EXPECT_EQ(Memo.Lines(), (std::vector<std::u16string>{u"a", u"b"}));
  // Checked after both overloads, the single text and the list of lines, so neither may raise the
  // event.
  EXPECT_EQ(changements, 0);
  Memo.SetText(u"tapé");
  // At least one call proves that the handler is still attached after the silent fills; the exact
  // number is left open.
  EXPECT_GT(changements, 0);
  EXPECT_EQ(expediteur, &Memo);
  EXPECT_TRUE(RepertoireApplication().ends_with(u"/"));
  EXPECT_NE(RepertoireApplication().find(u"tests"), std::u16string::npos);
}

// The colours are registered under index 1 and applied to the form with that same index, before it
// is shown and captured.
TEST(MemoBarresRendu, TheMemoWithItsVerticalBarInAzurMatchesItsReference) {
  TApplication application;
  InstallerModuleRessources();
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  TJeuxCouleurs azur;
  ASSERT_TRUE(gestion->ChercherJeuCouleurs(u"Azur", azur));
  gestion->SetJeuCouleurs(1, azur);
  TFicheKv fiche;
  fiche.SetBounds(0, 0, 260, 140);
  TKvSkinMemoScrollBars memo(&fiche);
  memo.SetBounds(10, 10, 200, 100);
  memo.Loaded();
  memo.SetScrollBars(TScrollStyle::ssVertical);
  std::vector<std::u16string> lignes;
  // Twelve lines do not fit in 100 pixels of height, so the vertical bar has to appear in the
  // picture.
  for (int i = 1; i <= 12; ++i) lignes.push_back(u"Ligne " + IntToStr(i));
  memo.SetLines(lignes);
  gestion->AppliquerSkin(&fiche, 1);
  fiche.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fiche.Handle()));
  application.ProcessMessages();
  EXPECT_EQ(memo.Color(), azur.CouleurMoyen1);
  EXPECT_TRUE(memo.VScroll().Visible());
  // An empty string means that the pictures match; otherwise the returned text appears in the
  // failure.
  EXPECT_EQ(ComparerAReference(fiche.Capturer(), "saisie-memo-barres-azur.png"), "");
}
