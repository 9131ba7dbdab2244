// The script and style-sheet reducer: tokens, the passes and their order, line length, and a
// model check that with no option the text comes back as it was (line ends made CR LF), and a large
// script reduced as its pieces are one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <vector>
#include <unistd.h>

#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "foundation/support/TexteFlux.h"
#include "foundation/support/TraceSimple.h"
#include "web/minification/OffuscateurJavascript.h"
#include "web/minification/ParseurCodeJs.h"
#include "web/minification/Sections.h"

namespace {

using TJeton = std::pair<TypeGenreTokenJs, String>;

// AllerAuDebut already stands on the first token, so each one is read before Avancer moves on. The
// end token is not collected: a text without tokens gives an empty list.
std::vector<TJeton> Jetons(std::u16string_view ATexte, bool ADoubleSlash = true) {
  TParseurCodeJs parseur;
  parseur.DoubleSlashEstCommentaire = ADoubleSlash;
  parseur.SetChaine(ATexte);
  std::vector<TJeton> jetons;
  for (parseur.AllerAuDebut(); parseur.GetGenreToken() != FIN; parseur.Avancer())
    jetons.emplace_back(parseur.GetGenreToken(), parseur.GetToken());
  return jetons;
}

// A new reducer for each call, so nothing carries over from one text to the next. A length of 0
// leaves the lines uncut.
String Offusquer(std::u16string_view ATexte, TypeOptionsOffuscation AOptions, Integer ALongueur = 0,
                 TypeLangageOffuscation ALangage = TLO_Javascript) {
  TOffuscateurJavascript offuscateur(ALangage);
  return offuscateur.OffuscerChaine(ATexte, u"essai.js", ALongueur, AOptions);
}

// The lines of the text joined by CR LF (a break at the very end adds no line).
String Normaliser(std::u16string_view ATexte) {
  String resultat;
  // CR LF, a lone CR and a lone LF each count as one break. The size test after the LF is skipped
  // drops one break at the very end: "a\n\n" gives "a" and one CR LF, while "a\r\rb" keeps both
  // breaks. Written apart from the reducer, so it can serve as the reference for it.
  for (std::size_t i = 0; i < ATexte.size(); ++i) {
    char16_t c = ATexte[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') ++i;
      if (i + 1 < ATexte.size()) resultat += u"\r\n";
    } else {
      resultat += c;
    }
  }
  return resultat;
}

const TypeOptionsOffuscation KToutes{TOO_SupprimerCommentaires, TOO_SupprimerCaracteresInutile, TOO_SupprimerAssert,
                                     TOO_SupprimerZoneDEBUG};

}  // namespace

