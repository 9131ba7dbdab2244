// Published web files: resource names and version codes, the declaration read from the files
// embedded in this binary and from the same files on disk, spaces, merging, the published test,
// reduction on the fly, and the translation pages.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "foundation/support/Exception.h"
#include "foundation/support/MethodesMathematique.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "resources/embarques/RessourcesEmbarquees.h"
#include "web/fichiers/DeclarationFichiersHttp.h"
#include "web/fichiers/ParametresFichiersInternet.h"
#include "web/fichiers/ProtectionCRCFichierRessource.h"
#include "web/traduction/GestionnaireTraductionHttp.h"

namespace {

const std::string KSite = SOLVARA_RACINE_SOURCES "/tests/web_fichiers/site";

// Reads in binary, so line ends come back as they are on disk and can be compared byte for byte. A
// file that cannot be opened gives an empty string, without an error.
std::string LireDisque(const std::string& ARelatif) {
  std::ifstream f(KSite + "/wwwroot/" + ARelatif, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The version code computed apart: bitwise CRC-32 (reflected 0xEDB88320, from 0, no final xor)
// in decimal, the salt, SHA-256, upper-case hexadecimal.
std::string CodeAttendu(const std::string& AOctets) {
  uint32_t crc = 0;
  for (unsigned char o : AOctets) {
    crc ^= o;
    // Eight shifts per byte, low bit first: the single byte 0x01 ends as 0x77073096. Starting from
    // 0, leading zero bytes leave the value at 0.
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  const std::string texte = std::to_string(crc) + "c2d950ae-6b41-4e8a-97f6-0d3c58e1a72b";
  unsigned char empreinte[32];
  SHA256(reinterpret_cast<const unsigned char*>(texte.data()), texte.size(), empreinte);
  std::string hexa;
  for (unsigned char o : empreinte) {
    // High half first: the byte 0xAF adds A then F, so the 32 bytes of the digest make the 64
    // characters expected of a code.
    hexa += "0123456789ABCDEF"[o >> 4];
    hexa += "0123456789ABCDEF"[o & 15];
  }
  return hexa;
}

// Gives the missing stream a text of its own, so that a file refused (null) is told apart from a
// file served empty.
std::string Contenu(const std::unique_ptr<TMemoryStream>& AFlux) {
  if (!AFlux) return "<rien>";
  return std::string(AFlux->Bytes().begin(), AFlux->Bytes().end());
}

std::vector<int> Numeros(const TypeGenresEspace& AEspaces) {
  std::vector<int> n;
  for (int i = 0; i < 256; ++i)
    if (AEspaces.test(std::size_t(i))) n.push_back(i);
  return n;
}

// The settings are one object shared by the whole process. Tests change them through P(), so they
// are copied before each test and put back after it; otherwise a switch set in one test would
// alter the loading in the next.
class DeclarationFichiers : public ::testing::Test {
 protected:
  void SetUp() override { FSauve = ParametresFichiersInternet(); }
  void TearDown() override { ParametresFichiersInternet() = FSauve; }
  // Builds a new declaration under the settings in force at this moment: switches read while
  // loading, such as DeclarationsEnRessource, must be set before the call.
  std::unique_ptr<TDeclarationFichiersHttp> Charger() {
    return std::make_unique<TDeclarationFichiersHttp>(Utf8Decode(KSite), u"web", u"Declaration.xml");
  }
  TypeParametresFichiersInternet& P() { return ParametresFichiersInternet(); }

 private:
  TypeParametresFichiersInternet FSauve;
};

}  // namespace

TEST_F(DeclarationFichiers, ResourceNamesAndVersionCodes) {
  // The prefix is put in upper case, folders and dots become underscores, and the signs are
  // spelled out: a-b.css gives A_MOINS_B_CSS. A leading wwwroot folder leaves the name the same,
  // as does the kind of slash.
  EXPECT_EQ(TDeclarationFichiersHttp::NomRessource(u"web", u"css\\a-b.css"), u"WEB_CSS_A_MOINS_B_CSS");
  EXPECT_EQ(TDeclarationFichiersHttp::NomRessource(u"web", u"wwwroot\\css/a-b.css"), u"WEB_CSS_A_MOINS_B_CSS");
  EXPECT_EQ(TDeclarationFichiersHttp::NomRessource(u"Web", u"js\\a+b.min.js"), u"WEB_JS_A_PLUS_B_MIN_JS");
  // The build embedded the file under that name, found whatever the case.
  auto r = TRessourcesEmbarquees::Chercher(u"web_css_a_moins_b_css");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(std::string(*r), LireDisque("css/a-b.css"));
  EXPECT_FALSE(TRessourcesEmbarquees::Existe(u"WEB_CSS_ABSENT_CSS"));

  const std::string attendu = CodeAttendu(LireDisque("css/a-b.css"));
  ASSERT_EQ(attendu.size(), 64u);
  EXPECT_EQ(Utf8Encode(TProtectionCRCFichierRessource::CalculerCodeVersion(*r)), attendu);
  auto declaration = Charger();
  TInfosPublicationFichierEspaces* css = declaration->GetFichier(u"css/A-B.css");
  ASSERT_NE(css, nullptr);
  EXPECT_EQ(Utf8Encode(css->GetCodeVersion()), attendu);
  EXPECT_EQ(Utf8Encode(declaration->GetCRC32Fichier(css, 1)), attendu);
  EXPECT_EQ(css->GetUrl(), u"css/a-b.css");
  EXPECT_EQ(css->Media, u"screen");

  const Cardinal crc = TMethodesMathematique::Crc32(r->data(), r->size());
  EXPECT_TRUE(TProtectionCRCFichierRessource::ComparerCRC32Protege(LowerCase(Utf8Decode(attendu)), crc));
  EXPECT_FALSE(TProtectionCRCFichierRessource::ComparerCRC32Protege(Utf8Decode(attendu), crc + 1));
  // These are valid hexadecimal digits but only 4 of the 64, and a malformed code raises instead
  // of counting as different.
  EXPECT_THROW(TProtectionCRCFichierRessource::ComparerCRC32Protege(u"12AB", crc), EConvertError);
}

TEST_F(DeclarationFichiers, EmbeddedFilesAreCheckedAndAlteredOnesNeverServed) {
  auto declaration = Charger();
  EXPECT_EQ(declaration->GetIdProduit(), u"SOLVARA");
  EXPECT_EQ(declaration->GetFichiersManquants(), std::vector<String>{u"js\\absent.js"});
  EXPECT_EQ(declaration->GetFichiersAlteres(), std::vector<String>{u"js\\altere.js"});
  // An altered file stays declared, so the lookup finds it, but it has no stream: a caller must
  // test the stream and not only the entry.
  ASSERT_NE(declaration->GetFichier(u"js\\altere.js"), nullptr);
  EXPECT_EQ(Contenu(declaration->GetStreamFichier(u"js\\altere.js", 1)), "<rien>");
  EXPECT_EQ(Contenu(declaration->GetStreamFichier(u"js\\absent.js", 1)), "<rien>");
  EXPECT_EQ(Contenu(declaration->GetStreamFichier(u"img\\logo.png", 1)), LireDisque("img/logo.png"));
  // Another product's file and a debug file are not declared in production.
  EXPECT_EQ(declaration->GetFichier(u"js\\autre.js"), nullptr);
  EXPECT_EQ(declaration->GetFichier(u"js\\debug.js"), nullptr);
  // A name no declaration gives reaches nothing, even when a file of that path exists.
  EXPECT_EQ(declaration->GetStreamFichier(u"decl\\fichiers.xml", 1), nullptr);
  EXPECT_EQ(declaration->GetStreamFichier(u"..\\..\\CMakeLists.txt", 1), nullptr);

  EXPECT_TRUE(declaration->ExisteFichiersIncorrects());
  EXPECT_EQ(declaration->GetMessageFichiersIncorrects(), u"Fichiers corrompus");
  // The switch is read when the message is built, so the declaration already loaded now gives the
  // details it withheld just before.
  P().ModeDiagnostic = true;
  EXPECT_EQ(declaration->GetMessageFichiersIncorrects(),
            u"web\r\nFichiers manquants :\r\njs\\absent.js\r\n\r\nFichiers altérés :\r\njs\\altere.js\r\n");
  EXPECT_NO_THROW(declaration->Verifier());
  // Verifier is called again through the base type to show that the derived behaviour holds there
  // too; an object of the base class itself, with the same files, raises.
  TDeclarationFichiersInternet& base = *declaration;
  EXPECT_NO_THROW(base.Verifier());
  TDeclarationFichiersInternet internet(Utf8Decode(KSite), u"web", u"Declaration.xml");
  EXPECT_THROW(internet.Verifier(), Exception);
}

TEST_F(DeclarationFichiers, SpaceExpressionsAndInheritedSpaces) {
  auto d = Charger();
  // Terms apply from left to right on a set that starts empty. With S = {1} and G = {1, 2}, S+G-S
  // gives {1, 2} then {2}, whereas G-S+S gives {2} then {1, 2}. A leading minus removes nothing,
  // an empty term is skipped, and an unknown name, such as s for S, adds nothing.
  const std::pair<std::u16string_view, std::vector<int>> cas[] = {
      {u"S+G-S", {2}}, {u"G-S+S", {1, 2}}, {u"TOUS-G", {3}}, {u"TOUS", {1, 2, 3}}, {u" S + + U ", {1, 3}},
      {u"H", {2}},     {u"inconnu+S", {1}}, {u"s", {}},         {u"-S+T", {2}},
  };
  for (const auto& [expression, attendu] : cas)
    EXPECT_EQ(Numeros(d->EvaluerExpressionEspaces(String(expression))), attendu) << Utf8Encode(expression);

  // Without this the scripts merged into another file are not found, and the lookups below would
  // dereference null.
  P().RegrouperScripts = false;
  EXPECT_EQ(Numeros(d->GetFichier(u"js\\un.js")->Espaces), (std::vector<int>{1, 2}));
  EXPECT_EQ(Numeros(d->GetFichier(u"js\\deux.js")->Espaces), (std::vector<int>{2}));
  EXPECT_EQ(Numeros(d->GetFichier(u"txt\\notes.txt")->Espaces), (std::vector<int>{1}));
  EXPECT_EQ(Numeros(d->GetFichier(u"css\\a-b.css")->Espaces), (std::vector<int>{1, 2, 3}));
}

TEST_F(DeclarationFichiers, MergedFilesAndThePublishedTest) {
  auto d = Charger();
  // Merging on: the members are served only inside the merged file.
  EXPECT_EQ(d->GetFichier(u"js\\un.js"), nullptr);
  TInfosPublicationFichierEspaces* principal = d->GetFichier(u"js\\principal.js");
  ASSERT_NE(principal, nullptr);
  // A CR LF follows each member, the last one included. Space 1 holds only un.js, space 2 both
  // scripts, and space 3 neither, which gives an empty stream and not a null one.
  EXPECT_EQ(Contenu(d->GetStreamFichier(u"js\\principal.js", 1)), LireDisque("js/un.js") + "\r\n");
  EXPECT_EQ(Contenu(d->GetStreamFichier(u"js\\principal.js", 2)),
            LireDisque("js/un.js") + "\r\n" + LireDisque("js/deux.js") + "\r\n");
  EXPECT_EQ(Contenu(d->GetStreamFichier(u"js\\principal.js", 3)), "");
  // The merged file's code comes from its members' codes, not from their contents: the two texts
  // of 64 characters are joined in order, and the CRC of these 128 characters is protected in
  // turn. A change in one member still shows in the result, through that member's code.
  const String codes = Utf8Decode(CodeAttendu(LireDisque("js/un.js")) + CodeAttendu(LireDisque("js/deux.js")));
  EXPECT_EQ(d->GetCRC32Fichier(principal, 2),
            TProtectionCRCFichierRessource::CalculerCRC32Protege(TMethodesMathematique::Crc32(codes)));
  // A ".txt" file keeps no merge name and is published; the image too.
  ASSERT_NE(d->GetFichier(u"txt\\notes.txt"), nullptr);
  EXPECT_EQ(d->GetFichier(u"txt\\notes.txt")->Regroupement, u"");
  EXPECT_EQ(principal->Regroupement, u"principal");

  // Merging off: the members one by one, and no merged file.
  P().RegrouperScripts = false;
  ASSERT_NE(d->GetFichier(u"js\\un.js"), nullptr);
  EXPECT_EQ(d->GetFichier(u"js\\un.js")->Regroupement, u"principal");
  EXPECT_EQ(d->GetFichier(u"js\\principal.js"), nullptr);
  // Space 0 is not among the spaces 1 and 2 of this file, yet it comes back whole: here the space
  // picks members of a merged file and does not filter a single one.
  EXPECT_EQ(Contenu(d->GetStreamFichier(u"js\\un.js", 0)), LireDisque("js/un.js"));
  P().AjouterUseStrict = true;
  EXPECT_EQ(Contenu(d->GetStreamFichier(u"js\\un.js", 0)), "\"use strict\";\r\n" + LireDisque("js/un.js"));
}

TEST_F(DeclarationFichiers, ListsOfScriptsAndStyleSheetsInDeclarationOrder) {
  auto d = Charger();
  auto nomsDe = [](const TListeFichiersServeurHttp& AListe) {
    std::vector<String> noms;
    for (auto* f : AListe.Fichiers()) noms.push_back(f->GetCheminRelatif());
    return noms;
  };
  // The last argument decides what is listed. True keeps what is published under the current
  // switches, so the merged file stands for its members; false lists the declared files as well,
  // members, altered and missing ones included.
  auto publies = d->GetListeFichiers(TFiltreFichiersServeurHttpPourCssEtScript(2, true), true);
  EXPECT_EQ(nomsDe(*publies), (std::vector<String>{u"css\\a-b.css", u"js\\principal.js"}));
  auto espace1 = d->GetListeFichiers(TFiltreFichiersServeurHttpPourCssEtScript(1, true), false);
  EXPECT_EQ(nomsDe(*espace1), (std::vector<String>{u"css\\a-b.css", u"js\\un.js", u"js\\principal.js", u"js\\altere.js",
                                                   u"js\\absent.js"}));
  auto tous = d->GetListeFichiers(TFiltreFichiersServeurHttp(), false);
  // The eight are the style sheet, five scripts (un, deux, principal, altere, absent), the text
  // file and the image.
  EXPECT_EQ(tous->Count(), 8u);
  EXPECT_EQ(tous->Fichiers().front()->GetCheminRelatif(), u"css\\a-b.css");
}

TEST_F(DeclarationFichiers, DiskModeReadsTheSearchFoldersAndReducesOnTheFly) {
  // A copy of the site, which receives the reducer's trace.
  const auto copie = std::filesystem::temp_directory_path() /
      ("solvara_site_disque-" + std::to_string(::getpid()));
  // A folder left by an earlier process of the same number must go first, since this copy fails on
  // files that already exist.
  std::filesystem::remove_all(copie);
  std::filesystem::copy(KSite, copie, std::filesystem::copy_options::recursive);
  P().DeclarationsEnRessource = false;
  P().RegrouperScripts = false;
  P().TracerOffuscation = true;
  auto d = std::make_unique<TDeclarationFichiersHttp>(Utf8Decode(copie.string()), u"web", u"Declaration.xml");
  EXPECT_EQ(d->GetFichiersManquants(), std::vector<String>{u"js\\absent.js"});
  EXPECT_TRUE(d->GetFichiersAlteres().empty());
  EXPECT_EQ(Contenu(d->GetStreamFichier(u"js\\altere.js", 1)), LireDisque("js/altere.js"));
  EXPECT_EQ(Contenu(d->GetStreamFichier(u"css\\a-b.css", 1)), LireDisque("css/a-b.css"));

  P().OffusquerScripts = true;
  P().SupprimerCommentaires = true;
  P().SupprimerCaracteresInutiles = true;
  P().SupprimerAssert = true;
  EXPECT_EQ(Contenu(d->GetStreamFichier(u"js\\un.js", 1)), "var un=1;;");
  P().AjouterUseStrict = true;
  // The directive is put in front after the reduction, so its line end survives.
  EXPECT_EQ(Contenu(d->GetStreamFichier(u"js\\un.js", 1)), "\"use strict\";\r\nvar un=1;;");
  // Style sheets only when their own switch is on.
  EXPECT_EQ(Contenu(d->GetStreamFichier(u"css\\a-b.css", 1)), LireDisque("css/a-b.css"));
  P().OffusquerFeuillesStyle = true;
  EXPECT_EQ(Contenu(d->GetStreamFichier(u"css\\a-b.css", 1)), "a { color : red }");
  std::ifstream trace(copie / "Journaux" / "LogOffuscation.log");
  std::stringstream lignes;
  lignes << trace.rdbuf();
  // The trace gives the sizes before and after: the 10 are the characters of var un=1;; without
  // the directive.
  EXPECT_NE(lignes.str().find("Offuscation js\\un.js 35->10"), std::string::npos) << lignes.str();

  // Debug files: the debug declarations and files, missing here.
  P().FichiersDebug = true;
  auto debug = Charger();
  EXPECT_EQ(debug->GetFichiersManquants(), (std::vector<String>{u"js\\absent.js", u"js\\debug.js", u"decl\\debug.xml"}));
}

TEST_F(DeclarationFichiers, TheDiagnosticSwitchReloadsWhenTheModeChanges) {
  auto d = Charger();
  EXPECT_EQ(d->GetFichiersAlteres().size(), 1u);
  P().DeclarationsEnRessource = false;
  // The result is ignored: the lookup is the call that notices a changed mode and may reload.
  d->GetFichier(u"css\\a-b.css");
  EXPECT_EQ(d->GetFichiersAlteres().size(), 1u);  // without the switch, the first load stays
  P().ModeDiagnostic = true;
  d->GetFichier(u"css\\a-b.css");
  EXPECT_TRUE(d->GetFichiersAlteres().empty());
}

TEST_F(DeclarationFichiers, ASpaceNameDeclaredTwiceFailsTheReading) {
  const auto dossier = std::filesystem::temp_directory_path() /
      ("solvara_declaration_double-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier / "wwwroot");
  std::ofstream(dossier / "wwwroot" / "D.xml")
      << "<d><espace valeur=\"1\">A</espace><espace valeur=\"2\">A</espace></d>";
  P().DeclarationsEnRessource = false;
  EXPECT_THROW(TDeclarationFichiersHttp(Utf8Decode(dossier.string()), u"web", u"D.xml"), Exception);
  // A main declaration that is not XML is reported, not raised.
  std::ofstream(dossier / "wwwroot" / "E.xml") << "<d><espace";
  TDeclarationFichiersHttp abimee(Utf8Decode(dossier.string()), u"web", u"E.xml");
  EXPECT_EQ(abimee.GetFichiersAlteres(), std::vector<String>{u"wwwroot\\E.xml"});
}

TEST_F(DeclarationFichiers, AVersionCodeThatIsNotHexadecimalFailsTheReading) {
  const String base = Utf8Decode(SOLVARA_RACINE_SOURCES "/tests/web_fichiers/site-mauvais");
  EXPECT_THROW(TDeclarationFichiersHttp(base, u"mauvais", u"Declaration.xml"), EConvertError);
  // On disk no code is checked.
  P().DeclarationsEnRessource = false;
  TDeclarationFichiersHttp disque(base, u"mauvais", u"Declaration.xml");
  EXPECT_FALSE(disque.ExisteFichiersIncorrects());
  EXPECT_EQ(Contenu(disque.GetStreamFichier(u"a.js", 1)), "var a;\n");
}

TEST(ListeChemins, KeepsFoldersHoldingTheDelimiterWhole) {
  TListeChemins chemins;
  chemins.SetEnChaine(u"a,b");
  EXPECT_EQ(chemins, (TListeChemins{{u"a", u"b"}}));
  TListeChemins avecVirgule;
  avecVirgule.push_back(u"/x,y");
  avecVirgule.push_back(u"/z");
  TListeChemins relu;
  // Joined bare, the two folders would read /x,y,/z and come back as three, so the text must
  // protect a comma within a name.
  relu.SetEnChaine(avecVirgule.GetEnChaine());
  EXPECT_EQ(relu, avecVirgule);
}

namespace {

// Supplies the two hooks: one says which spaces have a translation, the other leaves the page's
// text in FPage for the base class to hand out. Constructions counts the builds, which shows
// whether the page was kept.
class TTraductionEssai : public TGestionnaireTraductionHttp {
 public:
  int Constructions = 0;

 protected:
  bool EspaceTraduit(Byte AEspace) override { return AEspace == 1; }
  void ConstruirePage(Byte AEspace) override {
    ++Constructions;
    FPage = u"var T = {\"Bonjour\": \"Hello\", \"Été\": \"Summer\"};";
  }
};

}  // namespace

TEST(GestionnaireTraductionHttp, BuildsEachPageOnceWithItsCrc) {
  TTraductionEssai gestionnaire;
  const String page = gestionnaire.GetPage(1);
  EXPECT_EQ(page, u"var T = {\"Bonjour\": \"Hello\", \"Été\": \"Summer\"};");
  // CRC-32 over the UTF-16 little-endian bytes, computed apart.
  uint32_t crc = 0;
  // Low byte first: É, U+00C9, enters the CRC as C9 then 00.
  for (char16_t c : page)
    for (unsigned char o : {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>(c >> 8)}) {
      crc ^= o;
      for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
  // The code of a page is the plain decimal CRC, without the salt and digest used for files.
  EXPECT_EQ(gestionnaire.GetCRC32(1), Utf8Decode(std::to_string(crc)));
  EXPECT_EQ(gestionnaire.GetPage(1), page);
  EXPECT_EQ(gestionnaire.Constructions, 1);
  // A space without translation gives empty texts and does not reach ConstruirePage: the count
  // stays at 1.
  EXPECT_EQ(gestionnaire.GetPage(2), u"");
  EXPECT_EQ(gestionnaire.GetCRC32(2), u"");
  EXPECT_EQ(gestionnaire.Constructions, 1);
}
