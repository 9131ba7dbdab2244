/*
 * Lays out small reports and checks where each block lands, which page and document it belongs to,
 * and what state is left behind. Most tests fill a TRapportEssai with line printables and run
 * GenererPages, or LancerApercu when rendered pixels matter. They then read the pages, rectangles
 * and counters that the printables recorded. The rectangles rest on a usable area of 280 x 280
 * pixels starting at (10, 10). Several tests end in an exception and check that page count,
 * options and current converter are as they should be afterwards.
 */
#include <gtest/gtest.h>

#include "foundation/parametres/Proprietes.h"
#include <QPainter>

#include "reports/impression/ExceptionsImpression.h"
#include "tests/reports/moteur/ImprimablesEssai.h"

namespace {

// Numbers the texts from 1, so Lignes(2) gives "Ligne 1" and "Ligne 2"; zero gives an empty list.
std::vector<String> Lignes(int N) {
  std::vector<String> lignes;
  for (int i = 1; i <= N; ++i) lignes.push_back(u"Ligne " + IntToStr(i));
  return lignes;
}

TEST(Rapport, RunsEachPrintableOnceOnANewPageWithoutSource) {
  TRapportEssai essai;
  TImprimableLignes& premier = essai.Lignes(Lignes(3));
  TImprimableLignes& second = essai.Lignes(Lignes(2));
  essai.Rapport.GenererPages();
  EXPECT_EQ(essai.Rapport.NumeroDernierePage(), 2);
  EXPECT_EQ(premier.PagesDesBlocs, (std::vector<Integer>{1, 1, 1}));
  EXPECT_EQ(second.PagesDesBlocs, (std::vector<Integer>{2, 2}));
  EXPECT_EQ(premier.Initialisations, 1);
  EXPECT_EQ(second.Initialisations, 1);
  // With no source added, the printable still runs once, and it has no source to hand out.
  EXPECT_EQ(premier.SourceImprimable(), nullptr);
  // One block a line, from the page origin (margins of 10 pixels).
  EXPECT_EQ(premier.RectsDesBlocs[0], Rect(10, 10, 290, 30));
  EXPECT_EQ(premier.RectsDesBlocs[1], Rect(10, 30, 290, 50));
  EXPECT_EQ(essai.Cible->ListeDocuments().DocumentUnique().Pages().Count(), 2);
}

TEST(Rapport, PrintsEverySourceAndStartsANewPageOnlyWhenTheSourceAsks) {
  struct TCas {
    bool SautPageForcer;
    std::vector<Integer> Pages;
  };
  // The same two lines are printed once for each of the two sources. With the forced break the
  // second source gives pages 2, 2; without it, its lines go on below those of the first on page
  // 1.
  for (const TCas& c : {TCas{true, {1, 1, 2, 2}}, TCas{false, {1, 1, 1, 1}}}) {
    TRapportEssai essai;
    TImprimableLignes& imprimable = essai.Lignes(Lignes(2));
    essai.Rapport.AjouterSourceImprimable(std::make_unique<TSourceImprimable>());
    auto seconde = std::make_unique<TSourceImprimable>();
    seconde->SautPageForcer = c.SautPageForcer;
    essai.Rapport.AjouterSourceImprimable(std::move(seconde));
    essai.Rapport.GenererPages();
    EXPECT_EQ(imprimable.PagesDesBlocs, c.Pages) << c.SautPageForcer;
    // Initialisation happens once for each source, not once for the whole report, so state kept in
    // a printable has to bear being initialised again.
    EXPECT_EQ(imprimable.Initialisations, 2);
  }
}

TEST(Rapport, LeavesNoEmptyPageAndRefusesAReportWithNothingPrinted) {
  {
    TRapportEssai essai;
    TImprimableLignes& rien = essai.Lignes(Lignes(2));
    // Silent printables stand before and after the one that prints. Neither may leave a blank
    // page, so the whole report is the single page of the middle printable.
    rien.RienImprime = true;
    TImprimableLignes& lignes = essai.Lignes(Lignes(2));
    TImprimableLignes& rienNonPlus = essai.Lignes(Lignes(1));
    rienNonPlus.RienImprime = true;
    essai.Rapport.GenererPages();
    EXPECT_EQ(essai.Rapport.NumeroDernierePage(), 1);
    EXPECT_EQ(lignes.PagesDesBlocs, (std::vector<Integer>{1, 1}));
  }
  TRapportEssai essai;
  essai.Lignes(Lignes(2)).RienImprime = true;
  // Landscape and cutting are set before the failing run because both affect the layout. The
  // checks after the exception show that the orientation the caller chose is kept and that no
  // converter stays current.
  essai.Rapport.Options().Orientation = poLandscape;
  essai.Rapport.Options().NbRepetitionsPourMassicotage = 4;
  try {
    essai.Rapport.GenererPages();
    FAIL() << "nothing printed";
  } catch (const EExceptionImpressionAucuneDonnee& e) {
    EXPECT_EQ(e.Message(), u"Aucune donnée à imprimer !");
  }
  EXPECT_EQ(essai.Rapport.NumeroDernierePage(), 0);
  EXPECT_EQ(ConvertisseurImpCourant(), nullptr);
  EXPECT_EQ(essai.Rapport.Options().Orientation, poLandscape);
}

TEST(Rapport, FlowsBlocksAlongLinesThenPagesAndGivesAnOversizedBlockTheWholePage) {
  TRapportEssai essai;
  TImprimableLignes& petits = essai.Lignes(Lignes(7));
  petits.Taille = TypeTailleImp{100, 100};
  // A row takes two blocks, since 2 x 100 fits in 280 and 3 x 100 does not, and a page takes two
  // rows for the same reason. Seven blocks therefore split into four and three. Index 6 is the
  // third block of page 2 and opens its second row, at the same place as index 2 on page 1.
  petits.OptionsBloc = obHauteurFixe;
  essai.Rapport.GenererPages();
  // 280 x 280 usable: two blocks a line, two lines a page.
  EXPECT_EQ(petits.PagesDesBlocs, (std::vector<Integer>{1, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(petits.RectsDesBlocs[1], Rect(110, 10, 210, 110));
  EXPECT_EQ(petits.RectsDesBlocs[2], Rect(10, 110, 110, 210));
  EXPECT_EQ(petits.RectsDesBlocs[6], Rect(10, 110, 110, 210));

  TRapportEssai grand;
  TImprimableLignes& enorme = grand.Lignes(Lignes(2));
  // The size asked for is larger than a page, so the block is cut down to the 280 x 280 usable
  // area. Each such block fills its page and pushes the next one to a new page.
  enorme.Taille = TypeTailleImp{1000, 1000};
  grand.Rapport.GenererPages();
  EXPECT_EQ(enorme.PagesDesBlocs, (std::vector<Integer>{1, 2}));
  EXPECT_EQ(enorme.RectsDesBlocs[0], Rect(10, 10, 290, 290));
}

TEST(Rapport, GivesEachPageItsPrintablesOrientationAndGivesTheOrientationBack) {
  TRapportEssai essai;
  // A5 is not square, so comparing width with height is enough to tell the orientation of a page.
  essai.Cible->OptionsImage().RenduImage.FormatDocument = impA5;
  TImprimableLignes& portrait = essai.Lignes(Lignes(1));
  portrait.AvecOrientation = true;
  portrait.Orientation = poPortrait;
  TImprimableLignes& paysage = essai.Lignes(Lignes(1));
  paysage.AvecOrientation = true;
  paysage.Orientation = poLandscape;
  essai.Rapport.AjouterSourceImprimable(std::make_unique<TSourceImprimable>());
  essai.Rapport.GenererPages();
  ASSERT_EQ(essai.Rapport.NumeroDernierePage(), 2);
  EXPECT_LT(essai.Rapport.GetPageApercu(1)->Width(), essai.Rapport.GetPageApercu(1)->Height());
  EXPECT_GT(essai.Rapport.GetPageApercu(2)->Width(), essai.Rapport.GetPageApercu(2)->Height());
  // The document's page list is indexed from 0, while GetPageApercu counts from 1: both lines
  // speak of the second page.
  EXPECT_EQ(essai.Cible->ListeDocuments().DocumentUnique().Pages()[1].FOrientation, poLandscape);
  // The landscape printable ran last, yet its orientation must not remain in the report's options.
  EXPECT_EQ(essai.Rapport.Options().Orientation, poPortrait);
}

TEST(Rapport, NamesDocumentsAfterTheirPrintables) {
  TRapportEssai essai;
  essai.Lignes(Lignes(1)).Document = u"Salle A";
  essai.Lignes(Lignes(1)).Document = u"Salle B";
  // The name decides the document, not the neighbourhood: this third page joins the first document
  // although "Salle B" came in between.
  essai.Lignes(Lignes(1)).Document = u"Salle A";
  essai.Rapport.GenererPages();
  const TListeDocuments& documents = essai.Cible->ListeDocuments();
  ASSERT_EQ(documents.Count(), 2);
  EXPECT_EQ(documents[0]->Nom(), u"Salle A");
  EXPECT_EQ(documents[0]->Pages().Count(), 2);
  // A page keeps its number within the whole report, so the only page of "Salle B" is number 2
  // even though it stands first in its document.
  EXPECT_EQ(documents[1]->Pages()[0].FNumeroPage, 2);
  // The documents variable is a reference to the target's own list, so the next check sees the
  // list after the pages have been freed.
  essai.Rapport.LibererPages();
  EXPECT_EQ(documents.Count(), 0);
}

// The number band at the top of a page: dark pixels only when a number was written.
int PixelsNumero(const TRapport& ARapport, Integer APage) {
  const QImage image = RendrePage(ARapport, APage);
  // The band holds 280 x 16 = 4480 pixels. Taking away the white ones leaves those touched by
  // writing, so an empty band gives 0.
  return 280 * 16 - CompterPixels(image, Rect(10, 10, 290, 26), clWhite);
}

TEST(Rapport, NumbersPagesOfDocumentsOfSeveralPagesOnly) {
  for (const bool pageUnique : {false, true}) {
    TRapportEssai essai;
    // A document of one page gets its number only when this option is on, so the loop value is
    // also the expected answer.
    essai.Rapport.ReservationRectsNumeroPage().AvecPageDeDocumentUnique = pageUnique;
    essai.Lignes(Lignes(1)).ReserverNumero = true;
    essai.Rapport.LancerApercu();
    EXPECT_EQ(PixelsNumero(essai.Rapport, 1) > 0, pageUnique);
    // Numbers can be written only once the page count of the document is known. By the end of the
    // preview the reservations have been used up.
    EXPECT_EQ(essai.Rapport.ReservationRectsNumeroPage().Count(), 0);
  }
  TRapportEssai essai;
  // At 20 pixels a line, a page of 280 pixels holds at most 14 lines, so 30 lines need three
  // pages.
  TImprimableLignes& lignes = essai.Lignes(Lignes(30));
  lignes.ReserverNumero = true;
  essai.Rapport.LancerApercu();
  ASSERT_EQ(essai.Rapport.NumeroDernierePage(), 3);
  for (Integer page = 1; page <= 3; ++page) EXPECT_GT(PixelsNumero(essai.Rapport, page), 0) << page;
}

TEST(Rapport, RepeatsAPageForCuttingOnceWithAllItsBlocks) {
  TRapportEssai essai;
  // Four repetitions share the 300 x 300 sheet as two columns of two cells. The printables are
  // laid out once, in cell coordinates, and the result shows up in every cell.
  essai.Rapport.Options().NbRepetitionsPourMassicotage = 4;
  TImprimableLignes& rouge = essai.Lignes(Lignes(1), clRed);
  rouge.Taille = TypeTailleImp{40, 40};
  TImprimableLignes& bleu = essai.Lignes(Lignes(1), clBlue);
  bleu.Taille = TypeTailleImp{40, 40};
  // One source: the second printable goes on with the page of the first.
  essai.Rapport.AjouterSourceImprimable(std::make_unique<TSourceImprimable>());
  essai.Rapport.LancerApercu();
  ASSERT_EQ(essai.Rapport.NumeroDernierePage(), 1);
  EXPECT_EQ(essai.Rapport.GetCanvasApercu(1), nullptr);
  // Laid out in a quarter of the sheet: margins halved, 150 x 150 cells.
  EXPECT_EQ(rouge.RectsDesBlocs[0], Rect(5, 5, 45, 45));
  // The blue block goes to the right of the red one, from 5 + 40 = 45, which proves that both
  // share one cell layout.
  EXPECT_EQ(bleu.RectsDesBlocs[0], Rect(45, 5, 85, 45));
  const QImage page = RendrePage(essai.Rapport, 1);
  for (const TPoint coin : {TPoint{0, 0}, TPoint{150, 0}, TPoint{0, 150}, TPoint{150, 150}}) {
    const TRect cellule = Bounds(coin.X, coin.Y, 150, 150);
    // A 40 x 40 block has 1600 pixels. Asking for more than half of them in each cell proves the
    // copy is there without requiring the exact colour at every pixel.
    EXPECT_GT(CompterPixels(page, cellule, clRed), 800) << coin.X << "," << coin.Y;
    EXPECT_GT(CompterPixels(page, cellule, clBlue), 800) << coin.X << "," << coin.Y;
  }
  // The four copies are one page of the document, not four.
  EXPECT_EQ(essai.Cible->ListeDocuments().DocumentUnique().Pages().Count(), 1);
}

TEST(Rapport, ReservesTheFooterBandForItsLinesAndTheNotice) {
  TRapportEssai essai;
  TOptionsRapport& o = essai.Rapport.Options();
  o.AvecPied = true;
  o.Pied = {u"un", u"deux", u"trois"};
  o.AvecCopyright = true;
  o.PolicePied = TPoliceImpression(8, 5);
  o.MargePiedPage = TMargeVerticale(4);
  o.MargePiedPage.SetUnite(impPixel);
  TImprimableLignes& page = essai.Lignes(Lignes(1));
  // An oversized block is cut down to the room that is left, so its bottom edge shows how much the
  // footer took. Three lines of 11 pixels, a notice of 7 and a margin of 4 take 44, which puts the
  // bottom at 246 or higher.
  page.Taille = TypeTailleImp{1000, 1000};
  essai.Rapport.GenererPages();
  // 8 points at 96 pixels per inch: 11 pixels a line; the notice at least 5 points high.
  EXPECT_LE(page.RectsDesBlocs[0].Bottom, 290 - 3 * 11 - 7 - 4);
}

TEST(Rapport, RefusesASecondBlockWhileOneIsReserved) {
  TRapportEssai essai;
  essai.Lignes(Lignes(1));
  essai.Rapport.GenererPages();
  // The blocks are asked for directly, outside a page run, so the page size is given by hand. At
  // 100 x 100 there is ample room for both, and the refusal can only come from the block still
  // held.
  essai.Rapport.SetTaillePage(TypeTailleImp{100, 100});
  TBlocImpression* bloc = essai.Rapport.GetBloc(nullptr, TypeTailleImp{10, 10}, false);
  ASSERT_NE(bloc, nullptr);
  try {
    essai.Rapport.GetBloc(nullptr, TypeTailleImp{10, 10}, false);
    FAIL() << "a second block";
  } catch (const EExceptionImpression& e) {
    EXPECT_EQ(e.Message(), u"Bloc verrouillé demandé pour impression");
  }
  // The block is passed by reference and the caller's pointer is null afterwards, so a released
  // block cannot be used again by mistake.
  essai.Rapport.ReleaseBloc(bloc, true);
  EXPECT_EQ(bloc, nullptr);
}

TEST(Rapport, WritesAndReadsItsOptionsTree) {
  TRapportEssai ecrit;
  ecrit.Rapport.Options().AvecBase = true;
  ecrit.Lignes(Lignes(1)).Options().EstRenvoisParBloc = true;
  ecrit.Lignes(Lignes(1));
  TProprietes arbre;
  ASSERT_TRUE(ecrit.Rapport.EcrireOptions(arbre));
  // Printables are stored under their position, counted from 1. The second one has a branch even
  // though none of its options was changed.
  EXPECT_TRUE(arbre.ProprieteExiste(u"Imprimable2"));

  TRapportEssai lu;
  TImprimableLignes& premier = lu.Lignes(Lignes(1));
  lu.Lignes(Lignes(1));
  EXPECT_TRUE(lu.Rapport.LireOptions(arbre));
  EXPECT_TRUE(lu.Rapport.Options().AvecBase);
  EXPECT_TRUE(premier.Options().EstRenvoisParBloc);

  // The tree describes two printables. Adding a third to the reading report leaves one without a
  // branch, and reading must then fail instead of giving it silent defaults.
  lu.Lignes(Lignes(1));
  EXPECT_THROW(lu.Rapport.LireOptions(arbre), Exception);
}

}  // namespace

namespace {

// The header band of a page as the report should write it: AGauche at the left, ADroite at the
// right, in the header font (8 points, fitted down to 5).
QImage EnteteAttendu(const QImage& APage, const TRect& ABande, const String& ADroite, const String& AGauche) {
  // Image equality compares the format as well as the pixels, so this must be the format of the
  // rendered page. The pixels of a new image are undefined until they are filled, hence the white
  // fill below.
  QImage attendu(APage.size(), QImage::Format_RGB32);
  attendu.fill(Qt::white);
  // The resolution is copied too, since text drawn on an image can depend on it, and the two bands
  // are compared pixel by pixel.
  attendu.setDotsPerMeterX(APage.dotsPerMeterX());
  attendu.setDotsPerMeterY(APage.dotsPerMeterY());
  {
    // The inner block ends the painter before the image is copied and returned.
    QPainter peintre(&attendu);
    TCanvas canvas(&peintre);
    canvas.Font.Name = u"Arial";
    canvas.Font.Size = -ConvertisseurImp().PicasEnPixelsY(8);
    TDessinImp::EcrireTextesDroiteEtGaucheAjustes(canvas, ABande, ADroite, AGauche, ConvertisseurImp().PicasEnPixelsY(5),
                                                  taLeftJustifyImp);
  }
  return attendu.copy(ABande.Left, ABande.Top, ABande.Width(), ABande.Height());
}

QImage Bande(const QImage& APage, const TRect& ABande) {
  return APage.copy(ABande.Left, ABande.Top, ABande.Width(), ABande.Height());
}

TEST(Rapport, WritesDatePageAndBaseAtTheRightOfTheHeader) {
  TRapportEssai essai;
  TOptionsRapport& o = essai.Rapport.Options();
  o.AvecDate = o.AvecPage = o.AvecBase = o.AvecEtab = true;
  o.NomBase = u"Base 2026";
  o.EnteteGauche = u"Lycée";
  // A fixed clock makes the date and time in the header predictable: 9 March 2026 at 14:05 is
  // written "09/03/2026 14:05".
  essai.Rapport.SetHorloge([] { return EncodeDate(2026, 3, 9) + EncodeTime(14, 5, 0, 0); });
  essai.Lignes(Lignes(1));
  essai.Rapport.LancerApercu();
  // 8 points at 96 pixels per inch: a band of 11 pixels above the usable page.
  const TRect bande = Rect(10, 10, 290, 21);
  const QImage page = RendrePage(essai.Rapport, 1);
  EXPECT_TRUE(Bande(page, bande) == EnteteAttendu(page, bande, u"09/03/2026 14:05 - Page 1 - Base 2026", u"Lycée"));
  // One digit differs here. This shows that the comparison can tell two headers apart, and that
  // the check above does not pass merely because both bands are blank.
  EXPECT_FALSE(Bande(page, bande) == EnteteAttendu(page, bande, u"09/03/2026 14:05 - Page 2 - Base 2026", u"Lycée"));
}

// With one document per resource, a page's header counts it within its own document.
TEST(Rapport, NumbersEachPageWithinItsOwnDocument) {
  TRapportEssai essai;
  essai.Cible->Options().UnDocumentParRessource = true;
  TOptionsRapport& o = essai.Rapport.Options();
  o.AvecPage = true;
  // The third page of the report is the second page of document "A", so its header has to read
  // "Page 2" and not "Page 3".
  for (const char16_t* nom : {u"A", u"B", u"A"}) essai.Lignes(Lignes(1)).Document = nom;
  essai.Rapport.LancerApercu();
  ASSERT_EQ(essai.Rapport.NumeroDernierePage(), 3);
  const TRect bande = Rect(10, 10, 290, 21);
  const QImage page = RendrePage(essai.Rapport, 3);
  EXPECT_TRUE(Bande(page, bande) == EnteteAttendu(page, bande, u"Page 2", u""));
}

}  // namespace

namespace {

// A printable that drops the page it opened leaves the page above it finished: the next printable
// of the same source starts a fresh page instead of drawing over a finished one.
TEST(Rapport, StartsAFreshPageAfterADroppedOne) {
  TRapportEssai essai;
  TImprimableLignes& premier = essai.Lignes(Lignes(1));
  TImprimableLignes& rien = essai.Lignes(Lignes(1));
  rien.RienImprime = true;
  // This option makes the printable open page 2, which is then dropped because nothing is printed
  // on it. The next printable opens a page again and gets the freed number 2, so the numbering has
  // no gap.
  rien.OptionsBloc = obNouvellePage;
  TImprimableLignes& troisieme = essai.Lignes(Lignes(1));
  essai.Rapport.AjouterSourceImprimable(std::make_unique<TSourceImprimable>());
  essai.Rapport.LancerApercu();
  EXPECT_EQ(premier.PagesDesBlocs, (std::vector<Integer>{1}));
  EXPECT_EQ(troisieme.PagesDesBlocs, (std::vector<Integer>{2}));
  EXPECT_EQ(essai.Rapport.NumeroDernierePage(), 2);
  EXPECT_EQ(essai.Cible->ListeDocuments().DocumentUnique().Pages().Count(), 2);
}

}  // namespace

namespace {

// Each case prints three 100 x 100 lines with its own option for each line. The last three fields
// of a case run in parallel, one entry for each block printed, so a skipped line has no entry in
// them.
TEST(Rapport, PlacesBlocksAsTheirOptionsSay) {
  struct TCas {
    const char* Nom;
    std::vector<TypeOptionsBloc> Options;
    // Left empty by the cases that set no minimum height.
    std::vector<Integer> HauteursMinimales;
    // Indices count from 0: {0, 2} means that the middle line was skipped.
    std::vector<std::size_t> LignesImprimees;
    std::vector<Integer> Pages;
    std::vector<TRect> Rects;
  };
  const TCas cas[] = {
      {"skipped", {obHauteurFixe, obSauter, obHauteurFixe}, {}, {0, 2}, {1, 1}, {Rect(10, 10, 110, 110), Rect(110, 10, 210, 110)}},
      {"new line", {0, obNouvelleLigne, 0}, {}, {0, 1, 2}, {1, 1, 1},
       {Rect(10, 10, 110, 110), Rect(10, 110, 110, 210), Rect(110, 110, 210, 210)}},
      {"new page", {0, obNouvellePage, 0}, {}, {0, 1, 2}, {1, 2, 2},
       {Rect(10, 10, 110, 110), Rect(10, 10, 110, 110), Rect(110, 10, 210, 110)}},
      {"minimum height", {obHauteurMinimale, obHauteurMinimale, obHauteurMinimale}, {0, 500, 0}, {0, 1, 2}, {1, 2, 2},
       {Rect(10, 10, 110, 110), Rect(10, 10, 110, 110), Rect(110, 10, 210, 110)}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TRapportEssai essai;
    TImprimableLignes& imprimable = essai.Lignes(Lignes(3));
    imprimable.Taille = TypeTailleImp{100, 100};
    imprimable.OptionsParLigne = c.Options;
    imprimable.HauteursMinimales = c.HauteursMinimales;
    essai.Rapport.GenererPages();
    EXPECT_EQ(imprimable.LignesImprimees, c.LignesImprimees);
    EXPECT_EQ(imprimable.PagesDesBlocs, c.Pages);
    EXPECT_EQ(imprimable.RectsDesBlocs, c.Rects);
  }
}

TEST(Rapport, MovesOnAfterAPrintablesErrorAndAbandonsOnlyTheSourceThatAsks) {
  TRapportEssai erreur;
  TImprimableLignes& lignes = erreur.Lignes(Lignes(3));
  // The index counts from 0, so the middle line fails. The last line is still printed, and takes
  // the place right below the first, at 30.
  lignes.LigneQuiLeve = 1;
  erreur.Rapport.GenererPages();
  EXPECT_EQ(lignes.LignesImprimees, (std::vector<std::size_t>{0, 2}));
  // The line that failed leaves no room behind.
  EXPECT_EQ(lignes.RectsDesBlocs[1], Rect(10, 30, 290, 50));

  TRapportEssai abandon;
  TImprimableLignes& sources = abandon.Lignes(Lignes(2));
  sources.LigneQuiLeve = 1;
  sources.Levee = "abandon";
  abandon.Rapport.AjouterSourceImprimable(std::make_unique<TSourceImprimable>());
  abandon.Rapport.AjouterSourceImprimable(std::make_unique<TSourceImprimable>());
  abandon.Rapport.GenererPages();
  // Each source stops at its second line; the next source still prints.
  EXPECT_EQ(sources.LignesImprimees, (std::vector<std::size_t>{0, 0}));
  EXPECT_EQ(sources.Initialisations, 2);
  // The printable must let go of its source even when that source was given up halfway.
  EXPECT_EQ(sources.SourceImprimable(), nullptr);
}

}  // namespace

namespace {

// Lines followed by references gathered for the end of the printable.
class TImprimableAvecRenvois : public TImprimableLignes {
 public:
  using TImprimableLignes::TImprimableLignes;
  // Turns false once the references have been printed, so they are not announced a second time.
  bool AvecRenvois() override { return !RenvoisImprimes; }
  void ImprimerRenvois(TBlocImpression& ABloc, bool) override {
    RenvoisImprimes = true;
    // Read while the block is being printed, so it is the number of the page the references are
    // on.
    PageDesRenvois = Rapport().NumeroDernierePage();
    RectDesRenvois = ABloc.Rect();
  }
  bool RenvoisImprimes = false;
  Integer PageDesRenvois = 0;
  TRect RectDesRenvois;
};

TEST(Rapport, PrintsReferencesGatheredForTheEndOnTheirOwnPageAndNoneWhenAskedForNone) {
  const struct {
    TypeGestionRenvoisImp Gestion;
    bool Delegues;
    bool Imprimes;
  } cas[] = {
      {impRenvoisCumulesALaFin, false, true},
      {impRenvoisCumulesALaFin, true, false},
      // No reference printed: the printable ends with its last block.
      {impRenvoisAucun, false, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << int(c.Gestion) << (c.Delegues ? " délégués" : ""));
    TRapportEssai essai;
    auto& imprimable = essai.Rapport.CreerImprimable<TImprimableAvecRenvois>(Lignes(2));
    imprimable.Options().GestionRenvois = c.Gestion;
    imprimable.Options().RenvoisSontDelegues = c.Delegues;
    // Two blocks of 100 leave 80 pixels on page 1, too little for a third. The references
    // therefore come at the top of page 2, in a block of the same size.
    imprimable.Taille = TypeTailleImp{280, 100};
    essai.Rapport.GenererPages();
    EXPECT_EQ(imprimable.PagesDesBlocs, (std::vector<Integer>{1, 1}));
    EXPECT_EQ(imprimable.RenvoisImprimes, c.Imprimes);
    EXPECT_EQ(essai.Rapport.NumeroDernierePage(), c.Imprimes ? 2 : 1);
    if (c.Imprimes) {
      EXPECT_EQ(imprimable.RectDesRenvois, Rect(10, 10, 290, 110));
    }
  }
}

}  // namespace