TEST(ParseurCodeJs, CutsTheTextIntoTokensOfTheirKinds) {
  struct TCas {
    std::u16string_view Texte;
    std::vector<TJeton> Attendu;
  };
  const TCas cas[] = {
      {u"x = /ab+c/g", {{IDENT, u"x"}, {SYMBOLE, u"="}, {EXPREG, u"/ab+c/"}, {IDENT, u"g"}}},
      {u"x = a / b", {{IDENT, u"x"}, {SYMBOLE, u"="}, {IDENT, u"a"}, {SYMBOLE, u"/"}, {IDENT, u"b"}}},
      {u"f(/a\\/b/)", {{IDENT, u"f"}, {SYMBOLE, u"("}, {EXPREG, u"/a\\/b/"}, {SYMBOLE, u")"}}},
      {u"x /= 2", {{IDENT, u"x"}, {OPERATEURMUL, u"/="}, {NOMBRE, u"2"}}},
      {u"1.5e-3", {{NOMBRE, u"1.5e-3"}}},
      {u"1..2", {{NOMBRE, u"1"}, {SYMBOLE, u"."}, {SYMBOLE, u"."}, {NOMBRE, u"2"}}},
      {u"2e+", {{NOMBRE, u"2e+"}}},
      {u"0x1Fa;", {{NOMBRE, u"0x1Fa"}, {SYMBOLE, u";"}}},
      {u"'it\\'s' \"a\\\"b\"", {{CHAINE, u"'it\\'s'"}, {CHAINE, u"\"a\\\"b\""}}},
      {u"'a\\\\' b", {{CHAINE, u"'a\\\\'"}, {IDENT, u"b"}}},
      {u"a===b!==c>>>d", {{IDENT, u"a"}, {OPERATEURMUL, u"==="}, {IDENT, u"b"}, {OPERATEURMUL, u"!=="},
                          {IDENT, u"c"}, {OPERATEURMUL, u">>>"}, {IDENT, u"d"}}},
      {u"i++&&j<<=k", {{IDENT, u"i"}, {OPERATEURMUL, u"++"}, {OPERATEURMUL, u"&&"}, {IDENT, u"j"},
                       {OPERATEURMUL, u"<<"}, {SYMBOLE, u"="}, {IDENT, u"k"}}},
      {u"été $x", {{IDENT, u"été"}, {SYMBOLE, u"$"}, {IDENT, u"x"}}},
      {u"a // fin\nb", {{IDENT, u"a"}, {COMMENTAIRE, u"// fin"}, {IDENT, u"b"}}},
      {u"/**/a/* x\ny */", {{COMMENTAIRE, u"/**/"}, {IDENT, u"a"}, {COMMENTAIRE, u"/* x\r\ny */"}}},
      {u"a \n\nb", {{IDENT, u"a"}, {VIDE, u""}, {VIDE, u""}, {IDENT, u"b"}}},
      // Unterminated string, comment and expression: the list ends, their text is dropped.
      {u"a = 'abc", {{IDENT, u"a"}, {SYMBOLE, u"="}}},
      {u"a /* abc\nd", {{IDENT, u"a"}}},
      {u"a = /abc", {{IDENT, u"a"}, {SYMBOLE, u"="}}},
      {u"/*/", {}},
  };
  for (const TCas& c : cas) EXPECT_EQ(Jetons(c.Texte), c.Attendu) << Utf8Encode(c.Texte);
}

TEST(ParseurCodeJs, StyleSheetsHaveNoLineComment) {
  const std::vector<TJeton> attendu{{SYMBOLE, u"/"}, {SYMBOLE, u"/"}, {IDENT, u"a"}};
  EXPECT_EQ(Jetons(u"//a", false), attendu);
}

TEST(ParseurCodeJs, ReadsAStreamInTheEncodingOfItsMark) {
  const std::string utf8 = "\xEF\xBB\xBFvar \xC3\xA9t\xC3\xA9;";
  TMemoryStream flux(TBytes(utf8.begin(), utf8.end()));
  TParseurCodeJs parseur;
  parseur.SetFichier(u"a.js", &flux);
  parseur.AllerAuDebut();
  ASSERT_TRUE(parseur.Avancer());
  EXPECT_EQ(parseur.GetToken(), u"été");
  EXPECT_EQ(parseur.GetNomFichier(), u"a.js");
  // Without a mark, the 8-bit code page.
  const std::string ansi = "\xE9";
  TMemoryStream fluxAnsi(TBytes(ansi.begin(), ansi.end()));
  parseur.SetFichier(u"b.js", &fluxAnsi);
  parseur.AllerAuDebut();
  EXPECT_EQ(parseur.GetToken(), u"é");
}

TEST(OffuscateurJavascript, WithoutOptionsGivesTheTextBackWithCrLf) {
  for (std::u16string_view texte : {u"", u"a", u"a\n", u"  a  \n\n\tb;\r\n  \r\nc", u"x = /re/g; // c\r/* d\ne */ 'f'\n",
                                    u"\n\n", u" ", u"a\r\rb"}) {
    EXPECT_EQ(Offusquer(texte, {}), Normaliser(texte)) << Utf8Encode(texte);
  }
}

TEST(OffuscateurJavascript, RemovesAssertCallsAndKeepsStatementsApart) {
  const TypeOptionsOffuscation asserts{TOO_SupprimerAssert};
  // The call goes and a statement end stays in its place. Where a semicolon follows, that one
  // serves; otherwise " ;" is written, so that in "{assert(a) b()}" or before a line end the
  // neighbours do not run together. Parentheses are counted, which lets "assert(f(a, (b)))" go as
  // a whole. A method named assert and the declaration of such a function are kept, and a call
  // whose parenthesis never closes is left as it stands.
  const std::pair<std::u16string_view, std::u16string_view> cas[] = {
      {u"x(); assert(a); y();", u"x();; y();"},
      {u"{assert(a) b()}", u"{ ; b()}"},
      {u"obj.assert(a);", u"obj.assert(a);"},
      {u"function assert(a) {}", u"function assert(a) {}"},
      {u"assert(f(a, (b)));\nx();", u";\r\nx();"},
      {u"a;\nassert(a)\nassert(b)\nc", u"a;\r\n ;\r\n ;\r\nc"},
      {u"a; assert(x)", u"a; ;"},
      {u"assert(a", u"assert(a"},
  };
  for (const auto& [texte, attendu] : cas) EXPECT_EQ(Offusquer(texte, asserts), attendu) << Utf8Encode(texte);
}

