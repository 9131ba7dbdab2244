// The nodes of the HTML subset and the tokenizer that builds them.
#include "ui/lists/html/HtmlDocument.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/support/EntitesSgml.h"
#include "foundation/support/Format.h"
#include "ui/lists/html/CaracteresHtml.h"

namespace {

// Kept in the order of TypeHtmlBlock: OpenTag casts the index found here straight to the enum and
// TypeToString indexes back with it. "h1" stands at 10 and hbH1 is 10, so a new tag goes at the
// same place in both.
constexpr std::array<std::u16string_view, 18> NomsBlocs = {
    u"div", u"p", u"table", u"tr", u"td", u"th", u"head", u"meta", u"script", u"link",
    u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"blockquote", u"fieldset"};
// Same pairing with TypeHtmlInLine. "txt" holds the place of hiText, which gives text nodes a name
// in debug lines.
constexpr std::array<std::u16string_view, 28> NomsInLine = {
    u"span", u"a", u"sub", u"sup", u"strong", u"em", u"ul", u"ol", u"li", u"txt", u"b", u"i", u"br", u"hr",
    u"del", u"ins", u"mark", u"dfn", u"code", u"cite", u"var", u"kbd", u"samp", u"address", u"input", u"legend",
    u"select", u"caption"};
constexpr std::array<std::u16string_view, 6> NomsAttributs = {u"id", u"style", u"href", u"type", u"value", u"border"};
// Indexes match the Pr values below, which ApplyStyle switches on.
constexpr std::array<std::u16string_view, 9> NomsProprietes = {
    u"font-family", u"font-size", u"font-style", u"color", u"background-color", u"text-decoration",
    u"font-weight", u"border-color", u"text-align"};
// Positions in NomsAttributs; ParseAttributes passes the index it finds as the attribute kind.
constexpr int AttrId = 0, AttrStyle = 1, AttrHref = 2, AttrType = 3, AttrValue = 4, AttrBorder = 5;
enum : int { PrFamille, PrTaille, PrStyle, PrCouleur, PrFond, PrDecoration, PrGraisse, PrCadre, PrAlignement };

// Letters outside A to Z stay as they are, accented capitals included, so no locale can change how
// a tag or property name matches.
std::u16string MinusculesAscii(std::u16string_view ATexte) {
  std::u16string r(ATexte);
  for (char16_t& c : r)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  return r;
}

// Position of the name, or -1. The comparison is exact, so callers lower the case first where case
// must not count.
template <size_t N>
int Indice(const std::array<std::u16string_view, N>& ANoms, std::u16string_view ANom) {
  const auto trouve = std::find(ANoms.begin(), ANoms.end(), ANom);
  return trouve == ANoms.end() ? -1 : int(trouve - ANoms.begin());
}

// Takes 64 bits so that callers can add or scale sizes first and have the result bounded before it
// narrows to int.
int Borner(int64_t AValeur) { return int(std::clamp<int64_t>(AValeur, TaillePoliceMinHtml, TaillePoliceMaxHtml)); }

// Ends the parse (caught by PrepareDocument).
struct TFinAnalyse {};

}  // namespace

int TypeBlockDeNom(std::u16string_view ANom) { return Indice(NomsBlocs, MinusculesAscii(ANom)); }
int TypeInLineDeNom(std::u16string_view ANom) { return Indice(NomsInLine, MinusculesAscii(ANom)); }

