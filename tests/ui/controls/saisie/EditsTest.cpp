// The integer and time edits, typed into through QTest on a shown form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "platform/vcl/controles/Form.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/controls/saisie/KvEditEntier.h"
#include "ui/controls/saisie/KvEditHeure.h"

namespace {

template <class TEditeur>
struct TFicheEdit {
  TFicheEdit() : Edit(&Forme) {
    Forme.SetBounds(0, 0, 200, 60);
    Edit.SetBounds(10, 10, 100, 22);
    Forme.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
    Edit.SetFocus();
  }
  void Taper(const char* ATexte) { QTest::keyClicks(Edit.Ligne(), ATexte); }
  std::string Texte() const { return Edit.Ligne()->text().toStdString(); }
  TCustomForm Forme;
  TEditeur Edit;
};

}  // namespace

TEST(KvEditEntierTest, TypingKeepsAWellFormedValueWithinTheLengthOfTheBounds) {
  struct TCas {
    bool Negatif;
    int Min, Max;
    const char* Frappe;
    const char* Texte;
  };
  const TCas cas[] = {
      {false, 0, 59, "123", "12"},       // two digits at most
      {false, 1, 10, "100", "10"},       // the length stops it, not the value
      {false, 1, 10, "0", "0"},          // the routines check the value
      {true, 0, 0, "-12-3", "-123"},     // "-" only first, only once; no bounds: any length
      {true, -10, 100, "-1234", "-12"},  // negative: as many characters as the minimum
      {true, -10, 100, "1234", "123"},   // positive: as long as the maximum
      {true, 0, 100, "-5", "5"},         // bounds from 0 forbid the sign
      {false, 0, 0, "4a-2", "42"},       // letters and the sign refused
  };
  for (const TCas& c : cas) {
    TFicheEdit<TKvEditEntier> fiche;
    fiche.Edit.SetBornes(c.Negatif, c.Min, c.Max);
    fiche.Edit.Clear();
    fiche.Taper(c.Frappe);
    EXPECT_EQ(fiche.Texte(), c.Texte) << c.Frappe << " in " << c.Min << " .. " << c.Max;
  }
}

TEST(KvEditEntierTest, SetBornesForbidsTheSignOnlyForBoundsFromZero) {
  TKvEditEntier edit;
  edit.SetBornes(true, 0, 100);
  EXPECT_FALSE(edit.AutoriserNegatif());
  edit.SetBornes(true, 0, 0);
  EXPECT_TRUE(edit.AutoriserNegatif());
  EXPECT_FALSE(edit.AvecBornes());
  edit.SetBornes(true, -5, 5);
  EXPECT_TRUE(edit.AutoriserNegatif());
}

TEST(KvEditEntierTest, ASignCannotBeTypedBeforeASignOrInsideTheText) {
  TFicheEdit<TKvEditEntier> fiche;
  fiche.Edit.SetBornes(true, 0, 0);
  fiche.Taper("12");
  fiche.Edit.SetSelStart(1);
  fiche.Taper("-");
  EXPECT_EQ(fiche.Texte(), "12");
  // Typed over a selection that holds the sign, a sign replaces it.
  fiche.Edit.SetText(u"-7");
  fiche.Edit.SetSelStart(0);
  fiche.Edit.SetSelLength(1);
  fiche.Taper("-");
  EXPECT_EQ(fiche.Texte(), "-7");
  EXPECT_EQ(fiche.Edit.Valeur(), -7);
}

TEST(KvEditEntierTest, AnInvalidTextGoesBackToTheLastValueAndLeavingTheFieldNormalisesIt) {
  TFicheEdit<TKvEditEntier> fiche;
  fiche.Edit.SetBornes(false, 0, 59);
  fiche.Taper("7");
  EXPECT_EQ(fiche.Edit.Valeur(), 7);
  // A paste of "12a" is not typed: the whole text changes at once.
  fiche.Edit.Ligne()->selectAll();
  fiche.Edit.Ligne()->insert("12a");
  EXPECT_EQ(fiche.Texte(), "7");
  EXPECT_EQ(fiche.Edit.Valeur(), 7);
  fiche.Edit.Ligne()->selectAll();
  fiche.Edit.Ligne()->insert("05");
  EXPECT_EQ(fiche.Edit.Valeur(), 5);
  fiche.Edit.Perform(WM_KILLFOCUS);
  EXPECT_EQ(fiche.Texte(), "5");
  // An empty text stands for 0 only when allowed.
  fiche.Edit.Clear();
  EXPECT_EQ(fiche.Edit.Valeur(), 5);
  fiche.Edit.VideAutorise = true;
  fiche.Edit.SetText(u"3");
  fiche.Edit.Clear();
  EXPECT_EQ(fiche.Edit.Valeur(), 0);
}

