// The preview window over a real report of the PDF target, offscreen: zoom and page commands by
// clicks and typed keys, the thumbnails, the captions by target kind, sending the report, and the
// window of a three-page report against its reference picture.
#include <gtest/gtest.h>

#include <QTest>

#include <regex>

#include "application/dossiers/RegistreApplication.h"
#include "application/information/InformationApplication.h"
#include "foundation/support/String.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/standard/Image.h"
#include "platform/vcl/standard/Panel.h"
#include "reports/moteur/Rapport.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/reports/apercu/ApercuEssai.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/KvFlatBoutonImage.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "ui/lists/skinliste/KvSkinListe.h"

namespace {

using essai::Cliquer;
using essai::TApercuEssai;
using essai::TaperEtValider;

// The one message said for a typed text that is not an integer.
void VerifierSaisieInvalide(const TPileMessagesEnregistres& AMessages, const String& ATexte) {
  ASSERT_EQ(AMessages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(AMessages.Gestion->Recus[0].Titre, u"Saisie invalide");
  EXPECT_EQ(AMessages.Gestion->Recus[0].Message, ATexte + u" : Nombre entier attendu !");
}

TEST(FicheApercuImp, TheZoomButtonsStepBy20WithinTheirBounds) {
  TApercuEssai essai(2);
  essai.Montrer();
  TFicheApercuImp& f = *essai.Fiche;
  const struct {
    Integer Depart;
    bool Plus;
    Integer Attendu;
  } cas[] = {{220, true, 240}, {230, true, 240}, {100, true, 120}, {39, false, 20}, {40, false, 20}, {60, false, 40}};
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << c.Depart << (c.Plus ? " +" : " -"));
    f.SetZoom(c.Depart);
    // A button at its end is disabled: Ctrl with the keypad's key does the same.
    TKvFlatBoutonImage& bouton = c.Plus ? *f.BoutonZoomPlus : *f.BoutonZoomMoins;
    if (bouton.Enabled())
      Cliquer(bouton);
    else
      QTest::keyClick(f.EditPage->ClientHandle(), c.Plus ? Qt::Key_Plus : Qt::Key_Minus,
                      Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(f.Zoom(), c.Attendu);
    EXPECT_EQ(f.EditZoom->Text(), IntToStr(c.Attendu) + u"%");
    EXPECT_EQ(f.PanelZoom->Caption(), u" " + IntToStr(c.Attendu) + u"%");
    // Each button stops at its end.
    EXPECT_EQ(f.BoutonZoomPlus->Enabled(), c.Attendu <= 220);
    EXPECT_EQ(f.BoutonZoomMoins->Enabled(), c.Attendu >= 40);
  }
  // The page is drawn at the zoom: at 100 % an A4 page is 210 mm wide on a screen of 96 dpi.
  f.SetZoom(100);
  EXPECT_EQ(f.RectPage().Width(), 794);
  EXPECT_EQ(f.RectPage().Left, 10);
  EXPECT_EQ(f.Image1->Width(), f.RectPage().Right + 10);
}

TEST(FicheApercuImp, AZoomTypedIsReadUpToItsPercentSign) {
  TApercuEssai essai(2);
  essai.Montrer();
  TFicheApercuImp& f = *essai.Fiche;
  TPileMessagesEnregistres messages;
  const struct {
    const char16_t* Frappe;
    Integer Attendu;
  } cas[] = {{u"150 %", 150}, {u" 90\t%", 90}, {u"500", 240}, {u"5", 20}};
  for (const auto& c : cas) {
    SCOPED_TRACE(Utf8Encode(c.Frappe));
    TaperEtValider(*f.EditZoom, c.Frappe);
    EXPECT_EQ(f.Zoom(), c.Attendu);
    EXPECT_EQ(f.EditZoom->Text(), IntToStr(c.Attendu) + u"%");
  }
  EXPECT_TRUE(messages.Gestion->Recus.empty());
  // Letters: said under "Saisie invalide", the zoom and the text left.
  TaperEtValider(*f.EditZoom, u"grand");
  VerifierSaisieInvalide(messages, u"grand");
  EXPECT_EQ(f.Zoom(), 20);
  EXPECT_EQ(f.EditZoom->Text(), u"grand");
}

TEST(FicheApercuImp, APageTypedIsBroughtWithinTheReport) {
  TApercuEssai essai(5);
  essai.Montrer();
  TFicheApercuImp& f = *essai.Fiche;
  TPileMessagesEnregistres messages;
  const struct {
    const char16_t* Frappe;
    Integer Attendu;
  } cas[] = {{u"Page 7", 5}, {u"Page 3", 3}, {u"0", 1}, {u"4", 4}, {u"Page -2", 1}};
  for (const auto& c : cas) {
    SCOPED_TRACE(Utf8Encode(c.Frappe));
    TaperEtValider(*f.EditPage, c.Frappe);
    EXPECT_EQ(f.PageCourante(), c.Attendu);
    EXPECT_EQ(f.EditPage->Text(), u"Page " + IntToStr(c.Attendu));
    EXPECT_EQ(f.PanelPage->Caption(), u" Page " + IntToStr(c.Attendu) + u" sur 5");
    // The thumbnail of the page shown is the one selected.
    EXPECT_EQ(f.ListeMiniatures->Liste().PremiereLigneSelectionnee(), c.Attendu);
  }
  TaperEtValider(*f.EditPage, u"Page x");
  VerifierSaisieInvalide(messages, u"Page x");
  EXPECT_EQ(f.PageCourante(), 1);
  EXPECT_EQ(f.EditPage->Text(), u"Page 1");
}

TEST(FicheApercuImp, TheNavigationButtonsFollowThePageShown) {
  {
    TApercuEssai essai(1);
    essai.Montrer();
    TFicheApercuImp& f = *essai.Fiche;
    for (TKvFlatBoutonImage* b : {f.BoutonPremierePage, f.BoutonPagePrec, f.BoutonPageSuiv, f.BoutonDernierePage})
      EXPECT_FALSE(b->Enabled()) << Utf8Encode(b->Name);
  }
  TApercuEssai essai(3);
  essai.Montrer();
  TFicheApercuImp& f = *essai.Fiche;
  const struct {
    TKvFlatBoutonImage* Bouton;
    Integer Page;
  } clics[] = {{f.BoutonPageSuiv, 2}, {f.BoutonPageSuiv, 3}, {f.BoutonPageSuiv, 3}, {f.BoutonPremierePage, 1},
               {f.BoutonPagePrec, 1}, {f.BoutonDernierePage, 3}, {f.BoutonPagePrec, 2}};
  for (const auto& c : clics) {
    if (c.Bouton->Enabled()) Cliquer(*c.Bouton);
    EXPECT_EQ(f.PageCourante(), c.Page) << Utf8Encode(c.Bouton->Name);
    EXPECT_EQ(f.BoutonPremierePage->Enabled(), c.Page > 1);
    EXPECT_EQ(f.BoutonPagePrec->Enabled(), c.Page > 1);
    EXPECT_EQ(f.BoutonPageSuiv->Enabled(), c.Page < 3);
    EXPECT_EQ(f.BoutonDernierePage->Enabled(), c.Page < 3);
    EXPECT_EQ(f.ListeMiniatures->Liste().PremiereLigneSelectionnee(), c.Page);
  }
}

TEST(FicheApercuImp, AThumbnailClickedOrTheWheelTurnsThePages) {
  TApercuEssai essai(3);
  essai.Montrer();
  TFicheApercuImp& f = *essai.Fiche;
  TQuilloStringList& grille = f.ListeMiniatures->Liste();
  const TRect cellule = grille.CellRect(0, 2);
  ASSERT_GT(cellule.Height(), 0);
  essai::CliquerA(grille, cellule.Left + cellule.Width() / 2, cellule.Top + cellule.Height() / 2);
  EXPECT_EQ(f.PageCourante(), 3);
  EXPECT_EQ(grille.PremiereLigneSelectionnee(), 3);

  // Over the thumbnails a turn towards the user goes on, away goes back; elsewhere with Ctrl it zooms.
  const TPoint miniatures = f.PanelImagesMiniatures->ClientToScreen(TPoint{10, 10});
  f.MoletteSouris(120, 0, miniatures);
  EXPECT_EQ(f.PageCourante(), 2);
  f.MoletteSouris(-120, 0, miniatures);
  f.MoletteSouris(-120, 0, miniatures);
  EXPECT_EQ(f.PageCourante(), 3);
  f.SetZoom(100);
  const TPoint page = f.ScrollBox1->ClientToScreen(TPoint{10, 10});
  f.MoletteSouris(120, ssCtrl, page);
  EXPECT_EQ(f.Zoom(), 120);
  f.MoletteSouris(-120, ssCtrl, page);
  f.MoletteSouris(-120, ssCtrl, page);
  EXPECT_EQ(f.Zoom(), 80);
  // Ctrl with the keypad's + and - keys, typed into the window.
  QTest::keyClick(f.EditZoom->ClientHandle(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(f.Zoom(), 100);
  QTest::keyClick(f.EditZoom->ClientHandle(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(f.Zoom(), 80);
}

TEST(FicheApercuImp, TheCaptionsAndTheSendButtonsFollowTheTargetAndTheReportsOptions) {
  const struct {
    TypeCibleRapport Type;
    bool InterdireSortie;
    bool UnDocumentParRessource;
    const char16_t* Titre;
    const char16_t* Bouton;
    bool Outil;
  } cas[] = {
      {impCiblePDF, false, false, u"Aperçu avant génération", u"Générer", false},
      {impCibleImprimante, false, false, u"Aperçu avant impression", u"Imprimer", true},
      {impCibleImprimante, false, true, u"Aperçu avant impression", u"Imprimer", false},
      {impCibleMail, false, false, u"Aperçu avant impression", u"Imprimer/Mailer", false},
      {impCibleImprimante, true, false, u"Aperçu avant impression", u"Imprimer", true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << int(c.Type) << c.InterdireSortie << c.UnDocumentParRessource);
    TApercuEssai essai(2, c.Type);
    essai.Rapport.Rapport.Options().InterdireSortie = c.InterdireSortie;
    essai.Rapport.Cible->Options().UnDocumentParRessource = c.UnDocumentParRessource;
    essai.Montrer();
    TFicheApercuImp& f = *essai.Fiche;
    EXPECT_EQ(f.Caption(), c.Titre);
    EXPECT_EQ(f.BoutonImprimer->Caption(), c.Bouton);
    EXPECT_EQ(f.BoutonFermer->Caption(), u"Fermer");
    EXPECT_EQ(f.BoutonOutilImpression->Visible(), c.Outil);
    EXPECT_EQ(f.BoutonImprimer->Enabled(), !c.InterdireSortie);
    EXPECT_EQ(f.BoutonOutilImpression->Enabled(), !c.InterdireSortie);
    // The send panel holds the button, and the tool 12 pixels on when it shows; closing at its left.
    const int largeur = f.BoutonImprimer->Width() + 12 + (c.Outil ? f.BoutonOutilImpression->Width() + 12 : 0);
    EXPECT_EQ(f.PanelImprimer->Width(), largeur);
    EXPECT_EQ(f.BoutonFermer->Left() + f.BoutonFermer->Width(), f.PanelImprimer->Left());
    EXPECT_EQ(f.BoutonZoomPlus->Hint(), u"Zoom +");
    EXPECT_EQ(f.BoutonOutilImpression->Hint(), u"Configurer");
  }
}

TEST(FicheApercuImp, TheWindowFitsThePageAndTakesItsSizeFromTheMainWindow) {
  TApercuEssai essai(3);
  essai.Montrer();
  TFicheApercuImp& f = *essai.Fiche;
  // Portrait: 95 % of the main window's 800 × 600.
  EXPECT_EQ(f.Width(), 760);
  EXPECT_EQ(f.Height(), 570);
  EXPECT_TRUE(f.BoutonZoomAjuste->Down());
  EXPECT_EQ(f.Zoom(), f.CalculerZoomPage());
  // The whole page fits in the scroll box.
  EXPECT_LE(f.RectPage().Height(), f.ScrollBox1->ClientRect().Height());
  EXPECT_LE(f.RectPage().Width(), f.ScrollBox1->ClientRect().Width());
  // A picture smaller than the box is centred in it.
  f.SetZoom(20);
  EXPECT_EQ(f.Image1->Top(), (f.ScrollBox1->ClientRect().Height() - f.Image1->Height()) / 2);
  EXPECT_EQ(f.Image1->Left(), (f.ScrollBox1->ClientRect().Width() - f.Image1->Width()) / 2);
  EXPECT_EQ(f.Image1->Cursor(), crDefault);
  // The width zoom is larger; a page larger than the box can be dragged.
  Cliquer(*f.BoutonZoomLargeur);
  EXPECT_GT(f.Zoom(), f.CalculerZoomPage());
  EXPECT_FALSE(f.BoutonZoomAjuste->Down());
  ASSERT_NE(f.ScrollBox1->VScrollBar(), nullptr);
  EXPECT_TRUE(f.ScrollBox1->VScrollBar()->Visible());
  EXPECT_EQ(f.Image1->Cursor(), crSizeAll);
  QTest::mousePress(f.Image1->ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
  QTest::mouseMove(f.Image1->ClientHandle(), QPoint(100, 150));
  QTest::mouseRelease(f.Image1->ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
  EXPECT_EQ(f.ScrollBox1->VertScrollPosition(), 50);
  // Resizing keeps the chosen zoom kind.
  const Integer zoomLargeur = f.Zoom();
  f.SetBounds(f.Left(), f.Top(), f.Width() - 100, f.Height());
  EXPECT_LT(f.Zoom(), zoomLargeur);
  EXPECT_EQ(f.Zoom(), f.CalculerZoomLargeur());
}

TEST(FicheApercuImp, ThePreviewOfAThreePageReportMatchesItsReferenceAndItsPdfPassesTheCheck) {
  TApercuEssai essai(3);
  essai.Montrer();
  TFicheApercuImp& f = *essai.Fiche;
  EXPECT_EQ(ComparerAReference(f.Capturer(), "apercu-rapport-trois-pages.png"), "");

  // "Générer": the report goes to its target and the window's result is OK.
  Cliquer(*f.BoutonImprimer);
  EXPECT_EQ(f.ModalResult(), mrOk);
  const std::filesystem::path fichier = essai.Dossier.Chemin / "Rapport.pdf";
  const auto verification = essai::Qpdf({"--check"}, fichier);
  EXPECT_TRUE(verification.Reussi()) << verification.Sortie;
  const std::string info = std::regex_replace(essai::PdfInfo(fichier).Sortie, std::regex(" +"), " ");
  EXPECT_NE(info.find("Pages: 3\n"), std::string::npos) << info;
}

TEST(FicheApercuImp, ThePlacementIsKeptPerOrientationUnderPrint) {
  essai::TDossierEssai registre;
  RegDefinirDossier((registre.Chemin / "registre").string());
  DefinirRacineRegistre(CreerInformationApplication());
  {
    TApercuEssai essai(2);
    essai.Montrer();
    essai.Fiche->SetBounds(30, 20, 700, 500);
    essai.Fiche->Close();
  }
  const String cle = RacineRegistreApplication() + u"Windows\\Print";
  EXPECT_EQ(RegistreApplication()->LireUserClef(cle, u"TFicheApercuImppoPortrait"), u"0;20;30;520;730");
  const struct {
    TPrinterOrientation Orientation;
    TRect Attendu;
  } cas[] = {// Portrait: the saved place and size.
             {poPortrait, Bounds(30, 20, 700, 500)},
             // Landscape: nothing saved, 85 % of the main window centred over it.
             {poLandscape, Bounds(60, 45, 680, 510)}};
  for (const auto& c : cas) {
    SCOPED_TRACE(int(c.Orientation));
    TApercuEssai essai(2);
    essai.Rapport.Rapport.Options().Orientation = c.Orientation;
    essai.Montrer();
    EXPECT_EQ(essai.Fiche->BoundsRect(), c.Attendu);
  }
  LibererRegistreApplication();
  RegDefinirDossier(std::string());
}

TEST(FicheApercuImp, AReportWithoutPageIsNotTaken) {
  TApercuEssai essai(2);
  TRapport vide;
  essai.Fiche->AffecterRapport(&vide);
  EXPECT_EQ(essai.Fiche->Rapport(), &essai.Rapport.Rapport);
  EXPECT_EQ(essai.Fiche->DernierePage(), 2);
}

}  // namespace
