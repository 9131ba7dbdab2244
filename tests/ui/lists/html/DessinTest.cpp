// The layout and drawing of a document: lines, paragraphs, wrapping, pages, tables, lists and hits,
// checked on the rectangles the walk records and the texts it paints on a real bitmap canvas.
#include <gtest/gtest.h>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "ui/lists/html/HtmlDocument.h"

namespace {

// A bitmap canvas that also notes every text painted, with its rectangle.
class TCanvasTrace : public TCanvas {
 public:
  struct TTrace {
    std::u16string Texte;
    TRect R;
  };
  explicit TCanvasTrace(TBitmap& ABitmap) : TCanvas(ABitmap) {}
  void TextRect(const TRect& R, int X, int Y, const std::u16string& AText) override {
    Textes.push_back({AText, R});
    TCanvas::TextRect(R, X, Y, AText);
  }
  void TextRect(TRect& R, const std::u16string& AText, unsigned AFormat) override {
    // The rectangle is noted before the base call, which takes it by non-const reference and may
    // change it, so the trace holds what the caller passed.
    Textes.push_back({AText, R});
    TCanvas::TextRect(R, AText, AFormat);
  }
  // Keeps the texts that end in a full stop, in painting order, which tells list labels such as
  // "1." or "AB." from the items' text. A test that uses it must not end its own texts with a full
  // stop.
  std::vector<std::u16string> Libelles() const {
    std::vector<std::u16string> r;
    for (const TTrace& t : Textes)
      if (!t.Texte.empty() && t.Texte.back() == u'.') r.push_back(t.Texte);
    return r;
  }
  std::vector<TTrace> Textes;
};

struct TEssai {
  explicit TEssai(const std::u16string& AHtml, int W = 300, int H = 400) : Image(W, H), Canvas(Image) {
    Document.SetHTMLString(AHtml);
    Zone = Rect(0, 0, W, H);
  }
  TRect Dessiner(TypeDrawOptions AOptions = 0) {
    // Emptied first, so that after a second drawing front() and at(0) belong to that drawing and
    // not to the one before.
    Canvas.Textes.clear();
    return Document.Draw(Canvas, Zone, AOptions, Erreurs);
  }
  // The text nodes holding the text, in creation order.
  THtmlContent* Texte(const std::u16string& ATexte) const {
    for (THtmlContent* n : Document.FlatChildNodes())
      if (TestInLineType(n, Ensemble({hiText})) && n->ClearText() == ATexte) return n;
    return nullptr;
  }
  // ATexte must be the text of a node already drawn: Texte() gives nullptr for an unknown text,
  // and at(0) throws while the node has no rectangle.
  int Haut(const std::u16string& ATexte) const { return Texte(ATexte)->Rects().at(0).Top; }
  // The spacing of lines in the canvas's font: the height of "M" plus 2.
  int Ligne() { return Canvas.TextHeight(u"M") + 2; }

  THtmlDocument Document;
  // Must stay before Canvas: members are built in the order of their declaration, and Canvas is
  // constructed on Image.
  TBitmap Image;
  TCanvasTrace Canvas;
  TRect Zone;
  TypeDrawErrors Erreurs = 0;
};

}  // namespace

TEST(DessinTest, AnEmptyTextOnlyFillsTheBackground) {
  TEssai essai(u"", 200, 100);
  essai.Document.SetColorBack(clYellow);
  // Nothing is laid out, so the returned rectangle has no height, yet the pixel at mid-height is
  // yellow: the fill goes beyond the returned rectangle.
  EXPECT_EQ(essai.Dessiner(), Rect(0, 0, 200, 0));
  EXPECT_EQ(essai.Image.Pixel(100, 50), clYellow);
}

TEST(DessinTest, ParagraphsLeaveOneEmptyLineOutsideCompactMode) {
  const struct {
    TypeDrawOptions Options;
    int Lignes;
  } cas[] = {{0, 2}, {doCompactMode, 1}};
  // With a line spacing of l, the three texts start at 2, 2 + 2l and 2 + 4l normally, and at 2, 2
  // + l and 2 + 2l in compact mode.
  for (const auto& c : cas) {
    TEssai essai(u"un<p>deux</p>trois");
    essai.Dessiner(c.Options);
    const int l = essai.Ligne();
    EXPECT_EQ(essai.Haut(u"un"), 2);
    EXPECT_EQ(essai.Haut(u"deux") - essai.Haut(u"un"), c.Lignes * l) << c.Options;
    EXPECT_EQ(essai.Haut(u"trois") - essai.Haut(u"deux"), c.Lignes * l) << c.Options;
  }
}

