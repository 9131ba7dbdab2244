// The layout and drawing of a document in one walk: the same walk measures (doCalcSize), paints,
// resumes on a following page (doNextPage) and records the rectangles of each node for HitTest.
#include <algorithm>
#include <cmath>

#include "platform/vcl/graphique/Canvas.h"
#include "ui/lists/html/CaracteresHtml.h"
#include "ui/lists/html/HtmlDocument.h"

namespace {

// A separator ends a unit, so a line can break after it but not before it. Opening brackets are
// not in the list and therefore stay with the word that follows them.
bool Separateur(char16_t C) {
  switch (C) {
    case u' ': case u'!': case u')': case u',': case u'-': case u'.': case u':': case u'?': case u']': case u'}':
    case 0x00A1: case 0x00BB: case 0x00BF:
      return true;
    default:
      return false;
  }
}

// The units of a text: a run of non-separators and the separators after it.
std::vector<std::u16string> Unites(const std::u16string& ATexte) {
  // "Bonjour, le monde" gives "Bonjour, ", "le " and "monde". A text that begins with separators
  // gives them as a first unit of their own. Joined again, the units are exactly the text, and an
  // empty text gives no unit.
  std::vector<std::u16string> r;
  size_t p = 0;
  while (p < ATexte.size()) {
    const size_t debut = p;
    bool separateurs = false;
    while (p < ATexte.size()) {
      const bool sep = Separateur(ATexte[p]);
      // The first character of a unit cannot stop here, because separateurs is still false; a unit
      // is thus never empty and the outer loop always advances.
      if (separateurs && !sep) break;
      separateurs = separateurs || sep;
      p = PasCaractere(ATexte, p);
    }
    r.push_back(ATexte.substr(debut, p - debut));
  }
  return r;
}

// Restores on exit what a nested layout changes.
template <class T>
class TRestaurer {
 public:
  // Keeps a reference to the variable and a copy of its value; the destructor writes the copy
  // back, also when an exception such as ESizeException leaves the scope. The variable must
  // outlive this object.
  explicit TRestaurer(T& AValeur) : FValeur(AValeur), FAncienne(AValeur) {}
  ~TRestaurer() { FValeur = FAncienne; }

 private:
  T& FValeur;
  T FAncienne;
};

}  // namespace

// Draws the edges in two strokes: bottom and right in one colour, then left and top in the other;
// AEnfonce swaps the two colours. The pen colour is put back, but with ARemplir the brush stays
// solid in clBtnFace, so a caller that then writes text must set the brush again.
void DessinerBoutonHtml(TCanvas& ACanvas, const TRect& R, bool AEnfonce, bool ARemplir) {
  if (ARemplir) {
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
    ACanvas.Brush.Color = clBtnFace;
    ACanvas.FillRect(R);
  }
  const TColor couleurPen = ACanvas.Pen.Color;
  ACanvas.Pen.Width = 1;
  ACanvas.Pen.Color = AEnfonce ? clBtnHighlight : clBtnShadow;
  ACanvas.MoveTo(R.Left, R.Bottom - 1);
  ACanvas.LineTo(R.Right - 1, R.Bottom - 1);
  // LineTo does not paint its end point, so the stroke goes to Top - 1 to include the corner pixel
  // at Top.
  ACanvas.LineTo(R.Right - 1, R.Top - 1);
  ACanvas.Pen.Color = AEnfonce ? clBtnShadow : clBtnHighlight;
  ACanvas.MoveTo(R.Left, R.Bottom - 1);
  ACanvas.LineTo(R.Left, R.Top);
  ACanvas.LineTo(R.Right - 1, R.Top);
  ACanvas.Pen.Color = couleurPen;
}

// Returns the area used, from the top left of ARect to the widest line and the last line reached.
// When a page is full, AErrors gets deNotFinished and FLastLine keeps the line reached; a further
// call with doNextPage goes on from there. If the document cannot be prepared, the result has no
// height.
TRect THtmlDocument::Draw(TCanvas& ACanvas, const TRect& ARect, TypeDrawOptions AOptions, TypeDrawErrors& AErrors) {
  TRect resultat = ARect;
  resultat.Bottom = ARect.Top;
  FDrawOptions = AOptions;
  FCanvas = &ACanvas;
  AErrors = 0;
  const TColor police = ACanvas.Font.Color, brosse = ACanvas.Brush.Color, crayon = ACanvas.Pen.Color;
  const TBrushStyle styleBrosse = ACanvas.Brush.Style;
  // Called on each way out after this point, exceptions included, because SetCurrentFont changes
  // these colours for every node.
  const auto restaurer = [&] {
    ACanvas.Font.Color = police;
    ACanvas.Brush.Color = brosse;
    ACanvas.Brush.Style = styleBrosse;
    ACanvas.Pen.Color = crayon;
  };
  TRect bornes = Rect(ARect.Left + 2, ARect.Top + 2, ARect.Right - 2, ARect.Bottom - 2);
  // Only doNextPage keeps the line number left by the previous page; any other call starts at the
  // beginning of the document.
  if (!(AOptions & doNextPage)) FLastLine = 0;
  if (ShouldDraw()) {
    // Without a background colour of its own, the document is filled with the colour the canvas
    // brush already has.
    if (ColorBack() != clNone) ACanvas.Brush.Color = ColorBack();
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
    ACanvas.FillRect(ARect);
  }
  if (!DocumentReady()) PrepareDocument();
  if (!DocumentReady()) {
    restaurer();
    return resultat;
  }
  // SetCurrentFont falls back on ftName for a style without a font name. The canvas font is taken
  // only while the document has no default, so later calls keep the first one.
  if (ftName.empty()) ftName = ACanvas.Font.Name;
  if (ftSize == 0) ftSize = ACanvas.Font.Size;
  int maxX = 0;
  FLineSize = 0;
  FCurrentLine = 1;
  FCurrContent = nullptr;
  FLiCounter = 0;
  FOlSequence = false;
  // A page that ended inside a list left its entries here, since the exception skipped the
  // pop_back in DrawInLine.
  FListes.clear();
  FTablesEnCours = 0;
  // A measuring pass forgets the stored rectangle and replaces the bottom of ARect by 65535, so
  // the height of ARect does not limit it. Other passes lay out in the stored rectangle, if it is
  // not empty, instead of in ARect less its margin of 2 pixels.
  if (Mesure()) {
    FStoredRect = TRect{};
    bornes.Bottom = 65535;
  } else if (FStoredRect.Width() > 0 && FStoredRect.Height() > 0) {
    bornes = FStoredRect;
  }
  // Kept apart from pos because NewLine returns to this height when it reaches the first line of a
  // following page.
  FHautPage = bornes.Top;
  TPoint pos{bornes.Left, bornes.Top};
  try {
    DrawContent(this, bornes, maxX, pos);
  } catch (const ESizeException&) {
    AErrors |= deNotFinished;
    FLastLine = FCurrentLine;
  } catch (...) {
    restaurer();
    throw;
  }
  restaurer();
  resultat.Right = maxX + 2;
  // The last line has not been closed by NewLine, so its height is not in pos.Y yet and is added
  // here.
  resultat.Bottom = pos.Y + FLineSize + 2;
  // With ARect.Left at 10 and maxX at 110, the widest measured line runs from 12 to 110, that is
  // 98 pixels, and the stored rectangle from 10 to 114, that is 104. The painting pass starts at
  // 10 and so has 6 pixels more than that line needs.
  if ((AOptions & doCalcSize) && (AOptions & doStoreSize)) FStoredRect = Rect(ARect.Left, ARect.Top, maxX + 4, pos.Y + FLineSize + 4);
  return resultat;
}

