#pragma once
// The document of the small HTML subset the program shows (message texts, hints): the nodes
// (THtmlContent, THtmlInLine, THtmlBlock), the document THtmlDocument with its tokenizer, and its
// layout and drawing on a canvas in one walk that measures, paints, pages and records each node's
// rectangles for HitTest. The parser never reports an error: unknown tags are ignored (their text
// kept), and what it cannot read ends the parse with what was built so far. What one document may
// cost is bounded: nesting deeper than ProfondeurMaxHtml and nodes beyond NoeudsMaxHtml are not
// built, sizes and numbers are clamped, and tables nested deeper than TablesImbriqueesMaxHtml take
// no room. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/support/Exception.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/graphique/Graphiques.h"

class TCanvas;

enum TypeHtmlBlock : unsigned {
  hbDiv, hbP, hbTable, hbTr, hbTd, hbTh, hbHead, hbMeta, hbScript, hbLink,
  hbH1, hbH2, hbH3, hbH4, hbH5, hbH6, hbBlockquote, hbFieldSet
};
enum TypeHtmlInLine : unsigned {
  hiSpan, hiA, hiSub, hiSup, hiStrong, hiEm, hiUl, hiOl, hiLi, hiText, hiB, hiI, hiBr, hiHr, hiDel, hiIns,
  hiMark, hiDfn, hiCode, hiCite, hiVar, hiKbd, hiSamp, hiAddress, hiInput, hiLegend, hiSelect, hiCaption
};
// Sets of kinds: one bit per value.
using TypeHtmlsBlock = uint32_t;
using TypeHtmlsInLine = uint32_t;
constexpr uint32_t Ensemble(std::initializer_list<unsigned> AValeurs) {
  uint32_t r = 0;
  for (unsigned v : AValeurs) r |= 1u << v;
  return r;
}

enum class TypeFontColorStyle { Bkg, Font, Frame };
using TColorsArray = TColor[3];
enum class TypeInputAttribute { Text, Submit, Button, Checkbox, Radio, Hidden };
enum class TypeBlockState { opened, closed };
enum TypeVAlignment { vaNormal, vaAlignTop, vaAlignBottom };
enum TypeHAlignment { haLeft, haRight, haCenter, haInherit };
enum class TypeOlAttribute { Numeric, ABCUpper, ABCLower, RomanUpper, RomanLower };
enum class TypeUlAttribute { Disc, Square, Circle };
enum TypeBorder { tbNot, tbHide, tbShow, tbDebug };

enum TypeDrawOption : unsigned { doNextPage = 1, doCalcSize = 2, doStoreSize = 4, doCanvasFontSize = 8, doCompactMode = 16 };
using TypeDrawOptions = unsigned;
enum TypeDrawError : unsigned { deNotFinished = 1 };
using TypeDrawErrors = unsigned;

// Nodes nest at most this deep (the document is level 0, elements stop one level above so that
// their text fits); a deeper tag is ignored like an unknown one, its text landing in the deepest node.
constexpr int ProfondeurMaxHtml = 64;
// A document holds at most this many nodes; the parse ends there with what was built.
constexpr size_t NoeudsMaxHtml = 65536;
// Tables inside more than this many tables are not laid out (each level measures its cells again).
constexpr int TablesImbriqueesMaxHtml = 4;
// Font sizes, in points, are kept within these bounds.
constexpr int TaillePoliceMinHtml = -400, TaillePoliceMaxHtml = 400;

// The colours the drawing borrows from the desktop.
constexpr TColor cl3DLight = 0xE3E3E3, cl3DDkShadow = 0x696969;

// A line that does not fit below the bottom of the drawing rectangle.
DECLARE_EXCEPTION(ESizeException, Exception)
// A line height asked for before any node set the style.
DECLARE_EXCEPTION(EContentException, Exception)

// The effective style of a node: its own values completed by its ancestors'.
struct TStyleHtml {
  std::u16string Nom;
  int Taille = 0;
  unsigned Styles = 0;
  TColor Couleurs[3] = {clNone, clNone, clNone};
};

