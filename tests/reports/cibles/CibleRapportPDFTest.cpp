/*
 * Runs reports through the PDF target into scratch folders and judges the files with outside
 * tools: qpdf for structure and encryption, pdfinfo for page counts and sizes. The launch tests
 * set options on the report or its target, call Lancer, then look at the folder, the recorded
 * messages and the state left behind. Tests that write without Lancer record the pages first, read
 * or write them, and free them at the end. The remaining tests need no PDF file: cleaning of file
 * names, page sizes in points, and the printer target when no printer is installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "reports/cibles/CibleRapportImprimante.h"
#include "reports/impression/ExceptionsImpression.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/commun/ProgressionEssai.h"
#include "tests/reports/cibles/PDFEssai.h"

namespace {

using essai::PdfInfo;
using essai::Qpdf;
using essai::TDossierEssai;
using essai::TRapportPDFEssai;

namespace fs = std::filesystem;

// A plain substring search, so the expected text carries its own line end where a longer value
// could match too: "Pages: 2\n" does not accept a report of 20 pages.
bool Contient(const std::string& ATexte, const std::string& AMorceau) { return ATexte.find(AMorceau) != std::string::npos; }
// The output of pdfinfo with each run of blanks as one blank.
std::string Info(const fs::path& AFichier, const std::string& AMotDePasse = std::string()) {
  // Spaces alone are squeezed and line feeds stay, so the padded columns of pdfinfo can be
  // searched as "Pages: 2\n" whatever their width.
  return std::regex_replace(PdfInfo(AFichier, AMotDePasse).Sortie, std::regex(" +"), " ");
}

// A4 is 210 × 297 mm; at 72 points to 25.4 mm that gives 595.28 × 841.89, which pdfinfo is
// expected to show as 595 x 842, and the other way round in landscape.
TEST(CibleRapportPDF, AnA4DocumentWithoutPrinterHasTheA4SizeInPointsInBothOrientations) {
  struct TCas {
    TPrinterOrientation Orientation;
    const char* Taille;
  };
  for (const TCas& cas : {TCas{poPortrait, "595 x 842 pts"}, TCas{poLandscape, "842 x 595 pts"}}) {
    // Each orientation gets a folder of its own, so the exact listing checked below cannot see the
    // file of the previous round.
    TDossierEssai dossier;
    TRapportPDFEssai<TCibleRapportPDF> essai(dossier.Chemin, 2);
    essai.Rapport.Options().Orientation = cas.Orientation;
    ASSERT_TRUE(essai.Rapport.Lancer());
    const fs::path fichier = dossier.Chemin / "Rapport.pdf";
    // The whole listing is compared, not just the file's presence: a working file left beside the
    // PDF would fail here.
    ASSERT_EQ(dossier.Contenu(), std::vector<std::string>{"Rapport.pdf"});
    const auto verification = Qpdf({"--check"}, fichier);
    EXPECT_TRUE(verification.Reussi()) << verification.Sortie;
    const std::string info = Info(fichier);
    EXPECT_TRUE(Contient(info, "Pages: 2\n")) << info;
    EXPECT_TRUE(Contient(info, std::string("Page 1 size: ") + cas.Taille)) << info;
    EXPECT_TRUE(Contient(info, std::string("Page 2 size: ") + cas.Taille)) << info;
    EXPECT_TRUE(Contient(info, "Producer: Kelvane\n")) << info;
    EXPECT_TRUE(Contient(info, "Author: Kelvane\n")) << info;
    // The first line's block runs along the top of the page, across its usable width: the page is
    // replayed at its own scale, whatever the writer's resolution.
    const QImage page = essai::RendrePagePdf(fichier, 1, 30);
    // A null image has width and height 0, which would make the comparisons below meaningless, so
    // the test stops here.
    ASSERT_FALSE(page.isNull());
    const QRect bloc = essai::ZoneSombre(page, 230);
    // The bounds are shares of the rendered page: on one of 250 × 350 pixels the block must be
    // wider than 225, start above row 35 and be less than 17 high. A page replayed too small or
    // shifted down breaks at least one of them.
    EXPECT_GT(bloc.width(), page.width() * 9 / 10) << bloc.width();
    EXPECT_LT(bloc.top(), page.height() / 10) << bloc.top();
    EXPECT_LT(bloc.height(), page.height() / 20) << bloc.height();
    // The pages are freed, the writer with them.
    EXPECT_EQ(essai.Rapport.NumeroDernierePage(), 0);
    EXPECT_EQ(essai.Cible->PDFPrinter(), nullptr);
  }
}

// The report says landscape and its pages say portrait: the pages win in the file, and the
// report's own option must come out of the launch unchanged.
TEST(CibleRapportPDF, PagesOfTheirOwnOrientationLeaveTheReportsOrientationAsItWas) {
  TDossierEssai dossier;
  TRapportPDFEssai<TCibleRapportPDF> essai(dossier.Chemin, 2);
  essai.Rapport.Options().Orientation = poLandscape;
  essai.Pages->AvecOrientation = true;
  essai.Pages->Orientation = poPortrait;
  ASSERT_TRUE(essai.Rapport.Lancer());
  // Read after the launch on purpose: a page's orientation written into the shared options and not
  // put back would turn whatever is launched next.
  EXPECT_EQ(essai.Rapport.Options().Orientation, poLandscape);
  const std::string info = Info(dossier.Chemin / "Rapport.pdf");
  EXPECT_TRUE(Contient(info, "Page 1 size: 595 x 842 pts")) << info;
  EXPECT_TRUE(Contient(info, "Page 2 size: 595 x 842 pts")) << info;
}

// The rows follow two rules. The file is left unencrypted only when Modifiable and Autorise are
// both true; once it is encrypted, printing is permitted only when Imprimable and Autorise are
// both true. So {true, true, false} is encrypted and refuses printing.
TEST(CibleRapportPDF, ProtectsThePdfAsItsOptionsSay) {
  struct TCas {
    bool Modifiable, Imprimable, Autorise, ProtegeParMdp;
    // What is expected of the file. ImpressionPermise is compared for encrypted files only, as the
    // loop leaves an unencrypted one earlier.
    bool Chiffre, ImpressionPermise;
  };
  const TCas cas[] = {
      // Not modifiable: encrypted without user password, printing only when both allow it.
      {false, true, true, false, true, true},
      {false, false, true, false, true, false},
      {false, true, false, false, true, false},
      // Modifiable but not allowed: protected as well.
      {true, true, false, false, true, false},
      // Modifiable and allowed: no protection, whatever the password option says.
      {true, true, true, false, false, true},
      {true, true, true, true, false, true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.Modifiable << c.Imprimable << c.Autorise << c.ProtegeParMdp);
    TDossierEssai dossier;
    TRapportPDFEssai<TCibleRapportPDF> essai(dossier.Chemin, 1);
    TOptionsCiblePDF& options = essai.Cible->OptionsPDF();
    options.PDFModifiable = c.Modifiable;
    options.PDFImprimable = c.Imprimable;
    options.AutorisePDFImprimable = c.Autorise;
    options.PDFProtegeParMdp = c.ProtegeParMdp;
    // Set in every round, although each encrypted row has PDFProtegeParMdp false: a password
    // merely present in the options must not be asked for when the file is opened.
    options.PDFMotDePasse = u"ouvrir-4A";
    ASSERT_TRUE(essai.Rapport.Lancer());
    const fs::path fichier = dossier.Chemin / "Rapport.pdf";
    const auto verification = Qpdf({"--check"}, fichier);
    EXPECT_TRUE(verification.Reussi()) << verification.Sortie;
    const auto chiffrement = Qpdf({"--show-encryption"}, fichier);
    ASSERT_TRUE(chiffrement.Reussi()) << chiffrement.Sortie;
    const std::string& s = chiffrement.Sortie;
    // qpdf also succeeds on a file without encryption and says so in its output, so the text
    // decides here, not the exit status.
    if (!c.Chiffre) {
      EXPECT_TRUE(Contient(s, "File is not encrypted")) << s;
      continue;
    }
    // Revision 6 of the standard security handler is the AES-256 one, which qpdf names AESv3; an
    // older and weaker scheme would show another revision.
    EXPECT_TRUE(Contient(s, "R = 6")) << s;
    EXPECT_TRUE(Contient(s, "stream encryption method: AESv3")) << s;
    // No user password: qpdf opened it without one, and not as its owner.
    EXPECT_TRUE(Contient(s, "User password = \n")) << s;
    EXPECT_TRUE(Contient(s, std::string("print high resolution: ") + (c.ImpressionPermise ? "allowed" : "not allowed")))
        << s;
    // These rights stay refused in each encrypted case, including the one that permits printing.
    for (const char* refuse : {"modify document assembly: not allowed", "extract for any purpose: not allowed",
                               "modify forms: not allowed", "modify annotations: not allowed",
                               "modify other: not allowed", "modify anything: not allowed"})
      EXPECT_TRUE(Contient(s, refuse)) << refuse << "\n" << s;
  }
}

// The options for modifying and printing are not touched here, so the test also relies on their
// starting values giving a protected document; a modifiable and allowed one would ignore the
// password.
TEST(CibleRapportPDF, AUserPasswordIsNeededToOpenAProtectedPdf) {
  TDossierEssai dossier;
  TRapportPDFEssai<TCibleRapportPDF> essai(dossier.Chemin, 1);
  essai.Cible->OptionsPDF().PDFProtegeParMdp = true;
  essai.Cible->OptionsPDF().PDFMotDePasse = u"ouvrir-4A";
  ASSERT_TRUE(essai.Rapport.Lancer());
  const fs::path fichier = dossier.Chemin / "Rapport.pdf";
  // The two refusals give the third opening its meaning: without them, a file that opens for
  // anyone would pass as well.
  EXPECT_FALSE(Qpdf({"--check"}, fichier).Reussi());
  EXPECT_FALSE(Qpdf({"--check"}, fichier, "mauvais").Reussi());
  const auto verification = Qpdf({"--check"}, fichier, "ouvrir-4A");
  EXPECT_TRUE(verification.Reussi()) << verification.Sortie;
  const std::string info = Info(fichier, "ouvrir-4A");
  EXPECT_TRUE(Contient(info, "Producer: Kelvane\n")) << info;
}

// One recorded page, and the program's PDF writer writing it alone into a file of a test folder.
class PDFKelvane : public testing::Test {
 protected:
  // Records the page without launching the report, since Ecrire takes it straight from the report
  // with GetPageApercu(1).
  void SetUp() override {
    Essai.Rapport.GenererPages();
    Essai.Rapport.ValiderGenerationPage();
  }
  // A launch frees the pages by itself, but nothing is launched in this fixture, so they are freed
  // here.
  void TearDown() override { Essai.Rapport.LibererPages(); }
  // The owner password the document was given.
  std::string Ecrire(TPDFKelvane& APdf, const std::string& ANom) {
    // The name is set before BeginDoc, and each call needs a different ANom to keep the earlier
    // files of the same folder.
    APdf.Filename = Utf8Decode((Dossier.Chemin / ANom).string());
    APdf.BeginDoc();
    // Read between BeginDoc and EndDoc: the writer has drawn the password by then and has
    // forgotten it once the document is finished.
    const std::string proprietaire = Utf8Encode(APdf.OwnerPasswordCourant());
    APdf.DessinerPage(0, 0, 0, 0, *Essai.Rapport.GetPageApercu(1), 0, 0);
    APdf.EndDoc();
    return proprietaire;
  }
  // Declared before Essai, whose initializer reads Dossier.Chemin: members are built in the order
  // of declaration and destroyed in reverse, so the folder also outlives the report.
  TDossierEssai Dossier;
  TRapportPDFEssai<TCibleRapportPDF> Essai{Dossier.Chemin, 1};
};

TEST_F(PDFKelvane, DrawsAFreshOwnerPasswordOfTenAllowedCharactersThatItDoesNotKeep) {
  // The 31 characters leave out 0, 1, I, L and O, which are easily mistaken for one another when
  // read or copied by hand.
  const std::regex forme("[23456789ABCDEFGHJKMNPQRSTUVWXYZ]{10}");
  std::vector<std::string> motsDePasse;
  for (int i = 0; i < 2; ++i) {
    TPDFKelvane pdf;
    const std::string proprietaire = Ecrire(pdf, "doc" + std::to_string(i) + ".pdf");
    EXPECT_TRUE(std::regex_match(proprietaire, forme)) << proprietaire;
    // Checked after EndDoc: a writer kept in memory must no longer hold the password of the file
    // it wrote.
    EXPECT_TRUE(pdf.OwnerPasswordCourant().empty());
    const fs::path fichier = Utf8Encode(pdf.Filename);
    const auto chiffrement = Qpdf({"--show-encryption"}, fichier, proprietaire);
    EXPECT_TRUE(Contient(chiffrement.Sortie, "Supplied password is owner password")) << chiffrement.Sortie;
    std::ifstream lecture(fichier, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The file is read in binary to search its raw bytes.
    const std::string octets((std::istreambuf_iterator<char>(lecture)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(Contient(octets, proprietaire));
    motsDePasse.push_back(proprietaire);
  }
  // With 31 characters in 10 places there are about 8 × 10^14 passwords, so two equal ones mean a
  // fixed or repeated draw rather than chance.
  EXPECT_NE(motsDePasse[0], motsDePasse[1]);
}

// A document left modifiable keeps the encryption it was given; encrypted, it still gets an owner
// password of its own, never an empty one that would open it with every right.
TEST_F(PDFKelvane, AnEncryptedDocumentAlwaysHasAFreshOwnerPassword) {
  // Two ways for a document to be encrypted although DocModifiable is true: the flag set by the
  // caller, or the flag remaining from an earlier protected document of the same writer.
  struct TCas {
    const char* Nom;
    // Before the document: a first protected document written by the same writer...
    bool ApresDocumentProtege;
    // ... or encryption asked for directly.
    bool ChiffrementDemande;
  };
  for (const TCas& c : {TCas{"demande.pdf", false, true}, TCas{"reutilise.pdf", true, false}}) {
    SCOPED_TRACE(c.Nom);
    TPDFKelvane pdf;
    // Runs while DocModifiable still has its starting value, so this first document switches the
    // encryption on; the assignment below then applies to the second one alone.
    if (c.ApresDocumentProtege) Ecrire(pdf, std::string("avant-") + c.Nom);
    if (c.ChiffrementDemande) pdf.Encryption |= wpEncryptFile;
    pdf.DocModifiable = true;
    const std::string proprietaire = Ecrire(pdf, c.Nom);
    const fs::path fichier = Dossier.Chemin / c.Nom;
    const auto chiffrement = Qpdf({"--show-encryption"}, fichier);
    ASSERT_TRUE(chiffrement.Reussi()) << chiffrement.Sortie;
    EXPECT_TRUE(Contient(chiffrement.Sortie, "R = 6")) << chiffrement.Sortie;
    // qpdf was given no password here. Had the owner password been empty, this opening would have
    // counted as the owner's.
    EXPECT_FALSE(Contient(chiffrement.Sortie, "Supplied password is owner password")) << chiffrement.Sortie;
    EXPECT_EQ(proprietaire.size(), std::size_t(kLongueurMotDePasseProprietaire));
    const auto proprietaireFourni = Qpdf({"--show-encryption"}, fichier, proprietaire);
    EXPECT_TRUE(Contient(proprietaireFourni.Sortie, "Supplied password is owner password")) << proprietaireFourni.Sortie;
  }
}

// Three pages carry the documents 4A, 4B and 4B, so two files are expected, of one and two pages.
// The target starts on one folder and the dialog answers with another, which shows which of the
// two is used.
TEST(CibleRapportPDF, WritesOneFileForEachDocumentInTheChosenFolder) {
  TDossierEssai dossier;
  TDossierEssai autre;
  TRapportPDFEssai<TCibleRapportPDF> essai(autre.Chemin, 3);
  essai.Pages->Documents = {u"4A", u"4B", u"4B"};
  TOptionsCiblePDF& options = essai.Cible->OptionsPDF();
  options.UnDocumentParRessource = true;
  options.ConfirmationRepertoire = true;
  options.OuvertureDossier = true;
  TDemandeFichierPDF vue;
  essai.Cible->SetDialogueFichier([&](TDemandeFichierPDF& ADemande) {
    // Copied before the answer is written into the request, so the checks after the launch see
    // what the dialog was offered.
    vue = ADemande;
    ADemande.RepertoireChoisi = Utf8Decode(dossier.Chemin.string());
    // A path without extension: the target adds the document's name and the extension itself,
    // turning "Classes" into "Classes_4A.pdf".
    ADemande.CheminSansExtension = Utf8Decode((dossier.Chemin / "Classes").string());
    return true;
  });
  String ouvert;
  essai.Cible->SetOuvertureDossier([&](const String& ADossier) { ouvert = ADossier; });
  ASSERT_TRUE(essai.Rapport.Lancer());
  EXPECT_EQ(vue.Nom, u"Rapport");
  EXPECT_FALSE(vue.DemanderEcrasement);
  EXPECT_EQ(dossier.Contenu(), (std::vector<std::string>{"Classes_4A.pdf", "Classes_4B.pdf"}));
  EXPECT_TRUE(autre.Contenu().empty());
  // The folder chosen in the dialog replaces the one in the options, and it is also the one passed
  // on for opening.
  EXPECT_EQ(options.Repertoire, Utf8Decode(dossier.Chemin.string()));
  EXPECT_EQ(ouvert, options.Repertoire);
  EXPECT_TRUE(Contient(Info(dossier.Chemin / "Classes_4A.pdf"), "Pages: 1\n"));
  EXPECT_TRUE(Contient(Info(dossier.Chemin / "Classes_4B.pdf"), "Pages: 2\n"));
}

TEST(CibleRapportPDF, CancellingTheDialogWritesNothingAndKeepsTheFolder) {
  TDossierEssai dossier;
  TRapportPDFEssai<TCibleRapportPDF> essai(dossier.Chemin, 2);
  essai.Cible->OptionsPDF().ConfirmationRepertoire = true;
  // The callback changes the request and then returns false, so a target that took over the answer
  // before looking at the result would be caught by the folder check below.
  essai.Cible->SetDialogueFichier([](TDemandeFichierPDF& ADemande) {
    ADemande.RepertoireChoisi = u"/ailleurs";
    return false;
  });
  EXPECT_FALSE(essai.Rapport.Lancer());
  EXPECT_EQ(essai.Cible->OptionsPDF().Repertoire, Utf8Decode(dossier.Chemin.string()));
  EXPECT_EQ(essai.Rapport.NumeroDernierePage(), 0);
  EXPECT_TRUE(dossier.Contenu().empty());
}

// The job's name tries to climb out of the folder. The slash is dropped and the spaces become
// underscores, so "../Emploi du temps" ends as "..Emploi_du_temps.pdf" inside "sortie".
TEST(CibleRapportPDF, WithoutDialogTheJobsNameMadeSafeGoesIntoTheFolder) {
  TDossierEssai dossier;
  TRapportPDFEssai<TCibleRapportPDF> essai(dossier.Chemin / "sortie", 1);
  fs::create_directory(dossier.Chemin / "sortie");
  essai.Rapport.Options().NomDuJob = u"../Emploi du temps";
  ASSERT_TRUE(essai.Rapport.Lancer());
  // Looks at the parent folder: a PDF beside "sortie" would mean that the name had been followed
  // as a path.
  EXPECT_EQ(dossier.Contenu(), std::vector<std::string>{"sortie"});
  const auto fichiers = std::vector<std::string>{"..Emploi_du_temps.pdf"};
  std::vector<std::string> noms;
  for (const auto& e : fs::directory_iterator(dossier.Chemin / "sortie")) noms.push_back(e.path().filename().string());
  EXPECT_EQ(noms, fichiers);
}

// Cleaning applies to what follows the last slash: "Mes rapports" keeps its space as a folder,
// while the same space in the file name becomes an underscore. The characters < > : | ? are
// removed, not replaced.
TEST(NomFichierPDFSur, MakesOnlyTheFileNameSafe) {
  struct TCas {
    String Nom, Sur;
  };
  // The last entry gives its length, 27, because a string built from the bare literal would stop
  // at the embedded NUL and the case would test nothing beyond it.
  const TCas cas[] = {
      {u"", u""},
      {u"Rapport.pdf", u"Rapport.pdf"},
      {u"/tmp/Mes rapports/Emploi du temps.pdf", u"/tmp/Mes rapports/Emploi_du_temps.pdf"},
      {u"sortie/a<b>:c|d?.pdf", u"sortie/abcd.pdf"},
      // Control characters go as well: a line feed has no place in a file name, and a NUL would cut
      // the name short, extension included, when it reaches the system.
      {u"sortie/Emploi\ndu\ttemps.pdf", u"sortie/Emploidutemps.pdf"},
      {String(u"sortie/Emploi\0du\x1ftemps\x7f.pdf", 27), u"sortie/Emploidutemps.pdf"},
  };
  for (const TCas& c : cas) EXPECT_EQ(NomFichierPDFSur(c.Nom), c.Sur) << Utf8Encode(c.Nom);
}

TEST(CibleRapportPDF, AJobsNameWithAControlCharacterStillGivesAPdfFile) {
  TDossierEssai dossier;
  TRapportPDFEssai<TCibleRapportPDF> essai(dossier.Chemin, 1);
  // The 15 characters include the NUL, so the whole name reaches the target; the NUL is dropped
  // and the space replaced, giving "Emploidu_temps".
  essai.Rapport.Options().NomDuJob = String(u"Emploi\0du temps", 15);
  ASSERT_TRUE(essai.Rapport.Lancer());
  EXPECT_EQ(dossier.Contenu(), std::vector<std::string>{"Emploidu_temps.pdf"});
  EXPECT_TRUE(Qpdf({"--check"}, dossier.Chemin / "Emploidu_temps.pdf").Reussi());
}

TEST(CibleRapportPDF, AFileThatCannotBeWrittenIsReportedAndTheNextDocumentFollows) {
  TPileMessagesEnregistres messages;
  TDossierEssai dossier;
  TRapportPDFEssai<TCibleRapportPDF> essai(dossier.Chemin, 2);
  essai.Pages->Documents = {u"4A", u"4B"};
  essai.Cible->OptionsPDF().UnDocumentParRessource = true;
  essai.Rapport.Options().NomDuJob = u"Classes";
  // A folder holds the first file's name: no file can take its place.
  fs::create_directory(dossier.Chemin / "Classes_4A.pdf");
  // The launch still succeeds: a file that cannot be created costs one message, and the loop over
  // the documents goes on to 4B.
  ASSERT_TRUE(essai.Rapport.Lancer());
  ASSERT_EQ(messages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(messages.Gestion->Recus[0].Message, u"Vérifiez qu'il n'est pas déjà ouvert par un autre programme.");
  EXPECT_EQ(messages.Gestion->Recus[0].Titre, u"Création de  \"Classes_4A.pdf\" impossible!");
  EXPECT_TRUE(fs::is_directory(dossier.Chemin / "Classes_4A.pdf"));
  EXPECT_TRUE(Qpdf({"--check"}, dossier.Chemin / "Classes_4B.pdf").Reussi());
  EXPECT_EQ(dossier.Contenu(), (std::vector<std::string>{"Classes_4A.pdf", "Classes_4B.pdf"}));
}

TEST(CibleRapportPDF, AFileThatCannotBeWrittenLeavesTheOldOneAsItWas) {
  TPileMessagesEnregistres messages;
  TDossierEssai dossier;
  TRapportPDFEssai<TCibleRapportPDF> essai(dossier.Chemin, 1);
  // The longest name the folder takes: the new content has no room for a file of its own beside.
  const std::string nom(251, 'R');
  // 251 letters and ".pdf" make 255 bytes, the usual limit for one name on Linux file systems, so
  // a longer temporary name in the same folder is refused.
  essai.Rapport.Options().NomDuJob = Utf8Decode(nom);
  const fs::path fichier = dossier.Chemin / (nom + ".pdf");
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // the launch.
  std::ofstream(fichier) << "ancien contenu";
  ASSERT_TRUE(essai.Rapport.Lancer());
  ASSERT_EQ(messages.Gestion->Recus.size(), 1u);
  std::ifstream lu(fichier);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lu), {}), "ancien contenu");
  EXPECT_EQ(dossier.Contenu(), std::vector<std::string>{nom + ".pdf"});
}

TEST(CibleRapportPDF, TheUsersInterruptionStopsTheFilesWithoutMessage) {
  TPileMessagesEnregistres messages;
  TDossierEssai dossier;
  TRapportPDFEssai<TCibleRapportPDF> essai(dossier.Chemin, 3);
  essai.Pages->Documents = {u"4A", u"4B", u"4C"};
  essai.Cible->OptionsPDF().UnDocumentParRessource = true;
  // The test keeps its own reference beside the one given to the report, so that it can change the
  // counters after the pages are recorded.
  Ref<TProgressionEssai> progression(Creer<TProgressionEssai>());
  essai.Rapport.SetProgression(Ref<IProgression>(progression.get()));
  essai.Rapport.GenererPages();
  // The user asks to stop while the first file is written.
  progression->Pas = 0;
  // Set after GenererPages, so the recording runs undisturbed and the interruption falls in the
  // writing of the files.
  progression->PasAvantInterruption = 0;
  EXPECT_THROW(essai.Rapport.Lancer(), EExceptionImpressionInterruption);
  EXPECT_TRUE(messages.Gestion->Recus.empty());
  // The file under way is finished and kept, while 4B and 4C are not written. The pages and the
  // writer are freed even though the launch ends with an exception.
  EXPECT_EQ(dossier.Contenu(), std::vector<std::string>{"Rapport_4A.pdf"});
  EXPECT_EQ(essai.Rapport.NumeroDernierePage(), 0);
  EXPECT_EQ(essai.Cible->PDFPrinter(), nullptr);
}

TEST(CibleRapportGenerationPDF, WritesADocumentToAStreamAndNothingForADocumentWithoutPage) {
  TDossierEssai dossier;
  TRapportPDFEssai<TCibleRapportGenerationPDF> essai(dossier.Chemin, 2);
  // This target writes on request, one document at a time, so launching the report on it is an
  // error; the pages are recorded by hand afterwards.
  EXPECT_THROW(essai.Rapport.Lancer(), EExceptionImpression);
  essai.Rapport.GenererPages();
  essai.Rapport.ValiderGenerationPage();
  // Creates the writer that the next line dereferences, so it has to come first.
  essai.Cible->InitPDF(false);
  TPDFKelvane& pdf = *essai.Cible->PDFPrinter();
  pdf.Filename = u"Vide";
  // An empty document is refused before anything is touched: no stream is needed and the writer
  // keeps its file name.
  EXPECT_FALSE(essai.Cible->GenererUnDocumentPDF(TDocument(), nullptr));
  EXPECT_EQ(pdf.Filename, u"Vide");
  TMemoryStream flux;
  ASSERT_TRUE(essai.Cible->GenererUnDocumentPDF(essai.Cible->ListeDocuments().DocumentUnique(), &flux));
  TBytes octets(static_cast<std::size_t>(flux.Size()));
  // Writing leaves the position at the end of the stream, so it goes back to the start before the
  // whole content is read.
  flux.Seek(0, TSeekOrigin::soBeginning);
  flux.ReadBuffer(octets.data(), flux.Size());
  const fs::path fichier = dossier.Chemin / "flux.pdf";
  std::ofstream(fichier, std::ios::binary).write(reinterpret_cast<const char*>(octets.data()), std::streamsize(octets.size()));
  EXPECT_TRUE(Qpdf({"--check"}, fichier).Reussi());
  EXPECT_TRUE(Contient(Info(fichier), "Pages: 2\n"));
  EXPECT_TRUE(dossier.Contenu() == std::vector<std::string>{"flux.pdf"});
  // No launch cleans up here, so the test frees the writer and then the pages itself.
  essai.Cible->LibererPDF();
  essai.Rapport.LibererPages();
}

}  // namespace

namespace {

// At 96 dpi, 1024 × 768 pixels are 768 × 576 points, the same in both orientations. The paper
// sizes swap their sides. A3's long side is exactly 1190.55 points and is expected as 1190, while
// 841.89 is expected as 842, so simple rounding of the millimetre sizes does not reproduce the
// table.
TEST(CibleRapportGenerationPDF, APageWithoutPrinterMeasuresTheDocumentInPointsTurnedOnlyForPaperFormats) {
  struct TCas {
    TypeFormatDocument Format;
    TPrinterOrientation Orientation;
    TypeTailleImp Points;
  };
  // The custom size (1024 × 768 screen pixels) is laid out unturned in landscape, as its recording.
  const TCas cas[] = {
      {impA4, poPortrait, {595, 842}},         {impA4, poLandscape, {842, 595}},
      {impA3, poLandscape, {1190, 842}},       {impA5, poPortrait, {419, 595}},
      {impPersonnalise, poPortrait, {768, 576}}, {impPersonnalise, poLandscape, {768, 576}},
  };
  TRapport rapport;
  TCibleRapportGenerationPDF cible(rapport);
  // Without a printer the size comes from the chosen format, so the result does not depend on the
  // machine running the test.
  cible.SetPrinterDisponible(false);
  // The document sizes convert through the converter of a generation.
  DefinirConvertisseurImp(cible.CreerConvertisseur());
  for (const TCas& c : cas) {
    cible.OptionsPDF().RenduImage.FormatDocument = c.Format;
    EXPECT_EQ(cible.TaillePagePoints(c.Orientation), c.Points) << int(c.Format) << " " << int(c.Orientation);
  }
  // The converter is shared beyond this test, so it is taken away again rather than left for the
  // tests that follow.
  DefinirConvertisseurImp(nullptr);
}

}  // namespace

namespace {

// The harness has no print server: the printer target says so instead of printing nowhere.
TEST(CibleRapportImprimante, WithoutPrinterPrintingIsAClearError) {
  TRapport rapport;
  TCibleRapportImprimante cible(rapport);
  rapport.SetCibleRapport(&cible);
  rapport.CreerImprimable<essai::TImprimablePages>(std::vector<String>{u"ligne"});
  // Caught by hand rather than with EXPECT_THROW, because the text shown to the user is checked
  // too; FAIL covers a launch that returns normally.
  try {
    rapport.Lancer();
    FAIL() << "no printer";
  } catch (const EExceptionImpressionErreur& e) {
    EXPECT_EQ(e.Message(), u"Aucune imprimante n'est installée.");
  }
  TypeReglagesImprimante reglages;
  EXPECT_FALSE(LireReglagesImprimante(reglages));
  EXPECT_FALSE(EcrireReglagesImprimante(reglages));
  // Starts as true so that the false checked below proves that LireConfigurationCible wrote it.
  bool change = true;
  cible.LireConfigurationCible(change);
  EXPECT_FALSE(change);
}

}  // namespace
