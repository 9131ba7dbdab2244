/*
 * Edits and draws one line of text with a selection, clipboard access and a single undo step.
 * Remplacer puts a new text in place: it can ask TexteAccepte first, keeps the former text for
 * Undo, sets the caret and reports the change last. The selection is a start and a length, and
 * FCaretFin tells which end carries the caret; the editing keys and the drawing work out the caret
 * from these three. Drawing also maintains FDebutAffiche, the horizontal scroll in pixels, which a
 * mouse click needs to find the character under it.
 */
#include "platform/skinpack/SkinEdit.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

#include "platform/skinpack/SkinImage.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Region.h"

namespace {

// QChar and char16_t are both one UTF-16 unit, so the characters are copied without conversion.
QString VersQ(const std::u16string& S) { return QString(reinterpret_cast<const QChar*>(S.data()), qsizetype(S.size())); }

}  // namespace

TbsSkinCustomEdit::TbsSkinCustomEdit(TWinControl* AParent) : TbsSkinControl(AParent) {
  FSkinDataName = u"edit";
  TabStop = true;
  SetBounds(0, 0, 121, 20);
  SetColor(clWhite);
}

// A text set by the program is cut to MaxLength (0 means no limit) and skips TexteAccepte;
// ReadOnly does not stop it either.
void TbsSkinCustomEdit::SetText(const std::u16string& AValue) {
  std::u16string texte = AValue;
  if (MaxLength > 0 && int(texte.size()) > MaxLength) texte.resize(size_t(MaxLength));
  Remplacer(texte, int(texte.size()), false);
}

bool TbsSkinCustomEdit::Remplacer(const std::u16string& ATexte, int ACaret, bool AVerifier) {
  // A refusal leaves text, caret, selection and undo state as they were. An unchanged text is not
  // checked, and the call then just moves the caret.
  if (AVerifier && ATexte != FText && !TexteAccepte(ATexte)) return false;
  const bool change = ATexte != FText;
  if (change) {
    FAncienTexte = FText;
    FPeutAnnuler = true;
  }
  FText = ATexte;
  FSelStart = std::clamp(ACaret, 0, int(FText.size()));
  FSelLength = 0;
  Invalidate();
  // Reported last, when text, caret and undo state already agree, so a handler may read the field
  // or set its text again.
  if (change) Change();
  return true;
}

void TbsSkinCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TbsSkinCustomEdit::SetSelStart(int AValue) {
  FSelStart = std::clamp(AValue, 0, int(FText.size()));
  // Moving the start drops the selection, so a caller wanting both sets SelStart first and
  // SelLength after it.
  FSelLength = 0;
  Invalidate();
}

void TbsSkinCustomEdit::SetSelLength(int AValue) {
  FSelLength = std::clamp(AValue, 0, int(FText.size()) - FSelStart);
  Invalidate();
}

void TbsSkinCustomEdit::SelectAll() {
  FSelStart = 0;
  FSelLength = int(FText.size());
  Invalidate();
}

void TbsSkinCustomEdit::SetSelText(const std::u16string& AText) {
  if (ReadOnly) return;
  std::u16string texte = FText;
  texte.replace(size_t(FSelStart), size_t(FSelLength), AText);
  // An insertion that would be too long is refused whole, not cut: with MaxLength 5 and "abcd",
  // inserting "xy" changes nothing, but it fits when one character is selected.
  if (MaxLength > 0 && int(texte.size()) > MaxLength) return;
  Remplacer(texte, FSelStart + int(AText.size()));
}

void TbsSkinCustomEdit::Undo() {
  if (!FPeutAnnuler || ReadOnly) return;
  // The copy is needed: Remplacer overwrites FAncienTexte before it reads its argument, so passing
  // the member itself would lose the old text. As the replaced text is kept in turn, a second Undo
  // brings it back.
  const std::u16string precedent = FAncienTexte;
  Remplacer(precedent, int(precedent.size()));
}

void TbsSkinCustomEdit::CopyToClipboard() {
  if (FSelLength > 0) QGuiApplication::clipboard()->setText(VersQ(SelText()));
}

void TbsSkinCustomEdit::CutToClipboard() {
  if (ReadOnly || FSelLength == 0) return;
  CopyToClipboard();
  ClearSelection();
}

void TbsSkinCustomEdit::PasteFromClipboard() {
  const QString texte = QGuiApplication::clipboard()->text();
  std::u16string colle(reinterpret_cast<const char16_t*>(texte.utf16()), size_t(texte.size()));
  // One line only.
  colle.erase(std::remove_if(colle.begin(), colle.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }), colle.end());
  // Line breaks are removed without a space in their place, "ab\r\ncd" becoming "abcd"; ReadOnly
  // and MaxLength are dealt with in SetSelText.
  SetSelText(colle);
}