TEST(OffuscateurJavascript, TracesAnAssertWithoutItsParenthesis) {
  const auto dossier = std::filesystem::temp_directory_path() /
      ("solvara_offuscation_trace-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier);
  const String fichier = Utf8Decode((dossier / "trace.log").string());
  std::filesystem::remove(dossier / "trace.log");
  TTraceSimple* trace = TTraceSimple::Create(u"OffuscationEssai", false, 1, false, fichier);
  trace->Activer(1);
  TOffuscateurJavascript offuscateur(TLO_Javascript, trace);
  EXPECT_EQ(offuscateur.OffuscerChaine(u"a;\n  assert(b;", u"f.js", 0, {TOO_SupprimerAssert}), u"a;\r\n  assert(b;");
  TTraceSimple::Detruire(trace);
  String contenu;
  TFichierTexte(fichier, TFichierPosix::foLecture).LireContenu(contenu, TEncoding::UTF8());
  EXPECT_NE(contenu.find(u"Erreur assert : f.js ligne 1 colonne 9"), String::npos) << Utf8Encode(contenu);
  EXPECT_NE(contenu.find(u"Offuscation f.js 14->15"), String::npos) << Utf8Encode(contenu);
}

TEST(OffuscateurJavascript, CutsWhitespaceToWhatTheLanguageNeeds) {
  const TypeOptionsOffuscation espaces{TOO_SupprimerCaracteresInutile};
  // Blanks go except where joining would change the tokens: "a - -b" keeps one, or the two signs
  // would read as "--", and a word keeps one before the next word. The line end after a line
  // comment stays, since without it "b=2;" would belong to the comment. The break between a
  // closing brace and else is kept too, while the one after else shrinks to a blank.
  const std::pair<std::u16string_view, std::u16string_view> cas[] = {
      {u"a - -b", u"a- -b"},
      {u"a + b", u"a+b"},
      {u"a = 1; // c\nb = 2;", u"a=1;// c\r\nb=2;"},
      {u"if (a) {\n  b = [1, 2];\n}\nelse\n  c();", u"if(a){b=[1,2];}\r\nelse c();"},
      {u"var  x =\t'a'  +\n 'b' ;  \n\n return x", u"var x='a'+'b' ;return x"},
      {u"x = { a :\n 1 }", u"x={a:1}"},
      {u"a = b\n  ++c", u"a=b++c"},
      {u"s = x ? /re/ : 2", u"s=x?/re/:2"},
  };
  for (const auto& [texte, attendu] : cas) EXPECT_EQ(Offusquer(texte, espaces), attendu) << Utf8Encode(texte);
}

TEST(OffuscateurJavascript, RemovesCommentsAndDebugZones) {
  // The blanks on both sides of a removed comment stay, hence two in a row; a line that held
  // nothing but a comment goes with its line end.
  EXPECT_EQ(Offusquer(u"a /* c */ b\n// d\ne", {TOO_SupprimerCommentaires}), u"a  b\r\ne");
  EXPECT_EQ(Offusquer(u"a;/*[IF DEBUG]*/b;/*[ENDIF DEBUG]*/c;", {TOO_SupprimerZoneDEBUG}), u"a;c;");
  // A zone that never closes runs to the end of the text, past the line end, and takes "c;" with
  // it.
  EXPECT_EQ(Offusquer(u"a;/*[IF DEBUG]*/b;\nc;", {TOO_SupprimerZoneDEBUG}), u"a;");
  // Without the option the markers are plain comments.
  EXPECT_EQ(Offusquer(u"a;/*[IF DEBUG]*/b;", {TOO_SupprimerCommentaires}), u"a;b;");
}

TEST(OffuscateurJavascript, BreaksLongLinesAfterASemicolon) {
  // The limit is 10: "aaa;bbb;" has 8 characters and a third statement would make 12, so the break
  // goes after the second semicolon.
  EXPECT_EQ(Offusquer(u"aaa;bbb;ccc;ddd;", {}, 10), u"aaa;bbb;\r\nccc;ddd;");
  EXPECT_EQ(Offusquer(u"aaaaaaaaaaaa bbbbbbbbbbbb;", {}, 10), u"aaaaaaaaaaaa bbbbbbbbbbbb;");
  // Existing line ends restart the count, and the blank after the semicolon moves to the new line
  // with what follows.
  EXPECT_EQ(Offusquer(u"a; b; c;\nd; e;", {}, 6), u"a; b;\r\n c;\r\nd; e;");
}

TEST(OffuscateurJavascript, StyleSheetsKeepDoubleSlashesAndTheirWhitespace) {
  const String css = u"a { color : red } // b\n/* c */ d::e { x: url(//h/i) }";
  EXPECT_EQ(Offusquer(css, KToutes, 0, TLO_Css), u"a { color : red } // b d::e { x: url(//h/i) }");
  // A slash after "(" opens no regular expression in a style sheet: the end of the sheet stays.
  EXPECT_EQ(Offusquer(u"a { b: url(/i.png) }\nc {}", KToutes, 0, TLO_Css), u"a { b: url(/i.png) }\r\nc {}");
}

TEST(OffuscateurJavascript, StreamsAreUtf8InAndOut) {
  // The literal is split because a hexadecimal escape takes every hex digit after it, and the
  // letter a would join \xBF. The mark is read on the way in and not written on the way out.
  const std::string entree = "\xEF\xBB\xBF" "a = '\xC3\xA9' ;";
  TMemoryStream flux(TBytes(entree.begin(), entree.end()));
  TOffuscateurJavascript offuscateur(TLO_Javascript);
  auto sortie = offuscateur.OffuscerStream(u"a.js", &flux, 0, {TOO_SupprimerCaracteresInutile});
  const TBytes& octets = sortie->Bytes();
  EXPECT_EQ(std::string(octets.begin(), octets.end()), "a='\xC3\xA9' ;");
}

// The texts a list holds stay what they were while it grows past its first block, whatever that
// block was sized to (nothing, a few characters, more than is held) and whatever comes after it:
// short texts, pairs joined, texts longer than any block, a reservation once texts are held.
TEST(Sections, HeldTextsOutliveTheGrowthOfTheList) {
  const String longue(70000, u'y');
  for (const std::size_t reserve : {std::size_t(0), std::size_t(1), std::size_t(5), std::size_t(300), std::size_t(200000)}) {
    TSections sections;
    sections.Reserver(reserve);
    std::vector<std::pair<std::u16string_view, String>> tenus;
    for (int i = 0; i < 3000; ++i) {
      // Three of the 3000 texts, at 500, 1497 and 2494, are longer than 70000 characters; the
      // others end in 0 to 6 blanks, so their lengths keep shifting.
      const String texte = i % 997 == 500 ? longue + IntToStr(i) : u"t" + IntToStr(i) + String(std::size_t(i % 7), u' ');
      const String suite = i % 3 == 0 ? String(u"/") + IntToStr(i) : String();
      // Garder returns a view of the two parts joined. Both parts die at the end of the turn, so
      // the view has to lie in the list's own storage and not in the caller's strings.
      tenus.emplace_back(sections.Garder(texte, suite), texte + suite);
      if (i == 10) sections.Reserver(1000000);
    }
    EXPECT_TRUE(sections.Garder(u"").empty());
    // Compared only once all are held, so that a text moved or overwritten by a later one is seen.
    for (std::size_t i = 0; i < tenus.size(); ++i) {
      ASSERT_EQ(String(tenus[i].first), tenus[i].second) << "reserved " << reserve << ", text " << i;
    }
  }
}

// Random texts over the characters that open and close tokens: with no option the output is the
// normalised text, cut only where a string, comment or expression is left open; with every option
// the reducer ends and never grows a text beyond its separators.
TEST(OffuscateurJavascript, RandomTextsComeBackOrEndCleanly) {
  const std::u16string_view alphabet = u"ab1e. \t\n\r\"'/*=();-+{}\\,xé";
  // A fixed seed, and plain remainders in place of a library distribution, give the same 3000
  // texts at each run, so a failure can be repeated.
  std::mt19937 alea(45);
  for (int essai = 0; essai < 3000; ++essai) {
    String texte;
    const int longueur = int(alea() % 60);
    for (int i = 0; i < longueur; ++i) texte += alphabet[alea() % alphabet.size()];
    const String normal = Normaliser(texte);
    const String sortie = Offusquer(texte, {});
    // The output must be the start of the normalised text: an unclosed token drops the rest, but
    // what comes before it may not change.
    ASSERT_EQ(normal.compare(0, sortie.size(), sortie), 0) << Utf8Encode(texte);
    if (texte.find_first_of(u"\"'/") == String::npos) {
      ASSERT_EQ(sortie, normal) << Utf8Encode(texte);
    }
    for (Integer ligne : {0, 1, 7}) {
      const String reduit = Offusquer(texte, KToutes, ligne);
      Integer lignes = 0;
      for (char16_t c : reduit) lignes += c == u'\n';
      ASSERT_LE(reduit.size(), normal.size() + 2 * std::size_t(lignes) + 2) << Utf8Encode(texte);
    }
  }
}

// The reduced texts of scripts and style sheets that use every construct at once (comments kept or
// moved, blanks carried over a removed comment, multi-line strings and comments, regular
// expressions, debug zones, asserts, long lines), as the reducer has always written them.
TEST(OffuscateurJavascript, LesTextesReduitsRestentCeuxDeToujours) {
  const String script =
      u"/* Calcul des services */\n"
      u"function calculer(aService, aCoefficient) {\r\n"
      u"  assert(aService !== null);\n"
      u"  var   lTotal = 0;   // cumul\n"
      u"  for (var i = 0; i < aService.length; i++) {\n"
      u"    lTotal += aService[i].heures * aCoefficient - -1.5e-3 + 0x1F;\n"
      u"  }\n"
      u"  /*[IF DEBUG]*/ console.log('total : ' + lTotal); /*[ENDIF DEBUG]*/\n"
      u"  var lMotif = /ab+c/g, lTexte = \"l'\\\"été\\\"\";  \t\n"
      u"  x = a  /* milieu */  b;\n"
      u"  var s = 'sur\n deux lignes'; /* et\n un commentaire\n sur trois */ y = 1..2;\n"
      u"  obj.assert(a); {assert(b) c()} assert(d)\n"
      u"\n"
      u"  if (lTotal > 10) { return lTotal; } else { return lMotif.test(lTexte) ? 1 : 0; }\n"
      u"}\n";
  const String feuille = u"/* feuille */\nbody  { color : red ; }\r\na//b { margin: 0 }\n";
  // With every option and no limit, line ends remain only inside the string and after the brace
  // closing the loop. A limit of 40 cuts after semicolons, even those between the parentheses of
  // for; the line that stays longer has no semicolon early enough to cut at. Removing comments
  // alone takes the debug markers but leaves the call they enclosed. In the style sheet "a//b"
  // comes through whole.
  struct {
    TypeLangageOffuscation Langage;
    TypeOptionsOffuscation Options;
    Integer Longueur;
    const String& Texte;
    const char* Attendu;  // UTF-8
  } const cas[] = {
      {TLO_Javascript, KToutes, 0, script,
       "function calculer(aService,aCoefficient){;var lTotal=0;for(var i=0;i<aService.length;i++)"
       "{lTotal+=aService[i].heures*aCoefficient- -1.5e-3+0x1F;}\r\n"
       "var lMotif=/ab+c/g,lTexte=\"l'\\\"\xC3\xA9t\xC3\xA9\\\"\";x=a b;var s='sur\r\n"
       " deux lignes';y=1..2;obj.assert(a);{;c()} ;if(lTotal>10){return lTotal;} else{return lMot"
       "if.test(lTexte)?1:0;}}"},
      {TLO_Javascript, KToutes, 40, script,
       "function calculer(aService,aCoefficient){;\r\n"
       "var lTotal=0;for(var i=0;\r\n"
       "i<aService.length;\r\n"
       "i++){lTotal+=aService[i].heures*aCoefficient- -1.5e-3+0x1F;}\r\n"
       "var lMotif=/ab+c/g,lTexte=\"l'\\\"\xC3\xA9t\xC3\xA9\\\"\";\r\n"
       "x=a b;var s='sur\r\n"
       " deux lignes';y=1..2;\r\n"
       "obj.assert(a);{;c()} ;\r\n"
       "if(lTotal>10){return lTotal;\r\n"
       "} else{return lMotif.test(lTexte)?1:0;}}"},
      {TLO_Javascript, {TOO_SupprimerCommentaires}, 0, script,
       "\r\n"
       "function calculer(aService, aCoefficient) {\r\n"
       "  assert(aService !== null);\r\n"
       "  var   lTotal = 0;\r\n"
       "  for (var i = 0; i < aService.length; i++) {\r\n"
       "    lTotal += aService[i].heures * aCoefficient - -1.5e-3 + 0x1F;\r\n"
       "  }   console.log('total : ' + lTotal);\r\n"
       "  var lMotif = /ab+c/g, lTexte = \"l'\\\"\xC3\xA9t\xC3\xA9\\\"\";  \t\r\n"
       "  x = a    b;\r\n"
       "  var s = 'sur\r\n"
       " deux lignes';  y = 1..2;\r\n"
       "  obj.assert(a); {assert(b) c()} assert(d)\r\n"
       "\r\n"
       "  if (lTotal > 10) { return lTotal; } else { return lMotif.test(lTexte) ? 1 : 0; }\r\n"
       "}"},
      {TLO_Javascript, {TOO_SupprimerAssert, TOO_SupprimerZoneDEBUG}, 30, script,
       "/* Calcul des services */\r\n"
       "function calculer(aService, aCoefficient) {\r\n"
       ";\r\n"
       "  var   lTotal = 0;   // cumul\r\n"
       "  for (var i = 0;\r\n"
       " i < aService.length; i++) {\r\n"
       "    lTotal += aService[i].heures * aCoefficient - -1.5e-3 + 0x1F;\r\n"
       "  }\r\n"
       "  var lMotif = /ab+c/g, lTexte = \"l'\\\"\xC3\xA9t\xC3\xA9\\\"\";\r\n"
       "  \t\r\n"
       "  x = a  /* milieu */  b;\r\n"
       "  var s = 'sur\r\n"
       " deux lignes';\r\n"
       " /* et\r\n"
       " un commentaire\r\n"
       " sur trois */ y = 1..2;\r\n"
       "  obj.assert(a); { ; c()} ;\r\n"
       "\r\n"
       "  if (lTotal > 10) { return lTotal;\r\n"
       " } else { return lMotif.test(lTexte) ? 1 : 0;\r\n"
       " }\r\n"
       "}"},
      {TLO_Javascript, {}, 0, script,
       "/* Calcul des services */\r\n"
       "function calculer(aService, aCoefficient) {\r\n"
       "  assert(aService !== null);\r\n"
       "  var   lTotal = 0;   // cumul\r\n"
       "  for (var i = 0; i < aService.length; i++) {\r\n"
       "    lTotal += aService[i].heures * aCoefficient - -1.5e-3 + 0x1F;\r\n"
       "  }\r\n"
       "  /*[IF DEBUG]*/ console.log('total : ' + lTotal); /*[ENDIF DEBUG]*/\r\n"
       "  var lMotif = /ab+c/g, lTexte = \"l'\\\"\xC3\xA9t\xC3\xA9\\\"\";  \t\r\n"
       "  x = a  /* milieu */  b;\r\n"
       "  var s = 'sur\r\n"
       " deux lignes'; /* et\r\n"
       " un commentaire\r\n"
       " sur trois */ y = 1..2;\r\n"
       "  obj.assert(a); {assert(b) c()} assert(d)\r\n"
       "\r\n"
       "  if (lTotal > 10) { return lTotal; } else { return lMotif.test(lTexte) ? 1 : 0; }\r\n"
       "}"},
      {TLO_Css, KToutes, 20, feuille, "\r\nbody  { color : red ;\r\n }\r\na//b { margin: 0 }"},
  };
  for (const auto& c : cas)
    EXPECT_EQ(Utf8Encode(Offusquer(c.Texte, c.Options, c.Longueur, c.Langage)), c.Attendu)
        << "cas " << (&c - cas);
}

// A script of some hundred thousand characters, made of self-contained pieces (each starts with an
// identifier and ends with ";" and a line break) with every piece following every other, and three
// pieces holding a token longer than the list's blocks of text, is reduced exactly as its pieces are
// one by one, joined by the line break the passes leave between two pieces (none once the blanks are
// cut): the storage of the texts changes nothing of what a large script gives.
TEST(OffuscateurJavascript, UnGrandScriptDonneCeQueDonnentSesMorceaux) {
  const String courts[] = {
      u"function f(a) {\n  assert(a !== null);\n  var   t = 0;   // cumul\n"
      u"  /*[IF DEBUG]*/ log('t : ' + t); /*[ENDIF DEBUG]*/\n  return t - -1.5e-3 + 0x1F;\n}\nx = f(1);\n",
      u"s = 'sur\n deux lignes'; /* et\n un commentaire */ y = 1..2;  \t\n",
      u"m = /ab+c/g; t = \"l'\\\"été\\\"\";\r\n",
      u"obj.assert(a); {assert(b) c()} assert(d)\n;\n",
      u"if (m > 10) { n = m; } else { n = a  /* milieu */  b; } z = 0;\n\n",
  };
  const String longue(70000, u'x');
  const String longs[] = {u"l = '" + longue + u"';\n", u"c = 1; /*" + longue + u"*/\n", u"d = 2; // " + longue + u"\n"};
  std::vector<const String*> ordre;
  // The double loop gives the 25 ordered pairs of short pieces, a piece after itself included, so
  // a turn adds 50 pieces and thirty turns 1500. The long ones close the first three turns. Only
  // pointers are kept, so courts and longs must outlive ordre.
  for (std::size_t tour = 0; tour < 30; ++tour) {
    for (const String& a : courts) {
      for (const String& b : courts) {
        ordre.push_back(&a);
        ordre.push_back(&b);
      }
    }
    if (tour < std::size(longs)) ordre.push_back(&longs[tour]);
  }
  struct {
    TypeLangageOffuscation Langage;
    TypeOptionsOffuscation Options;
    Integer Longueur;
    // A style sheet keeps its blanks even with every option, so its pieces are still joined by CR
    // LF where those of a script are joined by nothing.
    std::u16string_view Jointure;
  } const cas[] = {
      {TLO_Javascript, {}, 0, u"\r\n"},
      {TLO_Javascript, {TOO_SupprimerCommentaires}, 0, u"\r\n"},
      {TLO_Javascript, {TOO_SupprimerAssert, TOO_SupprimerZoneDEBUG}, 40, u"\r\n"},
      {TLO_Javascript, KToutes, 0, u""},
      {TLO_Css, KToutes, 30, u"\r\n"},
  };
  for (const auto& c : cas) {
    std::map<const String*, String> reduits;
    String script;
    String attendu;
    for (const String* morceau : ordre) {
      // Pieces are told apart by address, so each of the eight is reduced once a case however
      // often it comes back.
      auto [reduit, nouveau] = reduits.try_emplace(morceau);
      if (nouveau) reduit->second = Offusquer(*morceau, c.Options, c.Longueur, c.Langage);
      // Tested before the piece is added: script is empty only for the first, which takes no joint
      // in front.
      if (!script.empty()) attendu += c.Jointure;
      script += *morceau;
      attendu += reduit->second;
    }
    const String obtenu = Offusquer(script, c.Options, c.Longueur, c.Langage);
    // Compared over the shorter of the two lengths, so mismatch does not read past either end; if
    // one text is just the start of the other, ecart is that shorter length.
    const std::size_t ecart = std::size_t(
        std::mismatch(obtenu.begin(), obtenu.begin() + std::min(obtenu.size(), attendu.size()), attendu.begin()).first -
        obtenu.begin());
    // Testing a boolean keeps both long texts out of the failure message, which shows 80
    // characters of each, starting up to 40 before the first difference.
    EXPECT_TRUE(obtenu == attendu) << "cas " << (&c - cas) << ", from character " << ecart << ": "
                                   << Utf8Encode(obtenu.substr(ecart > 40 ? ecart - 40 : 0, 80)) << " / "
                                   << Utf8Encode(attendu.substr(ecart > 40 ? ecart - 40 : 0, 80));
  }
}