// ASize is written on success only, so a caller keeps its previous value when the text is
// unreadable. Spaces and one sign may come before the digits.
bool ParseSize(std::u16string_view AText, int AReference, int& ASize) {
  size_t i = 0;
  while (i < AText.size() && AText[i] == u' ') ++i;
  bool negatif = false;
  if (i < AText.size() && (AText[i] == u'-' || AText[i] == u'+')) negatif = AText[i++] == u'-';
  const size_t debut = i;
  int64_t n = 0;
  // Capping at each digit keeps a very long number from overflowing; the cap is far above the
  // final bound of 400, so it does not change a plain size.
  for (; i < AText.size() && AText[i] >= u'0' && AText[i] <= u'9'; ++i) n = std::min<int64_t>(n * 10 + (AText[i] - u'0'), 1000000);
  // At least one digit is needed: "", "-" and "%" stop here.
  if (i == debut) return false;
  if (negatif) n = -n;
  if (i == AText.size()) {
    ASize = Borner(n);
    return true;
  }
  // With a reference of 11, "150%" is 16.5 and gives 16, the even neighbour in the default
  // rounding mode; "-50%" of 12 gives -6.
  if (AText[i] == u'%') {
    ASize = Borner(int64_t(std::nearbyint(double(AReference) * double(n) / 100.0)));
    return true;
  }
  // Nothing after the "p" is looked at, so "12px" and "12pt" both give 12.
  if (AText[i] == u'p') {
    ASize = Borner(n);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// THtmlContent

THtmlContent::THtmlContent() = default;
THtmlContent::~THtmlContent() = default;

// Needs a colour as well as a visible border. The border-color style sets both, whereas a border
// attribute alone on a div leaves the colour at clNone and the answer false.
bool THtmlContent::HasFrame() const { return ColorFrame() != clNone && (FBorder == tbShow || FBorder == tbDebug); }

// The part common to every kind of node; the overrides call it first and then handle the other
// attributes.
void THtmlContent::SetAttribute(const std::u16string&, int AKind, const std::u16string& AValue) {
  if (AKind == AttrId) FId = AValue;
}

void THtmlContent::SetParent(THtmlContent* AParent) {
  FParent = AParent;
  if (AParent) {
    FVAlign = AParent->FVAlign;
    // A snapshot taken on attachment. The parser reads a tag's attributes before it adds children,
    // so text inside a link receives the address; changing the parent's URL later does not reach
    // existing children.
    FURL = AParent->FURL;
  }
}

void THtmlContent::SetClearText(const std::u16string& AText) {
  FClearText = AText;
  FContentModified = true;
}

int THtmlContent::Profondeur() const {
  int n = 0;
  for (const THtmlContent* p = FParent; p; p = p->FParent) ++n;
  return n;
}

// Takes ownership. A closed or childless node raises, and the refused child is destroyed with its
// unique_ptr.
void THtmlContent::Ajouter(std::unique_ptr<THtmlContent> AEnfant) {
  if (!CanHaveChildren()) throw Exception(u"");
  AEnfant->SetParent(this);
  FChildNodes.push_back(std::move(AEnfant));
}

THtmlInLine* THtmlContent::AddInlineChild(TypeHtmlInLine AInLineType) {
  auto noeud = std::make_unique<THtmlInLine>(AInLineType);
  // The raw pointer is taken before the move and stays valid afterwards, since the node itself
  // does not move; the parent owns it.
  THtmlInLine* r = noeud.get();
  Ajouter(std::move(noeud));
  return r;
}

THtmlBlock* THtmlBlock::AddBlockChild(TypeHtmlBlock ABlockType) {
  auto noeud = std::make_unique<THtmlBlock>(ABlockType);
  THtmlBlock* r = noeud.get();
  Ajouter(std::move(noeud));
  return r;
}

void THtmlContent::Fermer() {
  // A closed node never receives children, so its descendants are closed already.
  if (FState == TypeBlockState::closed) return;
  FState = TypeBlockState::closed;
  // Recursion follows the nesting, which the parser limits through ProfondeurMaxHtml.
  for (const auto& enfant : FChildNodes) enfant->Fermer();
}

TRect THtmlContent::ZoneRect() const {
  TRect r;
  bool vide = true;
  const auto unir = [&](const TRect& A) {
    // Empty rectangles are left out of the union; otherwise one at 0,0 would stretch the zone to
    // the origin.
    if (A.Width() <= 0 && A.Height() <= 0) return;
    r = vide ? A : Rect(std::min(r.Left, A.Left), std::min(r.Top, A.Top), std::max(r.Right, A.Right), std::max(r.Bottom, A.Bottom));
    vide = false;
  };
  if (!FRects.empty()) {
    for (const TRect& a : FRects) unir(a);
    // When all of them are empty the first is returned, which still gives the node a position.
    if (vide) r = FRects.front();
    return r;
  }
  for (const auto& enfant : FChildNodes) unir(enfant->ZoneRect());
  return r;
}

// Starts from the node's own values and walks up to the document, the nearest ancestor filling
// each gap. A size of 0, an empty name and clNone mean "not set". Not const, because the walk also
// fills in the node's list kinds.
TStyleHtml THtmlContent::GetFont() {
  TStyleHtml s;
  s.Nom = ftName;
  s.Taille = ftSize;
  s.Styles = ftStyles;
  for (int i = 0; i < 3; ++i) s.Couleurs[i] = FColors[i];
  int ecart = 0;
  for (THtmlContent* p = FParent; p; p = p->FParent) {
    if (s.Taille == 0) s.Taille = p->ftSize;
    if (s.Nom.empty()) s.Nom = p->ftName;
    for (int i = 0; i < 3; ++i)
      if (s.Couleurs[i] == clNone) s.Couleurs[i] = p->FColors[i];
    // Styles accumulate instead of filling gaps: a span with "font-weight: lighter" inside a b
    // element clears its own bit but still comes out bold.
    s.Styles |= p->ftStyles;
    // Counts ancestors, not the node itself: text at 11 inside one sub becomes 8, and inside a sup
    // within that sub, 5.
    if (TestInLineType(p, Ensemble({hiSub, hiSup}))) ecart -= 3;
    if (TestBlockType(p, Ensemble({hbTh}))) s.Styles |= fsBold;
    // Numeric and Disc double as "not set", so an inner list of the default kind takes the kind of
    // an enclosing list.
    if (FOlAttribute == TypeOlAttribute::Numeric) FOlAttribute = p->FOlAttribute;
    if (FUlAttribute == TypeUlAttribute::Disc) FUlAttribute = p->FUlAttribute;
  }
  s.Taille = Borner(int64_t(s.Taille) + ecart);
  return s;
}

// Expects a lower-case value and compares whole words. It needs the node already attached to its
// parent, because relative font sizes go through GetFont.
void THtmlContent::ApplyStyle(int AProperty, const std::u16string& AValue) {
  switch (AProperty) {
    case PrFamille:
      // The first family of the list is kept: "courier, monospace" gives "courier". Without a
      // comma, find returns npos and the whole value is taken.
      ftName = AValue.substr(0, AValue.find(u','));
      break;
    case PrTaille: {
      static constexpr struct {
        std::u16string_view Mot;
        int Taille;
      } Mots[] = {{u"xx-small", 7}, {u"x-small", 8}, {u"small", 9}, {u"medium", 11}, {u"large", 14}, {u"x-large", 16}, {u"xx-large", 18}};
      for (const auto& m : Mots)
        if (AValue == m.Mot) {
          ftSize = m.Taille;
          return;
        }
      // Relative to the effective size, own value included: where GetFont gives 11, "smaller"
      // stores 9 and "larger" 13.
      if (AValue == u"smaller" || AValue == u"larger") {
        ftSize = Borner(int64_t(GetFont().Taille) + (AValue == u"smaller" ? -2 : 2));
        return;
      }
      if (AValue == u"length" || AValue == u"%" || AValue == u"inherit") return;
      int taille = 0;
      // An h1 already has its own size of 16, so "50%" gives 8 there. An unreadable value leaves
      // the size alone.
      if (ParseSize(AValue, GetFont().Taille, taille)) ftSize = taille;
      break;
    }
    case PrStyle:
      if (AValue == u"normal") ftStyles &= ~unsigned(fsItalic);
      if (AValue == u"italic" || AValue == u"oblique") ftStyles |= fsItalic;
      break;
    case PrCouleur:
    case PrFond:
    case PrCadre: {
      TColor c = clNone;
      const TColor defaut = AProperty == PrFond ? clWhite : clBlack;
      // An unreadable colour still counts as set: white for a background, black for text or frame,
      // hiding the ancestors' colour.
      if (!ParseColor(AValue, c)) c = defaut;
      // Slots are 0 background, 1 text, 2 frame, as read by ColorBack, ColorFont and ColorFrame.
      FColors[AProperty == PrCouleur ? 1 : AProperty == PrFond ? 0 : 2] = c;
      if (AProperty == PrCadre) FBorder = tbShow;
      break;
    }
    case PrDecoration:
      if (AValue == u"bold") ftStyles |= fsBold;
      if (AValue == u"italic") ftStyles |= fsItalic;
      if (AValue == u"underline") ftStyles |= fsUnderline;
      if (AValue == u"line-through") ftStyles |= fsStrikeOut;
      break;
    case PrGraisse: {
      if (AValue == u"bold" || AValue == u"bolder") ftStyles |= fsBold;
      if (AValue == u"lighter") ftStyles &= ~unsigned(fsBold);
      // At most nine digits, so the number fits an int; together with the digit test this keeps
      // std::stoi from throwing. "400" clears bold and "500" sets it.
      bool nombre = !AValue.empty() && AValue.size() <= 9;
      for (char16_t c : AValue) nombre = nombre && c >= u'0' && c <= u'9';
      if (nombre) {
        if (std::stoi(std::string(AValue.begin(), AValue.end())) > 400)
          ftStyles |= fsBold;
        else
          ftStyles &= ~unsigned(fsBold);
      }
      break;
    }
    case PrAlignement:
      if (AValue == u"left") FHAlign = haLeft;
      if (AValue == u"right") FHAlign = haRight;
      if (AValue == u"center") FHAlign = haCenter;
      if (AValue == u"inherit") FHAlign = haInherit;
      break;
    default:
      break;
  }
}

std::u16string THtmlContent::TexteStyle() const {
  std::u16string styles;
  static constexpr struct {
    unsigned Style;
    std::u16string_view Nom;
  } Noms[] = {{fsBold, u"bold"}, {fsItalic, u"italic"}, {fsUnderline, u"underline"}, {fsStrikeOut, u"line-through"}};
  // Bold and italic together give "Style: bold, italic".
  for (const auto& n : Noms)
    if (ftStyles & n.Style) styles += (styles.empty() ? u"" : u", ") + std::u16string(n.Nom);
  std::u16string r = styles.empty() ? u"" : u"Style: " + styles;
  if (!FId.empty()) r = Format(u"ID: %s - %s", {FId, r});
  return r;
}

std::u16string THtmlContent::DebugLine(bool AParentTree) const {
  const std::u16string police = Format(u"[ftName:%s ftSize:%d]", {ftName, ftSize});
  std::u16string r;
  if (AParentTree) r = Format(u"%s<%s> ", {std::u16string(size_t(2 * Profondeur()), u' '), TypeToString()});
  return r + police + TexteStyle();
}

// ---------------------------------------------------------------------------------------------
// THtmlInLine, THtmlBlock

bool TestBlockType(const THtmlContent* AHC, TypeHtmlsBlock ATypes) {
  const auto* b = dynamic_cast<const THtmlBlock*>(AHC);
  // The document derives from THtmlBlock with the kind hbDiv, so it is excluded explicitly;
  // otherwise it would pass for a div. A null node gives false.
  return b && !dynamic_cast<const THtmlDocument*>(AHC) && (ATypes >> b->BlockType()) & 1;
}

bool TestInLineType(const THtmlContent* AHC, TypeHtmlsInLine ATypes) {
  const auto* i = dynamic_cast<const THtmlInLine*>(AHC);
  return i && (ATypes >> i->InLineType()) & 1;
}

// Sets the node's own defaults, before any attribute is read, so a style attribute can still
// change them on the kinds that accept one.
THtmlInLine::THtmlInLine(TypeHtmlInLine AType) : FInLineType(AType) {
  switch (AType) {
    case hiSub: FVAlign = vaAlignBottom; break;
    case hiSup: FVAlign = vaAlignTop; break;
    case hiStrong: case hiB: ftStyles = fsBold; break;
    case hiEm: case hiI: case hiDfn: case hiCite: case hiVar: case hiAddress: ftStyles = fsItalic; break;
    case hiDel: ftStyles = fsStrikeOut; break;
    case hiIns: ftStyles = fsUnderline; break;
    case hiMark: SetColorBack(clYellow); break;
    case hiCode: case hiKbd: case hiSamp: ftName = u"Courier"; break;
    // Born closed: a text node is a leaf and Enregistrer does not list it as open.
    case hiText: FState = TypeBlockState::closed; break;
    default: break;
  }
}

bool THtmlInLine::CanHaveChildren() const { return THtmlContent::CanHaveChildren() && FInLineType != hiText && FInLineType != hiInput; }

bool THtmlInLine::HasFrame() const {
  return (Ensemble({hiSpan, hiA, hiSub, hiSup, hiUl, hiOl, hiLi}) >> FInLineType & 1) && THtmlContent::HasFrame();
}

void THtmlInLine::SetChecked(bool AValue) {
  FChecked = AValue;
  FContentModified = true;
}

void THtmlInLine::SetAttribute(const std::u16string& AName, int AKind, const std::u16string& AValue) {
  THtmlContent::SetAttribute(AName, AKind, AValue);
  switch (AKind) {
    case AttrStyle: {
      const int propriete = Indice(NomsProprietes, AName);
      // Only these kinds accept inline style; on others, such as b or em, the attribute is
      // ignored.
      if (propriete >= 0 && (Ensemble({hiSpan, hiA, hiUl, hiOl, hiLi, hiInput}) >> FInLineType & 1))
        ApplyStyle(propriete, MinusculesAscii(AValue));
      break;
    }
    case AttrHref:
      if (FInLineType != hiA) break;
      FURL = AValue;
      if (!FURL.empty()) {
        ftStyles |= fsUnderline;
        // Links within the document, starting with "#", are grey; others are blue. A color style
        // later in the same tag replaces this, an earlier one is overwritten.
        SetColorFont(FURL.front() == u'#' ? clGrayText : clBlue);
      }
      break;
    case AttrType: {
      if (FInLineType == hiUl) {
        const int i = Indice(std::array<std::u16string_view, 3>{u"disc", u"square", u"circle"}, AValue);
        if (i >= 0) FUlAttribute = TypeUlAttribute(i);
      } else if (FInLineType == hiOl) {
        // Compared without lowering the case, since "A" and "a" are different numberings. The
        // names follow the order of TypeOlAttribute.
        const int i = Indice(std::array<std::u16string_view, 5>{u"1", u"A", u"a", u"I", u"i"}, AValue);
        if (i >= 0) FOlAttribute = TypeOlAttribute(i);
      } else if (FInLineType == hiInput) {
        const int i = Indice(std::array<std::u16string_view, 6>{u"text", u"submit", u"button", u"checkbox", u"radio", u"hidden"}, AValue);
        if (i >= 0) FInputAttribute = TypeInputAttribute(i);
      }
      break;
    }
    case AttrValue:
      if (FInLineType != hiInput) break;
      // Depends on the type read so far, so type must come before value in the tag:
      // type="checkbox" value="1" ticks the box, while the reverse order stores "1" as text.
      if (FInputAttribute == TypeInputAttribute::Checkbox || FInputAttribute == TypeInputAttribute::Radio)
        FChecked = AValue == u"1";
      else
        FClearText = AValue;
      break;
    case AttrBorder: {
      int taille = 0;
      // Any positive number shows the border, its width is not kept. A percentage is taken of 0
      // and so shows nothing.
      if (ParseSize(AValue, 0, taille) && taille > 0) FBorder = tbShow;
      break;
    }
    default:
      break;
  }
}

std::u16string THtmlInLine::TypeToString() const { return std::u16string(NomsInLine[FInLineType]); }

std::u16string THtmlInLine::DebugLine(bool AParentTree) const {
  const std::u16string prefixe =
      AParentTree ? Format(u"%s<%s> ", {std::u16string(size_t(2 * Profondeur()), u' '), TypeToString()}) : u"";
  std::u16string r;
  // The address comes before the text: a text node inside a link has inherited it, and prints the
  // address in place of its words.
  if (!FURL.empty())
    r = prefixe + u" => @" + FURL;
  else if (!FClearText.empty())
    r = prefixe + Format(u"[ftName:%s ftSize:%d] => %s", {ftName, ftSize, FClearText});
  else
    r = prefixe + Format(u"[ftName:%s ftSize:%d]", {ftName, ftSize});
  return r + TexteStyle();
}

THtmlBlock::THtmlBlock(TypeHtmlBlock AType) : FBlockType(AType) {
  switch (AType) {
    case hbTable: FBorder = tbHide; SetColorFrame(clBlack); break;
    case hbTh: SetColorBack(cl3DLight); break;
    case hbH1: case hbH2: case hbH3: case hbH4: case hbH5: case hbH6: {
      static constexpr int Tailles[] = {16, 14, 12, 10, 9, 8};
      ftStyles = fsBold;
      // Relies on hbH1 to hbH6 being consecutive; h3 gives index 2, so 12.
      ftSize = Tailles[AType - hbH1];
      break;
    }
    default: break;
  }
}

// Tables are not in this set, so they answer false whatever their border and colour.
bool THtmlBlock::HasFrame() const { return (Ensemble({hbDiv, hbP, hbFieldSet}) >> FBlockType & 1) && THtmlContent::HasFrame(); }

void THtmlBlock::SetAttribute(const std::u16string& AName, int AKind, const std::u16string& AValue) {
  THtmlContent::SetAttribute(AName, AKind, AValue);
  if (AKind == AttrStyle) {
    const int propriete = Indice(NomsProprietes, AName);
    if (propriete >= 0 && (Ensemble({hbDiv, hbP, hbTable, hbTr, hbTd, hbTh, hbH1, hbH2, hbH3, hbH4, hbH5, hbH6}) >> FBlockType & 1))
      ApplyStyle(propriete, MinusculesAscii(AValue));
  } else if (AKind == AttrBorder) {
    int taille = 0;
    if (ParseSize(AValue, 0, taille) && taille > 0) FBorder = tbShow;
  }
}

std::u16string THtmlBlock::TypeToString() const { return std::u16string(NomsBlocs[FBlockType]); }

// ---------------------------------------------------------------------------------------------
// THtmlDocument: the tokenizer

THtmlDocument::THtmlDocument() : THtmlBlock(hbDiv) {}
THtmlDocument::~THtmlDocument() = default;

// The two lists hold bare pointers into the tree, so they must be emptied whenever the nodes are
// destroyed.
void THtmlDocument::SetHTMLString(const std::u16string& AText) {
  FFlatChildNodes.clear();
  FOuverts.clear();
  FChildNodes.clear();
  FHTMLString = AText;
}

// tbDebug marks the nodes this method changed, so switching off touches those alone and a border
// set to tbShow is left as it is. Calling it twice with the same value changes nothing more.
void THtmlDocument::ShowDebugTable(bool AShow) {
  for (THtmlContent* n : FFlatChildNodes) {
    if (AShow && n->FBorder == tbHide) {
      n->FBorder = tbDebug;
      n->SetColorFrame(clRed);
    } else if (!AShow && n->FBorder == tbDebug) {
      n->FBorder = tbHide;
      n->SetColorFrame(clNone);
    }
  }
}

// Call it once the node's state is final: one that is closed by now, or takes no children, stays
// out of FOuverts.
void THtmlDocument::Enregistrer(THtmlContent* ANode) {
  FFlatChildNodes.push_back(ANode);
  if (ANode->CanHaveChildren()) FOuverts.push_back(ANode);
}

// Innermost open node of either kind, where text and inline tags go. The document itself is not in
// FOuverts and serves as the fallback.
THtmlContent* THtmlDocument::CurrentParent() const {
  for (auto n = FOuverts.rbegin(); n != FOuverts.rend(); ++n)
    if ((*n)->CanHaveChildren()) return *n;
  return const_cast<THtmlDocument*>(this);
}

// Skips open inline nodes, since a block is attached to a block: in "<b><div>" the div becomes a
// sibling of the b, which stays open.
THtmlBlock* THtmlDocument::DernierBlocOuvert() const {
  for (auto n = FOuverts.rbegin(); n != FOuverts.rend(); ++n)
    if (auto* b = dynamic_cast<THtmlBlock*>(*n); b && b->CanHaveChildren()) return b;
  return const_cast<THtmlDocument*>(this);
}

void THtmlDocument::AddText(std::u16string_view AText) {
  // Checked before the node is made; throwing ends the whole parse, whereas returning would go on
  // scanning the rest of the text.
  if (FFlatChildNodes.size() >= NoeudsMaxHtml) throw TFinAnalyse{};
  THtmlInLine* texte = CurrentParent()->AddInlineChild(hiText);
  const std::u16string brut(AText);
  // Stored raw first, so that a failed decoding leaves something to show.
  texte->SetClearText(brut);
  if (brut.find(u'&') != std::u16string::npos) {
    try {
      texte->SetClearText(DecoderEntites(brut, EntitesHtmlParDefaut(), false));
    } catch (const Exception&) {
      // An unknown or unterminated entity: the text stays as written.
    }
  }
  Enregistrer(texte);
}

// Null means the tag was ignored, and the caller then skips its attributes.
THtmlContent* THtmlDocument::OpenTag(const std::u16string& AName) {
  const int bloc = TypeBlockDeNom(AName);
  const int enLigne = bloc < 0 ? TypeInLineDeNom(AName) : -1;
  if (bloc < 0 && enLigne < 0) return nullptr;
  if (FFlatChildNodes.size() >= NoeudsMaxHtml) throw TFinAnalyse{};
  THtmlContent* parent = bloc >= 0 ? static_cast<THtmlContent*>(DernierBlocOuvert()) : CurrentParent();
  // Too deep (or too many elements left open): the tag is ignored like an unknown one.
  if (parent->Profondeur() + 1 >= ProfondeurMaxHtml || FOuverts.size() >= size_t(4 * ProfondeurMaxHtml)) return nullptr;
  THtmlContent* noeud;
  if (bloc >= 0) {
    // The cast holds because a block's parent came from DernierBlocOuvert, which returns a
    // THtmlBlock.
    noeud = static_cast<THtmlBlock*>(parent)->AddBlockChild(TypeHtmlBlock(bloc));
  } else {
    noeud = parent->AddInlineChild(TypeHtmlInLine(enLigne));
    // These have no closing tag. They must be closed before Enregistrer runs, or following text
    // would become their child.
    if (Ensemble({hiText, hiBr, hiHr, hiInput}) >> enLigne & 1) noeud->FState = TypeBlockState::closed;
  }
  Enregistrer(noeud);
  return noeud;
}

void THtmlDocument::CloseTag(const std::u16string& AName) {
  if (AName.empty() || FFlatChildNodes.empty()) return;
  const int bloc = TypeBlockDeNom(AName);
  const int enLigne = bloc < 0 ? TypeInLineDeNom(AName) : -1;
  if (bloc < 0 && enLigne < 0) return;
  THtmlContent* cible = nullptr;
  // Searches from the innermost outwards, so of two nested divs the inner one closes first. A
  // closing tag with no open match does nothing.
  for (auto n = FOuverts.rbegin(); n != FOuverts.rend() && !cible; ++n)
    if (bloc >= 0 ? TestBlockType(*n, 1u << bloc) : TestInLineType(*n, 1u << enLigne)) cible = *n;
  if (!cible) return;
  cible->Fermer();
  // Fermer also closed the descendants, so "<div><b></div>" removes both. Nodes outside that
  // subtree remain open.
  std::erase_if(FOuverts, [](const THtmlContent* N) { return N->FState == TypeBlockState::closed; });
  // Adds a br node after the list, to the parent that is current once the list is closed.
  if (enLigne == hiUl || enLigne == hiOl) OpenTag(u"br");
}

// One call handles a plain value or a whole style list. For "color: red; font-size: 12px" it calls
// SetAttribute twice, with the names color and font-size, and returns true at the quote.
bool THtmlDocument::ParseAttributeValue(THtmlContent* ANode, int AKind, size_t APos, size_t AFin) {
  const std::u16string& s = FHTMLString;
  size_t p = APos;
  for (;;) {
    while (p < AFin && s[p] == u' ') ++p;
    const size_t debut = p;
    // A colon separates a style property from its value, but belongs to an address, so href reads
    // on to the quote.
    while (p < AFin && s[p] != u'"' && (AKind == AttrHref || s[p] != u':')) {
      if (s[p] == u'>') return false;
      p = PasCaractere(s, p);
    }
    if (p >= AFin) return false;
    if (s[p] == u'"') {
      // After a trailing semicolon this passes an empty name and value, which match no style
      // property.
      ANode->SetAttribute(u"", AKind, s.substr(debut, p - debut));
      return true;
    }
    const std::u16string propriete = MinusculesAscii(std::u16string_view(s).substr(debut, p - debut));
    ++p;
    while (p < AFin && s[p] == u' ') ++p;
    const size_t valeur = p;
    while (p < AFin && s[p] != u';' && s[p] != u'"') p = PasCaractere(s, p);
    if (p >= AFin) return false;
    ANode->SetAttribute(propriete, AKind, s.substr(valeur, p - valeur));
    if (s[p] == u'"') return true;
    ++p;
  }
}

// Reads name="value" pairs and gives up at the first thing that does not fit, keeping the
// attributes applied so far. AFin lies just past the tag's ">", so that character is normally met
// and stops the scan.
void THtmlDocument::ParseAttributes(THtmlContent* ANode, size_t ADebut, size_t AFin) {
  const std::u16string& s = FHTMLString;
  size_t p = ADebut;
  while (p < AFin) {
    while (p < AFin && s[p] == u' ') ++p;
    const size_t debut = p;
    while (p < AFin && s[p] != u'=') {
      if (s[p] == u'>') return;
      p = PasCaractere(s, p);
    }
    if (p >= AFin) return;
    const std::u16string nom = MinusculesAscii(std::u16string_view(s).substr(debut, p - debut));
    ++p;
    // The value must open with a double quote directly after the equals sign; any other form ends
    // the reading.
    if (p >= AFin || s[p] != u'"') return;
    ++p;
    const int attribut = Indice(NomsAttributs, nom);
    // An unknown attribute is not read, but its value is still stepped over below, so those after
    // it are seen.
    if (attribut >= 0 && !ParseAttributeValue(ANode, attribut, p, AFin)) return;
    // The closing quote is looked for inside the tag only.
    const size_t fin = size_t(std::find(s.begin() + std::ptrdiff_t(p), s.begin() + std::ptrdiff_t(AFin), u'"') - s.begin());
    if (fin >= AFin) return;
    p = fin + 1;
  }
}

bool THtmlDocument::PrepareDocument() {
  FFlatChildNodes.clear();
  FOuverts.clear();
  FChildNodes.clear();
  // Reopens the document, which CanHaveChildren needs before anything can be attached to it.
  FState = TypeBlockState::opened;
  if (FHTMLString.empty()) return false;
  // A reference, so the removals below alter the stored text and HTMLString returns the shortened
  // one. Positions used by the attribute readers refer to that text.
  std::u16string& s = FHTMLString;
  if (const size_t debut = s.find(u"<!--"); debut != std::u16string::npos) {
    const size_t fin = s.find(u"-->", debut + 4);
    // "a<!--b-->c" has debut 1 and fin 6, so 8 characters go and "ac" remains. A comment without
    // an end takes the rest of the text with it.
    s.erase(debut, fin == std::u16string::npos ? std::u16string::npos : fin + 3 - debut);
  }
  // Removed, not replaced by a space: words separated by a line break alone are joined.
  std::erase_if(s, [](char16_t C) { return C == u'\r' || C == u'\n' || C == u'\t'; });
  try {
    const size_t n = s.size();
    size_t texte = 0;
    // At each turn texte is the start of the unread part. In "<b>x</b>" the tag moves it to 3, the
    // text "x" runs to 4, and the closing tag moves it to 8, the end.
    while (texte < n) {
      size_t p = s.find(u'<', texte);
      if (p == std::u16string::npos) p = n;
      if (p > texte) AddText(std::u16string_view(s).substr(texte, p - texte));
      if (p >= n) break;
      p = PasCaractere(s, p);
      if (p < n && s[p] == u'/') {
        const size_t nom = ++p;
        while (p < n && s[p] != u' ' && s[p] != u'>') p = PasCaractere(s, p);
        CloseTag(s.substr(nom, p - nom));
        p = s.find(u'>', p);
        texte = p == std::u16string::npos ? n : p + 1;
        continue;
      }
      const size_t nom = p;
      while (p < n && s[p] != u' ' && s[p] != u'/' && s[p] != u'>') p = PasCaractere(s, p);
      // A name cut off by the end of the text becomes empty, which OpenTag ignores.
      THtmlContent* noeud = OpenTag(p >= n ? std::u16string() : s.substr(nom, p - nom));
      const size_t apresNom = p;
      // The first ">" ends the tag, even inside a quoted value. Without one, the rest of the text
      // belongs to the tag.
      p = s.find(u'>', p);
      texte = p == std::u16string::npos ? n : p + 1;
      if (noeud) ParseAttributes(noeud, apresNom, texte);
    }
  } catch (...) {
    // The parse ends here with what was built so far.
  }
  return DocumentReady();
}
