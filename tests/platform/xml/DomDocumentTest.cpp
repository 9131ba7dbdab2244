/*
 * Exercises the DOM classes by building or parsing small documents, editing and querying them, and
 * comparing the serialised result with exact text. Failed loads return false and leave their
 * details in parseError, while refused edits, saves, XPath expressions and namespace bindings
 * throw a DomError carrying a kind. Several tests save one document and reload it into a second
 * one, so that writer and reader are checked against each other. Nodes are used through handles,
 * whose ownership, lifetime and equality are checked too. Tests that need files keep them in a
 * temporary folder tied to a local object.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/xml/DomDocument.h"

namespace {

// Widens byte by byte without decoding, so it holds for ASCII text only, and the paths passed
// through it must be ASCII.
std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Owns a folder for the length of a test: the constructor creates it and the destructor removes it
// with its content, even when an ASSERT leaves the test early.
class DossierTemporaire {
 public:
  DossierTemporaire() {
    // The process id keeps test programs running at the same time apart, and the address of the
    // object keeps two folders alive in one process apart.
    FChemin = std::filesystem::temp_directory_path() / ("dom_test_" + std::to_string(::getpid()) + "_" +
                                                         std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(FChemin);
  }
  ~DossierTemporaire() { std::filesystem::remove_all(FChemin); }
  std::string Fichier(const std::string& nom) const { return (FChemin / nom).string(); }
  static void Ecrire(const std::string& chemin, const std::string& octets) {
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the caller loads it.
    std::ofstream(chemin, std::ios::binary) << octets;
  }
  static std::string Lire(const std::string& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path FChemin;
};

TEST(DomDocument, BuildsAndSavesWithTheDeclaredEncoding) {
  DomDocument doc = DomDocument::Create();
  // The declaration is an ordinary node placed before the root. Its encoding drives the save,
  // which is why é is expected as the two bytes C3 A9 below.
  doc.node().appendChild(doc.createProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\""));
  DomNode racine = doc.createElement(u"ROOT");
  doc.setDocumentElement(racine);
  racine.setAttribute(u"VERSION", u"12.0.2");
  DomNode a = doc.createElement(u"A");
  a.setText(u"x<y & \"z\" é");
  racine.appendChild(a);
  racine.appendChild(doc.createElement(u"Vide"));
  // The line ends come from the serialiser: a CR LF after the declaration and one after the root,
  // but none between the children, since white space added there would become text nodes on
  // reload. Quotes need no escape in text, unlike < and &.
  EXPECT_EQ(doc.saveToBytes(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<ROOT VERSION=\"12.0.2\"><A>x&lt;y &amp; \"z\" \xC3\xA9</A><Vide/></ROOT>\r\n");
  DomSaveOptions marque;
  marque.byteOrderMark = true;
  // Nine bytes are the three of the UTF-8 mark and the six of "<?xml ".
  EXPECT_EQ(doc.saveToBytes(marque).substr(0, 9), "\xEF\xBB\xBF<?xml ");
  // Handles obtained by different routes compare equal when they stand for the same node or
  // document.
  EXPECT_EQ(doc.documentElement(), racine);
  EXPECT_EQ(racine.ownerDocument(), doc);
}

TEST(DomDocument, ReloadsWhatItSavesInEveryEncoding) {
  for (const char16_t* encodage : {u"UTF-8", u"UTF-16", u"ISO-8859-1", u"windows-1252", u"US-ASCII"}) {
    // Encoding names are ASCII, so narrowing each char16_t to a char loses nothing.
    SCOPED_TRACE(std::string(encodage, encodage + std::char_traits<char16_t>::length(encodage)));
    DomDocument doc = DomDocument::Create();
    doc.node().appendChild(doc.createProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"" + std::u16string(encodage) + u"\""));
    DomNode r = doc.createElement(u"R");
    doc.setDocumentElement(r);
    // The characters are chosen to overflow the smaller encodings: ISO-8859-1 has é but not €,
    // windows-1252 has both but not U+4E2D, US-ASCII has none of them, and U+1F600 takes a
    // surrogate pair in UTF-16. They can survive the round trip only if the save writes character
    // references for what the encoding lacks.
    const std::u16string texte = u"é€\u4E2D\U0001F600\r\nfin";
    r.setText(texte);
    // An XML reader turns a raw line feed or tab inside an attribute into a space. Getting the
    // same value back therefore requires the save to write them as character references.
    r.setAttribute(u"a", u"l1\nl2\t\"q\"");
    const std::string octets = doc.saveToBytes();
    DomDocument relu = DomDocument::Create();
    ASSERT_TRUE(relu.loadBytes(octets)) << std::string(relu.parseError().describe().begin(), relu.parseError().describe().end());
    // A reader sees a CR LF of text as a line feed, as XML has it.
    EXPECT_EQ(relu.documentElement().text(), u"é€\u4E2D\U0001F600\nfin");
    EXPECT_EQ(relu.documentElement().getAttribute(u"a"), u"l1\nl2\t\"q\"");
    // The declaration comes back as the first node, as it was written.
    EXPECT_EQ(relu.node().firstChild().nodeName(), u"xml");
  }
}

TEST(DomDocument, ParseErrorsSayWhatAndWhere) {
  DomDocument doc = DomDocument::Create();
  // The closing tag that does not match stands on the second line, hence the line expected below.
  EXPECT_FALSE(doc.loadXML(u"<A>\n  <B></C>\n</A>"));
  const DomParseError& e = doc.parseError();
  EXPECT_EQ(e.kind, DomErrorKind::Parse);
  EXPECT_EQ(e.line, 2);
  EXPECT_GT(e.column, 0);
  EXPECT_NE(e.reason.find(u"mismatch"), std::u16string::npos);
  // A failed load leaves no partial tree behind: the document element is a null node, which tests
  // as false.
  EXPECT_FALSE(doc.documentElement());

  DossierTemporaire dossier;
  EXPECT_FALSE(doc.load(U(dossier.Fichier("absent.xml"))));
  // A file that cannot be read has its own kind, so a caller can tell it from a file that was read
  // but is malformed.
  EXPECT_EQ(doc.parseError().kind, DomErrorKind::FileRead);
  EXPECT_EQ(doc.parseError().source, U(dossier.Fichier("absent.xml")));

  const std::string chemin = dossier.Fichier("mauvais.xml");
  // The repeated attribute x breaks well-formedness on the third line, after the declaration and
  // the line of <A>.
  DossierTemporaire::Ecrire(chemin, "<?xml version=\"1.0\"?>\n<A>\n<B x='1' x='2'/></A>");
  EXPECT_FALSE(doc.load(U(chemin)));
  EXPECT_EQ(doc.parseError().line, 3);
  EXPECT_NE(doc.parseError().describe().find(U(chemin)), std::u16string::npos);

  // Nothing at all, white space alone, an unclosed root, two roots and bare text: none of these
  // has exactly one complete root element.
  for (const char* mauvais : {"", "   ", "<A>", "<A/><B/>", "texte"}) EXPECT_FALSE(doc.loadBytes(mauvais)) << mauvais;
  EXPECT_TRUE(doc.loadXML(u"<A/>"));
  // A successful load clears the error left by the failures before it.
  EXPECT_FALSE(doc.parseError().failed());
}

// A bound on the nodes of a document stops its reading as soon as it is passed; elements,
// attributes, comments, processing instructions and CDATA sections each count one.
TEST(DomDocument, LoadingStopsPastTheBoundOnNodes) {
  DomDocument doc = DomDocument::Create();
  const std::string texte = "<A x='1'><B/><!--c--><?p d?><![CDATA[e]]></A>";  // six nodes
  // The bound is inclusive: A, its attribute x, B, the comment, the instruction and the CDATA
  // section make six, and six are accepted.
  EXPECT_TRUE(doc.loadBytes(texte, 6));
  EXPECT_EQ(doc.documentElement().nodeName(), u"A");
  // A bound of 0 does not mean that no node is allowed: the same six nodes load.
  EXPECT_TRUE(doc.loadBytes(texte, 0));
  // Each kind of node is added in turn to go past the bound. The element with an attribute brings
  // eight nodes, yet the reason is the same since it quotes the bound and not the count.
  for (const std::string plus : {"<C/>", "<C y='2'/>", "<!--f-->", "<?q?>", "<![CDATA[g]]>"}) {
    // Takes off the four characters of "</A>", adds the extra node as last child of the root, then
    // closes the root again.
    const std::string avecUnDePlus = texte.substr(0, texte.size() - 4) + plus + "</A>";
    EXPECT_FALSE(doc.loadBytes(avecUnDePlus, 6)) << plus;
    EXPECT_EQ(doc.parseError().kind, DomErrorKind::Parse);
    EXPECT_EQ(doc.parseError().reason, u"too many nodes (more than 6)");
    EXPECT_FALSE(doc.documentElement());
  }
}

// A document type declaration is never followed: no file, no network, no entity expansion.
TEST(DomDocument, RefusesDocumentTypeDeclarations) {
  DossierTemporaire dossier;
  const std::string secret = dossier.Fichier("secret.txt");
  DossierTemporaire::Ecrire(secret, "SECRET");
  const std::string dtd = dossier.Fichier("ext.dtd");
  DossierTemporaire::Ecrire(dtd, "<!ENTITY e SYSTEM \"file://" + secret + "\">");
  // The cases cover an entity naming a file, an external subset in a file, one at a URL, nested
  // entities and a parameter entity. In the nested case a is 10 characters, b 100, c 1,000 and d
  // 10,000, so the three references to d would give 30,000 characters from a few short
  // declarations.
  const std::string cas[] = {
      "<?xml version=\"1.0\"?>\n<!DOCTYPE A [<!ENTITY e SYSTEM \"file://" + secret + "\">]>\n<A>&e;</A>",
      "<!DOCTYPE A SYSTEM \"file://" + dtd + "\"><A>&e;</A>",
      "<!DOCTYPE A SYSTEM \"http://127.0.0.1:9/x.dtd\"><A/>",
      "<!DOCTYPE A [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><A>&d;&d;&d;</A>",
      "<!DOCTYPE A [<!ENTITY % p SYSTEM \"file://" + dtd + "\"> %p;]><A>&e;</A>",
  };
  for (const std::string& xml : cas) {
    SCOPED_TRACE(xml);
    DomDocument doc = DomDocument::Create();
    EXPECT_FALSE(doc.loadBytes(xml));
    // The refusal has a kind of its own, so it cannot be confused with a syntax error met later,
    // such as the unresolved &e;.
    EXPECT_EQ(doc.parseError().kind, DomErrorKind::DtdProhibited);
    EXPECT_GT(doc.parseError().line, 0);
    // Looks for the file's content in what the document holds after the refusal, in case it was
    // read before the load failed.
    EXPECT_EQ(doc.xml().find(u"SECRET"), std::u16string::npos);
    EXPECT_FALSE(doc.documentElement());
  }
  // An entity that is not declared stays an error: nothing is looked up for it.
  DomDocument doc = DomDocument::Create();
  // Without a document type declaration the kind is the ordinary Parse, not DtdProhibited.
  EXPECT_FALSE(doc.loadXML(u"<A>&inconnue;</A>"));
  EXPECT_EQ(doc.parseError().kind, DomErrorKind::Parse);
}

TEST(DomDocument, LoadsTextIgnoringTheDeclaredEncodingAndBytesHonouringIt) {
  DomDocument doc = DomDocument::Create();
  // The string is already UTF-16, so the ISO-8859-1 it declares must not be applied: € does not
  // exist in that encoding and still has to come through. The leading U+FEFF is accepted and
  // skipped.
  ASSERT_TRUE(doc.loadXML(u"\uFEFF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A>\u00E9\u20AC</A>"));
  EXPECT_EQ(doc.documentElement().text(), u"\u00E9\u20AC");
  // Here the input is bytes, and the single byte E9 is é only if the declared encoding is
  // followed; alone it would be malformed UTF-8.
  ASSERT_TRUE(doc.loadBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A>\xE9</A>"));
  EXPECT_EQ(doc.documentElement().text(), u"\u00E9");
  // The length is given because the literal contains zero bytes, at which a plain C string would
  // stop. Two bytes of mark and four UTF-16 little-endian units make ten; with no declaration, the
  // mark alone tells the encoding.
  ASSERT_TRUE(doc.loadBytes(std::string("\xFF\xFE<\0A\0/\0>\0", 10)));
  EXPECT_EQ(doc.documentElement().nodeName(), u"A");
  // Saved with its declaration's encoding: ISO-8859-1 bytes, and a reference for what it cannot hold.
  doc.loadXML(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A>\u00E9\u20AC</A>");
  // 8364 is the decimal value of U+20AC.
  EXPECT_EQ(doc.saveToBytes(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<A>\xE9&#8364;</A>\r\n");
  DomSaveOptions autre;
  autre.encoding = u"x-inconnu-42";
  // An encoding given in the options that is not known raises an error rather than falling back on
  // the declared one.
  EXPECT_THROW(doc.saveToBytes(autre), DomError);
}

TEST(DomDocument, SavesToFilesAndReportsWhereItCannot) {
  DossierTemporaire dossier;
  DomDocument doc = DomDocument::Create();
  ASSERT_TRUE(doc.loadXML(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><R>\r\n\t<S/>\r\n</R>"));
  const std::string chemin = dossier.Fichier("f.xml");
  doc.save(U(chemin));
  // The CR LF pairs of the source became line feeds when it was parsed and are written back as
  // such, while those after the declaration and after the root come from the serialiser.
  EXPECT_EQ(DossierTemporaire::Lire(chemin), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<R>\n\t<S/>\n</R>\r\n");
  DomDocument relu = DomDocument::Create();
  ASSERT_TRUE(relu.load(U(chemin)));
  EXPECT_EQ(relu.xml(), doc.xml());
  try {
    // The folder "absent" does not exist and the save does not create it.
    doc.save(U(dossier.Fichier("absent/f.xml")));
    // Reached only if the save returns normally, so that a missing exception fails the test
    // instead of passing unnoticed.
    FAIL();
  } catch (const DomError& e) {
    EXPECT_EQ(e.info().kind, DomErrorKind::FileWrite);
    EXPECT_NE(std::string(e.what()).find("absent/f.xml"), std::string::npos);
  }
}

TEST(DomDocument, KeepsWhitespaceTextNodesAndDoesNotMergeAdjacentTexts) {
  DomDocument doc = DomDocument::Create();
  ASSERT_TRUE(doc.loadXML(u"<R>\n\t<A/>\n</R>"));
  DomNode r = doc.documentElement();
  // The line break and tab before A and the line break after it are text nodes of their own, hence
  // three children.
  EXPECT_EQ(r.childNodes().length(), 3);
  r.appendChild(doc.createTextNode(u"\t"));
  r.appendChild(doc.createTextNode(u"x"));
  // Three text nodes now follow A: the parsed line break, the tab and "x". Appending does not join
  // them, so the count rises by one each time.
  EXPECT_EQ(r.childNodes().length(), 5);
  EXPECT_EQ(r.lastChild().nodeValue(), u"x");
  EXPECT_EQ(r.lastChild().previousSibling().nodeValue(), u"\t");
}

TEST(DomNode, NavigatesAndEditsTheTree) {
  DomDocument doc = DomDocument::Create();
  ASSERT_TRUE(doc.loadXML(u"<R a='1'><A>t1</A><!--c--><B>t2<C>t3</C></B><?pi data?></R>"));
  DomNode r = doc.documentElement();
  // Two steps from A, because the comment lies between A and B.
  DomNode a = r.firstChild(), b = a.nextSibling().nextSibling();
  EXPECT_EQ(a.nodeType(), DomNodeType::Element);
  EXPECT_EQ(a.nextSibling().nodeType(), DomNodeType::Comment);
  EXPECT_EQ(a.nextSibling().nodeName(), u"#comment");
  EXPECT_EQ(r.lastChild().nodeType(), DomNodeType::ProcessingInstruction);
  EXPECT_EQ(r.lastChild().nodeName(), u"pi");
  EXPECT_EQ(r.lastChild().nodeValue(), u"data");
  // The text of an element joins that of its descendants in document order: "t2" from B itself and
  // "t3" from C.
  EXPECT_EQ(b.text(), u"t2t3");
  EXPECT_EQ(b.parentNode(), r);
  EXPECT_EQ(r.parentNode().nodeType(), DomNodeType::Document);
  EXPECT_FALSE(doc.node().parentNode());

  // Moving a node, inserting before, replacing, removing.
  r.insertBefore(b, a);
  // B was already a child of R, so inserting it moves the node; the serialisation further down
  // shows it once only.
  EXPECT_EQ(r.firstChild(), b);
  DomNode nouveau = doc.createElement(u"N");
  // The node that was replaced is returned, and is then detached, as the next check confirms.
  EXPECT_EQ(r.replaceChild(nouveau, a), a);
  EXPECT_FALSE(a.parentNode());
  EXPECT_EQ(a.text(), u"t1");  // a removed node stays usable
  r.removeChild(r.lastChild());
  // Sums up the edits: B moved to the front, N in the place of A, the comment kept and the
  // trailing instruction gone.
  EXPECT_EQ(r.xml(), u"<R a=\"1\"><B>t2<C>t3</C></B><N/><!--c--></R>");

  // Deep and shallow copies.
  DomNode copie = b.cloneNode(true), vide = b.cloneNode(false);
  EXPECT_EQ(copie.xml(), u"<B>t2<C>t3</C></B>");
  EXPECT_EQ(vide.xml(), u"<B/>");
  // A clone belongs to no parent until it is inserted.
  EXPECT_FALSE(copie.parentNode());

  // setText replaces the children.
  b.setText(u"seul");
  EXPECT_EQ(b.xml(), u"<B>seul</B>");
  b.setText(u"");
  // An empty string removes the children without leaving an empty text node.
  EXPECT_FALSE(b.hasChildNodes());
}

TEST(DomNode, RefusesWhatTheTreeCannotHold) {
  DomDocument doc = DomDocument::Create();
  ASSERT_TRUE(doc.loadXML(u"<R><A><B/></A></R>"));
  DomNode r = doc.documentElement(), a = r.firstChild(), b = a.firstChild();
  // Runs an action and turns its DomError into a kind, with None when nothing is thrown, so that a
  // missing refusal shows up as a plain mismatch. Exceptions of other types pass through and fail
  // the test.
  auto genre = [](auto f) {
    try {
      f();
    } catch (const DomError& e) {
      return e.info().kind;
    }
    return DomErrorKind::None;
  };
  // A is the parent of B: accepting this, or the next case, would make a cycle in the tree.
  EXPECT_EQ(genre([&] { b.appendChild(a); }), DomErrorKind::Hierarchy);
  EXPECT_EQ(genre([&] { a.appendChild(a); }), DomErrorKind::Hierarchy);
  // A document has one root element and no text beside it, so a second element and a text node are
  // both refused at that level.
  EXPECT_EQ(genre([&] { doc.node().appendChild(doc.createElement(u"Deux")); }), DomErrorKind::Hierarchy);
  EXPECT_EQ(genre([&] { doc.node().appendChild(doc.createTextNode(u"t")); }), DomErrorKind::Hierarchy);
  // B is a grandchild of R. Removal and insertion accept only a direct child as the node they
  // refer to.
  EXPECT_EQ(genre([&] { r.removeChild(b); }), DomErrorKind::Hierarchy);
  EXPECT_EQ(genre([&] { r.insertBefore(doc.createElement(u"X"), b); }), DomErrorKind::Hierarchy);
  EXPECT_EQ(genre([&] { doc.createElement(u"1abc"); }), DomErrorKind::InvalidName);
  EXPECT_EQ(genre([&] { a.setAttribute(u"a b", u"v"); }), DomErrorKind::InvalidName);
  DomDocument autre = DomDocument::Create();
  // A node belongs to the document that created it and cannot be inserted into another one
  // directly; importNode below is the way across.
  EXPECT_EQ(genre([&] { r.appendChild(autre.createElement(u"X")); }), DomErrorKind::WrongDocument);
  EXPECT_EQ(genre([&] { DomNode().appendChild(a); }), DomErrorKind::NullNode);
  EXPECT_EQ(genre([&] { r.selectNodes(u"/R["); }), DomErrorKind::XPath);
  // The expression is valid XPath, but its result is a number and not a set of nodes, which
  // selectNodes cannot return.
  EXPECT_EQ(genre([&] { r.selectNodes(u"count(A)"); }), DomErrorKind::XPath);
  // importNode brings a copy of a node of another document.
  DomNode importe = autre.importNode(r, true);
  autre.setDocumentElement(importe);
  // The copy was taken after all the refusals above, so this text also shows that none of them
  // altered the tree.
  EXPECT_EQ(autre.xml(), u"<R><A><B/></A></R>\r\n");
  // Replacing the document element.
  DomNode nouvelle = doc.createElement(u"NOUVELLE");
  // Setting the document element replaces the present root, where appending a second one was
  // refused above.
  doc.setDocumentElement(nouvelle);
  EXPECT_EQ(doc.documentElement(), nouvelle);
  EXPECT_EQ(doc.xml(), u"<NOUVELLE/>\r\n");
}

TEST(DomNode, ReadsAndWritesAttributes) {
  DomDocument doc = DomDocument::Create();
  ASSERT_TRUE(doc.loadXML(u"<R xmlns:p='urn:p' a='1' p:b='2'/>"));
  DomNode r = doc.documentElement();
  EXPECT_EQ(r.getAttribute(u"a"), u"1");
  EXPECT_EQ(r.getAttribute(u"p:b"), u"2");
  EXPECT_EQ(r.getAttributeNS(u"urn:p", u"b"), u"2");
  EXPECT_EQ(r.getAttribute(u"xmlns:p"), u"urn:p");
  EXPECT_TRUE(r.hasAttribute(u"a"));
  EXPECT_FALSE(r.hasAttribute(u"z"));
  // A missing attribute reads as an empty string, so hasAttribute is the way to tell it from one
  // that is present but empty.
  EXPECT_EQ(r.getAttribute(u"z"), u"");
  // Three are written in the source, but the namespace declaration is not counted, although
  // getAttribute returns it by name.
  EXPECT_EQ(r.attributes().length(), 2);
  r.setAttribute(u"a", u"<&>");
  r.removeAttribute(u"p:b");
  // Removing an attribute that is not there is no error.
  r.removeAttribute(u"absent");
  EXPECT_EQ(r.xml(), u"<R xmlns:p=\"urn:p\" a=\"&lt;&amp;&gt;\"/>");
  DomNode attr = r.getAttributeNode(u"a");
  EXPECT_EQ(attr.nodeType(), DomNodeType::Attribute);
  EXPECT_EQ(attr.nodeValue(), u"<&>");
  // The attribute node is live: writing through it changes the element, with no need to set the
  // attribute again.
  attr.setNodeValue(u"2");
  EXPECT_EQ(r.getAttribute(u"a"), u"2");
  // The prefix q is declared nowhere yet; setting the attribute adds the declaration that the
  // serialisation below shows.
  r.setAttributeNS(u"urn:q", u"q:c", u"3");
  EXPECT_EQ(r.getAttributeNS(u"urn:q", u"c"), u"3");
  EXPECT_EQ(r.xml(), u"<R xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" a=\"2\" q:c=\"3\"/>");
}

TEST(DomNode, SelectsWithXPathAndBoundPrefixes) {
  DomDocument doc = DomDocument::Create();
  ASSERT_TRUE(doc.loadXML(u"<ROOT xmlns:n='urn:solvara:test'><NBEVENTS>3</NBEVENTS><EVENTS>"
                          u"<EVENT><CATEGORIE>HIST</CATEGORIE></EVENT><EVENT><CATEGORIE>TRACE</CATEGORIE></EVENT>"
                          u"<n:element>valeur</n:element></EVENTS></ROOT>"));
  // XPath allows the space between the name of the node test and its parentheses.
  EXPECT_EQ(doc.selectSingleNode(u"/ROOT/NBEVENTS/text ()").nodeValue(), u"3");
  EXPECT_EQ(doc.selectNodes(u"/ROOT/EVENTS/EVENT").length(), 2);
  // The predicate keeps the CATEGORIE whose text is HIST, then ".." climbs back to its EVENT, so
  // one of the two events is returned.
  DomNodeList hist = doc.selectNodes(u"/ROOT/EVENTS/EVENT/CATEGORIE[.=\"HIST\"]/..");
  ASSERT_EQ(hist.length(), 1);
  EXPECT_EQ(hist.item(0).text(), u"HIST");
  // An index past the end gives a null node rather than an exception, and so does a selection that
  // finds nothing.
  EXPECT_FALSE(hist.item(1));
  EXPECT_FALSE(doc.selectSingleNode(u"/ROOT/ABSENT"));
  DomNode events = doc.selectSingleNode(u"//EVENTS");
  // Without a leading slash the path starts from the node it is called on, here EVENTS.
  EXPECT_EQ(events.selectNodes(u"EVENT/CATEGORIE/text()").item(1).nodeValue(), u"TRACE");
  EXPECT_EQ(events.selectSingleNode(u"..").nodeName(), u"ROOT");

  // Prefixes of the expression are those bound for selection, not those of the document.
  EXPECT_THROW(doc.selectNodes(u"//truc:element"), DomError);
  // The document writes the prefix n and the expression truc; they match because both are bound to
  // the same URI. Until this call truc is unknown and the expression is refused.
  doc.setSelectionNamespaces(u"xmlns:truc='urn:solvara:test'");
  DomNode el = doc.selectSingleNode(u"//truc:element/text()");
  ASSERT_TRUE(el);
  EXPECT_EQ(el.nodeValue(), u"valeur");
  EXPECT_EQ(el.parentNode().namespaceURI(), u"urn:solvara:test");
  EXPECT_EQ(el.parentNode().baseName(), u"element");
  EXPECT_EQ(el.parentNode().prefix(), u"n");
  // The binding lacks the xmlns: prefix and the quotes, and is refused instead of being ignored.
  EXPECT_THROW(doc.setSelectionNamespaces(u"truc=urn"), DomError);
  EXPECT_EQ(doc.node().getElementsByTagName(u"EVENT").length(), 2);
}

TEST(DomNode, KeepsNamespacesRightWhenNodesMove) {
  DomDocument doc = DomDocument::Create();
  ASSERT_TRUE(doc.loadXML(u"<s:Env xmlns:s='urn:s'><s:Body><s:Item>1</s:Item></s:Body></s:Env>"));
  DomNode item = doc.selectSingleNode(u"//*[local-name()='Item']");
  DomNode body = item.parentNode();
  // The namespace of Item is declared on Env, from which this detaches it along with Body. Its
  // serialisation must then carry the declaration itself.
  doc.documentElement().removeChild(body);
  body = DomNode();  // the removed body goes; the item still names its namespace
  EXPECT_EQ(item.xml(), u"<s:Item xmlns:s=\"urn:s\">1</s:Item>");
  DomDocument autre = DomDocument::Create();
  ASSERT_TRUE(autre.loadXML(u"<R/>"));
  DomNode e = autre.createElementNS(u"urn:a", u"a:E");
  autre.documentElement().appendChild(e);
  e.appendChild(autre.createElementNS(u"urn:a", u"a:F"));
  // G has no namespace but is placed under D, whose default namespace is urn:d. It must be written
  // with xmlns="" or a reader would take it into urn:d. F needs no declaration, its parent already
  // binding the prefix a.
  DomNode sansNs = autre.createElement(u"G");
  DomNode d = autre.createElementNS(u"urn:d", u"D");
  d.appendChild(sansNs);
  e.appendChild(d);
  EXPECT_EQ(autre.documentElement().xml(), u"<R><a:E xmlns:a=\"urn:a\"><a:F/><D xmlns=\"urn:d\"><G xmlns=\"\"/></D></a:E></R>");
  DomDocument relu = DomDocument::Create();
  ASSERT_TRUE(relu.loadXML(autre.xml()));
  // Identical text after a reload shows that the added declarations are enough and are not
  // repeated.
  EXPECT_EQ(relu.xml(), autre.xml());
}

TEST(DomNode, OutlivesItsDocumentHandleAndAReload) {
  // Declared outside the block so that it is still there once the document handle is gone.
  DomNode garde;
  {
    DomDocument doc = DomDocument::Create();
    ASSERT_TRUE(doc.loadXML(u"<R><A>vieux</A></R>"));
    garde = doc.documentElement().firstChild();
    // Loading again gives the handle a new tree; the old one stays alive through the node still
    // held.
    ASSERT_TRUE(doc.loadXML(u"<R2/>"));
    EXPECT_EQ(garde.text(), u"vieux");
    EXPECT_EQ(doc.documentElement().nodeName(), u"R2");
  }
  EXPECT_EQ(garde.text(), u"vieux");
  // The owner is the tree the node came from, with its root R, and not the R2 loaded later into
  // the same handle.
  DomDocument proprietaire = garde.ownerDocument();
  EXPECT_EQ(proprietaire.documentElement().nodeName(), u"R");
}

TEST(DomNode, ForbiddenCharactersNeverReachTheOutput) {
  DomDocument doc = DomDocument::Create();
  DomNode r = doc.createElement(u"R");
  doc.setDocumentElement(r);
  // U+0001, U+000C and U+FFFE may not appear in XML 1.0, even as references, so they are dropped
  // on the way out; otherwise the reload would fail. The lone carriage return is allowed but a
  // reader would turn a raw one into a line feed, so getting it back requires a character
  // reference.
  r.setText(std::u16string(u"a\u0001b\u000Cc\uFFFEd\r") + u"e");
  r.setAttribute(u"v", u"x\u0002y");
  DomDocument relu = DomDocument::Create();
  ASSERT_TRUE(relu.loadXML(doc.xml()));
  EXPECT_EQ(relu.documentElement().text(), u"abcd\re");
  EXPECT_EQ(relu.documentElement().getAttribute(u"v"), u"xy");
}

}  // namespace

namespace {

// What the start-up check of the XML engine does, end to end.
TEST(DomDocument, PassesTheEngineSelfCheck) {
  DomDocument doc = DomDocument::Create();
  doc.node().appendChild(doc.createProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\""));
  DomNode racine = doc.createElement(u"racine");
  doc.setDocumentElement(racine);
  // appendChild returns the node it inserted, so the text goes to the new element and not to the
  // root.
  racine.appendChild(doc.createElementNS(u"urn:solvara:verification", u"element")).setText(u"valeur");
  const std::string octets = doc.saveToBytes();
  ASSERT_GT(octets.size(), 5u);
  EXPECT_EQ(octets.substr(0, 5), "<?xml");
  DomDocument relu = DomDocument::Create();
  ASSERT_TRUE(relu.loadXML(doc.xml()));
  // The element is in a default namespace, and an XPath name without prefix means no namespace. A
  // prefix has to be bound for the selection even though the document uses none.
  relu.setSelectionNamespaces(u"xmlns:truc=\"urn:solvara:verification\"");
  EXPECT_EQ(relu.selectSingleNode(u"//truc:element/text()").nodeValue(), u"valeur");
}

// Elements and texts in document order, as a reader of serialised sections walks them.
TEST(DomNode, SelectsElementsAndTextsInDocumentOrder) {
  DomDocument doc = DomDocument::Create();
  ASSERT_TRUE(doc.loadBytes("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><Objet><NomMetaInfo>T</NomMetaInfo>"
                            "<A>x&lt;y</A><B></B><C>3</C></Objet>"));
  std::u16string parcours;
  for (const DomNode& n : doc.selectNodes(u"//*|//text()"))
    parcours += (n.nodeType() == DomNodeType::Text ? u"'" + n.nodeValue() + u"'" : n.nodeName()) + u" ";
  // Element names stand bare and texts in quotes. Each text follows its own element, B gives no
  // text since it is empty, and &lt; has been decoded.
  EXPECT_EQ(parcours, u"Objet NomMetaInfo 'T' A 'x<y' B C '3' ");
}

}  // namespace
