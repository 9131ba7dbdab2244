/*
 * Pins the defaults, stored keys, bounds, copies and unit conversions of the report, printable and
 * target options. Most tests write an options object to a property tree and compare its flattened
 * leaves, so a changed key, type or value shows at once; round trips also pass through XML.
 * Conversions from centimetres or inches to pixels depend on one process-wide converter, which the
 * fixture installs for its own tests and removes afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "reports/impression/ConvertisseurUnitesImp.h"
#include "reports/impression/OptionsCible.h"
#include "reports/impression/OptionsImprimable.h"
#include "reports/impression/OptionsRapport.h"
#include "tests/commun/FeuillesProprietes.h"
#include "tests/commun/Leve.h"
#include "tests/reports/impression/Relecture.h"

namespace {

using Feuilles = std::vector<std::pair<String, String>>;

// The process-wide converter of a 600-pixel-per-inch device while the test runs.
class Convertisseur600 : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first resolution is the device's, used for margins and fonts; the second is the
    // screen's, used for document sizes in pixels.
    DefinirConvertisseurImp(std::make_unique<TConvertisseurUnitesImp>(TypeResolutionImp{600, 600}, TypeResolutionImp{96, 96}));
  }
  // The converter is global: left in place, it would let later tests convert units where an error
  // is expected.
  void TearDown() override { DefinirConvertisseurImp(nullptr); }
};

// Gives the written tree as pairs of a dotted path and "type:value". In the expected lists, 0
// marks integers and enumerations, 1 the logo identifier, 3 margins, 4 texts and 5 booleans, shown
// as T or F. Vectors are compared, so the order of the leaves counts too.
template <class T>
Feuilles Ecrites(const T& AOptions) {
  TProprietes arbre;
  AOptions.EcrireProps(arbre);
  return FeuillesProprietes(arbre);
}

TEST(OptionsRapport, AnEmptyTreeLeavesEveryDefault) {
  const TProprietes vide;
  TOptionsRapport rapport;
  rapport.LireProps(vide);
  // A missing key must leave the member as it was, so the object still writes what a fresh one
  // does.
  EXPECT_EQ(Ecrites(rapport), Ecrites(TOptionsRapport()));
  // The comparison above would still hold if a default changed on both sides, so the main ones are
  // pinned by value.
  EXPECT_EQ(rapport.Orientation, poLandscape);
  EXPECT_TRUE(rapport.AvecDate && rapport.AvecPage && rapport.AvecEtab && rapport.AvecPied);
  EXPECT_TRUE(rapport.Pied.empty());
  TOptionsImprimable imprimable;
  imprimable.LireProps(vide);
  EXPECT_EQ(Ecrites(imprimable), Ecrites(TOptionsImprimable()));
  EXPECT_EQ(imprimable.Titre, u"Titre non précisé");
  EXPECT_EQ(imprimable.RenduTitre.Police.TailleSouhaitee, 12);
}

TEST(OptionsRapport, WritesItsKeysWithTheirTypes) {
  // The header's NomBase and NomEtablissement keys hold the show flags as booleans; the texts to
  // show are not stored.
  const Feuilles attendues = {
      {u"Orientation", u"0:1"},
      {u"Page.AvecPied", u"5:T"},
      {u"Page.Entete.Date", u"5:T"},
      {u"Page.Entete.Logo", u"5:F"},
      {u"Page.Entete.LogoIdent", u"1:0"},
      {u"Page.Entete.NomBase", u"5:F"},
      {u"Page.Entete.NomEtablissement", u"5:T"},
      {u"Page.Entete.NumPage", u"5:T"},
      {u"Page.Marges.Bas", u"3:1"},
      {u"Page.Marges.Droite", u"3:1"},
      {u"Page.Marges.Gauche", u"3:1"},
      {u"Page.Marges.Haut", u"3:1"},
      {u"Page.Pied", u"4:"},
      {u"PolicePied.Nom", u"4:Arial"},
      {u"PolicePied.TailleMin", u"0:5"},
      {u"PolicePied.TailleSouhaitee", u"0:8"},
  };
  EXPECT_EQ(Ecrites(TOptionsRapport()), attendues);
}

TEST(OptionsRapport, WrittenAndReadBackKeepsItsOptions) {
  TOptionsRapport source;
  // Each value set here differs from its default, so a key that is not written or not read back
  // leaves the default and fails below.
  source.Orientation = poPortrait;
  source.AvecDate = false;
  source.AvecPage = false;
  source.AvecBase = true;
  source.AvecLogo = true;
  // Above 2147483647, the largest signed 32-bit value, so it survives only if the identifier stays
  // unsigned through the XML.
  source.LogoIdent = 4000000000u;
  source.AvecEtab = false;
  source.AvecPied = false;
  source.Pied = {u"Université de Lorient", u"Service des emplois du temps"};
  // Four different values reveal swapped sides, and all are exact binary fractions, so they can be
  // compared for equality after the trip through text.
  source.MargesPage = TMarges(1.5L, 0.75L, 2.25L, 0.5L);
  source.PolicePied = TPoliceImpression(10, 6, u"Courier");
  TOptionsRapport relu;
  RelireParXml(source, relu);
  EXPECT_EQ(relu.Orientation, poPortrait);
  EXPECT_FALSE(relu.AvecDate);
  EXPECT_FALSE(relu.AvecPage);
  EXPECT_TRUE(relu.AvecBase);
  EXPECT_TRUE(relu.AvecLogo);
  EXPECT_EQ(relu.LogoIdent, 4000000000u);
  EXPECT_FALSE(relu.AvecEtab);
  EXPECT_FALSE(relu.AvecPied);
  EXPECT_EQ(relu.Pied, source.Pied);
  EXPECT_EQ(relu.MargesPage.Gauche(), 1.5L);
  EXPECT_EQ(relu.MargesPage.Haut(), 0.75L);
  EXPECT_EQ(relu.MargesPage.Droite(), 2.25L);
  EXPECT_EQ(relu.MargesPage.Bas(), 0.5L);
  EXPECT_EQ(relu.PolicePied.Nom, u"Courier");
  EXPECT_EQ(relu.PolicePied.TailleSouhaitee, 10);
  EXPECT_EQ(relu.PolicePied.TailleMin, 6);
  EXPECT_EQ(Ecrites(relu), Ecrites(source));
}

TEST(OptionsRapport, AFooterIsOneTextOfLinesEachEndedByALineBreak) {
  TOptionsRapport rapport;
  rapport.Pied = {u"Ligne 1", u"Ligne 2"};
  TProprietes arbre;
  rapport.EcrireProps(arbre);
  // The last line gets its line break as well.
  EXPECT_EQ(arbre.Get(u"Page.Pied", u""), u"Ligne 1\r\nLigne 2\r\n");
  // An old line, to show that reading does not append.
  rapport.Pied = {u"ancienne"};
  TProprietes lu;
  // Reading takes a bare line feed as well as a carriage return and line feed. An empty line
  // between two breaks is kept, and the last line counts without a break, which gives four lines
  // here.
  lu.Ajouter(u"Page.Pied", u"a\nb\r\n\r\nc");
  rapport.LireProps(lu);
  EXPECT_EQ(rapport.Pied, (std::vector<String>{u"a", u"b", u"", u"c"})) << "replaces every line";
}

TEST(OptionsRapport, AHeaderBandNeedsSomethingToShow) {
  TOptionsRapport rapport;
  rapport.AvecDate = rapport.AvecPage = rapport.AvecLogo = rapport.AvecBase = false;
  rapport.AvecEtab = true;
  // The name is judged without its blanks, tabs included, so the flag alone makes no band.
  rapport.EnteteGauche = u"  \t ";
  EXPECT_FALSE(rapport.EnTetePagePresente()) << "an establishment name of blanks";
  rapport.EnteteGauche = u" IUT ";
  EXPECT_TRUE(rapport.EnTetePagePresente());
  // EnteteGauche still holds its text from here on, but with its flag off it no longer counts.
  rapport.AvecEtab = false;
  rapport.AvecBase = true;
  rapport.NomBase = u" ";
  EXPECT_FALSE(rapport.EnTetePagePresente());
  rapport.NomBase = u"Base 2026";
  EXPECT_TRUE(rapport.EnTetePagePresente());
  rapport.AvecBase = false;
  // LogoIdent is still 0: the flag is enough, no identifier is needed.
  rapport.AvecLogo = true;
  EXPECT_TRUE(rapport.EnTetePagePresente()) << "the logo alone makes a band";
}

TEST(OptionsRapport, AnEnumerationOutOfRangeIsAClearError) {
  TProprietes arbre;
  // The tree holds a plain integer, so the range has to be checked before it becomes an
  // enumeration value.
  arbre.Ajouter(u"Orientation", Integer(7));
  TOptionsRapport rapport;
  EXPECT_EQ(LeveAvecClasse([&] { rapport.LireProps(arbre); }),
            "EExceptionImpression: Option d'impression \"Orientation\" hors limites : 7");
  // The refused value was not stored: the default is still there.
  EXPECT_EQ(rapport.Orientation, poLandscape);
  TProprietes renvois;
  // The lower bound is checked as well as the upper one.
  renvois.Ajouter(u"GestionRenvois", Integer(-1));
  TOptionsImprimable imprimable;
  EXPECT_EQ(LeveAvecClasse([&] { imprimable.LireProps(renvois); }),
            "EExceptionImpression: Option d'impression \"GestionRenvois\" hors limites : -1");
}

TEST(OptionsImprimable, WrittenAndReadBackKeepsItsFontsAndReferences) {
  TOptionsImprimable source;
  source.GestionRenvois = impRenvoisApresPage;
  source.EstRenvoisParBloc = true;
  source.Police = TPoliceImpression(9, 4, u"Tahoma");
  source.RenduTitre.Police = TPoliceImpression(14, 7, u"Times");
  source.PoliceCommentaire = TPoliceImpression(7, 2, u"Courier");
  // Only the reference settings and the three fonts are stored. The title, text margins and block
  // gutters have no key, so a caller must set them again after reading.
  const Feuilles attendues = {
      {u"EstRenvoisParBloc", u"5:T"},         {u"GestionRenvois", u"0:2"},
      {u"Police.Nom", u"4:Tahoma"},           {u"Police.TailleMin", u"0:4"},
      {u"Police.TailleSouhaitee", u"0:9"},    {u"PoliceCommentaire.Nom", u"4:Courier"},
      {u"PoliceCommentaire.TailleMin", u"0:2"}, {u"PoliceCommentaire.TailleSouhaitee", u"0:7"},
      {u"RenduTitre.Police.Nom", u"4:Times"}, {u"RenduTitre.Police.TailleMin", u"0:7"},
      {u"RenduTitre.Police.TailleSouhaitee", u"0:14"},
  };
  EXPECT_EQ(Ecrites(source), attendues);
  TOptionsImprimable relu;
  RelireParXml(source, relu);
  EXPECT_EQ(Ecrites(relu), attendues);
}

TEST_F(Convertisseur600, MarginsGiveDevicePixelsInTheirUnit) {
  const TMarges marges(1.0L, 1.0L, 1.0L, 1.0L);
  // One centimetre at 600 pixels per inch is 600 / 2.54 = 236.2, rounded to 236.
  EXPECT_EQ(marges.GaucheEnPixels(), 236);
  EXPECT_EQ(marges.HautEnPixels(), 236);
  EXPECT_EQ(marges.DroiteEnPixels(), 236);
  EXPECT_EQ(marges.BasEnPixels(), 236);
  EXPECT_DOUBLE_EQ(static_cast<double>(marges.GaucheEnMillimetres()), 10.0);

  TMarges pouces(0.5L, 1.0L, 0, 2.0L);
  // Changing the unit keeps the numbers and gives them a new meaning: 0.5 cm becomes 0.5 inch,
  // hence 0.5 x 600 = 300 pixels, and 2 inches give 1200.
  pouces.SetUnite(impInch);
  EXPECT_EQ(pouces.GaucheEnPixels(), 300);
  EXPECT_EQ(pouces.BasEnPixels(), 1200);
  EXPECT_NEAR(static_cast<double>(pouces.HautEnMillimetres()), 25.4, 1e-6);

  // One pixel value switches the whole set to pixels; the others keep their numbers.
  TMarges pixels(1.0L, 2.0L, 3.0L, 4.6L);
  pixels.SetGaucheEnPixels(600);
  EXPECT_EQ(pixels.Unite(), impPixel);
  EXPECT_EQ(pixels.GaucheEnPixels(), 600);
  // The 2.0 given as centimetres now counts as 2 pixels, and 4.6 is rounded to 5.
  EXPECT_EQ(pixels.HautEnPixels(), 2);
  EXPECT_EQ(pixels.BasEnPixels(), 5);
  EXPECT_NEAR(static_cast<double>(pixels.GaucheEnMillimetres()), 25.4, 0.01) << "600 pixels at 600 per inch";

  const TOptionsImprimable imprimable;
  // The defaults as device pixels: 236 is 1 cm, 12 about 0.05 cm, 9 about 0.04 cm and 24 about 0.1
  // cm.
  EXPECT_EQ(imprimable.GouttieresBlocs.HorizontalEnPixels(), 236);
  EXPECT_EQ(imprimable.MargesTexte.HautEnPixels(), 12);
  EXPECT_EQ(imprimable.MargesTexte.GaucheEnPixels(), 9);
  EXPECT_EQ(imprimable.MargeCommentaire.VerticalEnPixels(), 12);
  EXPECT_EQ(imprimable.RenduTitre.MargeTitre.VerticalEnPixels(), 24);
  // Points become pixels by 600 / 72: 8 points give 66.7, rounded to 67. The argument is added in
  // points, so 8 + 4 gives 100; the minimum of 25 pixels is 3 points.
  EXPECT_EQ(imprimable.Police.TailleSouhaiteeEnPixels(), 67);
  EXPECT_EQ(imprimable.Police.TailleSouhaiteeEnPixels(4), 100);
  EXPECT_EQ(imprimable.Police.TailleMinEnPixels(), 25);
  const TOptionsRapport rapport;
  // 118 pixels are about 0.5 cm and 71 about 0.3 cm.
  EXPECT_EQ(rapport.TaillesEnteteEtPied.HautEnPixels(), 118);
  EXPECT_EQ(rapport.MargePiedPage.VerticalEnPixels(), 71);
}

TEST(Marges, PixelsOfCentimetresNeedAReport) {
  // Cleared here as well, so that the test does not depend on what ran before it.
  DefinirConvertisseurImp(nullptr);
  const TMarges marges(1.0L, 1.0L, 1.0L, 1.0L);
  // The margins can be built without a converter; only asking for pixels fails.
  EXPECT_EQ(LeveAvecClasse([&] { marges.GaucheEnPixels(); }),
            "EExceptionImpression: Conversion d'unités d'impression impossible : aucun rapport n'est en cours de "
            "génération");
  TMarges pixels;
  // Setting a pixel value switches the unit to pixels, so reading it back converts nothing.
  pixels.SetHautEnPixels(12);
  EXPECT_EQ(pixels.HautEnPixels(), 12) << "pixels need no converter";
}

// ---- Target options

TEST(OptionsCible, ImageKeysUnderImageHTMLReadLikeTopLevelOnesAndAreWrittenAtTheTop) {
  // Fills the same four keys at whatever level it is given, so the two trees differ only in where
  // the keys stand.
  const auto remplir = [](TProprietes& AArbre) {
    AArbre.Ajouter(u"FormatDocument", Integer(impA3));
    AArbre.Ajouter(u"TailleDocumentPersonnaliseX", Integer(1600));
    AArbre.Ajouter(u"TailleDocumentPersonnaliseY", Integer(1200));
    AArbre.Ajouter(u"UniteDocumentPersonnalise", Integer(imgMillimetre));
  };
  TProprietes haut;
  remplir(haut);
  TOptionsCibleImage depuisHaut, depuisSousArbre;
  // Set by hand because this tree lacks the key; the other object reads it from its own tree, and
  // both must end up equal.
  depuisHaut.UnDocumentParRessource = true;
  depuisHaut.LireProps(haut);
  EXPECT_EQ(depuisHaut.RenduImage.FormatDocument, impA3);
  EXPECT_EQ(depuisHaut.RenduImage.TailleDocumentPersonnaliseX(), 1600);
  EXPECT_EQ(depuisHaut.RenduImage.TailleDocumentPersonnaliseY(), 1200);
  EXPECT_EQ(depuisHaut.RenduImage.UniteDocumentPersonnalise, imgMillimetre);
  TProprietes avecSousArbre;
  avecSousArbre.Ajouter(u"UnDocumentParRessource", true);
  {
    auto html = std::make_unique<TProprietes>();
    remplir(*html);
    // The subtree is moved into its parent, so html must not be used afterwards.
    avecSousArbre.Ajouter(u"ImageHTML", std::move(html));
  }
  depuisSousArbre.LireProps(avecSousArbre);
  EXPECT_EQ(Ecrites(depuisSousArbre), Ecrites(depuisHaut));
  // Whatever level the keys were read from, they are written without the ImageHTML prefix.
  EXPECT_EQ(Ecrites(depuisHaut), (Feuilles{{u"FormatDocument", u"0:2"},
                                          {u"TailleDocumentPersonnaliseX", u"0:1600"},
                                          {u"TailleDocumentPersonnaliseY", u"0:1200"},
                                          {u"UnDocumentParRessource", u"5:T"},
                                          {u"UniteDocumentPersonnalise", u"0:0"}}));
}

TEST(OptionsCible, TheCustomSizeStaysWithinItsBounds) {
  TRenduImage rendu(impPersonnalise);
  EXPECT_EQ(rendu.TailleDocumentPersonnaliseX(), 1024);
  EXPECT_EQ(rendu.TailleDocumentPersonnaliseY(), 768);
  // Out-of-range sizes are not refused but brought to the nearest bound, 300 or 3000, on both
  // axes.
  rendu.SetTailleDocumentPersonnaliseX(5000);
  rendu.SetTailleDocumentPersonnaliseY(100);
  EXPECT_EQ(rendu.TailleDocumentPersonnaliseX(), 3000);
  EXPECT_EQ(rendu.TailleDocumentPersonnaliseY(), 300);
  TProprietes arbre;
  // Stored values pass through the same bounds: a negative one becomes 300 and the largest 32-bit
  // integer 3000.
  arbre.Ajouter(u"TailleDocumentPersonnaliseX", Integer(-20));
  arbre.Ajouter(u"TailleDocumentPersonnaliseY", Integer(2147483647));
  TOptionsCibleImage image;
  image.LireProps(arbre);
  EXPECT_EQ(image.RenduImage.TailleDocumentPersonnaliseX(), 300) << "read through the bounds";
  EXPECT_EQ(image.RenduImage.TailleDocumentPersonnaliseY(), 3000);
}

// Pixels follow the 96 per inch of the screen, not the device's 600: the 210 mm width of A4 gives
// 210 x 96 / 25.4 = 793.7, so 794. The custom format goes the other way, from 1024 pixels to 1024
// x 254 / 96 = 2709 tenths of a millimetre.
TEST_F(Convertisseur600, DocumentSizesInScreenPixelsAndTenthsOfAMillimetre) {
  struct Cas {
    TypeFormatDocument Format;
    TypeTailleImp Pixels, Dixiemes;
  };
  for (const Cas& c : {Cas{impA5, {559, 794}, {1480, 2100}}, Cas{impA4, {794, 1123}, {2100, 2970}},
                       Cas{impA3, {1123, 1587}, {2970, 4200}}, Cas{impPersonnalise, {1024, 768}, {2709, 2032}}}) {
    const TRenduImage rendu(c.Format);
    EXPECT_EQ(rendu.TailleDocumentPixel(), c.Pixels) << int(c.Format);
    EXPECT_EQ(rendu.TailleDocumentMM(), c.Dixiemes) << int(c.Format);
  }
}

TEST(OptionsCible, PrinterOptionsWriteTheirKeysAndAssignTheirCopies) {
  TOptionsCibleImprimante source;
  source.UnDocumentParRessource = true;
  source.DeclencherAlerteCible = true;
  source.LimiteAlerteCible = 50;
  source.MargesNonImprimable = TMarges(0.4L, 0.3L, 0.4L, 0.3L);
  source.NbCopies = 3;
  source.FormatPapier = 9;
  source.CopiesTriees = true;
  source.Qualite = -4;
  source.NoirEtBlanc = true;
  source.LisibiliteNoirEtBlanc = true;
  source.FormatPapierDisponible = {{u"A4", 9}, {u"Lettre", 1}};
  // Only these five members are stored. Copies, quality, unprintable margins, alert settings and
  // the paper list are left out of the tree, though all of them are set above.
  EXPECT_EQ(Ecrites(source), (Feuilles{{u"CopiesTriees", u"5:T"},
                                      {u"FormatPapier", u"0:9"},
                                      {u"LisibiliteNoirEtBlanc", u"5:T"},
                                      {u"NoirEtBlanc", u"5:T"},
                                      {u"UnDocumentParRessource", u"5:T"}}));
  TOptionsCibleImprimante relue;
  RelireParXml(source, relue);
  // Compared by their trees, since the members that have no key cannot come back.
  EXPECT_EQ(Ecrites(relue), Ecrites(source));

  TOptionsCibleImprimante copie;
  // One paper already in the list, to see whether Assign replaces or appends: 1 + 2 makes the 3
  // expected below.
  copie.FormatPapierDisponible = {{u"A3", 8}};
  // Assign and the tree cover different members: Assign also carries margins, alert, copies and
  // quality, but leaves out LisibiliteNoirEtBlanc, which the tree does store.
  copie.Assign(source);
  EXPECT_EQ(copie.MargesNonImprimable.Gauche(), 0.4L);
  EXPECT_EQ(copie.MargesNonImprimable.Haut(), 0.3L);
  EXPECT_TRUE(copie.UnDocumentParRessource && copie.DeclencherAlerteCible);
  EXPECT_EQ(copie.LimiteAlerteCible, 50);
  EXPECT_EQ(copie.NbCopies, 3);
  EXPECT_EQ(copie.FormatPapier, 9);
  EXPECT_TRUE(copie.CopiesTriees && copie.NoirEtBlanc);
  EXPECT_EQ(copie.Qualite, -4);
  EXPECT_FALSE(copie.LisibiliteNoirEtBlanc) << "not among the copies";
  EXPECT_EQ(copie.FormatPapierDisponible.size(), 3u) << "the source's papers appended";
}

TEST(OptionsCible, WithoutPrinterTheUnprintableMarginsAreZero) {
  // A precondition rather than a result: the harness points CUPS at a server that does not exist,
  // and the zero margins are expected only without a default printer.
  ASSERT_FALSE(TOptionsCible::ImprimanteParDefautExiste());
  const TOptionsCibleImprimante options;
  EXPECT_EQ(options.MargesNonImprimable.Unite(), impCentimetre);
  for (int position = 0; position < 4; ++position) EXPECT_EQ(options.MargesNonImprimable.Valeur(position), 0.0L);
}

TEST(OptionsCible, PdfOptionsKeepTheirPermissionsAndPasswordThroughAssign) {
  TOptionsCiblePDF nouvelle;
  EXPECT_EQ(nouvelle.RenduImage.FormatDocument, impA4);
  EXPECT_EQ(nouvelle.RenduImage.UniteDocumentPersonnalise, imgMillimetre);
  EXPECT_TRUE(nouvelle.ConfirmationRepertoire);

  TOptionsCiblePDF source;
  // The three PDF flags are set against their defaults, so that copying any of them would show in
  // the destination.
  source.PDFModifiable = true;
  source.PDFImprimable = false;
  source.PDFProtegeParMdp = true;
  source.PDFMotDePasse = u"s3cret-source";
  source.Repertoire = u"/srv/edt";
  source.OuvertureDossier = true;
  source.ConfirmationRepertoire = false;
  source.UnDocumentParRessource = true;
  source.RenduImage.FormatDocument = impPersonnalise;
  source.RenduImage.SetTailleDocumentPersonnaliseX(2000);
  TOptionsCiblePDF destination;
  destination.PDFMotDePasse = u"garde";
  destination.Assign(source);
  // Assign leaves the destination its own permissions, protection flag and password, and copies
  // the folder settings and the image rendering.
  EXPECT_FALSE(destination.PDFModifiable);
  EXPECT_TRUE(destination.PDFImprimable);
  EXPECT_FALSE(destination.PDFProtegeParMdp);
  EXPECT_EQ(destination.PDFMotDePasse, u"garde");
  EXPECT_EQ(destination.Repertoire, u"/srv/edt");
  EXPECT_TRUE(destination.OuvertureDossier);
  EXPECT_FALSE(destination.ConfirmationRepertoire);
  EXPECT_TRUE(destination.UnDocumentParRessource);
  EXPECT_EQ(destination.RenduImage.FormatDocument, impPersonnalise);
  EXPECT_EQ(destination.RenduImage.TailleDocumentPersonnaliseX(), 2000);
}

TEST(OptionsCible, PdfOptionsKeepThePasswordInClearUnderItsKeyAndOutOfEveryText) {
  TOptionsCiblePDF source;
  source.PDFProtegeParMdp = true;
  source.PDFMotDePasse = u"Mot de passe 2026";
  // Repertoire and ConfirmationRepertoire have no key here, while OuvertureDossier has one: the
  // folder itself is not stored with the options.
  EXPECT_EQ(Ecrites(source), (Feuilles{{u"FormatDocument", u"0:1"},
                                      {u"OuvertureDossier", u"5:F"},
                                      {u"PDFImprimable", u"5:T"},
                                      {u"PDFMdP", u"4:Mot de passe 2026"},
                                      {u"PDFModifiable", u"5:F"},
                                      {u"PDFProtegeParMdp", u"5:T"},
                                      {u"TailleDocumentPersonnaliseX", u"0:1024"},
                                      {u"TailleDocumentPersonnaliseY", u"0:768"},
                                      {u"UnDocumentParRessource", u"5:F"},
                                      {u"UniteDocumentPersonnalise", u"0:0"}}));
  TOptionsCiblePDF relue;
  RelireParXml(source, relue);
  EXPECT_EQ(relue.PDFMotDePasse, u"Mot de passe 2026");
  EXPECT_TRUE(relue.PDFProtegeParMdp);

  // A password stored as something else than a text: the error names neither the value nor the key.
  TProprietes arbre;
  arbre.Ajouter(u"PDFMdP", Integer(918273));
  // Reuses the object that has just read a valid password, so the last check can see whether a
  // failed read changes it.
  const std::string texte = LeveAvecClasse([&] { relue.LireProps(arbre); });
  EXPECT_EQ(texte, "EExceptionImpression: Le mot de passe du PDF des options d'impression est illisible");
  // The type is checked before the assignment, so the earlier password is still in place.
  EXPECT_EQ(relue.PDFMotDePasse, u"Mot de passe 2026");
}

}  // namespace