// Makes ANode the current node and puts its style on the canvas: Couleurs[0] is the background,
// where clNone gives a transparent brush, Couleurs[1] the text and Couleurs[2] the pen, both black
// for clNone. With doCanvasFontSize the canvas keeps its own size.
void THtmlDocument::SetCurrentFont(THtmlContent* ANode) {
  FCurrContent = ANode;
  const TStyleHtml s = ANode->GetFont();
  TCanvas& c = *FCanvas;
  c.Font.Style = s.Styles;
  c.Font.Name = s.Nom.empty() ? ftName : s.Nom;
  if (s.Taille > 0 && !(FDrawOptions & doCanvasFontSize)) c.Font.Size = s.Taille;
  if (s.Couleurs[0] == clNone) {
    c.Brush.Style = TBrushStyle::bsClear;
  } else {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = s.Couleurs[0];
  }
  c.Pen.Color = s.Couleurs[2] == clNone ? clBlack : s.Couleurs[2];
  c.Font.Color = s.Couleurs[1] == clNone ? clBlack : s.Couleurs[1];
  // Must come after the name, size and style are set, since it measures with them. FLineSize only
  // grows within a line, so a line is as high as the tallest font selected on it.
  FCurrH = c.TextHeight(u"M");
  FLineSize = std::max(FLineSize, FCurrH);
  ANode->FCurrentLine = FCurrentLine;
}

int THtmlDocument::GetLineSize() {
  // NewLine leaves FLineSize at 0 until a font is selected on the new line. Selecting the current
  // node's font again gives the line a height, and needs a node to have been selected before.
  if (FLineSize == 0) {
    if (!FCurrContent) throw EContentException(u"Null content !");
    SetCurrentFont(FCurrContent);
  }
  return FLineSize;
}

// Closes the current line and moves to the left of the next one. With Y at 100 and a line height
// of 16, the next line is at 118; if ABounds.Bottom is 117, a painting pass throws ESizeException
// instead. FCurrentLine and APos are still those of the closed line then, which is what Draw
// records.
void THtmlDocument::NewLine(const TRect& ABounds, TPoint& APos) {
  // A line on which no font was selected takes the height of the last font, so an empty line still
  // moves down.
  if (FLineSize == 0) FLineSize = FCurrH;
  if (ShouldDraw() && APos.Y + FLineSize + 2 > ABounds.Bottom) throw ESizeException(u"size exceeds");
  ++FCurrentLine;
  APos = TPoint{ABounds.Left, APos.Y + FLineSize + 2};
  FLineSize = 0;
  if (FLastLine == FCurrentLine) {
    // The page to paint starts here, at the top.
    FLastLine = 0;
    APos = TPoint{ABounds.Left, FHautPage};
  }
}

void THtmlDocument::LineBreak(THtmlContent* ANode, const TRect& ABounds, TPoint& APos) {
  NewLine(ABounds, APos);
  // The node pushed its first rectangle before the break, so the top has to follow to the new
  // line.
  if (!ANode->FRects.empty()) ANode->FRects.front().Top = APos.Y;
}

bool THtmlDocument::LineBreakIfNotAtStart(THtmlContent* ANode, const TRect& ABounds, TPoint& APos) {
  // Standing at the left edge means that nothing has been placed on the line, so no blank line is
  // added. The result tells whether there was a break.
  if (APos.X <= ABounds.Left) return false;
  LineBreak(ANode, ABounds, APos);
  return true;
}

bool THtmlDocument::BlockBreak(THtmlContent* ANode, const TRect& ABounds, TPoint& APos) {
  // In compact mode a block only closes a line already begun; otherwise it breaks in every case,
  // which leaves a blank line when the line was empty.
  if (FDrawOptions & doCompactMode) return LineBreakIfNotAtStart(ANode, ABounds, APos);
  LineBreak(ANode, ABounds, APos);
  return true;
}

void THtmlDocument::ParagraphBreak(THtmlContent* ANode, bool AOuverture, const TRect& ABounds, TPoint& APos) {
  // Outside compact mode, opening closes a line already begun and adds a blank one; closing ends
  // the text line and adds a blank one. Two paragraphs in a row are thus two blank lines apart:
  // one from the first closing and one from the second opening. In compact mode only BlockBreak
  // acts.
  if (!(FDrawOptions & doCompactMode)) {
    if (AOuverture)
      LineBreakIfNotAtStart(ANode, ABounds, APos);
    else
      LineBreak(ANode, ABounds, APos);
  }
  BlockBreak(ANode, ABounds, APos);
}