void TbsSkinCustomEdit::KeyPress(char16_t& AKey) {
  if (OnKeyPress) OnKeyPress(this, AKey);
}

void TbsSkinCustomEdit::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TbsSkinCustomEdit::DoExit() {
  if (OnExit) OnExit(this);
}

// Returns true when the key belongs to the field, even if it changed nothing, so that WndProc
// marks it as handled.
bool TbsSkinCustomEdit::ToucheEdition(uint16_t AKey, TShiftState AEtat) {
  const int longueur = int(FText.size());
  const bool ctrl = (AEtat & ssCtrl) != 0;
  // Shift extends the selection from its anchor.
  auto deplacer = [&](int ACible) {
    ACible = std::clamp(ACible, 0, longueur);
    if (AEtat & ssShift) {
      // The anchor is the end opposite the caret. From caret 3, Shift+Left gives start 2, length 1
      // and FCaretFin false; a second one finds the anchor at 2 + 1 = 3 again and gives start 1,
      // length 2.
      const int fixe = FSelLength == 0 ? FSelStart : (FCaretFin ? FSelStart : FSelStart + FSelLength);
      FSelStart = std::min(fixe, ACible);
      FSelLength = std::abs(ACible - fixe);
      FCaretFin = ACible >= fixe;
    } else {
      FSelStart = ACible;
      FSelLength = 0;
      FCaretFin = true;
    }
    Invalidate();
  };
  const int caret = FSelLength == 0 ? FSelStart : (FCaretFin ? FSelStart + FSelLength : FSelStart);
  switch (AKey) {
    // Without Shift, an arrow key first collapses a selection to its end on that side instead of
    // moving on from the caret.
    case VK_LEFT: deplacer(FSelLength > 0 && !(AEtat & ssShift) ? FSelStart : caret - 1); return true;
    case VK_RIGHT: deplacer(FSelLength > 0 && !(AEtat & ssShift) ? FSelStart + FSelLength : caret + 1); return true;
    case VK_HOME: deplacer(0); return true;
    case VK_END: deplacer(longueur); return true;
    case VK_BACK:
      if (ReadOnly) return true;
      // With nothing selected, the character before the caret is selected and then cleared like
      // any selection; at position 0 the selection stays empty.
      if (FSelLength == 0 && FSelStart > 0) {
        FSelStart -= 1;
        FSelLength = 1;
      }
      ClearSelection();
      return true;
    case VK_DELETE:
      if (ReadOnly) return true;
      // At the end of the text this gives 0, so there is nothing to delete.
      if (FSelLength == 0) FSelLength = std::min(1, longueur - FSelStart);
      ClearSelection();
      return true;
    default: break;
  }
  if (!ctrl) return false;
  switch (AKey) {
    case 'A': SelectAll(); return true;
    case 'C': CopyToClipboard(); return true;
    case 'X': CutToClipboard(); return true;
    case 'V': PasteFromClipboard(); return true;
    case 'Z': Undo(); return true;
    default: return false;
  }
}

void TbsSkinCustomEdit::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_KEYDOWN: {
      // The base class goes first; if it sets a result the key counts as handled and no editing
      // follows.
      TbsSkinControl::WndProc(AMessage);
      if (AMessage.Result == 0 && Enabled() && ToucheEdition(uint16_t(AMessage.WParam), TShiftState(AMessage.LParam)))
        AMessage.Result = 1;
      return;
    }
    case WM_CHAR: {
      char16_t c = char16_t(AMessage.WParam);
      // Control characters are not text: Backspace, for one, was already handled as a key in
      // WM_KEYDOWN.
      if (c < 0x20 || c == 0x7F || ReadOnly || !Enabled()) return;
      KeyPress(c);
      // KeyPress takes the character by reference, so a handler can replace it, or set it to 0 to
      // drop it.
      if (c != 0) SetSelText(std::u16string(1, c));
      return;
    }
    case WM_SETFOCUS:
      FFocus = true;
      Invalidate();
      DoEnter();
      break;
    case WM_KILLFOCUS:
      FFocus = false;
      Invalidate();
      DoExit();
      break;
    case WM_CONTEXTMENU: {
      // The field's own menu, at the right button's release or the menu key (then under the field's
      // left end), after OnContextPopup; it never goes to the parent.
      TPoint ecran{GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)};
      // The menu key sends (-1, -1) instead of a mouse position; the point is passed to
      // DoContextPopup unconverted in that case.
      const bool clavier = ecran.X == -1 && ecran.Y == -1;
      bool traite = false;
      DoContextPopup(clavier ? ecran : ScreenToClient(ecran), traite);
      if (clavier) ecran = ClientToScreen({0, ClientRect().Height()});
      if (!traite) MenuContexte(ecran);
      AMessage.Result = 1;
      return;
    }
    case WM_LBUTTONDOWN: {
      // The caret goes to the nearest character boundary.
      TBitmap mesure(1, 1);
      TCanvas& c = mesure.Canvas();
      c.Font = PolicePeinture();
      // Undoes the drawing offset of the default look, where the text starts at 2 + 1 pixels less
      // the scroll.
      const int x = GET_X_LPARAM(AMessage.LParam) - 3 + FDebutAffiche;
      const std::u16string affiche = TexteAffiche();
      int meilleur = 0;
      // Compares the widths of all the prefixes: with boundaries at 0, 7 and 14, x = 10 gives
      // position 1 and x = 11 gives 2. The index found is used in FText, so TexteAffiche must show
      // one character for each of its characters.
      for (int i = 1; i <= int(affiche.size()); ++i)
        if (std::abs(c.TextWidth(affiche.substr(0, size_t(i))) - x) < std::abs(c.TextWidth(affiche.substr(0, size_t(meilleur))) - x))
          meilleur = i;
      SetSelStart(meilleur);
      break;
    }
    default: break;
  }
  TbsSkinControl::WndProc(AMessage);
}