class THtmlInLine;
class THtmlBlock;
class THtmlDocument;

class THtmlContent {
 public:
  THtmlContent();
  virtual ~THtmlContent();
  THtmlContent(const THtmlContent&) = delete;
  THtmlContent& operator=(const THtmlContent&) = delete;

  virtual bool CanHaveChildren() const { return FState == TypeBlockState::opened; }
  virtual bool HasFrame() const;
  // Applies one attribute value (AName: the style property for "style", else empty).
  virtual void SetAttribute(const std::u16string& AName, int AKind, const std::u16string& AValue);
  virtual std::u16string TypeToString() const = 0;
  virtual std::u16string DebugLine(bool AParentTree) const;

  THtmlContent* Parent() const { return FParent; }
  // Also copies the parent's vertical alignment and URL into the node.
  void SetParent(THtmlContent* AParent);
  const std::vector<std::unique_ptr<THtmlContent>>& ChildNodes() const { return FChildNodes; }
  const std::vector<TRect>& Rects() const { return FRects; }
  std::vector<TRect>& Rects() { return FRects; }
  TColor ColorBack() const { return FColors[0]; }
  TColor ColorFont() const { return FColors[1]; }
  TColor ColorFrame() const { return FColors[2]; }
  void SetColorBack(TColor C) { FColors[0] = C; }
  void SetColorFont(TColor C) { FColors[1] = C; }
  void SetColorFrame(TColor C) { FColors[2] = C; }
  const std::u16string& ClearText() const { return FClearText; }
  void SetClearText(const std::u16string& AText);
  const std::u16string& URL() const { return FURL; }
  void SetURL(const std::u16string& AURL) { FURL = AURL; }
  bool Updated() const { return FContentModified; }
  void SetUpdated(bool AValue) { FContentModified = AValue; }
  const std::u16string& Id() const { return FId; }
  int Line() const { return FCurrentLine; }
  void SetLine(int ALine) { FCurrentLine = ALine; }
  TypeBlockState State() const { return FState; }
  TypeBorder Border() const { return FBorder; }
  void SetBorder(TypeBorder ABorder) { FBorder = ABorder; }
  TypeVAlignment VAlign() const { return FVAlign; }
  TypeHAlignment HAlign() const { return FHAlign; }
  TypeOlAttribute OlAttribute() const { return FOlAttribute; }
  TypeUlAttribute UlAttribute() const { return FUlAttribute; }
  const std::u16string& FontName() const { return ftName; }
  int FontSize() const { return ftSize; }
  unsigned FontStyles() const { return ftStyles; }
  void SetFontName(const std::u16string& AName) { ftName = AName; }
  void SetFontSize(int ASize) { ftSize = ASize; }
  // The union of the node's rectangles; without any, of its children's zones.
  TRect ZoneRect() const;
  // Levels below the document (the document: 0).
  int Profondeur() const;

  // A new inline child of that kind (raises an empty Exception when the node is closed).
  THtmlInLine* AddInlineChild(TypeHtmlInLine AInLineType);
  // The effective style (see TStyleHtml); completes the node's list kinds from its ancestors.
  TStyleHtml GetFont();
  // Marks the node and its descendants closed.
  void Fermer();

 protected:
  friend class THtmlDocument;
  void Ajouter(std::unique_ptr<THtmlContent> AEnfant);
  void ApplyStyle(int AProperty, const std::u16string& AValue);
  // The text of the node's own name, size and styles for DebugLine.
  std::u16string TexteStyle() const;