void THtmlDocument::DrawContent(THtmlContent* ANode, const TRect& ABounds, int& AMaxX, TPoint& APos) {
  SetCurrentFont(ANode);
  for (const auto& enfant : ANode->FChildNodes) {
    // The rectangles of the preceding pass are dropped before the child is laid out, so that
    // HitTest sees only those of the latest one.
    enfant->FRects.clear();
    enfant->FCurrentLine = FCurrentLine;
    // A child that is not a THtmlBlock is cast to THtmlInLine without a check, so every node in
    // the tree must derive from one of the two.
    if (auto* bloc = dynamic_cast<THtmlBlock*>(enfant.get()))
      DrawBlock(bloc, ABounds, AMaxX, APos);
    else
      DrawInLine(static_cast<THtmlInLine*>(enfant.get()), ABounds, AMaxX, APos);
    AMaxX = std::max(AMaxX, APos.X);
  }
}

void THtmlDocument::DrawBlock(THtmlBlock* ANode, const TRect& ABounds, int& AMaxX, TPoint& APos) {
  // Pushed without height before any break: LineBreak moves the top of this first rectangle and
  // the end of the method sets its bottom, so front() must exist from here on.
  ANode->FRects.push_back(Rect(ABounds.Left, APos.Y, ABounds.Right, APos.Y));
  switch (ANode->BlockType()) {
    case hbDiv:
      LineBreakIfNotAtStart(ANode, ABounds, APos);
      DrawContent(ANode, ABounds, AMaxX, APos);
      DrawFrame(ANode, APos);
      break;
    case hbP:
      ParagraphBreak(ANode, true, ABounds, APos);
      DrawContent(ANode, ABounds, AMaxX, APos);
      DrawFrame(ANode, APos);
      ParagraphBreak(ANode, false, ABounds, APos);
      break;
    case hbH1: case hbH2: case hbH3: case hbH4: case hbH5: case hbH6:
      BlockBreak(ANode, ABounds, APos);
      DrawContent(ANode, ABounds, AMaxX, APos);
      // NewLine rather than LineBreak: the latter would move the top of the heading's rectangle
      // below its own text.
      NewLine(ABounds, APos);
      break;
    case hbBlockquote: {
      ParagraphBreak(ANode, true, ABounds, APos);
      // The quotation is indented by three line heights on both sides: with lines of 16 and bounds
      // 600 wide, 48 pixels each, leaving 504. The max keeps the width from becoming negative in
      // narrow bounds.
      const int marge = 3 * GetLineSize();
      const TRect interieur = Rect(ABounds.Left + marge, ABounds.Top, std::max(ABounds.Left + marge, ABounds.Right - marge), ABounds.Bottom);
      // The break went back to the outer left edge. Only the lines that DrawContent itself begins
      // return to the inner one, so the first has to be moved by hand.
      APos.X = interieur.Left;
      DrawContent(ANode, interieur, AMaxX, APos);
      ParagraphBreak(ANode, false, ABounds, APos);
      break;
    }
    case hbFieldSet: {
      const int l = GetLineSize();
      // y0 is the middle of the first line, where the top edge of the frame passes; x0 indents the
      // content by half a line height.
      const int x0 = APos.X + l / 2, y0 = APos.Y + l / 2, haut = APos.Y;
      const TRect interieur = Rect(x0, APos.Y, std::max(x0, ABounds.Right - l), ABounds.Bottom);
      TPoint p{x0, APos.Y};
      DrawContent(ANode, interieur, AMaxX, p);
      APos.Y = p.Y;
      BlockBreak(ANode, ABounds, APos);
      APos.Y += 2;
      if (ShouldDraw()) {
        FCanvas->Brush.Color = clBlack;
        // The frame comes after the content because its bottom is known only then. It crosses the
        // first line at mid-height, so the legend is drawn once more to lie on top of it.
        FCanvas->FrameRect(Rect(ABounds.Left, y0, ABounds.Right, APos.Y));
        for (const auto& enfant : ANode->FChildNodes)
          if (TestInLineType(enfant.get(), Ensemble({hiLegend}))) {
            // The legend was already counted in the first pass. Drawing it again ends a line,
            // which would otherwise advance FCurrentLine and clear the height of the current line;
            // pl and mx are copies for the same reason.
            TRestaurer<int> ligne(FCurrentLine), taille(FLineSize);
            TPoint pl{x0, haut};
            int mx = AMaxX;
            try {
              DrawInLine(static_cast<THtmlInLine*>(enfant.get()), interieur, mx, pl);
            } catch (const ESizeException&) {
            }
            break;
          }
      }
      break;
    }
    case hbTable: {
      SetCurrentFont(ANode);
      APos.X = ABounds.Left;
      int largeur = 0;
      // LayoutTable places the table at the top of the bounds it is given and returns the height
      // used, so the current Y goes in as the top and the result moves it down.
      APos.Y += LayoutTable(ANode, Rect(ABounds.Left, APos.Y, ABounds.Right, ABounds.Bottom), largeur);
      AMaxX = std::max(AMaxX, ABounds.Left + largeur);
      ANode->FRects.front().Right = ABounds.Left + largeur;
      break;
    }
    default:
      break;
  }
  ANode->FRects.front().Bottom = APos.Y;
}