TEST(KvEditEntierTest, TheSpecialTextStandsForNoValueAndStaysWhenTheFieldIsLeft) {
  TKvEditEntier edit;
  edit.SetValeur(12);
  edit.AfficherTexteSpecial();
  EXPECT_EQ(edit.Text(), u"XXX");
  EXPECT_TRUE(edit.AfficheTexteSpecial());
  EXPECT_EQ(edit.Valeur(), 0);
  edit.Perform(WM_KILLFOCUS);
  EXPECT_EQ(edit.Text(), u"XXX");
  edit.AfficherTexteSpecial(u"<multiple>");
  EXPECT_EQ(edit.Text(), u"<multiple>");
  // Bounds 1 to 10: 0 is outside.
  edit.SetBornes(false, 1, 10);
  edit.SetValeur(0);
  EXPECT_FALSE(edit.DansBornes());
  edit.SetValeur(10);
  EXPECT_TRUE(edit.DansBornes());
}

TEST(KvEditEntierTest, TheEditKeepsTabEnterEscapeAndTheArrowsFromTheDialogNavigation) {
  TKvEditEntier edit;
  for (uint16_t cle : {VK_TAB, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) EXPECT_EQ(edit.Perform(CM_WANTSPECIALKEY, cle), 1) << cle;
  EXPECT_EQ(edit.Perform(CM_WANTSPECIALKEY, VK_HOME), 0);
}

TEST(KvEditHeureTest, TypingKeepsHoursAndMinutesValid) {
  struct TCas {
    const char* Initial;
    int Position;
    const char* Frappe;
    const char* Texte;
  };
  const TCas cas[] = {
      {"10:30", 0, "7", "23:30"},  // a first digit that cannot start an hour gives 23
      {"10:30", 0, "3", "23:30"},
      {"10:30", 0, "2", "20:30"},
      {"10:30", 3, "6", "10:30"},  // 60 minutes refused
      {"10:30", 3, "5", "10:50"},
      {"  :  ", 0, "24", "2 :  "},  // 24 refused on the second digit
      {"  :  ", 0, "0945", "09:45"},
  };
  for (const TCas& c : cas) {
    TFicheEdit<TKvEditHeure> fiche;
    fiche.Edit.SetSeparateur(u':');
    fiche.Edit.SetEditText(std::u16string(c.Initial, c.Initial + 5));
    fiche.Edit.SetSelStart(c.Position);
    fiche.Taper(c.Frappe);
    EXPECT_EQ(fiche.Texte(), c.Texte) << c.Frappe << " at " << c.Position << " over " << c.Initial;
  }
}

TEST(KvEditHeureTest, TheTimeIsShownWithTheSeparatorAndReadBackAsAFractionOfADay) {
  TKvEditHeure edit;
  edit.SetSeparateur(u'h');
  EXPECT_EQ(edit.EditText(), u"  h  ");
  EXPECT_TRUE(edit.EstVide());
  EXPECT_EQ(edit.TexteMasqueVide(), u"  h  ");
  edit.SetHeure((9 * 60 + 5) / 1440.0);
  EXPECT_EQ(edit.EditText(), u"09h05");
  EXPECT_FALSE(edit.EstVide());
  edit.SetEditText(u" 7h3 ");
  EXPECT_DOUBLE_EQ(edit.GetHeure(), (7 * 60 + 30) / 1440.0);
  EXPECT_EQ(edit.EditText(), u"07h30");
  edit.SetSeparateur(u':');
  EXPECT_EQ(edit.EditText(), u"07:30");
  // An incomplete time is accepted.
  edit.SetEditText(u"1");
  EXPECT_NO_THROW(edit.ValidateEdit());
}