  THtmlContent* FParent = nullptr;
  std::u16string FId;
  int FCurrentLine = 0;
  TypeVAlignment FVAlign = vaNormal;
  TypeHAlignment FHAlign = haInherit;
  std::vector<TRect> FRects;
  std::vector<std::unique_ptr<THtmlContent>> FChildNodes;
  TypeBlockState FState = TypeBlockState::opened;
  TColor FColors[3] = {clNone, clNone, clNone};
  TypeOlAttribute FOlAttribute = TypeOlAttribute::Numeric;
  TypeUlAttribute FUlAttribute = TypeUlAttribute::Disc;
  TypeInputAttribute FInputAttribute = TypeInputAttribute::Text;
  TypeBorder FBorder = tbNot;
  bool FContentModified = false;
  std::u16string FClearText;
  std::u16string FURL;
  std::u16string ftName;
  int ftSize = 0;
  unsigned ftStyles = 0;
};

class THtmlInLine : public THtmlContent {
 public:
  explicit THtmlInLine(TypeHtmlInLine AType);
  bool CanHaveChildren() const override;
  bool HasFrame() const override;
  void SetAttribute(const std::u16string& AName, int AKind, const std::u16string& AValue) override;
  std::u16string TypeToString() const override;
  std::u16string DebugLine(bool AParentTree) const override;
  TypeHtmlInLine InLineType() const { return FInLineType; }
  TypeInputAttribute InputType() const { return FInputAttribute; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool AValue);

 private:
  TypeHtmlInLine FInLineType;
  bool FChecked = false;
};

class THtmlBlock : public THtmlContent {
 public:
  explicit THtmlBlock(TypeHtmlBlock AType);
  bool HasFrame() const override;
  void SetAttribute(const std::u16string& AName, int AKind, const std::u16string& AValue) override;
  std::u16string TypeToString() const override;
  TypeHtmlBlock BlockType() const { return FBlockType; }
  // A new block child of that kind (raises an empty Exception when the node is closed).
  THtmlBlock* AddBlockChild(TypeHtmlBlock ABlockType);

 protected:
  TypeHtmlBlock FBlockType;
};

// Whether the node is a block (inline) node of one of the kinds.
bool TestBlockType(const THtmlContent* AHC, TypeHtmlsBlock ATypes);
bool TestInLineType(const THtmlContent* AHC, TypeHtmlsInLine ATypes);

class THtmlDocument : public THtmlBlock {
 public:
  THtmlDocument();
  ~THtmlDocument() override;
  std::u16string TypeToString() const override { return u"html"; }

  const std::u16string& HTMLString() const { return FHTMLString; }
  // Empties the document and keeps the text; the next drawing parses it.
  void SetHTMLString(const std::u16string& AText);
  // Parses HTMLString into the node tree; true when it produced nodes.
  bool PrepareDocument();
  bool DocumentReady() const { return !FFlatChildNodes.empty(); }
  // Every node the parser made, in creation order (not owned).
  const std::vector<THtmlContent*>& FlatChildNodes() const { return FFlatChildNodes; }
  // Outlines every table (red) or only the bordered ones again.
  void ShowDebugTable(bool AShow);

  // Draws (or measures, with doCalcSize) the document into ARect; see the README for the result.
  TRect Draw(TCanvas& ACanvas, const TRect& ARect, TypeDrawOptions AOptions, TypeDrawErrors& AErrors);
  // The node under the point: inputs and selects first, then inline nodes, then blocks.
  bool HitTest(int AX, int AY, TShiftState AShift, THtmlContent*& AHtmlContent) const;

 private:
  // Tokenizer.
  void AddText(std::u16string_view AText);
  THtmlContent* OpenTag(const std::u16string& AName);
  void CloseTag(const std::u16string& AName);
  void ParseAttributes(THtmlContent* ANode, size_t ADebut, size_t AFin);
  // Reads one double-quoted value from APos (after the quote); false when the tag's reading ends.
  bool ParseAttributeValue(THtmlContent* ANode, int AKind, size_t APos, size_t AFin);
  THtmlContent* CurrentParent() const;
  THtmlBlock* DernierBlocOuvert() const;
  void Enregistrer(THtmlContent* ANode);