void THtmlDocument::DrawInLine(THtmlInLine* ANode, const TRect& ABounds, int& AMaxX, TPoint& APos) {
  switch (ANode->InLineType()) {
    case hiText:
      SetCurrentFont(ANode);
      DrawText(ANode, ANode->ClearText(), ABounds, false, AMaxX, APos);
      break;
    case hiUl:
    case hiOl: {
      ANode->FRects.push_back(Rect(ABounds.Left, APos.Y, ABounds.Right, APos.Y));
      BlockBreak(ANode, ABounds, APos);
      // The enclosing list goes on with its own counter and kind after this one.
      FListes.push_back(TListe{FLiCounter, FOlSequence});
      FOlSequence = ANode->InLineType() == hiOl;
      // DrawListItem increments before it writes the label, so the first item gets 1.
      FLiCounter = 0;
      DrawContent(ANode, ABounds, AMaxX, APos);
      FLiCounter = FListes.back().Compteur;
      FOlSequence = FListes.back().Numerotee;
      FListes.pop_back();
      ANode->FRects.front().Bottom = APos.Y;
      break;
    }
    case hiLi:
      DrawListItem(ANode, ABounds, AMaxX, APos);
      break;
    case hiBr:
      ANode->FRects.push_back(Rect(ABounds.Left, APos.Y, ABounds.Right, APos.Y));
      // The break has moved the top to the new line, so the rectangle becomes a strip 2 pixels
      // high there. When compact mode makes no break, it keeps no height.
      if (BlockBreak(ANode, ABounds, APos)) ANode->FRects.front().Bottom = APos.Y + 2;
      break;
    case hiHr: {
      // The rule takes a line of its own, never one that already holds text.
      LineBreakIfNotAtStart(ANode, ABounds, APos);
      // With Y at 100 and a line height of 16, y1 is 102, NewLine moves to 118, and the rule is
      // drawn at 110, in the middle of the line.
      const int y1 = APos.Y + 2;
      NewLine(ABounds, APos);
      if (ShouldDraw()) {
        ANode->FRects.push_back(Rect(ABounds.Left, y1, ABounds.Right, APos.Y));
        const int y = y1 + (APos.Y - y1) / 2;
        const TColor crayon = FCanvas->Pen.Color;
        FCanvas->Pen.Width = 1;
        FCanvas->Pen.Color = cl3DDkShadow;
        FCanvas->MoveTo(ABounds.Left + 3, y);
        FCanvas->LineTo(ABounds.Right - 3, y);
        FCanvas->MoveTo(ABounds.Left + 3, y + 1);
        FCanvas->LineTo(ABounds.Left + 4, y + 1);
        FCanvas->Pen.Color = cl3DLight;
        // Continues from Left + 4, where the previous LineTo stopped: the second row is one dark
        // pixel and then light, which gives the rule its engraved look.
        FCanvas->LineTo(ABounds.Right - 3, y + 1);
        FCanvas->Pen.Color = crayon;
      }
      break;
    }
    case hiInput:
      DrawInput(ANode, ABounds, AMaxX, APos);
      break;
    case hiSelect:
      DrawSelect(ANode, ABounds, AMaxX, APos);
      break;
    case hiLegend:
      SetCurrentFont(ANode);
      DrawContent(ANode, ABounds, AMaxX, APos);
      NewLine(ABounds, APos);
      break;
    default:
      DrawContent(ANode, ABounds, AMaxX, APos);
      break;
  }
  DrawFrame(ANode, APos);
}

// Frames a node line by line: it gathers the rectangles of all its descendants, joins those of the
// same line and outlines each result, 2 pixels wider on both sides. It must therefore come after
// the content has been drawn.
void THtmlDocument::DrawFrame(THtmlContent* ANode, TPoint& APos) {
  if (!ShouldDraw() || !ANode->HasFrame()) return;
  std::vector<TRect> cadres;
  const auto collecter = [&](auto&& ASoi, const THtmlContent* N) -> void {
    for (const auto& enfant : N->FChildNodes) {
      // The rectangle of a line break spans the full width of the bounds and would stretch the
      // frame to it.
      if (!TestInLineType(enfant.get(), Ensemble({hiBr})))
        for (const TRect& r : enfant->FRects) {
          if (r.Width() <= 0 || r.Height() <= 0) continue;
          // Units at 10 to 50 and 50 to 90 with the same top become one frame from 10 to 90. Only
          // the last frame is compared and its left is kept, which relies on the rectangles
          // arriving line by line and from left to right.
          if (!cadres.empty() && cadres.back().Top == r.Top) {
            cadres.back().Right = std::max(cadres.back().Right, r.Right);
            cadres.back().Bottom = std::max(cadres.back().Bottom, r.Bottom);
          } else {
            cadres.push_back(r);
          }
        }
      ASoi(ASoi, enfant.get());
    }
  };
  collecter(collecter, ANode);
  const TColor brosse = FCanvas->Brush.Color;
  FCanvas->Brush.Color = ANode->ColorFrame();
  for (const TRect& r : cadres) FCanvas->FrameRect(Rect(r.Left - 2, r.Top, r.Right + 2, r.Bottom + 1));
  FCanvas->Brush.Color = brosse;
  APos.X += 1;
}

// Places the text unit by unit and moves to a new line when one does not fit; ANoWrap keeps
// everything on the current line. A rectangle is recorded for each painted unit, so a text spread
// over several lines can be hit on each of them.
void THtmlDocument::DrawText(THtmlContent* ANode, const std::u16string& AText, const TRect& ABounds, bool ANoWrap, int& AMaxX,
                             TPoint& APos) {
  ANode->FRects.clear();
  TCanvas& c = *FCanvas;
  const int h = c.TextHeight(u"M");
  int decalage = 0;
  // Bottom-aligned text is lowered by the height that a font 3 sizes larger would gain: if M is 13
  // high and 18 in the larger font, by 5 pixels. The size is put back before any unit is measured.
  if (ANode->VAlign() == vaAlignBottom) {
    const int taille = c.Font.Size;
    c.Font.Size = taille + 3;
    decalage = c.TextHeight(u"M") - h;
    c.Font.Size = taille;
  }
  const int largeurBornes = std::max(0, ABounds.Width());
  // Set by a unit wider than the whole line. The break waits until another unit follows, so such a
  // unit at the end of a text does not add an empty line.
  bool deborde = false;
  for (std::u16string unite : Unites(AText)) {
    // A page being skipped is laid out without painting, so that its lines are counted.
    if (deborde && !ANoWrap) NewLine(ABounds, APos);
    deborde = false;
    // The added space widens the unit, leaving room for the slant of its last letter inside the
    // clipping rectangle.
    if (c.Font.Style & fsItalic) unite += u' ';
    const int w = c.TextWidth(unite);
    // With bounds from 0 to 100 and X at 80, a unit 30 wide goes to the next line. One 120 wide
    // would not fit there either, so it does not wrap here and is cut with an ellipsis.
    if (w <= largeurBornes && APos.X + w > ABounds.Right && !ANoWrap) NewLine(ABounds, APos);
    TRect r = Rect(APos.X, APos.Y + decalage, APos.X + std::min(w, largeurBornes), APos.Y + h + decalage);
    if (ShouldDraw()) {
      // Only a unit wider than the line needs its ellipsis; the others are drawn clipped to R.
      if (w > largeurBornes)
        c.TextRect(r, unite, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS | DT_SINGLELINE | DT_NOPREFIX);
      else
        c.TextRect(r, r.Left, r.Top, unite);
      ANode->FRects.push_back(r);
    }
    if (w > largeurBornes) {
      APos.X = ABounds.Right;
      deborde = true;
    } else {
      APos.X += w;
      AMaxX = std::max(AMaxX, APos.X);
    }
  }
}

