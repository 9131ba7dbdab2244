// The page-range dialog, offscreen: the choices it offers by page count, the radio buttons and the
// values typed into its edits (applied as each edit loses the focus), its two buttons, and the
// preview's print tool that opens it.
#include <gtest/gtest.h>

#include <QTest>

#include "foundation/support/String.h"
#include "platform/vcl/standard/Label.h"
#include "reports/moteur/Rapport.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/reports/apercu/ApercuEssai.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/KvFlatBoutonImage.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"

namespace {

using essai::Cliquer;

// The dialog shown (not modally) for a report of ANombrePages pages, page APageCourante shown.
struct TDialogueEssai {
  // The counts are set before Show because the dialog works out its range, its captions and its
  // enabled controls from them when it is shown.
  TDialogueEssai(Integer ANombrePages, Integer APageCourante, Integer ACopies = 1) : Fiche(CreerFicheApercuImpConfiguration()) {
    TDocumentImprime& d = Fiche->DocumentImprime();
    d.FNombrePage = ANombrePages;
    d.FPageCourante = APageCourante;
    d.FNombreCopie = ACopies;
    Fiche->Show();
    if (!QTest::qWaitForWindowExposed(Fiche->Handle())) ADD_FAILURE() << "dialog not exposed";
  }
  ~TDialogueEssai() { Fiche->Hide(); }
  // The edit's text replaced as typed, then the focus given to the print button.
  void Taper(TKvbsSkinEdit& AEdit, const std::u16string& ATexte) {
    AEdit.SetFocus();
    AEdit.SelectAll();
    // With no character to type, nothing would replace the selection, so the text has to be
    // cleared explicitly.
    if (ATexte.empty()) AEdit.ClearSelection();
    for (char16_t c : ATexte) AEdit.Perform(WM_CHAR, c);
    // Leaving the edit is what applies the typed value; without it the checks that follow would
    // still see the old one.
    Fiche->BoutonImprimer->SetFocus();
  }
  TDocumentImprime& Document() const { return Fiche->DocumentImprime(); }
  std::unique_ptr<TFicheApercuImpConfiguration> Fiche;
};

TEST(FicheApercuImpConfiguration, ShowingChoosesEveryPageAndOffersTheOtherChoicesAboveOnePage) {
  // One page, ten pages and no page at all. Choix tells whether the controls for choosing a range
  // are enabled, which takes more than one page; with no page the range is 0 to 0.
  const struct {
    Integer Pages, Courante;
    bool Choix;
  } cas[] = {{1, 1, false}, {10, 3, true}, {0, 0, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Pages);
    TDialogueEssai essai(c.Pages, c.Courante);
    TFicheApercuImpConfiguration& f = *essai.Fiche;
    EXPECT_EQ(f.Caption(), u"Pages à imprimer");
    EXPECT_TRUE(f.RadioBoutonToutesLesPages->Checked());
    EXPECT_EQ(essai.Document().FPremierePage, c.Pages > 0 ? 1 : 0);
    EXPECT_EQ(essai.Document().FDernierePage, c.Pages);
    for (TWinControl* controle : std::initializer_list<TWinControl*>{f.RadioBoutonPageEnCours, f.RadioBoutonPagesChoisies,
                                                                     f.EditPremierePageImp, f.EditDernierePageImp, f.LabelA})
      EXPECT_EQ(controle->Enabled(), c.Choix) << Utf8Encode(controle->Name);
    EXPECT_TRUE(f.RadioBoutonToutesLesPages->Enabled());
    EXPECT_EQ(f.RadioBoutonToutesLesPages->Caption(), u"Toutes");
    // The caption is built from the current page, 3 in the second case, so it has to be refreshed
    // at each showing.
    EXPECT_EQ(f.RadioBoutonPageEnCours->Caption(), u"Page courante (n°" + IntToStr(c.Courante) + u")");
    EXPECT_EQ(f.RadioBoutonPagesChoisies->Caption(), u"Pages de");
    EXPECT_EQ(f.LabelA->Caption(), u"à");
    EXPECT_EQ(f.LabelNombreCopies->Caption(), u"Nb. de copies");
    EXPECT_EQ(f.BoutonImprimer->Caption(), u"Imprimer");
    EXPECT_EQ(f.BoutonFermer->Caption(), u"Fermer");
    EXPECT_EQ(f.EditPremierePageImp->Text(), IntToStr(c.Pages > 0 ? 1 : 0));
    EXPECT_EQ(f.EditDernierePageImp->Text(), IntToStr(c.Pages));
    EXPECT_EQ(f.EditNombreCopies->Text(), u"1");
  }
}

TEST(FicheApercuImpConfiguration, TheRadioButtonsSetTheRange) {
  TDialogueEssai essai(10, 3);
  TFicheApercuImpConfiguration& f = *essai.Fiche;
  Cliquer(*f.RadioBoutonPageEnCours);
  EXPECT_TRUE(f.RadioBoutonPageEnCours->Checked());
  EXPECT_FALSE(f.RadioBoutonToutesLesPages->Checked());
  EXPECT_EQ(essai.Document().FPremierePage, 3);
  EXPECT_EQ(essai.Document().FDernierePage, 3);
  // The chosen pages are those of the edits.
  f.EditPremierePageImp->SetText(u"2");
  // SetText does not go through the focus, so the new bounds are taken up by the click on the
  // radio button below.
  f.EditDernierePageImp->SetText(u"6");
  Cliquer(*f.RadioBoutonPagesChoisies);
  EXPECT_EQ(essai.Document().FPremierePage, 2);
  EXPECT_EQ(essai.Document().FDernierePage, 6);
  // Going back to all the pages restores 1 to 10, whatever range was chosen in between.
  Cliquer(*f.RadioBoutonToutesLesPages);
  EXPECT_EQ(essai.Document().FPremierePage, 1);
  EXPECT_EQ(essai.Document().FDernierePage, 10);
}

TEST(FicheApercuImpConfiguration, APageTypedOutsideTheRangeShowsThePreviousOneAgain) {
  // From the range 2 to 5 of a ten-page report, the last page may go from 2 to 10 and the first
  // from 1 to 5. A last page of 2 is accepted, equal bounds being a range of one page, while 11 is
  // refused and the edit shows 5 again. A first page of 6 would pass the last one, so it goes back
  // to 2.
  const struct {
    bool Derniere;            // typed into the last page's edit, else the first's
    const char16_t* Frappe;
    Integer Premiere, DerniereAttendue;
    const char16_t* Texte;    // what the edit shows afterwards
  } cas[] = {
      {true, u"8", 2, 8, u"8"},  {true, u"1", 2, 5, u"5"},  {true, u"11", 2, 5, u"5"}, {true, u"2", 2, 2, u"2"},
      {false, u"4", 4, 5, u"4"}, {false, u"6", 2, 5, u"2"}, {false, u"0", 2, 5, u"2"}, {false, u"1", 1, 5, u"1"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << c.Derniere << " " << Utf8Encode(c.Frappe));
    // A new dialog for each case, so that a value accepted in one does not shift the bounds of the
    // next.
    TDialogueEssai essai(10, 1);
    TFicheApercuImpConfiguration& f = *essai.Fiche;
    // The range 2 to 5 first.
    essai.Taper(*f.EditPremierePageImp, u"2");
    essai.Taper(*f.EditDernierePageImp, u"5");
    // The expected values below make sense only from 2 to 5, so the test stops here if that range
    // was not reached.
    ASSERT_EQ(essai.Document().FPremierePage, 2);
    ASSERT_EQ(essai.Document().FDernierePage, 5);
    TKvbsSkinEdit& edit = c.Derniere ? *f.EditDernierePageImp : *f.EditPremierePageImp;
    essai.Taper(edit, c.Frappe);
    EXPECT_EQ(essai.Document().FPremierePage, c.Premiere);
    EXPECT_EQ(essai.Document().FDernierePage, c.DerniereAttendue);
    EXPECT_EQ(edit.Text(), c.Texte);
  }
}

TEST(FicheApercuImpConfiguration, CopiesAreAtLeastOneAndLettersAreRefused) {
  // The dialog starts with 2 copies, so the 1 expected for an empty text, "0" and "-2" is a value
  // brought up to the minimum and not one left as it was. For "2x" the count is the starting 2,
  // and the edit keeps the text as typed.
  const struct {
    const char16_t* Frappe;
    Integer Copies;
    const char16_t* Texte;
    const char16_t* Message;
  } cas[] = {
      {u"", 1, u"1", nullptr},
      {u"0", 1, u"1", nullptr},
      {u"3", 3, u"3", nullptr},
      {u"-2", 1, u"1", nullptr},
      {u"2x", 2, u"2x", u"'2x' n'est pas une valeur entière correcte"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(Utf8Encode(c.Frappe));
    // Declared before the dialog, so that it is in place for every message the dialog raises and
    // is destroyed after it.
    TPileMessagesEnregistres messages;
    TDialogueEssai essai(4, 1, 2);
    TFicheApercuImpConfiguration& f = *essai.Fiche;
    essai.Taper(*f.EditNombreCopies, c.Frappe);
    EXPECT_EQ(essai.Document().FNombreCopie, c.Copies);
    EXPECT_EQ(f.EditNombreCopies->Text(), c.Texte);
    if (c.Message == nullptr) {
      EXPECT_TRUE(messages.Gestion->Recus.empty());
    } else {
      // Checked with ASSERT because the next line reads the first message, which must exist.
      ASSERT_EQ(messages.Gestion->Recus.size(), 1u);
      EXPECT_EQ(messages.Gestion->Recus[0].Message, c.Message);
    }
  }
}

TEST(FicheApercuImpConfiguration, ClosingKeepsTheChoicesAndOnlyPrintAsksToPrint) {
  for (const bool imprimer : {false, true}) {
    SCOPED_TRACE(imprimer);
    TDialogueEssai essai(10, 3);
    TFicheApercuImpConfiguration& f = *essai.Fiche;
    Cliquer(*f.RadioBoutonPageEnCours);
    // This also gives the focus to the print button without pressing it, so the closing case shows
    // that focus alone does not ask for printing.
    essai.Taper(*f.EditNombreCopies, u"4");
    Cliquer(imprimer ? *f.BoutonImprimer : *f.BoutonFermer);
    // Both buttons leave the range and the copies in the document; the modal result and
    // FImprimerDepuisConfig are what tell the caller whether to print.
    EXPECT_EQ(f.ModalResult(), imprimer ? mrOk : mrCancel);
    EXPECT_EQ(essai.Document().FImprimerDepuisConfig, imprimer);
    EXPECT_EQ(essai.Document().FPremierePage, 3);
    EXPECT_EQ(essai.Document().FDernierePage, 3);
    EXPECT_EQ(essai.Document().FNombreCopie, 4);
  }
}

}  // namespace