TEST(DessinTest, UnitsWrapAndAUnitWiderThanTheLineIsCut) {
  TEssai essai(u"WWWWWWWWWWWWWWWWWWWWWWWW court", 80, 200);
  const TRect r = essai.Dessiner();
  const THtmlContent* texte = essai.Document.FlatChildNodes().at(0);
  ASSERT_EQ(texte->Rects().size(), 2u);
  // The wide unit takes the whole line (drawn with an ellipsis), the next one starts a new line.
  EXPECT_EQ(texte->Rects()[0], Rect(2, 2, 78, 2 + essai.Canvas.TextHeight(u"M")));
  EXPECT_EQ(texte->Rects()[1].Left, 2);
  EXPECT_EQ(texte->Rects()[1].Top, 2 + essai.Ligne());
  EXPECT_EQ(essai.Canvas.Textes.at(0).Texte, u"WWWWWWWWWWWWWWWWWWWWWWWW ");
  EXPECT_LE(r.Right, 80);

  // Units that fit go to the next line when the line is full.
  TEssai mots(u"un deux trois quatre cinq six sept huit neuf dix", 80, 200);
  mots.Dessiner();
  for (const TRect& m : mots.Document.FlatChildNodes().at(0)->Rects()) {
    EXPECT_LE(m.Right, 78);
    EXPECT_GE(m.Left, 2);
  }
  // 2 + 2 * Ligne() is the top of the third line, so a greater value puts the last word on the
  // fourth line or lower.
  EXPECT_GT(mots.Document.FlatChildNodes().at(0)->Rects().back().Top, 2 + 2 * mots.Ligne());
}

TEST(DessinTest, MeasuringGivesTheWidthReachedAndPaintsNothing) {
  TEssai essai(u"<b>abc</b><br>de", 300, 100);
  const TRect r = essai.Dessiner(doCalcSize);
  EXPECT_TRUE(essai.Canvas.Textes.empty());
  essai.Canvas.Font.Style = fsBold;
  EXPECT_EQ(r.Right, 2 + essai.Canvas.TextWidth(u"abc") + 2);
  // The last line counts for its text height alone, without the 2 pixels of line spacing; the
  // bottom margin of 2 is then added.
  EXPECT_EQ(r.Bottom, 2 + essai.Ligne() + essai.Canvas.TextHeight(u"M") + 2);
}

TEST(DessinTest, NextPageStartsWithTheFirstLineNotShown) {
  std::u16string html;
  for (int i = 1; i <= 12; ++i) html += u"ligne" + std::u16string(1, char16_t(u'a' + i)) + u"<br>";
  TEssai mesure(html);
  const int l = mesure.Ligne();
  // Room for the two margins of 2, three lines and half a fourth. The lines start at "ligneb", so
  // the fourth is "lignee": it starts at 2 + 3l and ends below Zone.Bottom - 2, which makes it the
  // line the first page cuts.
  TEssai essai(html, 200, 4 + 3 * l + l / 2);
  essai.Dessiner();
  ASSERT_EQ(essai.Erreurs, unsigned(deNotFinished));
  std::u16string premierCache;
  // A cut line is still painted and traced, so the first text that crosses the bottom margin is
  // the one the next page has to show again in full.
  for (const auto& t : essai.Canvas.Textes)
    if (t.R.Bottom > essai.Zone.Bottom - 2 && premierCache.empty()) premierCache = t.Texte;
  ASSERT_FALSE(premierCache.empty());
  essai.Dessiner(doNextPage);
  ASSERT_FALSE(essai.Canvas.Textes.empty());
  EXPECT_EQ(essai.Canvas.Textes.front().Texte, premierCache);
  EXPECT_EQ(essai.Canvas.Textes.front().R.Top, 2);
  // Without doNextPage the first page comes again.
  essai.Dessiner();
  EXPECT_EQ(essai.Canvas.Textes.front().Texte, u"ligneb");
}