void THtmlDocument::DrawListItem(THtmlInLine* ANode, const TRect& ABounds, int& AMaxX, TPoint& APos) {
  SetCurrentFont(ANode);
  const int l = GetLineSize();
  // Every distance of the item comes from b, a third of the line height made odd. For a height of
  // 16, b is 5: labels end at 30 from the left edge, the bullet takes 35 to 40, and the text
  // starts at 45.
  int b = l / 3;
  if (b % 2 == 0) ++b;
  const int x = ABounds.Left + 6 * b;
  ANode->FRects.push_back(Rect(ABounds.Left, APos.Y, ABounds.Right, APos.Y));
  if (FOlSequence) {
    // Counted even when nothing is painted, so the numbering goes on correctly on a following
    // page.
    ++FLiCounter;
    if (ShouldDraw()) {
      std::u16string libelle;
      const TypeOlAttribute genre = ANode->OlAttribute();
      if (genre == TypeOlAttribute::Numeric) {
        libelle = TNumerotation::IntToTypeNumerotation(FLiCounter, TypeNumerotation::n123);
      } else {
        const bool lettres = genre == TypeOlAttribute::ABCUpper || genre == TypeOlAttribute::ABCLower;
        libelle = TNumerotation::IntToTypeNumerotation(FLiCounter, lettres ? TypeNumerotation::nABC : TypeNumerotation::NRoman);
        // Adding 32 turns the capitals A to Z into small letters. It has to happen before the full
        // stop is appended, as that character would be changed too.
        if (genre == TypeOlAttribute::ABCLower || genre == TypeOlAttribute::RomanLower)
          for (char16_t& ch : libelle) ch = char16_t(ch + 32);
      }
      libelle += u'.';
      const int w = FCanvas->TextWidth(libelle);
      FCanvas->TextRect(Rect(x - w, APos.Y, x, APos.Y + l), x - w, APos.Y, libelle);
      ANode->FRects.front().Left = x - w;
    }
  }
  const int y0 = APos.Y;
  // The text of numbered items starts where bullet texts do: after the label, never over it.
  const TRect zone = Rect(x + 2 * b, ABounds.Top, std::max(x + 2 * b, ABounds.Right), ABounds.Bottom);
  APos = TPoint{x + 3 * b, y0};
  DrawContent(ANode, zone, AMaxX, APos);
  if (APos.X == zone.Left && APos.Y == y0) return;
  // The bullet is drawn after the content, hence at the saved y0: by now APos may be several lines
  // lower.
  if (!FOlSequence && ShouldDraw()) {
    const TColor brosse = FCanvas->Brush.Color;
    const TBrushStyle style = FCanvas->Brush.Style;
    FCanvas->Brush.Color = FCanvas->Font.Color;
    FCanvas->Brush.Style = TBrushStyle::bsSolid;
    // The box covers about the middle third of the first line, from y0 + b to y0 + 2 * b.
    const TRect boite = Rect(x + b, y0 + b, x + 2 * b, y0 + 2 * b);
    switch (ANode->UlAttribute()) {
      case TypeUlAttribute::Disc:
        FCanvas->Ellipse(boite.Left, boite.Top, boite.Right, boite.Bottom);
        break;
      case TypeUlAttribute::Square:
        FCanvas->FillRect(boite);
        break;
      case TypeUlAttribute::Circle:
        FCanvas->Brush.Style = TBrushStyle::bsClear;
        FCanvas->Ellipse(boite.Left, boite.Top, boite.Right, boite.Bottom);
        break;
    }
    FCanvas->Brush.Color = brosse;
    FCanvas->Brush.Style = style;
    ANode->FRects.front().Left = x + b;
  }
  BlockBreak(ANode, ABounds, APos);
  ANode->FRects.front().Bottom = APos.Y;
}

