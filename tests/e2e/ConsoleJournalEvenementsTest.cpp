// The console's events journal as headless Chromium shows it: the file of a day, put in HTML by the
// log page with the style sheet it names, renders as a table of its responses. The picture is compared
// with its reference (tests/e2e/references); with SOLVARA_GOLDEN set the reference is written.
#include <cstdlib>

#include "platform/vcl/graphique/Bitmap.h"
#include "tests/commun/Chromium.h"
#include "tests/commun/ComparaisonImages.h"
#include "tests/commun/Requis.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

// A day of the journal as the console writes it.
constexpr const char* kJournalDuJour =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet href=\"Journaux/Console_Evenements.xsl\" "
    "type=\"text/xsl\"?><Console_Evenements>\r\n"
    "<E H=\"09:14:02\" IP=\"127.0.0.1\" M=\"GET\" URI=\"\\\\AdminControleurSV.wsdl\" />\r\n"
    "<E H=\"09:14:03\" IP=\"127.0.0.1\" M=\"POST\" A=\"ISWParametresSecurite.GetParametres\" />\r\n"
    "<E H=\"09:15:40\" IP=\"127.0.0.1\" M=\"POST\" URI=\"\\\\ISWGestionUtilisateurs\" S=\"403\" "
    "ERR=\"Acc&#232;s &#224; la console d'administration refus&#233; au compte invite depuis 127.0.0.1\" />\r\n"
    "<E H=\"09:16:05\" IP=\"127.0.0.1\" M=\"GET\" URI=\"\\\\log.html\" />\r\n"
    "</Console_Evenements>";

constexpr const char* kReference = "JournalEvenementsConsole.png";

}  // namespace

TEST_F(ConsoleControleur, LaPageDuJournalDesEvenementsMontreSonJournalDansChromium) {
  EXIGER(essai::ChromiumPresent(), essai::kManqueChromium);
  const fs::path dossier = DossierDonnees() / "Journaux/Controleur/Console/Evenements";
  fs::create_directories(dossier);
  std::ofstream(dossier / "2026-01-01.log", std::ios::binary) << kJournalDuJour;
  const std::string page = UrlConsole() + "log.html?n=Console_Evenements&d=2026-01-01";

  // What the page holds once its style sheet applied.
  const std::string dom = essai::DomChromium(page);
  for (const char* attendu : {"<h1>Journal Console_Evenements</h1>", "<td>09:15:40</td>", "<td>403</td>",
                              "<td>ISWParametresSecurite.GetParametres</td>", "4 réponse(s)",
                              "<td>/sv/administration/controleur/AdminControleurSV.wsdl</td>"})
    EXPECT_NE(dom.find(attendu), std::string::npos) << attendu << "\n" << dom;

  const std::string capture = FRacine + "/journal.png";
  ASSERT_TRUE(essai::CaptureChromium(page, capture, 1100, 320));
  TBitmap obtenue;
  obtenue.LoadFromFile(capture);
  const std::string reference = std::string(SOLVARA_RACINE_SOURCES) + "/tests/e2e/references/" + kReference;
  const char* golden = std::getenv("SOLVARA_GOLDEN");
  if (golden != nullptr && *golden != 0) {
    fs::copy_file(capture, reference, fs::copy_options::overwrite_existing);
    return;
  }
  TBitmap attendue;
  ASSERT_NO_THROW(attendue.LoadFromFile(reference)) << "reference missing (SOLVARA_GOLDEN=1 writes it)";
  const std::string ecart = ComparerImages(obtenue, attendue);
  if (!ecart.empty()) fs::copy_file(capture, fs::temp_directory_path() / ("obtenue-" + std::string(kReference)),
                                    fs::copy_options::overwrite_existing);
  EXPECT_EQ(ecart, "") << "picture kept in " << (fs::temp_directory_path() / ("obtenue-" + std::string(kReference)));
}
