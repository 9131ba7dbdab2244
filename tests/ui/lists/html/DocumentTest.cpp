// The document of the HTML subset: node trees, styles and attributes as the tokenizer builds them,
// and the bounds a hostile text meets.
#include <gtest/gtest.h>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "ui/lists/html/HtmlDocument.h"

namespace {

const THtmlContent* Enfant(const THtmlContent* ANoeud, size_t AIndice) { return ANoeud->ChildNodes().at(AIndice).get(); }

// The tree as text: kind, and the text of text nodes, children in brackets.
std::u16string Arbre(const THtmlContent* ANoeud) {
  std::u16string r = ANoeud->TypeToString();
  if (TestInLineType(ANoeud, Ensemble({hiText}))) r += u"'" + ANoeud->ClearText() + u"'";
  // A node without children gets no brackets, so an empty document reads "html". For "a<b>c</b>d"
  // the recursion gives "html(txt'a' b(txt'c') txt'd')", with one space between siblings.
  if (!ANoeud->ChildNodes().empty()) {
    r += u"(";
    for (size_t i = 0; i < ANoeud->ChildNodes().size(); ++i) r += (i ? u" " : u"") + Arbre(Enfant(ANoeud, i));
    r += u")";
  }
  return r;
}

std::u16string Analyser(const std::u16string& AHtml) {
  THtmlDocument document;
  document.SetHTMLString(AHtml);
  document.PrepareDocument();
  return Arbre(&document);
}

// Counts the steps down to the deepest node: 0 for a node without children, 3 for
// html(p(b(txt'x'))). It recurses once per level, so it relies on the depth limit of the parser.
int Profondeur(const THtmlContent* ANoeud) {
  int p = 0;
  for (const auto& e : ANoeud->ChildNodes()) p = std::max(p, 1 + Profondeur(e.get()));
  return p;
}

}  // namespace

TEST(DocumentTest, TokenizerBuildsTheTree) {
  struct TCas {
    std::u16string Html;
    std::u16string Arbre;
  };
  // Two of the cases need a trace. In "<span>a<p>b</p>c</span>" the p goes under html while the
  // span stays open, so c joins a in the span although b stands between them in the source. A tag
  // cut right after its name, "x<b", creates nothing, while one cut inside an attribute value
  // still gives its b node, without a child.
  const TCas cas[] = {
      {u"a<b>c</b>d", u"html(txt'a' b(txt'c') txt'd')"},
      // A closing tag without its element is ignored.
      {u"</p>x", u"html(txt'x')"},
      // Closing the paragraph closes the bold inside it.
      {u"<p><b>x</p>y", u"html(p(b(txt'x')) txt'y')"},
      // Line ends and tabs are deleted, not replaced by spaces.
      {u"ab\r\ncd\te", u"html(txt'abcde')"},
      // Only the first comment goes; a later one is read as an unknown tag, then text.
      {u"<!-- un -->a<!-- deux > trois -->", u"html(txt'a' txt' trois -->')"},
      // Unknown tags create nothing; their text lands in the enclosing node.
      {u"<span><foo>x</foo></span>", u"html(span(txt'x'))"},
      // "<br/>" is "<br>"; after a list a line break follows.
      {u"a<br/>b<ul><li>c</ul>d", u"html(txt'a' br txt'b' ul(li(txt'c')) br txt'd')"},
      // A block opened inside an inline element goes under the last open block.
      {u"<span>a<p>b</p>c</span>", u"html(span(txt'a' txt'c') p(txt'b'))"},
      // Known and numeric entities are decoded; an unknown one leaves its whole node raw.
      {u"&eacute;&#65;&alpha;&hearts;&rArr;", u"html(txt'éAα♥⇒')"},
      {u"&eacute; &inconnue;", u"html(txt'&eacute; &inconnue;')"},
      {u"&#99999999999; x", u"html(txt'&#99999999999; x')"},
      {u"a &amp b", u"html(txt'a &amp b')"},
      // A tag cut by the end of the text.
      {u"x<b", u"html(txt'x')"},
      {u"x<b style=\"color:red", u"html(txt'x' b)"},
      {u"", u"html"},
  };
  for (const TCas& c : cas) EXPECT_EQ(Analyser(c.Html), c.Arbre) << std::string(c.Html.begin(), c.Html.end());
}