TEST(DessinTest, ALongParagraphOverflowingReportsItsPage) {
  std::u16string html;
  for (int i = 0; i < 200; ++i) html += u"mot" + std::u16string(1, char16_t(u'a' + i % 26)) + u" ";
  TEssai essai(html, 120, 60);
  essai.Dessiner();
  EXPECT_EQ(essai.Erreurs, unsigned(deNotFinished));
  const std::u16string avant = essai.Canvas.Textes.back().Texte;
  essai.Dessiner(doNextPage);
  ASSERT_FALSE(essai.Canvas.Textes.empty());
  EXPECT_EQ(essai.Canvas.Textes.front().R.Top, 2);
}

TEST(DessinTest, ANarrowTableKeepsItsNarrowColumnsAndSharesTheRest) {
  const std::u16string html =
      u"<table border=\"1\"><tr><td>a</td><td>bb</td><td>un texte assez long pour la colonne large</td></tr>"
      u"<tr><td>c</td><td>d</td><td>e</td></tr></table>";
  TEssai large(html, 2000, 400);
  large.Dessiner();
  const auto cellule = [](const TEssai& E, int ALigne, int AColonne) {
    const THtmlContent* table = E.Document.ChildNodes().at(0).get();
    return table->ChildNodes().at(size_t(ALigne))->ChildNodes().at(size_t(AColonne))->Rects().at(0);
  };
  const int w0 = cellule(large, 0, 0).Width(), w1 = cellule(large, 0, 1).Width();
  // Wider than the whole narrow canvas of 150, so the second drawing has to shrink this column.
  ASSERT_GT(cellule(large, 0, 2).Width(), 200);
  TEssai etroit(html, 150, 400);
  etroit.Dessiner();
  EXPECT_EQ(cellule(etroit, 0, 0).Width(), w0);
  EXPECT_EQ(cellule(etroit, 1, 1).Width(), w1);
  // The wide column takes what the narrow ones leave of the 146 pixels of the layout.
  EXPECT_EQ(cellule(etroit, 0, 2).Right, 2 + 146 + 1);
  EXPECT_GT(cellule(etroit, 0, 2).Height(), cellule(large, 0, 2).Height());
}

TEST(DessinTest, LinkWordsAreHitThroughTheirTextNodes) {
  TEssai essai(u"avant <a href=\"https://x.example/\">un lien</a> apres<p><input type=\"text\" value=\"v\">");
  essai.Dessiner();
  const THtmlContent* lien = essai.Texte(u"un lien");
  ASSERT_EQ(lien->Rects().size(), 2u);
  for (const TRect& r : lien->Rects()) {
    THtmlContent* touche = nullptr;
    ASSERT_TRUE(essai.Document.HitTest(r.Left + 1, r.Top + 1, 0, touche));
    EXPECT_EQ(touche, lien);
    EXPECT_EQ(touche->URL(), u"https://x.example/");
  }
  THtmlContent* touche = nullptr;
  const THtmlContent* entree = essai.Document.FlatChildNodes().back();
  ASSERT_TRUE(essai.Document.HitTest(entree->Rects().at(0).Left + 3, entree->Rects().at(0).Top + 3, 0, touche));
  EXPECT_EQ(touche, entree);
  // touche still holds the input here: a miss must also reset it to nullptr, not just return
  // false.
  EXPECT_FALSE(essai.Document.HitTest(290, 390, 0, touche));
  EXPECT_EQ(touche, nullptr);
}

