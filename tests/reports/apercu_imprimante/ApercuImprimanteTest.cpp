// The preview of a report on the printer target, against the cups-pdf queue of a cupsd of the test:
// the print tool's dialog chooses the pages and the copies, and its "Imprimer" prints them at once.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <regex>

#include "foundation/support/String.h"
#include "platform/vcl/descriptions/Forme.h"
#include "reports/cibles/CibleRapportImprimante.h"
#include "reports/moteur/Rapport.h"
#include "tests/commun/CupsdEssai.h"
#include "tests/commun/Requis.h"
#include "tests/reports/apercu/ApercuEssai.h"
#include "tests/reports/imprimante/HarnaisImprimante.h"
#include "tests/reports/impression/OptionsSansDecor.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/KvFlatBoutonImage.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"

namespace {

using essai::Cliquer;

// A report of ANombrePages pages on the printer target, generated for the preview, and its window.
struct TApercuImprimanteEssai {
  explicit TApercuImprimanteEssai(Integer ANombrePages) : Principale(std::make_unique<TForm>()) {
    Cible = static_cast<TCibleRapportImprimante*>(
        Cibles.AjouterCible(std::make_unique<TCibleRapportImprimante>(Rapport), impCibleImprimante));
    Rapport.SetCibleRapport(Cible);
    OptionsSansDecor(Rapport.Options(), TMarges(0, 0, 0, 0));
    Rapport.Options().Orientation = poPortrait;
    Rapport.Options().NomDuJob = u"Apercu";
    std::vector<String> lignes;
    for (Integer i = 1; i <= ANombrePages; ++i) lignes.push_back(u"Ligne " + IntToStr(i));
    Rapport.CreerImprimable<essai::TImprimablePages>(std::move(lignes));
    Principale->SetBounds(0, 0, 800, 600);
    TCustomForm::SetMainForm(Principale.get());
    Rapport.LancerApercu();
    Fiche = CreerFicheApercuImp();
    Fiche->AffecterRapport(&Rapport);
    Fiche->TypeCible = impCibleImprimante;
    Fiche->Show();
    if (!QTest::qWaitForWindowExposed(Fiche->Handle())) ADD_FAILURE() << "window not exposed";
  }
  ~TApercuImprimanteEssai() {
    Fiche->Hide();
    Fiche.reset();
    Rapport.LibererPages();
    TCustomForm::SetMainForm(nullptr);
  }
  essai::TSkinApercu Skin;
  std::unique_ptr<TForm> Principale;
  TRapport Rapport;
  TListeCibleRapport Cibles;
  TCibleRapportImprimante* Cible = nullptr;
  std::unique_ptr<TFicheApercuImp> Fiche;
};

std::string InfoPdf(const std::filesystem::path& AFichier) {
  const auto info = essai::Executer({"/usr/bin/pdfinfo", AFichier.string()}, std::chrono::seconds(30), true);
  return std::regex_replace(info.Sortie, std::regex(" +"), " ");
}

// The dialog answered as a user would: pages Ade to Aa typed, AExemplaires copies, then a click on
// "Imprimer" (or "Fermer").
std::function<int(TFicheApercuImpConfiguration&)> Repondre(Integer ADe, Integer AA, Integer AExemplaires, bool AImprimer,
                                                           TDocumentImprime& ARecu) {
  return [=, &ARecu](TFicheApercuImpConfiguration& AFiche) {
    AFiche.Show();
    if (!QTest::qWaitForWindowExposed(AFiche.Handle())) ADD_FAILURE() << "dialog not exposed";
    ARecu = AFiche.DocumentImprime();
    const auto taper = [&AFiche](TKvbsSkinEdit& AEdit, Integer AValeur) {
      AEdit.SetFocus();
      AEdit.SelectAll();
      for (char16_t c : IntToStr(AValeur)) AEdit.Perform(WM_CHAR, c);
      AFiche.BoutonImprimer->SetFocus();
    };
    Cliquer(*AFiche.RadioBoutonPagesChoisies);
    taper(*AFiche.EditDernierePageImp, AA);
    taper(*AFiche.EditPremierePageImp, ADe);
    taper(*AFiche.EditNombreCopies, AExemplaires);
    Cliquer(AImprimer ? *AFiche.BoutonImprimer : *AFiche.BoutonFermer);
    AFiche.Hide();
    return AFiche.ModalResult();
  };
}

TEST(ApercuImprimante, ThePrintToolsDialogPrintsTheRangeChosenAtOnce) {
  EXIGER(Serveur() != nullptr, RaisonSansServeur());
  Serveur()->ViderPDF();
  TApercuImprimanteEssai essai(5);
  TFicheApercuImp& f = *essai.Fiche;
  ASSERT_TRUE(f.BoutonOutilImpression->Visible());
  f.BoutonPageSuiv->Click();
  TDocumentImprime recu;
  f.MontrerConfiguration = Repondre(2, 3, 2, true, recu);
  Cliquer(*f.BoutonOutilImpression);
  // The dialog was given the page count, the page shown and the printer's copies.
  EXPECT_EQ(recu.FNombrePage, 5);
  EXPECT_EQ(recu.FPageCourante, 2);
  EXPECT_EQ(recu.FNombreCopie, 1);
  EXPECT_EQ(f.PremierePage(), 2);
  EXPECT_EQ(f.DernierePage(), 3);
  EXPECT_EQ(essai.Cible->OptionsImprimante().NbCopies, 2);
  EXPECT_EQ(f.ModalResult(), mrOk);
  // One job of the two pages chosen.
  const auto fichiers = Serveur()->AttendrePDF(1, std::chrono::seconds(90));
  ASSERT_EQ(fichiers.size(), 1u) << Serveur()->JournalErreurs();
  EXPECT_NE(InfoPdf(fichiers[0]).find("Pages: 2\n"), std::string::npos) << InfoPdf(fichiers[0]);
}

TEST(ApercuImprimante, ClosingThePrintToolsDialogKeepsTheRangeForTheSendButton) {
  EXIGER(Serveur() != nullptr, RaisonSansServeur());
  Serveur()->ViderPDF();
  TApercuImprimanteEssai essai(5);
  TFicheApercuImp& f = *essai.Fiche;
  TDocumentImprime recu;
  f.MontrerConfiguration = Repondre(4, 5, 1, false, recu);
  Cliquer(*f.BoutonOutilImpression);
  EXPECT_EQ(f.PremierePage(), 4);
  EXPECT_EQ(f.DernierePage(), 5);
  EXPECT_EQ(f.ModalResult(), mrNone);
  EXPECT_TRUE(Serveur()->AttendrePDF(1, std::chrono::seconds(2)).empty());
  // "Imprimer" of the window prints that range.
  // The window active again, as when a modal dialog closes.
  f.Handle()->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(f.Handle()));
  Cliquer(*f.BoutonImprimer);
  EXPECT_EQ(f.ModalResult(), mrOk);
  const auto fichiers = Serveur()->AttendrePDF(1, std::chrono::seconds(90));
  ASSERT_EQ(fichiers.size(), 1u) << Serveur()->JournalErreurs();
  EXPECT_NE(InfoPdf(fichiers[0]).find("Pages: 2\n"), std::string::npos) << InfoPdf(fichiers[0]);
}

}  // namespace
