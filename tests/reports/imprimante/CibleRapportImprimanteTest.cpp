#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <regex>

#include "foundation/support/String.h"
#include "platform/vcl/graphique/Canvas.h"
#include "reports/cibles/CibleRapportImprimante.h"
#include "reports/impression/ExceptionsImpression.h"
#include "reports/impression/Imprimantes.h"
#include "reports/moteur/Metafile.h"
#include "reports/moteur/Rapport.h"
#include "tests/commun/CupsdEssai.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/commun/Requis.h"
#include "tests/reports/cibles/PDFEssai.h"
#include "tests/reports/imprimante/HarnaisImprimante.h"
#include "tests/reports/impression/OptionsSansDecor.h"

namespace {

namespace fs = std::filesystem;

#define EXIGER_SERVEUR() \
  EXIGER(Serveur() != nullptr, RaisonSansServeur())

// One page per entry, in that orientation, with a black band over the left quarter of the page.
class TImprimableBandes : public TImprimable {
 public:
  TImprimableBandes(TRapport& ARapport, std::vector<TPrinterOrientation> AOrientations)
      : TImprimable(ARapport), Orientations(std::move(AOrientations)) {}
  std::vector<TPrinterOrientation> Orientations;

  bool ImprimerBloc(TBlocImpression& ABloc, bool) override {
    TCanvas& canvas = *ABloc.Canvas();
    canvas.Brush.Color = clBlack;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    const TRect r = ABloc.Rect();
    canvas.FillRect(Rect(r.Left, r.Top, r.Left + r.Width() / 4, r.Bottom));
    ABloc.AvancerLigneRef(1, true);
    return true;
  }
  void PasserAuBlocSuivant() override { ++FPosition; }
  bool EstEpuise() override { return FPosition >= Orientations.size(); }
  void InitialiserImpression() override {
    TImprimable::InitialiserImpression();
    FPosition = 0;
  }
  void DonnerTailleBloc(bool, bool, TypeOptionsBloc& AOptions, TypeTailleImp& ATaille) override {
    AOptions = obNouvellePage | obHauteurFixe;
    ATaille = Rapport().TaillePage();
  }
  TPrinterOrientation GetOrientationCourante() override {
    return FPosition < Orientations.size() ? Orientations[FPosition] : TImprimable::GetOrientationCourante();
  }