TEST(DocumentTest, NodesCloseWithTheirElementAndRefuseChildren) {
  THtmlDocument document;
  document.SetHTMLString(u"<p><i>a</p>b");
  ASSERT_TRUE(document.PrepareDocument());
  const THtmlContent* p = Enfant(&document, 0);
  // The end of the paragraph also closes the i still open inside it, so both nodes are closed
  // while the document goes on with b.
  EXPECT_EQ(p->State(), TypeBlockState::closed);
  EXPECT_EQ(Enfant(p, 0)->State(), TypeBlockState::closed);
  // A closed node refuses a child by throwing, and the count of 4 below (p, i, a and b) shows that
  // nothing was added. The cast is needed because Enfant() returns a const pointer; it is legal
  // because the tree itself is not const.
  EXPECT_THROW(const_cast<THtmlContent*>(p)->AddInlineChild(hiB), Exception);
  EXPECT_EQ(document.FlatChildNodes().size(), 4u);
}

TEST(DocumentTest, AttributesAndStyles) {
  struct TCas {
    std::u16string Html;
    TColor Police;
    TColor Fond;
    unsigned Styles;
    std::u16string Id;
  };
  // TColor holds blue, green and red from the high byte down, so "#FF0000" becomes 0x0000FF. The
  // digits are read as one number: "#F00" is 0x000F00, that is red 0, green 0x0F and blue 0, and
  // in "#AA112233" the leading AA is dropped. clNone means that no colour was set.
  const TCas cas[] = {
      {u"<span style=\"color:#FF0000\">x</span>", 0x0000FF, clNone, 0, u""},
      {u"<span style=\"color: #F00\">x</span>", 0x000F00, clNone, 0, u""},
      {u"<span style=\"color:Navy;background-color:yellow\">x</span>", 0x800000, 0x00FFFF, 0, u""},
      {u"<span style=\"color:$00FF00\">x</span>", 0x00FF00, clNone, 0, u""},
      {u"<span style=\"color:#AA112233\">x</span>", 0x332211, clNone, 0, u""},
      // Unreadable colours fall back to black text and a white background.
      {u"<span style=\"color:rgb(1,2,3);background-color:zz\">x</span>", clBlack, clWhite, 0, u""},
      {u"<span style=\"font-weight:700\">x</span>", clNone, clNone, fsBold, u""},
      {u"<span style=\"font-weight:700;font-weight:400\">x</span>", clNone, clNone, 0, u""},
      {u"<span style=\"font-weight:bold;font-weight:normal\">x</span>", clNone, clNone, fsBold, u""},
      {u"<span style=\"text-decoration:underline;font-style:italic\">x</span>", clNone, clNone, fsUnderline | fsItalic, u""},
      {u"<span style=\"font-style:italic;font-style:normal\">x</span>", clNone, clNone, 0, u""},
      // A link: blue and underlined, grey for an anchor; an empty href leaves it plain.
      {u"<a href=\"https://x.example/\">x</a>", clBlue, clNone, fsUnderline, u""},
      {u"<a href=\"#haut\">x</a>", clGrayText, clNone, fsUnderline, u""},
      {u"<a href=\"\">x</a>", clNone, clNone, 0, u""},
      // Single quotes or no quotes end the reading; what came before stays.
      {u"<span id=\"a\" style='color:red'>x</span>", clNone, clNone, 0, u"a"},
      {u"<span id=\"b\" style=color:red>x</span>", clNone, clNone, 0, u"b"},
      // "id =" is not "id"; the reading goes on.
      {u"<span id =\"c\" style=\"color:red\">x</span>", 0x0000FF, clNone, 0, u""},
      // Styles apply only to the kinds that take them.
      {u"<b style=\"color:red\">x</b>", clNone, clNone, fsBold, u""},
      {u"<span id=\"d\" style=\"color:red\" other=\"1\">x</span>", 0x0000FF, clNone, 0, u"d"},
  };
  for (const TCas& c : cas) {
    THtmlDocument document;
    document.SetHTMLString(c.Html);
    ASSERT_TRUE(document.PrepareDocument());
    const THtmlContent* n = Enfant(&document, 0);
    const std::string nom(c.Html.begin(), c.Html.end());
    EXPECT_EQ(n->ColorFont(), c.Police) << nom;
    EXPECT_EQ(n->ColorBack(), c.Fond) << nom;
    EXPECT_EQ(n->FontStyles(), c.Styles) << nom;
    EXPECT_EQ(n->Id(), c.Id) << nom;
  }
}