  // Drawing (HtmlDessin.cpp).
  struct TListe {
    int Compteur;
    bool Numerotee;
  };
  bool ShouldDraw() const { return !(FDrawOptions & doCalcSize) && FLastLine == 0; }
  bool Mesure() const { return FDrawOptions & doCalcSize; }
  void SetCurrentFont(THtmlContent* ANode);
  int GetLineSize();
  void NewLine(const TRect& ABounds, TPoint& APos);
  void LineBreak(THtmlContent* ANode, const TRect& ABounds, TPoint& APos);
  bool LineBreakIfNotAtStart(THtmlContent* ANode, const TRect& ABounds, TPoint& APos);
  bool BlockBreak(THtmlContent* ANode, const TRect& ABounds, TPoint& APos);
  void ParagraphBreak(THtmlContent* ANode, bool AOuverture, const TRect& ABounds, TPoint& APos);
  void DrawContent(THtmlContent* ANode, const TRect& ABounds, int& AMaxX, TPoint& APos);
  void DrawBlock(THtmlBlock* ANode, const TRect& ABounds, int& AMaxX, TPoint& APos);
  void DrawInLine(THtmlInLine* ANode, const TRect& ABounds, int& AMaxX, TPoint& APos);
  void DrawFrame(THtmlContent* ANode, TPoint& APos);
  void DrawText(THtmlContent* ANode, const std::u16string& AText, const TRect& ABounds, bool ANoWrap, int& AMaxX,
                TPoint& APos);
  void DrawListItem(THtmlInLine* ANode, const TRect& ABounds, int& AMaxX, TPoint& APos);
  void DrawInput(THtmlInLine* ANode, const TRect& ABounds, int& AMaxX, TPoint& APos);
  void DrawSelect(THtmlInLine* ANode, const TRect& ABounds, int& AMaxX, TPoint& APos);
  int LayoutTable(THtmlBlock* ATable, const TRect& ABounds, int& AWidth);

  std::u16string FHTMLString;
  std::vector<THtmlContent*> FFlatChildNodes;
  // The nodes that can still receive children, in creation order.
  std::vector<THtmlContent*> FOuverts;

  TCanvas* FCanvas = nullptr;
  TypeDrawOptions FDrawOptions = 0;
  THtmlContent* FCurrContent = nullptr;
  int FCurrH = 0;
  int FLineSize = 0;
  int FLastLine = 0;
  int FLiCounter = 0;
  bool FOlSequence = false;
  // The list states of the enclosing lists, so that an outer list goes on after a nested one.
  std::vector<TListe> FListes;
  int FTablesEnCours = 0;
  // The top of the layout rectangle, where a following page starts.
  int FHautPage = 0;
  TRect FStoredRect;

  friend class THtmlContent;
};

// List numbering: decimal (with its sign), capital letters in bijective base 26 of the value as
// a 16-bit unsigned number (0: empty), or capital roman numerals (0 and below: empty; the
// thousands repeat "M", the value taken as a 16-bit unsigned number).
enum class TypeNumerotation { n123, nABC, NRoman };
class TNumerotation {
 public:
  static std::u16string IntToTypeNumerotation(int AValue, TypeNumerotation AFormat);
};

// A button face over R (ARemplir: filled): raised, or pressed with its light and shadow edges swapped.
void DessinerBoutonHtml(TCanvas& ACanvas, const TRect& R, bool AEnfonce, bool ARemplir);

// The tag names and their kinds; -1 when unknown.
int TypeBlockDeNom(std::u16string_view ANom);
int TypeInLineDeNom(std::u16string_view ANom);
// An integer at the start of the text: the whole text, a percentage of AReference (halves to the
// even neighbour), or followed by "p"; false when none of these (the size stays).
bool ParseSize(std::u16string_view AText, int AReference, int& ASize);
// "#RRGGBB" / "xRRGGBB", one of the 147 keywords, or an integer (decimal, or hexadecimal after
// "$"), as a BGR colour; false when unreadable.
bool ParseColor(std::u16string_view AText, TColor& AColor);
