/*
 * Exercises the XML layer from typed reads and writes of nodes up to whole documents loaded from
 * text or from a file. Most cases parse a small literal document, act on its root and compare the
 * resulting markup exactly, so whitespace and line breaks count as much as elements. The formatter
 * cases add and remove indented elements, the navigation cases walk children by name, and the last
 * ones cover character filtering and the XML form of a version.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "foundation/xml/ErreurXml.h"
#include "foundation/support/HttpChaine.h"
#include "foundation/xml/RoutinesXml.h"
#include "foundation/support/String.h"
#include "foundation/xml/VersionXml.h"
#include "foundation/xml/MiseEnFormeXml.h"
#include "foundation/xml/XmlUtilitaire.h"

namespace {

// Parses the text and hands back the document. The check is an EXPECT because ASSERT macros need a
// function returning void, so after a failed load the caller still goes on, with the parser's
// description in the test output.
DomDocument Charger(const String& AXml) {
  DomDocument doc = DomDocument::Create();
  EXPECT_TRUE(doc.loadXML(AXml)) << Utf8Encode(doc.parseError().describe());
  return doc;
}

TEST(RoutinesXml, ReadTypedValuesWithDefaults) {
  DomDocument doc = Charger(u"<R><N>12a</N><M>-7</M><P>+3</P><G>2147483648</G><V/><B1>TRUE</B1><B2>1</B2><B3>false</B3></R>");
  DomNode r = doc.documentElement();
  struct Cas { const char16_t* xpath; Integer attendu; };
  // The default 99 comes back for text that is not entirely a number (12a), for 2147483648, which
  // is one above the largest signed 32-bit value, for an empty element and for an absent one. A
  // leading plus sign is accepted.
  for (const Cas& c : {Cas{u"N", 99}, Cas{u"M", -7}, Cas{u"P", 3}, Cas{u"G", 99}, Cas{u"V", 99}, Cas{u"Absent", 99}})
    EXPECT_EQ(LireEntierNoeud(r, c.xpath, 99), c.attendu) << Utf8Encode(c.xpath);
  EXPECT_TRUE(LireBooleenNoeud(r, u"B1", false));
  // The text 1 is not taken as true, nor does it fall back to the default: it reads as false. Only
  // the empty and the absent elements below give the default.
  EXPECT_FALSE(LireBooleenNoeud(r, u"B2", true));
  EXPECT_FALSE(LireBooleenNoeud(r, u"B3", true));
  EXPECT_TRUE(LireBooleenNoeud(r, u"V", true));
  EXPECT_TRUE(LireBooleenNoeud(r, u"Absent", true));
  // A selected element without text gives the empty text, not the default.
  EXPECT_EQ(LireTexteNoeud(r, u"V", u"defaut"), u"");
  EXPECT_EQ(LireTexteNoeud(r, u"Absent", u"defaut"), u"defaut");
  EXPECT_EQ(LireTexteNoeud(r, u"M", u"defaut"), u"-7");
  // This reads the node's own value: the text node under M has one, while the element M itself has
  // none and gives empty text.
  EXPECT_EQ(LireValeurNoeud(r, u"M/text()"), u"-7");
  EXPECT_EQ(LireValeurNoeud(r, u"M"), u"");
  EXPECT_TRUE(ExisteNoeud(r, u"B1"));
  EXPECT_FALSE(ExisteNoeud(r, u"B4"));
  EXPECT_EQ(SelectionnerNoeuds(r, u"*").length(), 8);
}

TEST(RoutinesXml, BuildElementsAndAttributes) {
  DomDocument doc = Charger(u"<R/>");
  DomNode r = doc.documentElement();
  AjouterElementTexte(r, u"T", u"a<b");
  AjouterElementTexte(r, u"Vide", u"");
  AjouterElementBooleen(r, u"B", true);
  AjouterElementEntier(r, u"E", -42);
  AjouterElementCardinal(r, u"C", 4294967295u);
  // Empty text must create no text node, otherwise the element would not be written as a
  // self-closing tag.
  EXPECT_FALSE(r.selectSingleNode(u"Vide").hasChildNodes());
  // A null value means no attribute: nothing is added here, and further down it removes the one
  // that was set.
  AffecterAttribut(r, u"absent", std::nullopt);
  EXPECT_EQ(r.xml(), u"<R><T>a&lt;b</T><Vide/><B>true</B><E>-42</E><C>4294967295</C></R>");
  AffecterAttribut(r, u"a", String(u"1"));
  EXPECT_EQ(LireAttribut(r, u"a"), u"1");
  AffecterAttribut(r, u"a", std::nullopt);
  EXPECT_EQ(LireAttribut(r, u"a"), u"");
  EXPECT_FALSE(r.hasAttribute(u"a"));
}

TEST(RoutinesXml, DomFailuresAreProgramExceptionsSayingWhere) {
  DomDocument doc = Charger(u"<R/>");
  try {
    // The unclosed bracket makes the expression invalid. The error must come out as the program's
    // own exception class, with the faulty expression quoted in its message.
    SelectionnerNoeuds(doc.documentElement(), u"R[");
    FAIL();
  } catch (const Exception& e) {
    ASSERT_TRUE(e.InheritsFrom(EErreurXml::StaticClass()));
    EXPECT_NE(e.Message().find(u"Sélection XPath incorrecte"), String::npos);
    EXPECT_NE(e.Message().find(u"R["), String::npos);
  }
  try {
    TXmlUtilitaireDonnee donnee(u"<A>\n<B></A>");
    FAIL();
  } catch (const EErreurXml& e) {
    EXPECT_EQ(e.Genre, DomErrorKind::Parse);
    EXPECT_EQ(e.Ligne, 2);
    EXPECT_NE(e.Message().find(u"XML mal formé"), String::npos);
    EXPECT_NE(e.Message().find(u"ligne 2"), String::npos);
  }
  try {
    TXmlUtilitaireDonnee donnee(u"<!DOCTYPE A [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><A>&e;</A>");
    FAIL();
  } catch (const EErreurXml& e) {
    // A refused document type has its own kind, distinct from Parse, so a caller can tell it from
    // malformed text.
    EXPECT_EQ(e.Genre, DomErrorKind::DtdProhibited);
  }
}

TEST(XMLFormateur, IndentsAddedElementsAndTidiesRemovals) {
  DomDocument doc = Charger(u"<ROOT/>");
  DomNode racine = doc.documentElement();
  EXPECT_EQ(TXMLFormateur::Indentation(racine), 0);
  DomNode e1 = TXMLFormateur::AjouterElement(racine, u"e1");
  DomNode e2 = TXMLFormateur::AjouterElement(racine, u"e2");
  // Each child stands on its own CRLF line with one tab per level, and the closing tag returns to
  // the parent's depth. Children of e1, itself at depth 1, therefore get two tabs below.
  EXPECT_EQ(racine.xml(), u"<ROOT>\r\n\t<e1/>\r\n\t<e2/>\r\n</ROOT>");
  EXPECT_EQ(TXMLFormateur::Indentation(e1), 1);

  // One level down, and inserted before a sibling by position.
  TXMLFormateur::AjouterElement(e1, u"a");
  TXMLFormateur::AjouterElement(e1, doc.createElement(u"avant"), 1);
  EXPECT_EQ(e1.xml(), u"<e1>\r\n\t\t<avant/>\r\n\t\t<a/>\r\n\t</e1>");
  // A position past the children appends.
  TXMLFormateur::AjouterElement(e1, u"fin", 99);
  EXPECT_EQ(e1.xml(), u"<e1>\r\n\t\t<avant/>\r\n\t\t<a/>\r\n\t\t<fin/>\r\n\t</e1>");

  TXMLFormateur::SupprimerElement(e2);
  // Removing e2 must also take the line break and tab before it. The expected text is built from
  // the current markup of e1, as only the layout of ROOT is at stake here.
  EXPECT_EQ(racine.xml(), u"<ROOT>\r\n\t" + e1.xml() + u"\r\n</ROOT>");
  TXMLFormateur::SupprimerElement(e1.selectSingleNode(u"a"));
  EXPECT_EQ(e1.xml(), u"<e1>\r\n\t\t<avant/>\r\n\t\t<fin/>\r\n\t</e1>");

  // Survives a save and a reload (line breaks then read as LF) and goes on indenting.
  DomDocument relu = Charger(doc.xml());
  TXMLFormateur::AjouterElement(relu.documentElement(), u"e3");
  TXMLFormateur::SupprimerElement(relu.documentElement().selectSingleNode(u"e1"));
  // The mixed breaks are expected: the LF comes from the reloaded text, the CRLF before the
  // closing tag from the formatter.
  EXPECT_EQ(relu.documentElement().xml(), u"<ROOT>\n\t<e3/>\r\n</ROOT>");
}

TEST(XMLFormateur, RemovalTakesTheCommentThatGoesWithTheNode) {
  // Each case removes the element b from the markup in avant and must give apres. In the case of
  // ca, the comment, the node and one of the three whitespace texts around them go; the two texts
  // left side by side make a line holding just a tab.
  struct Cas { const char16_t* avant; const char16_t* apres; };
  // Documents as read back from a file: their line breaks are LF.
  const Cas cas[] = {
      // The last element, directly after a text: that text carries the closing tag.
      {u"<R>\n\t<a/>\n\t<b/></R>", u"<R>\n\t<a/>\r\n</R>"},
      // A comment above the node goes with it, when another comment follows...
      {u"<R>\n\t<!--ca-->\n\t<b/>\n\t<!--cc-->\n\t<c/>\n</R>", u"<R>\n\t\n\t<!--cc-->\n\t<c/>\n</R>"},
      // ... or when nothing follows.
      {u"<R><a/><!--cb--><b/></R>", u"<R><a/></R>"},
      // A first node followed by a comment takes that comment.
      {u"<R><b/>\n\t<!--cb-->\n\t<c/>\n</R>", u"<R>\n\t<c/>\n</R>"},
      // Between two texts: the text before it goes.
      {u"<R>\n\t<a/>\n\t<b/>\n\t<c/>\n</R>", u"<R>\n\t<a/>\n\t<c/>\n</R>"},
      // Alone: nothing else to tidy.
      {u"<R><b/></R>", u"<R/>"},
  };

  for (const Cas& c : cas) {
    SCOPED_TRACE(Utf8Encode(c.avant));
    DomDocument doc = Charger(c.avant);
    TXMLFormateur::SupprimerElement(doc.documentElement().selectSingleNode(u"b"));
    EXPECT_EQ(doc.documentElement().xml(), c.apres);
  }
}

TEST(XmlUtilitaire, NavigatesByChildName) {
  DomDocument doc = Charger(u"<R><A n='1'/><B/><A n='2'>l1\nl2\r\nl3</A></R>");
  DomNode r = doc.documentElement(), courant;
  std::vector<String> vus;
  // GetFirst sets the current node that GetNext then moves on from, so the two must be called in
  // this order with the same parent and name. At the end GetNext returns false and leaves the
  // current node null.
  for (bool ok = TXmlUtilitaire::GetFirst(courant, r, u"A"); ok; ok = TXmlUtilitaire::GetNext(courant, r, u"A"))
    vus.push_back(courant.getAttribute(u"n"));
  EXPECT_EQ(vus, (std::vector<String>{u"1", u"2"}));
  EXPECT_FALSE(courant);
  EXPECT_FALSE(TXmlUtilitaire::GetFirst(courant, r, u"a"));  // names compared exactly

  DomNode n;
  // An empty name stands for the given node itself, which is also how the text of the current node
  // is read further down.
  EXPECT_TRUE(TXmlUtilitaire::GetNoeud(n, r, u""));
  EXPECT_EQ(n, r);
  String texte = u"x";
  EXPECT_FALSE(TXmlUtilitaire::GetNoeudTexte(texte, r, u"Z"));
  // A failed lookup clears its output: the earlier x must not remain.
  EXPECT_EQ(texte, u"");
  String attribut;
  EXPECT_TRUE(TXmlUtilitaire::GetAttribut(attribut, r, u"n", u"A"));
  EXPECT_EQ(attribut, u"1");
  // Three ways to fail without an exception: the attribute is missing, the child is missing, or
  // the starting node is null.
  EXPECT_FALSE(TXmlUtilitaire::GetAttribut(attribut, r, u"absent", u"A"));
  EXPECT_FALSE(TXmlUtilitaire::GetAttribut(attribut, r, u"n", u"Z"));
  EXPECT_FALSE(TXmlUtilitaire::GetAttribut(attribut, DomNode(), u"n", u"A"));

  TXmlUtilitaire::GetFirst(courant, r, u"A");
  TXmlUtilitaire::GetNext(courant, r, u"A");
  EXPECT_TRUE(TXmlUtilitaire::GetNoeudTexte(texte, courant, u""));
  // The source mixes LF and CRLF, which an XML parser reads as LF. The text returned has CRLF at
  // both breaks.
  EXPECT_EQ(texte, u"l1\r\nl2\r\nl3");
}

TEST(XmlUtilitaire, DocumentFromTextOrFile) {
  TXmlUtilitaireDonnee texte(u"<R>a\u0001b\u000Cc</R>");  // forbidden characters are dropped first
  EXPECT_EQ(texte.GetRacine().text(), u"abc");
  TXmlUtilitaireDonnee vide(String(u""));
  EXPECT_FALSE(vide.GetRacine());

  // The process id in the folder name keeps test programs running at the same time out of each
  // other's files.
  const std::filesystem::path dossier =
      std::filesystem::temp_directory_path() / ("xmlutil_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier);
  const String absent = Utf8Decode((dossier / "absent.xml").string());
  // Here a path with no file behind it is no error: the document starts without a root, which the
  // caller then creates.
  TXmlUtilitaireDonnee nouveau(absent, true);
  EXPECT_FALSE(nouveau.GetRacine());
  nouveau.Document().setDocumentElement(nouveau.Document().createElement(u"ROOT"));
  EXPECT_EQ(nouveau.Document().saveToBytes(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT/>\r\n");

  const std::filesystem::path fichier = dossier / "f.xml";
  // Byte E9 is é in ISO-8859-1, so the declared encoding must be honoured on reading. Saving then
  // writes UTF-8: the declaration changes and é becomes the two bytes C3 A9.
  std::ofstream(fichier, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R>\xE9</R>";
  TXmlUtilitaireDonnee lu(Utf8Decode(fichier.string()), true);
  EXPECT_EQ(lu.GetRacine().text(), u"é");
  EXPECT_EQ(lu.Document().saveToBytes(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<R>\xC3\xA9</R>\r\n");
  std::ofstream(fichier, std::ios::binary | std::ios::trunc) << "<R>";
  EXPECT_THROW(TXmlUtilitaireDonnee(Utf8Decode(fichier.string()), false), EErreurXml);
  std::filesystem::remove_all(dossier);
}

TEST(HttpChaine, RemovesTheCharactersXmlForbids) {
  // The length is given because the text holds a null character, at which a plain conversion from
  // the literal would stop. The 16 counts 15 characters plus the literal's final null, which must
  // be dropped as well. Tab, LF and CR stay.
  EXPECT_EQ(THttpChaine::SupprimerCaracteresInterditsXml(std::u16string(u"a\tb\nc\rd\u000Ce\u007Ff\0g\u001Fh", 16)),
            u"a\tb\nc\rdefgh");
  EXPECT_EQ(THttpChaine::SupprimerCaracteresInterditsXml(u"é€ ok"), u"é€ ok");
}

TEST(Version, WritesAndReadsItsXmlForm) {
  DomDocument doc = Charger(u"<R><TypeVersion><Numero>9</Numero></TypeVersion><Autre/></R>");
  DomNode r = doc.documentElement();
  DomNode element = SerialiserVersionDansXml(TypeVersion{1, 2}, r);
  EXPECT_EQ(element.parentNode(), r);
  // Writing replaces the existing version element instead of adding a second one, and the new one
  // comes after Autre, as the last child.
  EXPECT_EQ(r.xml(), u"<R><Autre/><TypeVersion><Numero>1</Numero><Numero>2</Numero></TypeVersion></R>");
  TypeVersion lue{7};
  lue = DeserialiserVersionDepuisXml(r);
  EXPECT_EQ(lue, (TypeVersion{1, 2}));

  // The variable starts with a number so that an empty result shows the old content was replaced,
  // both for an empty element and for an absent one.
  TypeVersion vide{3};
  vide = DeserialiserVersionDepuisXml(Charger(u"<R><TypeVersion/></R>").documentElement());
  EXPECT_TRUE(vide.Numeros.empty());
  TypeVersion absente{3};
  absente = DeserialiserVersionDepuisXml(Charger(u"<R/>").documentElement());
  EXPECT_TRUE(absente.Numeros.empty());
  TypeVersion grand;
  grand = DeserialiserVersionDepuisXml(Charger(u"<R><TypeVersion><Numero>300</Numero><Numero>12</Numero></TypeVersion></R>").documentElement());
  EXPECT_EQ(grand, (TypeVersion{300 & 0xFF, 12}));
  EXPECT_THROW(grand = DeserialiserVersionDepuisXml(Charger(u"<R><TypeVersion><Numero>x</Numero></TypeVersion></R>").documentElement()),
               EConvertError);
}

}  // namespace