TEST(DessinTest, NestedListsKeepTheirOwnNumbering) {
  const struct {
    std::u16string Html;
    std::vector<std::u16string> Libelles;
  } cas[] = {
      {u"<ol><li>a<ol><li>x</li><li>y</li></ol></li><li>b</li><li>c</li></ol>", {u"1.", u"1.", u"2.", u"2.", u"3."}},
      {u"<ol><li>a<ul><li>x</li></ul></li><li>b</li></ol>", {u"1.", u"2."}},
      {u"<ol type=\"i\"><li>a</li><li>b</li><li>c</li><li>d</li></ol>", {u"i.", u"ii.", u"iii.", u"iv."}},
  };
  // Labels come in painting order. In the first case a is "1.", the inner x and y are "1." and
  // "2.", then b and c go on with "2." and "3.". The bullet of the ul leaves no text ending in a
  // full stop, so the second case has just two labels.
  for (const auto& c : cas) {
    TEssai essai(c.Html);
    essai.Dessiner();
    EXPECT_EQ(essai.Canvas.Libelles(), c.Libelles) << std::string(c.Html.begin(), c.Html.end());
  }
  std::u16string lettres = u"<ol type=\"A\">";
  for (int i = 0; i < 28; ++i) lettres += u"<li>x</li>";
  // Tall enough to reach the last of the 28 items, whose label is checked: 26 is Z, 27 is AA and
  // 28 is AB.
  TEssai essai(lettres + u"</ol>", 300, 2000);
  essai.Dessiner();
  EXPECT_EQ(essai.Canvas.Libelles().back(), u"AB.");
}

TEST(DessinTest, NumberedItemsDoNotOverlapTheirLabels) {
  TEssai essai(u"<ol><li>texte</li></ol>");
  essai.Dessiner();
  const TRect libelle = essai.Canvas.Textes.at(0).R;
  EXPECT_GE(essai.Texte(u"texte")->Rects().at(0).Left, libelle.Right);
  // Nodes are listed as they were created: 0 is the ol, 1 the li, 2 its text. The item's rectangle
  // starts at the label, not at the text.
  const THtmlContent* item = essai.Document.FlatChildNodes().at(1);
  EXPECT_EQ(item->Rects().at(0).Left, libelle.Left);
}

TEST(DessinTest, HostileDocumentsDrawWithinBounds) {
  const std::u16string cas[] = {
      // Tables nested deeply: each level would measure its cells again.
      [] {
        std::u16string t;
        // The tags stay open, so the tables nest 40 deep. If cells were measured twice at each
        // level, that would make 2^40 measures and the test would not end.
        for (int i = 0; i < 40; ++i) t += u"<table><tr><td>x";
        return t;
      }(),
      // Deep inline nesting and lists.
      [] {
        std::u16string t;
        for (int i = 0; i < 3000; ++i) t += u"<ol><li><span style=\"font-size:larger\">";
        return t + u"fin";
      }(),
      u"<span style=\"font-size:99999px\">grand</span><sub><sub><sub><sub>petit</sub></sub></sub></sub>",
  };
  for (const std::u16string& html : cas) {
    TEssai essai(html, 300, 300);
    EXPECT_NO_THROW(essai.Dessiner(doCalcSize));
    EXPECT_NO_THROW(essai.Dessiner());
  }
}

TEST(DessinTest, BlocksPlaceTheirContent) {
  TEssai essai(u"");
  const int h = essai.Canvas.TextHeight(u"M");
  essai.Canvas.Font.Size = 16;
  essai.Canvas.Font.Style = fsBold;
  const int h1 = essai.Canvas.TextHeight(u"M");
  essai.Canvas.Font = TFont{};
  const struct {
    std::u16string Html;
    std::u16string Texte;
    TPoint Coin;
  } cas[] = {
      // A quotation is narrowed by three line heights on each side, after an empty line.
      {u"<blockquote>cite</blockquote>", u"cite", {2 + 3 * h, 2 + h + 2}},
      // A heading's line is as tall as its own font.
      {u"<h1>Titre</h1>apres", u"apres", {2, 2 + 2 * (h + 2) + h1 + 2 - (h + 2)}},
      {u"a<br>b", u"b", {2, 2 + h + 2}},
      {u"a<hr>b", u"b", {2, 2 + 2 * (h + 2)}},
  };
  // With h = 13 and h1 = 26, for example, the quotation starts at (41, 17), the text after the
  // heading at 2 + 30 + 28 - 15 = 45, b after the br at 17, and b after the hr at 32, since the
  // rule takes a line of its own.
  for (const auto& c : cas) {
    TEssai e(c.Html);
    e.Dessiner();
    ASSERT_NE(e.Texte(c.Texte), nullptr);
    const TRect r = e.Texte(c.Texte)->Rects().at(0);
    EXPECT_EQ((TPoint{r.Left, r.Top}), c.Coin) << std::string(c.Html.begin(), c.Html.end());
  }
}