void TbsSkinCustomEdit::DessinerTexte(TBitmap& B, const TRect& R, TColor ACouleur) {
  // Happens when the place left for the text is empty, as in a date field no wider than its
  // button; the scroll is then left alone.
  if (R.Width() <= 0 || R.Height() <= 0) return;
  TCanvas& c = B.Canvas();
  c.Font = PolicePeinture();
  c.Font.Color = ACouleur;
  const std::u16string affiche = TexteAffiche();
  // A fixed sample sets the line height, so the text does not move up or down with its content,
  // and an empty field still has a caret of full height.
  const int hauteur = c.TextHeight(u"Wq");
  const int y = R.Top + (R.Height() - hauteur) / 2;
  const int caret = FSelLength == 0 ? FSelStart : (FCaretFin ? FSelStart + FSelLength : FSelStart);
  const int xCaret = c.TextWidth(affiche.substr(0, size_t(caret)));
  // The caret stays visible: the text scrolls when it would leave the field.
  if (xCaret - FDebutAffiche > R.Width() - 3) FDebutAffiche = xCaret - (R.Width() - 3);
  if (xCaret < FDebutAffiche) FDebutAffiche = xCaret;
  const int x0 = R.Left + 1 - FDebutAffiche;
  TRegion clip = TRegion::CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
  c.SetClipRegion(&clip);
  c.Brush.Style = TBrushStyle::bsClear;
  c.TextOut(x0, y, affiche);
  // The selected part is painted a second time over the plain text, and only while the field has
  // the focus.
  if (FSelLength > 0 && FFocus) {
    const int xa = x0 + c.TextWidth(affiche.substr(0, size_t(FSelStart)));
    const int xb = x0 + c.TextWidth(affiche.substr(0, size_t(FSelStart + FSelLength)));
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = KSurlignage;
    c.FillRect(Rect(xa, y, xb, y + hauteur));
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Color = clWhite;
    c.TextOut(xa, y, affiche.substr(size_t(FSelStart), size_t(FSelLength)));
  }
  if (FFocus) {
    c.Pen = TPen{};
    c.Pen.Color = ACouleur;
    c.MoveTo(x0 + xCaret, y);
    c.LineTo(x0 + xCaret, y + hauteur);
  }
  // Lifted again so that what is drawn on this bitmap afterwards, such as a button beside the
  // text, is not cut to R.
  c.SetClipRegion(nullptr);
  B.LibererCanvas();
}

void TbsSkinCustomEdit::CreateControlSkinImage(TBitmap& B) {
  TbsSkinControl::CreateControlSkinImage(B);
  // Requires a skin entry: the pointer is used untested, so this must run only when HasSkinEntry()
  // is true.
  const TbsSkinEntry& entree = *Entry();
  DessinerTexte(B, RectangleLegende(entree, B.Width(), B.Height()), Enabled() ? entree.FontColor() : entree.DisabledFontColor());
}

void TbsSkinCustomEdit::CreateControlDefaultImage(TBitmap& B) {
  TCanvas& c = B.Canvas();
  c.Brush.Color = Enabled() ? Color() : 0xF0F0F0;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(0, 0, B.Width(), B.Height()));
  Cadre3D(c, Rect(0, 0, B.Width(), B.Height()), true);
  B.LibererCanvas();
  // Two pixels on each side keep the text off the one-pixel frame: a field of 121 by 20 leaves 117
  // by 16 for it.
  DessinerTexte(B, Rect(2, 2, B.Width() - 2, B.Height() - 2), Enabled() ? DefaultFont.Color : clGray);
}