TEST(DocumentTest, LinkTextCarriesTheUrl) {
  THtmlDocument document;
  document.SetHTMLString(u"<a href=\"https://x.example/a:b\">un <b>deux</b></a> trois");
  ASSERT_TRUE(document.PrepareDocument());
  const THtmlContent* lien = Enfant(&document, 0);
  EXPECT_EQ(lien->URL(), u"https://x.example/a:b");
  // A text node answers with the address of the a around it, directly or through the b, which is
  // how a hit on a word finds its link. The text after the link has an empty address.
  EXPECT_EQ(Enfant(lien, 0)->URL(), lien->URL());
  EXPECT_EQ(Enfant(Enfant(lien, 1), 0)->URL(), lien->URL());
  EXPECT_EQ(Enfant(&document, 1)->URL(), u"");
}

TEST(DocumentTest, FontSizesAreRelativeToTheCanvasAfterTheFirstDrawing) {
  THtmlDocument document;
  const std::u16string html = u"<span style=\"color:#FF0000;font-size:150%\">x</span>";
  document.SetHTMLString(html);
  ASSERT_TRUE(document.PrepareDocument());
  // Fresh: the percentage of 0 inherits.
  EXPECT_EQ(Enfant(&document, 0)->FontSize(), 0);
  TBitmap image(100, 50);
  image.Canvas().Font.Size = 10;
  TypeDrawErrors erreurs = 0;
  // Drawing gives the document the canvas's font size, and the document keeps it through the next
  // SetHTMLString(). The same 150% is then 1.5 * 10 = 15, where it was 1.5 * 0 = 0 before.
  document.Draw(image.Canvas(), Rect(0, 0, 100, 50), 0, erreurs);
  EXPECT_EQ(document.FontSize(), 10);
  document.SetHTMLString(html);
  ASSERT_TRUE(document.PrepareDocument());
  EXPECT_EQ(Enfant(&document, 0)->ColorFont(), 0x0000FF);
  EXPECT_EQ(Enfant(&document, 0)->FontSize(), 15);
}

TEST(DocumentTest, SizesOfTheStyles) {
  struct TCas {
    std::u16string Texte;
    int Reference;
    bool Lu;
    int Taille;
  };
  // Halves go to the even neighbour: 150% of 9 is 13.5 and gives 14, 250% of 9 is 22.5 and gives
  // 22. A number with px, pt or no unit is taken as it stands; em, a word or an empty text is
  // refused.
  const TCas cas[] = {
      {u"150%", 9, true, 14}, {u"250%", 9, true, 22}, {u"12", 9, true, 12}, {u" 12px", 9, true, 12}, {u"11pt", 9, true, 11},
      {u"12em", 9, false, 0}, {u"abc", 9, false, 0}, {u"", 9, false, 0},
      // Huge numbers are bounded.
      {u"99999999999999999999", 9, true, TaillePoliceMaxHtml}, {u"99999999999%", 9, true, TaillePoliceMaxHtml},
  };
  for (const TCas& c : cas) {
    int taille = 0;
    EXPECT_EQ(ParseSize(c.Texte, c.Reference, taille), c.Lu) << std::string(c.Texte.begin(), c.Texte.end());
    if (c.Lu) {
      EXPECT_EQ(taille, c.Taille) << std::string(c.Texte.begin(), c.Texte.end());
    }
  }
  const struct {
    std::u16string Html;
    int Taille;
  } styles[] = {
      {u"<span style=\"font-size:large\">x</span>", 14}, {u"<span style=\"font-size:xx-small\">x</span>", 7},
      {u"<span style=\"font-size:20px\">x</span>", 20}, {u"<span style=\"font-size:inherit\">x</span>", 0},
  };
  for (const auto& s : styles) {
    THtmlDocument document;
    document.SetHTMLString(s.Html);
    ASSERT_TRUE(document.PrepareDocument());
    EXPECT_EQ(Enfant(&document, 0)->FontSize(), s.Taille);
  }
}

