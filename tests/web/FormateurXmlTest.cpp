/*
 * Checks TFormateurXml by writing values into a memory stream, comparing the exact bytes, then
 * reading them back with a second formatter. The Xml helper ties a formatter to its stream, and
 * its Lecteur copies the bytes into a new, rewound one, since loading works only from the start of
 * a stream. Sections and values must be read in the order in which they were written, because the
 * reader walks the nodes one after the other. Error cases feed hand-written text through Xml::Lire
 * and compare the class and message of the exception, which Message turns into one string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "foundation/support/DateTime.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Format.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "web/FormateurXml.h"

// The names themselves are the text form: seAutomne is written as such and looked up by name when
// read. There are four, so the value 7 used further down lies beyond the type.
DECLARE_ENUM(TypeSaisonEssai, seHiver, sePrintemps, seEte, seAutomne)

namespace {

// The byte order mark takes 3 bytes and the declaration 38, so the header counts for 41 in the
// sizes the formatter returns.
const std::string kEntete = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Formatters are released through Free, so unique_ptr needs this deleter in place of a plain
// delete.
struct LibererFormateur {
  void operator()(TFormateurXml* AFormateur) const { AFormateur->Free(); }
};
using PFormateur = std::unique_ptr<TFormateurXml, LibererFormateur>;

// A writer over its own memory stream, and the reader of what it wrote.
struct Xml {
  PFormateur f{Creer<TFormateurXml>()};
  TFormateurXml* operator->() const { return f.get(); }
  // The cast is unchecked: it holds because a formatter created without a stream argument makes a
  // memory stream of its own.
  TMemoryStream& Flux() const { return static_cast<TMemoryStream&>(*f->GetFlux()); }
  std::string Texte() const { return std::string(Flux().Bytes().begin(), Flux().Bytes().end()); }
  // What follows the header.
  std::string Corps() const {
    const std::string t = Texte();
    // A missing header is made visible in the returned text, so a comparison with the expected
    // body fails and shows the reason.
    return t.compare(0, kEntete.size(), kEntete) == 0 ? t.substr(kEntete.size()) : "<no header>" + t;
  }
  // Works on a copy of the bytes, so the writer is left as it is and a test can ask for several
  // fresh readers.
  Xml Lecteur() const { return Lire(Texte()); }
  static Xml Lire(const std::string& AOctets) {
    Xml r;
    r.Flux().Write(AOctets.data(), static_cast<Int64>(AOctets.size()));
    // Writing leaves the position at the end, where the formatter would load nothing.
    r.Flux().SetPosition(0);
    return r;
  }
};

// Gives the class and the message as one string, such as "Exception: XML mal formé", so one
// comparison checks both. Only Exception and its descendants are caught; anything else goes up to
// the test framework.
String Message(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const Exception& e) {
    return e.ClassName() + String(u": ") + e.Message();
  }
  return u"(nothing raised)";
}

TEST(FormateurXml, SectionHoldingEscapedTextIsTheExactBytes) {
  Xml x;
  x->DebutEcritureSection(u"A");
  x->EcrireString(u"x<y");
  x->FinEcritureSection();
  EXPECT_EQ(x.Texte(), kEntete + "<A>x&lt;y</A>");

  Xml l = x.Lecteur();
  String s;
  l->DebutLectureSection(u"A");
  l->LireString(s);
  l->FinLectureSection();
  EXPECT_EQ(s, u"x<y");
}

TEST(FormateurXml, ObjectIsTheObjetElementWithItsMetaNameThenItsContent) {
  Ref<IResultat> r = CreerResultat();
  r->AjouterResultat(CreerResultat<TErreur>(S("a & \"b\"")));
  Xml x;
  x->EcrireObjetInterface(r.get(), TFSTout::Classe());
  x->EcrireObjetInterface(nullptr, TFSTout::Classe());
  // The empty comment parts two values written in a row: without it the 0 and the text after it
  // would merge into one text node. None is needed where an element follows, as after the 1.
  // Quotes stay as they are in text, and a null object becomes an Objet named NIL.
  EXPECT_EQ(x.Corps(),
            "<Objet><NomMetaInfo>TRESULTAT</NomMetaInfo>1"
            "<Objet><NomMetaInfo>TERREUR</NomMetaInfo>0<!---->a &amp; \"b\"</Objet></Objet>"
            "<Objet><NomMetaInfo>NIL</NomMetaInfo></Objet>");
}

TEST(FormateurXml, ClosingWithNothingOpenRaisesTheBalanceError) {
  Xml x;
  EXPECT_EQ(Message([&] { x->FinEcritureSection(); }),
            S("Exception: Des balises XML ouvrantes et fermantes ne concordent pas."));
  x->DebutEcritureSection(u"A");
  x->DebutEcritureSection(u"B");
  // The open tags are listed from the outermost to the innermost, and closing takes them from the
  // end.
  EXPECT_EQ(x->BalisesOuvertes(), (std::vector<String>{u"A", u"B"}));
  x->FinEcritureSection();
  x->FinEcritureSection();
  EXPECT_EQ(x.Corps(), "<A><B></B></A>");
  EXPECT_THROW(x->FinEcritureSection(), Exception);
  // Closing for reading checks nothing.
  Xml l = x.Lecteur();
  EXPECT_EQ(l->FinLectureSection(), 0);
  EXPECT_EQ(l->FinLectureSection(), 0);
}

TEST(FormateurXml, UnexpectedNodesAreRefused) {
  Xml x;
  x->DebutEcritureSection(u"Nom");
  x->EcrireInteger(5);
  x->FinEcritureSection();
  const String attendu = S("Exception: Type de noeud inattendu");
  // A name of another case.
  EXPECT_EQ(Message([&] { x.Lecteur()->DebutLectureSection(u"nom"); }), attendu);
  // A text where an element is expected.
  {
    // Once inside Nom the next node is the text 5, so asking for an element must fail even though
    // the name is the same.
    Xml l = x.Lecteur();
    l->DebutLectureSection(u"Nom");
    EXPECT_EQ(Message([&] { l->DebutLectureSection(u"Nom"); }), attendu);
  }
  // Past the last node.
  {
    Xml l = x.Lecteur();
    Integer v = 0;
    // The section is not closed after its value is read, so the reader is still inside Nom, where
    // no node is left.
    l->DebutLectureSection(u"Nom");
    l->LireInteger(v);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(Message([&] { l->DebutLectureSection(u"Nom"); }), attendu);
  }
}

TEST(FormateurXml, EmptyStringInASectionKeepsTheNextSectionInStep) {
  Xml x;
  for (const char16_t* nom : {u"A", u"B"}) {
    x->DebutEcritureSection(nom);
    // The comparison goes through String so that the characters are compared, not the addresses of
    // two literals.
    x->EcrireString(nom == String(u"A") ? u"" : u"b");
    x->FinEcritureSection();
  }
  EXPECT_EQ(x.Corps(), "<A></A><B>b</B>");
  Xml l = x.Lecteur();
  // The "?" shows that reading an empty value really assigns it. Section A has no text node, and
  // the reader must neither take that of B nor move past B.
  String a = u"?", b;
  l->DebutLectureSection(u"A");
  l->LireString(a);
  l->FinLectureSection();
  l->DebutLectureSection(u"B");
  l->LireString(b);
  EXPECT_EQ(a, u"");
  EXPECT_EQ(b, u"b");
}

TEST(FormateurXml, LoadsOnlyFromTheStartOfTheStream) {
  Xml x;
  x->DebutEcritureSection(u"A");
  x->FinEcritureSection();
  // Read where the writer left its stream: nothing is loaded, nothing is found.
  EXPECT_THROW(x->DebutLectureSection(u"A"), Exception);
  String s = u"?";
  // With nothing loaded, reading a string gives an empty value and returns 0, whereas opening a
  // section raises.
  EXPECT_EQ(x->LireString(s), 0);
  EXPECT_EQ(s, u"");
  // Rewound, the same stream loads.
  x.Flux().SetPosition(0);
  EXPECT_EQ(x->DebutLectureSection(u"A"), 0);
}

TEST(FormateurXml, HeaderOnlyBeforeTheFirstTokenOfAStream) {
  TMemoryStream flux;
  // The stream already holds 3 bytes when the formatter gets it, so no header is added; the values
  // simply follow "abc".
  flux.Write("abc", 3);
  PFormateur f(Creer<TFormateurXml>(&flux, false));
  // The writing methods return the number of bytes written: 2 for "42", then 7 for the marker
  // "<!---->".
  EXPECT_EQ(f->EcrireInteger(42), 2);
  EXPECT_EQ(f->EcrireString(u""), 7);  // the marker of an empty value after another one
  EXPECT_EQ(std::string(flux.Bytes().begin(), flux.Bytes().end()), "abc42<!---->");
  // An empty first text writes nothing at all, not even the header.
  Xml x;
  EXPECT_EQ(x->EcrireString(u""), 0);
  EXPECT_EQ(x.Flux().Size(), 0);
  // The empty value before it was not lost: this write brings the header (41), the marker that
  // stands for it (7) and "true" (4), 52 bytes in all.
  EXPECT_EQ(x->EcrireBoolean(true), static_cast<Integer>(kEntete.size() + 7 + 4));
}

TEST(FormateurXml, MalformedOrRefusedInputSaysXmlMalForme) {
  const String attendu = S("Exception: XML mal formé");
  // The first three texts break the XML rules: an unclosed tag, a mismatched one and an undeclared
  // entity. The last two are well formed but carry a DOCTYPE, and must be refused with the same
  // message.
  for (const std::string& texte : {std::string("<A>"), std::string("<A></B>"), kEntete + "<A>&bogus;</A>",
                                   std::string("<!DOCTYPE A [<!ENTITY e \"x\">]><A>&e;</A>"),
                                   kEntete + "<!DOCTYPE A SYSTEM \"file:///etc/passwd\"><A/>"}) {
    // Lire only fills the stream. The text is parsed at the first read, so the error is expected
    // from DebutLectureSection.
    Xml l = Xml::Lire(texte);
    EXPECT_EQ(Message([&] { l->DebutLectureSection(u"A"); }), attendu) << texte;
  }
}

TEST(FormateurXml, ValuesRenderAsTokensAndReadBack) {
  TDateTime date = EncodeDate(2024, 3, 1) + EncodeTime(8, 30, 5, 0);
  // Before day 0 the time of day is subtracted, because the whole part is the date and the
  // fraction counts forward whatever the sign: -1.5 is 1899-12-29 at 12:00.
  TDateTime ancienne = EncodeDate(1850, 6, 15) - EncodeTime(12, 0, 0, 0);  // before 1899-12-30
  const TGUID guid = TGUID::Parse("{C69B3581-A8CD-40B4-A22A-2E1B4DFB30B3}");
  TypeSaisonEssai saison = seAutomne;
  // One row holds a write, the exact text it must give inside a section, and a read that starts
  // from a different value, so that a read doing nothing is noticed.
  struct Cas {
    std::function<void(TFormateurXml*)> ecrire;
    std::string texte;
    std::function<void(TFormateurXml*)> verifier;
  };
  // Integer rows sit at the limits of their types. The float 0.1f is written with 15 significant
  // digits and still reads back equal once narrowed. A carriage return has to be written as &#13;,
  // because XML parsers turn a bare CR LF into LF and the character would be lost.
  const std::vector<Cas> cas = {
      {[](auto f) { f->EcrireBoolean(false); }, "false", [](auto f) { bool v = true; f->LireBoolean(v); EXPECT_FALSE(v); }},
      {[](auto f) { f->EcrireChar(u'<'); }, "&lt;", [](auto f) { char16_t v = 0; f->LireChar(v); EXPECT_EQ(v, u'<'); }},
      {[](auto f) { f->EcrireShortInt(-128); }, "-128", [](auto f) { ShortInt v = 0; f->LireShortInt(v); EXPECT_EQ(v, -128); }},
      {[](auto f) { f->EcrireSmallInt(-32768); }, "-32768", [](auto f) { SmallInt v = 0; f->LireSmallInt(v); EXPECT_EQ(v, -32768); }},
      {[](auto f) { f->EcrireLongInt(-7); }, "-7", [](auto f) { Integer v = 0; f->LireInteger(v); EXPECT_EQ(v, -7); }},
      {[](auto f) { f->EcrireInt64(INT64_MIN); }, "-9223372036854775808", [](auto f) { Int64 v = 0; f->LireInt64(v); EXPECT_EQ(v, INT64_MIN); }},
      {[](auto f) { f->EcrireByte(255); }, "255", [](auto f) { Byte v = 0; f->LireByte(v); EXPECT_EQ(v, 255); }},
      {[](auto f) { f->EcrireWord(65535); }, "65535", [](auto f) { Word v = 0; f->LireWord(v); EXPECT_EQ(v, 65535); }},
      {[](auto f) { f->EcrireLongWord(4294967295u); }, "4294967295", [](auto f) { Cardinal v = 0; f->LireCardinal(v); EXPECT_EQ(v, 4294967295u); }},
      {[](auto f) { f->EcrireSingle(0.1f); }, "0.100000001490116", [](auto f) { float v = 0; f->LireSingle(v); EXPECT_EQ(v, 0.1f); }},
      {[](auto f) { f->EcrireReal(-1.5); }, "-1.5", [](auto f) { double v = 0; f->LireDouble(v); EXPECT_EQ(v, -1.5); }},
      {[](auto f) { f->EcrireDouble(1e20); }, "1E20", [](auto f) { double v = 0; f->LireReal(v); EXPECT_EQ(v, 1e20); }},
      {[](auto f) { f->EcrireExtended(0.00001L); }, "1E-5", [](auto f) { long double v = 0; f->LireExtended(v); EXPECT_NEAR(static_cast<double>(v), 1e-5, 1e-20); }},
      {[](auto f) { f->EcrireDouble(-INFINITY); }, "-INF", [](auto f) { double v = 0; f->LireDouble(v); EXPECT_EQ(v, -INFINITY); }},
      {[&](auto f) { f->EcrireDateTime(date); }, "2024-03-01T08:30:05", [&](auto f) { TDateTime v = 0; f->LireDateTime(v); EXPECT_NEAR(v, date, 1e-9); }},
      {[&](auto f) { f->EcrireDateTime(ancienne); }, "1850-06-15T12:00:00", [&](auto f) { TDateTime v = 0; f->LireDateTime(v); EXPECT_NEAR(v, ancienne, 1e-9); }},
      {[&](auto f) { f->EcrireGUID(guid); }, "{C69B3581-A8CD-40B4-A22A-2E1B4DFB30B3}", [&](auto f) { TGUID v{}; f->LireGUID(v); EXPECT_EQ(v, guid); }},
      {[&](auto f) { f->Ecrire(saison); }, "seAutomne", [](auto f) { TypeSaisonEssai v = seHiver; f->Lire(v); EXPECT_EQ(v, seAutomne); }},
      {[](auto f) { f->EcrireClasse(TErreur::StaticClass()); }, "<NomMetaInfo>TERREUR</NomMetaInfo>", [](auto f) { TClass v = nullptr; f->LireClasse(v); EXPECT_EQ(v, TErreur::StaticClass()); }},
      {[](auto f) { f->EcrireString(S("tab\there\r\nline 2 & é")); }, "tab\there&#13;\nline 2 &amp; \xC3\xA9", [](auto f) { String v; f->LireString(v); EXPECT_EQ(v, S("tab\there\r\nline 2 & é")); }},
      {[](auto f) { f->EcrireString(u"  "); }, "  ", [](auto f) { String v; f->LireString(v); EXPECT_EQ(v, u"  "); }},
  };
  const char16_t ancien = SeparateurDecimal();
  DefinirSeparateurDecimal(u',');  // the text form keeps "." whatever the locale
  for (const Cas& c : cas) {
    Xml x;
    x->DebutEcritureSection(u"V");
    c.ecrire(x.f.get());
    x->FinEcritureSection();
    EXPECT_EQ(x.Corps(), "<V>" + c.texte + "</V>");
    Xml l = x.Lecteur();
    l->DebutLectureSection(u"V");
    c.verifier(l.f.get());
  }
  // The separator is a setting shared beyond this test, so the earlier one is put back.
  DefinirSeparateurDecimal(ancien);
}

TEST(FormateurXml, BadTokensRaiseTheConversionErrors) {
  struct Cas {
    const char* texte;
    std::function<void(TFormateurXml*)> lire;
    const char* message;
  };
  // The integers lie one step outside their types: 128 for a ShortInt ending at 127, -1 for a
  // Cardinal starting at 0. A null message means that only the exception class is checked.
  const std::vector<Cas> cas = {
      {"TRUE", [](auto f) { bool v; f->LireBoolean(v); }, "EConvertError: 'TRUE' n'est pas une valeur booléenne"},
      {"ab", [](auto f) { char16_t v; f->LireChar(v); }, "EConvertError: L'expression \"ab\" n'a pas le nombre de caractères attendu."},
      {"128", [](auto f) { ShortInt v; f->LireShortInt(v); }, "EConvertError: Débordement d'entier"},
      {"-1", [](auto f) { Cardinal v; f->LireCardinal(v); }, "EConvertError: Débordement d'entier"},
      {"1,5", [](auto f) { double v; f->LireDouble(v); }, "EConvertError: '1,5' n'est pas une valeur en virgule flottante correcte"},
      {"2024-03-01T08", [](auto f) { TDateTime v; f->LireDateTime(v); }, "Exception: Mauvais format"},
      {"2024-13-01T08:00:00", [](auto f) { TDateTime v; f->LireDateTime(v); }, nullptr},
      {"seMousson", [](auto f) { TypeSaisonEssai v; f->Lire(v); }, "ERangeError: Erreur de lecture du flux"},
      {"{nope}", [](auto f) { TGUID v; f->LireGUID(v); }, nullptr},
  };
  for (const Cas& c : cas) {
    Xml l = Xml::Lire(std::string("<V>") + c.texte + "</V>");
    // The section is opened outside Message, so an error in opening it cannot pass for the
    // conversion error under test.
    l->DebutLectureSection(u"V");
    const String m = Message([&] { c.lire(l.f.get()); });
    if (c.message != nullptr)
      EXPECT_EQ(m, S(c.message)) << c.texte;
    else
      EXPECT_EQ(m.rfind(u"EConvertError: ", 0), 0u) << c.texte;
  }
  // An enumeration variable holding a value beyond its type is refused before anything is written.
  Xml x;
  auto hors = static_cast<TypeSaisonEssai>(7);
  EXPECT_EQ(Message([&] { x->Ecrire(hors); }), S("ERangeError: Erreur d'écriture dans le flux"));
  // Not even the header may be there: the value is checked before the first byte goes out.
  EXPECT_EQ(x.Flux().Size(), 0);
}

TEST(FormateurXml, ValuesWithoutSectionsOfTheirOwnReadBackInStep) {
  // Values one after the other, empty ones among them, at the top level and inside a section.
  const std::vector<String> valeurs = {u"0", u"boom", u"", u"", u"x", u"", u"y<", u""};
  Xml x;
  // Neighbouring texts would merge, "0" and "boom" into "0boom", so the writer has to keep them
  // apart. The list ends with an empty value, which must still be found before the section opens
  // and before it closes.
  for (const String& v : valeurs) x->EcrireString(v);
  x->DebutEcritureSection(u"S");
  for (const String& v : valeurs) x->EcrireString(v);
  x->FinEcritureSection();
  x->EcrireInteger(3);
  x->EcrireChar(u'&');
  // A zero byte and 255 are included, to check that raw data survives being carried as text.
  const Byte donnees[] = {1, 0, 255};
  x->EcrireDonnees(donnees, 3);

  Xml l = x.Lecteur();
  auto lireTout = [&] {
    for (const String& attendu : valeurs) {
      // Starting from "?" proves that an empty value is assigned and not just skipped.
      String v = u"?";
      l->LireString(v);
      EXPECT_EQ(v, attendu);
    }
  };
  // The same list is read twice, at the top level and inside S, each time ending exactly where the
  // next item begins; a single missed empty value would shift all that follows.
  lireTout();
  l->DebutLectureSection(u"S");
  lireTout();
  l->FinLectureSection();
  Integer n = 0;
  char16_t c = 0;
  Byte lus[3] = {};
  l->LireInteger(n);
  l->LireChar(c);
  l->LireDonnees(lus, 3);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(c, u'&');
  EXPECT_EQ(std::vector<Byte>(lus, lus + 3), std::vector<Byte>(donnees, donnees + 3));
}

// A stream that takes no more than a few bytes.
class TFluxPlein : public TMemoryStream {
 public:
  Int64 Write(const void* ABuffer, Int64 ACount) override {
    // The stream holds 8 bytes in all: a write takes what still fits and returns that count, then
    // 0 once full, without raising.
    const Int64 n = std::min<Int64>(ACount, 8 - Size());
    return n > 0 ? TMemoryStream::Write(ABuffer, n) : 0;
  }
};

TEST(FormateurXml, ShortWriteRaisesInStrictModeElseGivesMinusOne) {
  TFluxPlein flux;
  PFormateur f(Creer<TFormateurXml>(&flux, false));
  // The 41-byte header alone does not fit in 8 bytes, so the very first value already meets the
  // short write.
  EXPECT_EQ(Message([&] { f->EcrireString(u"abc"); }), S("EWriteError: Erreur d'écriture dans le flux"));
  // Outside strict mode the same failure is reported by the return value -1, so a caller has to
  // check it after each write.
  f->SetModeStrict(false);
  EXPECT_EQ(f->EcrireInteger(1), -1);
  EXPECT_EQ(f->DebutEcritureSection(u"A"), -1);
}

}  // namespace