void THtmlDocument::DrawInput(THtmlInLine* ANode, const TRect& ABounds, int& AMaxX, TPoint& APos) {
  SetCurrentFont(ANode);
  TCanvas& c = *FCanvas;
  c.Pen.Width = 1;
  // Saved after SetCurrentFont, so that the end of the method gives back the brush of the node's
  // style and not that of the node before.
  const TColor brosse = c.Brush.Color;
  const TBrushStyle style = c.Brush.Style;
  const TColor fond = ANode->GetFont().Couleurs[0];
  switch (ANode->InputType()) {
    case TypeInputAttribute::Text:
    case TypeInputAttribute::Submit:
    case TypeInputAttribute::Button: {
      c.Brush.Style = TBrushStyle::bsClear;
      c.Font.Color = clBlack;
      c.Pen.Color = clBlack;
      const int l = GetLineSize();
      TRect r = Rect(APos.X + 2, APos.Y, APos.X + 202, APos.Y + l);
      // The field is as wide as its text but at least 100. With X at 10 the left is 12: a text of
      // 40 ends the field at 114 and moves X to 116, a text of 150 ends it at 164 and moves X to
      // 166.
      const int finX = std::max(r.Left + c.TextWidth(ANode->ClearText()), r.Left + 100);
      r.Right = finX + 2;
      APos.X = finX + 4;
      AMaxX = std::max(AMaxX, APos.X);
      if (ShouldDraw()) {
        if (ANode->InputType() == TypeInputAttribute::Text) {
          const TRect cadre = Rect(r.Left - 1, r.Top, r.Right + 1, r.Bottom + 1);
          c.Brush.Style = TBrushStyle::bsSolid;
          c.Brush.Color = fond == clNone ? clWhite : fond;
          c.Rectangle(cadre.Left, cadre.Top, cadre.Right, cadre.Bottom);
          c.Brush.Style = TBrushStyle::bsClear;
          c.TextRect(Rect(r.Left + 1, r.Top, r.Right, r.Bottom), r.Left + 2, r.Top, ANode->ClearText());
        } else {
          DessinerBoutonHtml(c, r, false, true);
          // DessinerBoutonHtml leaves a solid brush, which would paint a background behind the
          // text.
          c.Brush.Style = TBrushStyle::bsClear;
          TRect texte = r;
          c.TextRect(texte, ANode->ClearText(), DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        ANode->FRects = {r};
      }
      break;
    }
    case TypeInputAttribute::Checkbox:
    case TypeInputAttribute::Radio: {
      const int l = GetLineSize();
      // For a line height of 16 the box is 12 pixels wide, starts 12 to the right of X and 2 below
      // Y, and the label begins another 12 after it, at X + 36.
      const int b = l * 3 / 4;
      const int x = APos.X + 2 * b, y = APos.Y + (l - b) / 2;
      const TRect boite = Rect(x - b, y, x, y + b);
      const bool radio = ANode->InputType() == TypeInputAttribute::Radio;
      if (ShouldDraw()) {
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = clWhite;
        if (radio)
          c.Ellipse(boite.Left, boite.Top, boite.Right, boite.Bottom);
        else
          c.Rectangle(boite.Left, boite.Top, boite.Right, boite.Bottom);
        if (ANode->Checked()) {
          // Without a background colour of its own, the mark takes the text colour.
          c.Brush.Color = fond == clNone ? c.Font.Color : fond;
          const TRect marque = Rect(boite.Left + 2, boite.Top + 2, boite.Right - 2, boite.Bottom - 2);
          if (radio)
            c.Ellipse(marque.Left, marque.Top, marque.Right, marque.Bottom);
          else
            c.FillRect(marque);
        }
        c.Brush.Style = TBrushStyle::bsClear;
        ANode->FRects = {boite};
      }
      APos.X = x + b;
      if (!ANode->ClearText().empty()) {
        // DrawText replaces the node's rectangles by those of the label. Putting the old ones back
        // keeps the box alone as the area where this node is hit.
        const std::vector<TRect> boites = ANode->FRects;
        DrawText(ANode, ANode->ClearText(), Rect(x + b, APos.Y, ABounds.Right, APos.Y + l), true, AMaxX, APos);
        ANode->FRects = boites;
      }
      AMaxX = std::max(AMaxX, APos.X);
      break;
    }
    // A hidden field takes no room and records no rectangle.
    case TypeInputAttribute::Hidden:
      break;
  }
  c.Brush.Color = brosse;
  c.Brush.Style = style;
}

void THtmlDocument::DrawSelect(THtmlInLine* ANode, const TRect& ABounds, int& AMaxX, TPoint& APos) {
  SetCurrentFont(ANode);
  TCanvas& c = *FCanvas;
  const int l = GetLineSize();
  APos.X += l / 4;
  int w = 0;
  // All the options are measured in the font of the list itself, so the box keeps its width
  // whichever text it shows.
  for (const auto& enfant : ANode->FChildNodes) w = std::max(w, c.TextWidth(enfant->ClearText()));
  // With X at 14, a widest option of 60 and bounds ending at 300, the box ends at 84. Near the
  // right edge it is cut to the room left, and never below zero.
  const int droite = APos.X + std::max(0, std::min(ABounds.Right - APos.X, w + 10));
  const TRect boite = Rect(APos.X - 1, APos.Y - 1, droite, APos.Y + l + 1);
  // Starts one pixel inside the box, so the two outlines share a border. The button is one line
  // height wide and lies beyond the limit applied to the box.
  const TRect bouton = Rect(droite - 1, boite.Top, droite + l, boite.Bottom);
  if (ShouldDraw()) {
    const TColor brosse = c.Brush.Color;
    const TBrushStyle style = c.Brush.Style;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clWhite;
    c.Pen.Color = clBlack;
    c.Rectangle(boite.Left, boite.Top, boite.Right, boite.Bottom);
    c.Font.Color = clBlack;
    c.Brush.Color = clSilver;
    c.Rectangle(bouton.Left, bouton.Top, bouton.Right, bouton.Bottom);
    std::u16string texte = ANode->ClearText();
    // A list without a text of its own shows its first option.
    if (texte.empty() && !ANode->FChildNodes.empty()) texte = ANode->FChildNodes.front()->ClearText();
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextRect(Rect(boite.Left + 1, boite.Top + 1, boite.Right - 1, boite.Bottom - 1), boite.Left + 2, boite.Top, texte);
    const int bras = l / 3, pen = c.Pen.Width;
    // The tip of the arrow is near the middle of the button. Its two arms go up and outwards by a
    // third of the line height, and the shape is drawn twice, one pixel apart, to make it thicker.
    const int xPointe = l / 2 + droite - pen, yPointe = boite.Top + 2 * (l / 3) + pen;
    for (int dy = 0; dy < 2; ++dy)
      c.Polyline({TPoint{xPointe - bras, yPointe - bras + dy}, TPoint{xPointe, yPointe + dy}, TPoint{xPointe + bras + 1, yPointe - bras - 1 + dy}});
    c.Brush.Color = brosse;
    c.Brush.Style = style;
  }
  ANode->FRects = {boite, bouton};
  APos.X = bouton.Right + 2;
  AMaxX = std::max(AMaxX, APos.X);
}

int THtmlDocument::LayoutTable(THtmlBlock* ATable, const TRect& ABounds, int& AWidth) {
  // A cell's content is laid out at least once to measure it and once to place it, so each nesting
  // level at least doubles the work. Beyond the limit a table takes no room and is not drawn.
  if (FTablesEnCours >= TablesImbriqueesMaxHtml) return 0;
  TRestaurer<int> niveau(FTablesEnCours);
  ++FTablesEnCours;
  struct TCellule {
    int Largeur = 0;
    int Hauteur = 0;
    THtmlContent* Contenu = nullptr;
  };
  std::vector<std::pair<THtmlContent*, std::vector<TCellule>>> lignes;
  size_t q = 0;
  for (const auto& ligne : ATable->FChildNodes) {
    if (!TestBlockType(ligne.get(), Ensemble({hbTr}))) continue;
    lignes.emplace_back(ligne.get(), std::vector<TCellule>{});
    for (const auto& cellule : ligne->FChildNodes)
      if (TestBlockType(cellule.get(), Ensemble({hbTd, hbTh}))) lignes.back().second.push_back(TCellule{0, 0, cellule.get()});
    // Rows may have fewer cells than others; the longest one gives the number of columns.
    q = std::max(q, lignes.back().second.size());
  }
  if (q == 0) return 0;
  const int largeurBornes = ABounds.Width();

  // Measures a cell (or the caption) at a width: its width and height.
  const auto mesurer = [&](THtmlContent* ACellule, int ALargeur, int& AW, int& AH) {
    // Measuring runs the ordinary layout with doCalcSize added and must leave no trace in the
    // state of the pass under way. The results are computed before the destructors put the values
    // back, so they can still use FCurrH.
    TRestaurer<TypeDrawOptions> options(FDrawOptions);
    TRestaurer<int> ligne(FCurrentLine), taille(FLineSize), derniere(FLastLine), hauteurM(FCurrH), haut(FHautPage);
    TRestaurer<THtmlContent*> courant(FCurrContent);
    FDrawOptions |= doCalcSize;
    // During a following page, the line number looked for could otherwise match inside the trial
    // layout, where NewLine would move back to the top and give a wrong height.
    FLastLine = 0;
    FLineSize = 0;
    int maxX = 2;
    TPoint p{2, 0};
    FHautPage = 0;
    try {
      DrawContent(ACellule, Rect(2, 0, ALargeur - 4, 65535), maxX, p);
    } catch (const Exception&) {
    }
    // The trial starts at x = 2, so a text of 50 gives a maxX of 52 and a cell of 56. When the
    // cell is drawn, 2 pixels are left free on each side, which leaves 52 for the text.
    AW = maxX + 4;
    // The last line is still open, so its height is added: a single line of 16 gives 18. If
    // nothing moved maxX but lines were ended, their total is the height.
    AH = maxX == 2 && p.Y != 0 ? p.Y : FCurrH + p.Y + 2;
  };

  std::vector<int> colonnes(q, 0), hauteurs(lignes.size(), 0);
  // A column is as wide as its widest cell and a row as high as its highest one. This has to run
  // again after cells have been narrowed, since both can change.
  const auto totaliser = [&] {
    std::fill(colonnes.begin(), colonnes.end(), 0);
    for (size_t r = 0; r < lignes.size(); ++r) {
      hauteurs[r] = 0;
      for (size_t j = 0; j < lignes[r].second.size(); ++j) {
        colonnes[j] = std::max(colonnes[j], lignes[r].second[j].Largeur);
        hauteurs[r] = std::max(hauteurs[r], lignes[r].second[j].Hauteur);
      }
    }
  };
  for (auto& ligne : lignes)
    for (TCellule& cellule : ligne.second) mesurer(cellule.Contenu, largeurBornes, cellule.Largeur, cellule.Hauteur);
  totaliser();
  int cx = 0, cy = 0;
  for (int w : colonnes) cx += w;
  // The table is too wide: columns up to the average width keep theirs and the wider ones share
  // the rest equally. For 300 pixels and columns of 40, 200 and 260, the average is 100, so g is 2
  // and reste 260: the widths become 40, 130 and 130.
  if (largeurBornes < cx && cx > 0) {
    const double ratio = double(largeurBornes) / cx;
    const int moyenne = largeurBornes / int(q);
    int g = 0, reste = largeurBornes;
    // One full row is enough to go through the columns, and there is always one, because q is the
    // size of the longest row.
    for (const auto& ligne : lignes)
      if (ligne.second.size() == q) {
        for (size_t j = 0; j < q; ++j)
          if (colonnes[j] > moyenne)
            ++g;
          else
            reste -= colonnes[j];
        break;
      }
    const std::vector<int> anciennes = colonnes;
    for (auto& ligne : lignes)
      for (size_t j = 0; j < ligne.second.size(); ++j) {
        TCellule& cellule = ligne.second[j];
        int nouvelle;
        if (g > 0 && g * moyenne <= reste) {
          if (anciennes[j] <= moyenne) continue;
          nouvelle = reste / g;
        } else {
          nouvelle = int(anciennes[j] * ratio);
        }
        int w = 0;
        // Narrower text wraps onto more lines, so the height must be measured again. The measured
        // width is dropped in favour of the share given to the column.
        mesurer(cellule.Contenu, nouvelle, w, cellule.Hauteur);
        cellule.Largeur = nouvelle;
      }
    totaliser();
    cx = 0;
    for (int w : colonnes) cx += w;
  }
  for (int h : hauteurs) cy += h;
  AWidth = std::max(AWidth, cx);

  // The rows begin at the top of the bounds, or below the caption when there is one; only the
  // first caption is looked at.
  int hautLignes = ABounds.Top;
  for (const auto& enfant : ATable->FChildNodes)
    if (TestInLineType(enfant.get(), Ensemble({hiCaption}))) {
      if (enfant->FChildNodes.empty()) break;
      int w = 0, h = 0;
      mesurer(enfant.get(), largeurBornes, w, h);
      // Centred over the table; a caption wider than the table starts at its left edge.
      TPoint p{ABounds.Left + std::max(0, (cx - w) / 2), ABounds.Top};
      int mx = 0;
      enfant->FRects.clear();
      DrawContent(enfant.get(), Rect(p.X, ABounds.Top, std::max(p.X, ABounds.Left + std::max(cx, w)), ABounds.Bottom), mx, p);
      // The last line of the caption is still open: one and a half font heights close it and leave
      // a gap. With p.Y at 100 and a height of 16, the rows begin at 124.
      hautLignes = p.Y + FCurrH * 3 / 2;
      break;
    }
  const bool bordee = ATable->FBorder == tbShow || ATable->FBorder == tbDebug;
  int y = hautLignes;
  for (size_t r = 0; r < lignes.size(); ++r) {
    int x = ABounds.Left;
    // The extra pixel in width and height makes neighbouring rows and cells overlap by one, so
    // that they share a single border line.
    lignes[r].first->FRects = {Rect(x, y, x + cx + 1, y + hauteurs[r] + 1)};
    for (size_t j = 0; j < lignes[r].second.size(); ++j) {
      THtmlContent* cellule = lignes[r].second[j].Contenu;
      const int largeur = colonnes[j];
      int gauche = x + 2;
      const bool centre = ATable->FHAlign == haCenter || cellule->FHAlign == haCenter;
      const bool droite = ATable->FHAlign == haRight || cellule->FHAlign == haRight;
      // Only a cell holding a single text is aligned, by moving its left edge. In a column of 100,
      // a text of 40 starts 30 from the left when centred and 58 when aligned right. A text as
      // wide as the column or wider stays at the left, as it will wrap. Centring wins if both are
      // asked for.
      if ((centre || droite) && cellule->FChildNodes.size() == 1 && TestInLineType(cellule->FChildNodes.front().get(), Ensemble({hiText}))) {
        SetCurrentFont(cellule->FChildNodes.front().get());
        const int t = FCanvas->TextWidth(cellule->FChildNodes.front()->ClearText());
        if (t < largeur) gauche = centre ? x + (largeur - t) / 2 : x + largeur - t - 2;
      }
      TRect rc = Rect(x, y, x + largeur + 1, y + hauteurs[r] + 1);
      if (j + 1 == lignes[r].second.size() && lignes[r].second.size() == q) rc.Right = ABounds.Left + cx + 1;
      if (ShouldDraw()) {
        // The cell's own colour comes first, then the document's, then white.
        const TColor fond = cellule->ColorBack() != clNone ? cellule->ColorBack() : ColorBack() != clNone ? ColorBack() : clWhite;
        FCanvas->Brush.Style = TBrushStyle::bsSolid;
        FCanvas->Brush.Color = fond;
        FCanvas->FillRect(rc);
      }
      try {
        TPoint p{gauche, y};
        int mx = 0;
        SetCurrentFont(cellule);
        FCanvas->Brush.Style = TBrushStyle::bsClear;
        DrawContent(cellule, Rect(gauche, y, std::max(gauche, x + largeur - 2), ABounds.Bottom), mx, p);
      } catch (const Exception&) {
        // A cell that fails stays partly drawn.
      }
      // Set even when nothing is painted, and one pixel larger than the cell, like the row above.
      cellule->FRects = {rc};
      if (bordee && ShouldDraw()) {
        FCanvas->Brush.Color = ATable->ColorFrame();
        FCanvas->FrameRect(rc);
      }
      x += largeur;
    }
    y += hauteurs[r];
  }
  if (bordee && ShouldDraw()) {
    FCanvas->Brush.Color = ATable->ColorFrame();
    // Two frames one inside the other, 2 pixels apart, form the double outer border around the
    // rows; the caption stays outside.
    FCanvas->FrameRect(Rect(ABounds.Left - 2, hautLignes - 2, ABounds.Left + cx + 3, hautLignes + cy + 3));
    FCanvas->FrameRect(Rect(ABounds.Left, hautLignes, ABounds.Left + cx + 1, hautLignes + cy + 1));
  }
  // The cells left their own font on the canvas and themselves as the current node, which
  // GetLineSize relies on.
  SetCurrentFont(ATable);
  // Rows, caption and 5 pixels of space below: 60 of rows under a caption of 24 give 89.
  return cy + hautLignes - ABounds.Top + 5;
}

// Works on the rectangles left by the latest layout, so the document must have been painted before
// its texts can be hit. Three searches follow in order of priority: input fields and selection
// lists, then any inline node, then blocks. AHtmlContent is null when the result is false.
bool THtmlDocument::HitTest(int AX, int AY, TShiftState, THtmlContent*& AHtmlContent) const {
  const TPoint p{AX, AY};
  const auto contient = [&](const THtmlContent* N) {
    return std::any_of(N->FRects.begin(), N->FRects.end(), [&](const TRect& R) { return R.Contient(p); });
  };
  const auto chercher = [&](auto&& ACritere) -> THtmlContent* {
    // Searched from the end, so that of several nodes containing the point the last one in the
    // flat list wins.
    for (auto n = FFlatChildNodes.rbegin(); n != FFlatChildNodes.rend(); ++n)
      if (ACritere(*n)) return *n;
    return nullptr;
  };
  AHtmlContent = chercher([&](const THtmlContent* N) { return TestInLineType(N, Ensemble({hiInput, hiSelect})) && contient(N); });
  if (!AHtmlContent) AHtmlContent = chercher([&](const THtmlContent* N) { return dynamic_cast<const THtmlInLine*>(N) && contient(N); });
  if (!AHtmlContent)
    AHtmlContent = chercher([&](const THtmlContent* N) {
      return dynamic_cast<const THtmlBlock*>(N) && !N->FRects.empty() && N->FRects.front().Contient(p);
    });
  return AHtmlContent != nullptr;
}