TEST(DocumentTest, EffectiveStyleComesFromTheAncestors) {
  THtmlDocument document;
  document.SetHTMLString(u"<h2><span style=\"color:red\"><sub><i>x</i></sub></span></h2><table><tr><th>t</th></tr></table>");
  ASSERT_TRUE(document.PrepareDocument());
  THtmlContent* x = const_cast<THtmlContent*>(Enfant(Enfant(Enfant(Enfant(&document, 0), 0), 0), 0));
  const TStyleHtml s = x->GetFont();
  // The h2 gives 14 and the sub takes 3 off, which makes 11; bold comes from the h2 and italic
  // from the i. In Couleurs, index 1 is the text colour and index 0 the background.
  EXPECT_EQ(s.Taille, 14 - 3);
  EXPECT_EQ(s.Styles, unsigned(fsBold | fsItalic));
  EXPECT_EQ(s.Couleurs[1], 0x0000FF);
  // The last step down leads to the text inside the th, which has no style of its own: bold and
  // the background come from the cell.
  THtmlContent* t = const_cast<THtmlContent*>(Enfant(Enfant(Enfant(Enfant(&document, 1), 0), 0), 0));
  EXPECT_EQ(t->GetFont().Styles, unsigned(fsBold));
  EXPECT_EQ(t->GetFont().Couleurs[0], cl3DLight);
}

TEST(DocumentTest, InputsListsAndBorders) {
  THtmlDocument document;
  document.SetHTMLString(
      u"<input type=\"checkbox\" value=\"1\"><input type=\"radio\" value=\"yes\"><input type=\"text\" value=\"v\">"
      u"<input type=\"TEXT\" value=\"w\"><ol type=\"A\"><li>a</li></ol><ul type=\"square\"><li>b</li></ul>"
      u"<table border=\"1\"></table><table border=\"0\"></table>");
  ASSERT_TRUE(document.PrepareDocument());
  // The index counts the nodes under html: 0 to 3 are the inputs, 4 the ol, 5 the line break added
  // after a list, 6 the ul, 7 its line break, 8 and 9 the tables. The cast is unchecked, so the
  // index must lead to a THtmlInLine.
  const auto entree = [&](size_t I) { return static_cast<const THtmlInLine*>(Enfant(&document, I)); };
  // A value of "1" checks an input, "yes" does not. The type is read without regard to case, as
  // "TEXT" shows further down.
  EXPECT_TRUE(entree(0)->Checked());
  EXPECT_FALSE(entree(1)->Checked());
  EXPECT_EQ(entree(2)->ClearText(), u"v");
  EXPECT_EQ(entree(3)->InputType(), TypeInputAttribute::Text);
  EXPECT_EQ(entree(4)->OlAttribute(), TypeOlAttribute::ABCUpper);
  EXPECT_EQ(entree(6)->UlAttribute(), TypeUlAttribute::Square);
  EXPECT_EQ(Enfant(&document, 8)->Border(), tbShow);
  EXPECT_EQ(Enfant(&document, 9)->Border(), tbHide);
  // Acts on the tree already built, with no new parse: the hidden border becomes tbDebug with a
  // red frame, and switching off has to bring both former values back.
  document.ShowDebugTable(true);
  EXPECT_EQ(Enfant(&document, 9)->Border(), tbDebug);
  EXPECT_EQ(Enfant(&document, 9)->ColorFrame(), clRed);
  document.ShowDebugTable(false);
  EXPECT_EQ(Enfant(&document, 9)->Border(), tbHide);
  EXPECT_EQ(Enfant(&document, 9)->ColorFrame(), clNone);
}