 private:
  std::size_t FPosition = 0;
};

// A report of those pages on the printer target, without header, footer or margins.
struct TRapportImprimanteEssai {
  explicit TRapportImprimanteEssai(std::vector<TPrinterOrientation> AOrientations, const String& ANomDuJob = u"Essai") {
    Cible = static_cast<TCibleRapportImprimante*>(
        Cibles.AjouterCible(std::make_unique<TCibleRapportImprimante>(Rapport), impCibleImprimante));
    Rapport.SetCibleRapport(Cible);
    OptionsSansDecor(Rapport.Options(), TMarges(0, 0, 0, 0));
    Rapport.Options().NomDuJob = ANomDuJob;
    Rapport.CreerImprimable<TImprimableBandes>(std::move(AOrientations));
  }
  TRapport Rapport;
  TListeCibleRapport Cibles;
  TCibleRapportImprimante* Cible = nullptr;
};

std::string InfoPdf(const fs::path& AFichier) {
  const auto info = essai::Executer({"/usr/bin/pdfinfo", "-f", "1", "-l", "99", AFichier.string()}, std::chrono::seconds(30), true);
  return std::regex_replace(info.Sortie, std::regex(" +"), " ");
}

TEST(CibleRapportImprimante, PrintsTheRangeOfASingleDocumentAsOneJob) {
  EXIGER_SERVEUR();
  Serveur()->ViderPDF();
  TRapportImprimanteEssai essai(std::vector<TPrinterOrientation>(5, poPortrait), u"Plage");
  essai.Rapport.GenererPages();
  ASSERT_EQ(essai.Rapport.NumeroDernierePage(), 5);
  essai.Rapport.SetRangePage(2, 3);
  ASSERT_TRUE(essai.Rapport.Lancer());
  EXPECT_EQ(essai.Rapport.NumeroDernierePage(), 0);
  const auto fichiers = Serveur()->AttendrePDF(1, std::chrono::seconds(90));
  ASSERT_EQ(fichiers.size(), 1u) << Serveur()->JournalErreurs();
  EXPECT_NE(fichiers[0].filename().string().find("Plage"), std::string::npos) << fichiers[0];
  EXPECT_NE(InfoPdf(fichiers[0]).find("Pages: 2\n"), std::string::npos) << InfoPdf(fichiers[0]);
}

TEST(CibleRapportImprimante, ALargeJobIsConfirmedFirstAndNoEndsItWithoutMessage) {
  EXIGER_SERVEUR();
  Serveur()->ViderPDF();
  TPileMessagesEnregistres messages;
  messages.Gestion->Reponse = mrNo;
  TRapportImprimanteEssai essai(std::vector<TPrinterOrientation>(11, poPortrait), u"Refuse");
  essai.Cible->Options().DeclencherAlerteCible = true;
  essai.Cible->Options().LimiteAlerteCible = 10;
  try {
    essai.Rapport.Lancer();
    FAIL() << "the job was refused";
  } catch (const EExceptionImpressionInterruption& e) {
    EXPECT_EQ(e.Message(), u"Interruption impression utilisateur");
    // What the screens do with it: nothing shown.
    EXPECT_TRUE(TExceptionImpression::Traiter(e));
  }
  ASSERT_EQ(messages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(messages.Gestion->Recus[0].Message,
            u"Vous avez lancé une impression de 11 pages. Confirmez-vous cette impression ?");
  EXPECT_EQ(messages.Gestion->Recus[0].Titre, u"Attention !");
  EXPECT_EQ(essai.Rapport.NumeroDernierePage(), 0);
  // At the limit, or without a limit, nobody is asked.
  EXPECT_FALSE(essai.Cible->ConfirmationRefusee(10));
  essai.Cible->Options().LimiteAlerteCible = 0;
  EXPECT_FALSE(essai.Cible->ConfirmationRefusee(500));
  EXPECT_EQ(messages.Gestion->Recus.size(), 1u);

  // A job sent afterwards is the only one the queue prints.
  TRapportImprimanteEssai temoin({poPortrait}, u"Temoin");
  ASSERT_TRUE(temoin.Rapport.Lancer());
  const auto fichiers = Serveur()->AttendrePDF(1, std::chrono::seconds(90));
  ASSERT_EQ(fichiers.size(), 1u);
  EXPECT_NE(fichiers[0].filename().string().find("Temoin"), std::string::npos) << fichiers[0];
}

TEST(CibleRapportImprimante, PagesOfTheOtherOrientationAreTurnedOntoTheSheet) {
  EXIGER_SERVEUR();
  // The printer ends the generation in landscape (the last page's): the portrait page is turned.
  Serveur()->ViderPDF();
  TRapportImprimanteEssai essai({poPortrait, poLandscape}, u"Tournee");
  essai.Rapport.Options().Orientation = poLandscape;
  ASSERT_TRUE(essai.Rapport.Lancer());
  const auto fichiers = Serveur()->AttendrePDF(1, std::chrono::seconds(90));
  ASSERT_EQ(fichiers.size(), 1u) << Serveur()->JournalErreurs();
  const QImage turnee = essai::RendrePagePdf(fichiers[0], 1, 20), droite = essai::RendrePagePdf(fichiers[0], 2, 20);
  ASSERT_FALSE(turnee.isNull());
  ASSERT_FALSE(droite.isNull());
  // The job is a landscape one, which the queue lays on its sheets by a quarter turn: the landscape
  // page's band along its left edge runs along a long side of the sheet...
  ASSERT_EQ(turnee.size(), droite.size());
  const QRect bandeDroite = essai::ZoneSombre(droite, 100);
  EXPECT_GT(bandeDroite.width(), droite.width() * 8 / 10);
  EXPECT_LT(bandeDroite.height(), droite.height() * 4 / 10);
  // ... and the portrait page, turned onto the landscape job, comes out upright: its band runs
  // along the short side, the whole height of the sheet.
  const QRect bandeTournee = essai::ZoneSombre(turnee, 100);
  EXPECT_GT(bandeTournee.height(), turnee.height() * 8 / 10);
  EXPECT_LT(bandeTournee.width(), turnee.width() * 4 / 10);
  EXPECT_LT(bandeTournee.left(), turnee.width() / 10);
}

TEST(CibleRapportImprimante, GivesThePrinterItsSettingsBackAfterThePreview) {
  EXIGER_SERVEUR();
  TypeReglagesImprimante avant;
  ASSERT_TRUE(LireReglagesImprimante(avant));
  EXPECT_EQ(avant.NomPeripherique, Utf8Decode(kFileEssai));
  TRapportImprimanteEssai essai({poPortrait, poPortrait});
  TOptionsCibleImprimante& options = essai.Cible->OptionsImprimante();
  options.NbCopies = 3;
  options.CopiesTriees = !avant.CopiesTriees;
  options.NoirEtBlanc = !avant.NoirEtBlanc;
  options.FormatPapier = avant.FormatPapier == 1 ? kFormatPapierA4 : 1;  // Letter or A4
  essai.Rapport.Options().Orientation = poLandscape;
  // The printable's pages are portrait: the printer follows them during the generation. Writing the
  // options again before the release keeps the settings saved the first time.
  essai.Rapport.LancerApercu();
  essai.Cible->ConfigurerCible();
  essai.Cible->OrienterCible(poPortrait);
  TypeReglagesImprimante pendant;
  ASSERT_TRUE(LireReglagesImprimante(pendant));
  EXPECT_EQ(pendant.Copies, 3);
  EXPECT_EQ(pendant.CopiesTriees, options.CopiesTriees);
  EXPECT_EQ(pendant.NoirEtBlanc, options.NoirEtBlanc);
  EXPECT_EQ(pendant.FormatPapier, options.FormatPapier);
  EXPECT_EQ(pendant.Orientation, poPortrait);
  // The pages fill the printable area of that paper at the printer's resolution.
  const QPrinter& imprimante = *ImprimanteCourante();
  const QRect zone = imprimante.pageLayout().paintRectPixels(imprimante.resolution());
  EXPECT_EQ(essai.Rapport.GetPageApercu(1)->Width(), zone.width());
  EXPECT_EQ(essai.Rapport.GetPageApercu(1)->Height(), zone.height());
  essai.Rapport.LibererApercu();
  TypeReglagesImprimante apres;
  ASSERT_TRUE(LireReglagesImprimante(apres));
  EXPECT_EQ(apres.Copies, avant.Copies);
  EXPECT_EQ(apres.CopiesTriees, avant.CopiesTriees);
  EXPECT_EQ(apres.NoirEtBlanc, avant.NoirEtBlanc);
  EXPECT_EQ(apres.FormatPapier, avant.FormatPapier);
  EXPECT_EQ(apres.Orientation, avant.Orientation);
  EXPECT_TRUE(essai.Cible->Sauvegarde().NomPeripherique.empty());
}

TEST(CibleRapportImprimante, ReadsThePrintersSettingsAndPapers) {
  EXIGER_SERVEUR();
  TRapportImprimanteEssai essai({poPortrait});
  TOptionsCibleImprimante& options = essai.Cible->OptionsImprimante();
  options.FormatPapier = 0;
  bool change = false;
  essai.Cible->LireConfigurationCible(change);
  TypeReglagesImprimante reglages;
  ASSERT_TRUE(LireReglagesImprimante(reglages));
  EXPECT_TRUE(change);
  EXPECT_EQ(options.FormatPapier, reglages.FormatPapier);
  EXPECT_EQ(options.NbCopies, reglages.Copies);
  const auto& papiers = options.FormatPapierDisponible;
  ASSERT_FALSE(papiers.empty());
  EXPECT_TRUE(std::is_sorted(papiers.begin(), papiers.end(), [](const auto& A, const auto& B) { return A.first < B.first; }));
  const auto a4 = std::find_if(papiers.begin(), papiers.end(), [](const auto& P) { return P.second == kFormatPapierA4; });
  ASSERT_NE(a4, papiers.end());
  EXPECT_EQ(a4->first, u"A4");
  // Read again, nothing changed.
  essai.Cible->LireConfigurationCible(change);
  EXPECT_FALSE(change);
}

TEST(CibleRapportImage, ReadingItsConfigurationAdaptsThePrinterCanvasFontToThePrintersResolution) {
  EXIGER_SERVEUR();
  ASSERT_TRUE(SelectionnerImprimante(Utf8Decode(kFileEssai)));
  TRapport rapport;
  TListeCibleRapport cibles;
  auto* image = static_cast<TCibleRapportImage*>(cibles.AjouterCible(std::make_unique<TCibleRapportImage>(rapport), impCiblePDF));
  ASSERT_TRUE(image->PrinterDisponible());
  const TypeResolutionImp resolution = TConvertisseurUnitesImp::GetResolution(rapport.PrinterHandle());
  ASSERT_NE(resolution.cy, 96);
  // Without a printer the font stays in points.
  image->SetPrinterDisponible(false);
  bool change = true;
  image->LireConfigurationCible(change);
  EXPECT_FALSE(change);
  EXPECT_EQ(PoliceCanevasImprimante().Size, TFont().Size);
  // With one, 8 points take the printer's pixels, once.
  image->SetPrinterDisponible(true);
  image->LireConfigurationCible(change);
  const int attendue = -ArrondiImp(8.0L * resolution.cy / 72);
  EXPECT_EQ(PoliceCanevasImprimante().Size, attendue);
  image->LireConfigurationCible(change);
  EXPECT_EQ(PoliceCanevasImprimante().Size, attendue);
  // Another printer selected: its canvas's font is in points again.
  ASSERT_TRUE(SelectionnerImprimante(Utf8Decode(kFileEssai)));
  EXPECT_EQ(PoliceCanevasImprimante().Size, TFont().Size);
}

TEST(ControlerFormatPapier, KeepsAnOfferedPaperElseTakesA4ElseTheFirst) {
  using TPapiers = std::vector<std::pair<String, SmallInt>>;
  struct TCas {
    TPapiers Papiers;
    SmallInt Avant, Apres;
  };
  const TPapiers avecA4{{u"A3", 8}, {u"A4", 9}, {u"Letter", 1}};
  const TPapiers sansA4{{u"Legal", 5}, {u"Letter", 1}};
  const TCas cas[] = {
      {avecA4, 8, 8},  // offered, first of the sorted list
      {avecA4, 1, 1},
      {avecA4, 70, 9},  // not offered: A4
      {sansA4, 9, 5},   // no A4: the first paper
      {{}, 70, 70},     // no list: unchanged
  };
  for (const TCas& c : cas) {
    TOptionsCibleImprimante options;
    options.FormatPapierDisponible = c.Papiers;
    options.FormatPapier = c.Avant;
    EXPECT_EQ(ControlerFormatPapier(options), c.Avant != c.Apres);
    EXPECT_EQ(options.FormatPapier, c.Apres) << c.Avant;
  }
}

TEST(CibleRapportImprimante, TurnsTheCanvasByAQuarterTurnOntoTheSheetAndBack) {
  struct TCas {
    Integer Angle;
    QPoint Coin;  // where the page's top left corner lands on a 40 × 30 sheet
  };
  for (const TCas& c : {TCas{90, QPoint(39, 0)}, TCas{-90, QPoint(0, 29)}}) {
    QImage feuille(40, 30, QImage::Format_RGB32);
    feuille.fill(Qt::white);
    QPainter peintre(&feuille);
    TCanvas canvas(&peintre);
    TCibleRapportImprimante::PivoterCanevas(canvas, c.Angle, TypeTailleImp{40, 30});
    // A portrait page of 30 × 40 fills the landscape sheet once turned.
    peintre.fillRect(QRect(0, 0, 30, 40), Qt::gray);
    peintre.fillRect(QRect(0, 0, 1, 1), Qt::black);
    TCibleRapportImprimante::PivoterCanevas(canvas, 0, TypeTailleImp{40, 30});
    EXPECT_TRUE(peintre.worldTransform().isIdentity());
    peintre.end();
    EXPECT_EQ(feuille.pixel(c.Coin), qRgb(0, 0, 0)) << c.Angle;
    for (const QPoint p : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 29), QPoint(39, 29)}) {
      if (p != c.Coin) {
        EXPECT_EQ(feuille.pixel(p), QColor(Qt::gray).rgb()) << c.Angle << " " << p.x() << "," << p.y();
      }
    }
  }
}

}  // namespace