TEST(DocumentTest, DebugLines) {
  THtmlDocument document;
  document.SetHTMLString(u"<a href=\"u\">l</a><b id=\"k\">t</b><p>");
  ASSERT_TRUE(document.PrepareDocument());
  const THtmlContent* lien = Enfant(&document, 0);
  // With true the line starts with two spaces per level and the kind, so the text under the b has
  // four; with false both are left out. The two joined literals read "@uStyle: underline": the
  // style follows the address without a space.
  EXPECT_EQ(lien->DebugLine(true), u"  <a>  => @u" u"Style: underline");
  EXPECT_EQ(lien->DebugLine(false), u" => @uStyle: underline");
  EXPECT_EQ(Enfant(Enfant(&document, 1), 0)->DebugLine(true), u"    <txt> [ftName: ftSize:0] => t");
  EXPECT_EQ(Enfant(&document, 1)->DebugLine(false), u"[ftName: ftSize:0]ID: k - Style: bold");
  EXPECT_EQ(Enfant(&document, 2)->DebugLine(true), u"  <p> [ftName: ftSize:0]");
}

TEST(DocumentTest, NumberingOfListItems) {
  struct TCas {
    int Valeur;
    TypeNumerotation Format;
    std::u16string Texte;
  };
  // Letters have no zero digit: 26 is Z, 27 is AA, and 53 = 2 * 26 + 1 is BA. 65538 gives B, since
  // 65538 modulo 65536 is 2. Roman numbers repeat M past 3999, so 5000 is MMMMM. Zero and -3 give
  // an empty Roman text, while the decimal format keeps the sign.
  const TCas cas[] = {
      {1, TypeNumerotation::nABC, u"A"},     {26, TypeNumerotation::nABC, u"Z"},   {27, TypeNumerotation::nABC, u"AA"},
      {28, TypeNumerotation::nABC, u"AB"},   {52, TypeNumerotation::nABC, u"AZ"},  {53, TypeNumerotation::nABC, u"BA"},
      {0, TypeNumerotation::nABC, u""},      {65536 + 2, TypeNumerotation::nABC, u"B"},
      {4, TypeNumerotation::NRoman, u"IV"},  {9, TypeNumerotation::NRoman, u"IX"}, {14, TypeNumerotation::NRoman, u"XIV"},
      {1994, TypeNumerotation::NRoman, u"MCMXCIV"}, {3999, TypeNumerotation::NRoman, u"MMMCMXCIX"},
      {5000, TypeNumerotation::NRoman, u"MMMMM"}, {0, TypeNumerotation::NRoman, u""}, {-3, TypeNumerotation::NRoman, u""},
      {-5, TypeNumerotation::n123, u"-5"},   {12, TypeNumerotation::n123, u"12"},
  };
  for (const TCas& c : cas) EXPECT_EQ(TNumerotation::IntToTypeNumerotation(c.Valeur, c.Format), c.Texte) << c.Valeur;
}

TEST(DocumentTest, HostileTextsStayBounded) {
  // Deep nesting: the tags past the limit are ignored, their text kept.
  std::u16string profond;
  // Two tags a turn make 10000 elements opened and not closed; "fond" must still arrive as the
  // last node created.
  for (int i = 0; i < 5000; ++i) profond += u"<span><div>";
  profond += u"fond";
  THtmlDocument document;
  document.SetHTMLString(profond);
  ASSERT_TRUE(document.PrepareDocument());
  EXPECT_LE(Profondeur(&document), ProfondeurMaxHtml);
  EXPECT_EQ(document.FlatChildNodes().back()->ClearText(), u"fond");

  // Many nodes: the parse ends at the limit.
  std::u16string long_;
  // 100 tags more than allowed. The count below must be exactly the limit, which also shows that
  // the nodes of the previous text are gone from the reused document.
  for (size_t i = 0; i < NoeudsMaxHtml + 100; ++i) long_ += u"<br>";
  document.SetHTMLString(long_);
  ASSERT_TRUE(document.PrepareDocument());
  EXPECT_EQ(document.FlatChildNodes().size(), NoeudsMaxHtml);

  // A huge attribute value and a huge number.
  const std::u16string enorme(1 << 20, u'9');
  // The 2^20 nines go into three places: the size is bounded, the id is kept at its full length,
  // and the colour just has to be read without making the parse fail.
  document.SetHTMLString(u"<span style=\"font-size:" + enorme + u"px;color:" + enorme + u"\" id=\"" + enorme + u"\">x</span>");
  ASSERT_TRUE(document.PrepareDocument());
  EXPECT_EQ(Enfant(&document, 0)->FontSize(), TaillePoliceMaxHtml);
  EXPECT_EQ(Enfant(&document, 0)->Id().size(), enorme.size());
}
