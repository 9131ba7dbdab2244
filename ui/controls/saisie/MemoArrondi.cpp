/*
 * Limits a rounded memo to a number of lines and of characters per line, and ties it to scroll
 * bars that live outside it. Keys are filtered before they reach the text, pastes are measured
 * whole, and Change cuts surplus lines from whatever still got in. Scrolling runs both ways: a bar
 * moves the editor, and the editor's signals, edits and resizes lead to SynchroniserBarres.
 * FMiseAJour stops that loop and FCoupe stops Change from re-entering itself. A limit of 0 or less
 * is no limit.
 */
#include "ui/controls/saisie/MemoArrondi.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

#include "application/messages/MessagesSimples.h"
#include "foundation/support/String.h"
#include "platform/vcl/dialogues/Clipboard.h"
#include "platform/vcl/graphique/GraphiquesQt.h"
#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/saisie/MemoCommun.h"

const char16_t* const KMessageCollageImpossible =
    u"Collage impossible : le nombre de caractères du presse-papier excède celui autorisé sur une ligne.";

std::u16string MessageLignesMaximum(int ALignes) { return IntToStr(ALignes) + u" ligne(s) maximum."; }

std::u16string MessageCaracteresMaximum(int ACaracteres) { return IntToStr(ACaracteres) + u" caractères maximum par ligne."; }

namespace {

bool Verticale(TScrollStyle AStyle) { return AStyle == TScrollStyle::ssVertical || AStyle == TScrollStyle::ssBoth; }
bool Horizontale(TScrollStyle AStyle) { return AStyle == TScrollStyle::ssHorizontal || AStyle == TScrollStyle::ssBoth; }

// The position of the start of line ALigne in AText (its length past the last line).
int DebutLigne(const std::u16string& AText, int ALigne) {
  size_t p = 0;
  for (int l = 0; l < ALigne; ++l) {
    p = AText.find(u'\n', p);
    if (p == std::u16string::npos) return int(AText.size());
    ++p;
  }
  return int(p);
}

}  // namespace

TMemoArrondi::TMemoArrondi(TWinControl* AParent) : TMemo(AParent), FArrondi(std::make_unique<TKvCustomArrondi>(this)) {
  ArrondirMemo(*FArrondi, false);
  SetScrollBars(TScrollStyle::ssNone);
  Editeur()->setFrameShape(QFrame::NoFrame);
  // The filter is also the context object of the connections below, so Qt drops them when it is
  // destroyed.
  FFiltre = InstallerFiltreMemo(*this, nullptr, [this] { SynchroniserBarres(); });
  // The editor's own scrolling (caret, selection, wheel) moves the bars too.
  QObject::connect(Editeur()->verticalScrollBar(), &QScrollBar::valueChanged, FFiltre, [this] { SynchroniserBarres(); });
  QObject::connect(Editeur()->horizontalScrollBar(), &QScrollBar::valueChanged, FFiltre, [this] { SynchroniserBarres(); });
  QObject::connect(Editeur()->horizontalScrollBar(), &QScrollBar::rangeChanged, FFiltre, [this] { SynchroniserBarres(); });
}

// The bars' handlers capture this memo, so they are cleared before it goes; a bar still linked
// must exist at this point.
TMemoArrondi::~TMemoArrondi() {
  for (TbsSkinScrollBar* barre : {FVScrollBar, FHScrollBar})
    if (barre != nullptr) barre->OnChange = nullptr;
  RetirerFiltreMemo(*this, FFiltre);
}

int TMemoArrondi::LignesParPage() const { return LignesParPageMemo(*this); }

// The bar being replaced loses its handler, otherwise it would go on scrolling this memo. A null
// ABarre only unlinks. The new bar starts empty and gets its real range from the final
// synchronisation.
void TMemoArrondi::LierBarre(TbsSkinScrollBar*& AChamp, TbsSkinScrollBar* ABarre, bool AVerticale) {
  if (AChamp != nullptr && AChamp != ABarre) AChamp->OnChange = nullptr;
  AChamp = ABarre;
  if (ABarre == nullptr) return;
  ABarre->SetRange(0, 0, 0);
  ABarre->SetPosition(0);
  ABarre->OnChange = [this, ABarre, AVerticale](TWinControl*) {
    // RegleBarre is setting the position itself; answering would scroll the editor back from its
    // own report.
    if (FMiseAJour) return;
    if (AVerticale) SetPositionVerticale(ABarre->Position());
    else SetPositionHorizontale(ABarre->Position());
    Invalidate();
  };
  SynchroniserBarres();
}

void TMemoArrondi::SetVScrollBar(TbsSkinScrollBar* AScrollBar) { LierBarre(FVScrollBar, AScrollBar, true); }
void TMemoArrondi::SetHScrollBar(TbsSkinScrollBar* AScrollBar) { LierBarre(FHScrollBar, AScrollBar, false); }

// An unwanted bar is hidden. A wanted bar with nothing to scroll gets an empty range and is then
// greyed if ScrollBarsTjsVisible is set, hidden if not. FMiseAJour covers all the changes, as each
// may call back.
void TMemoArrondi::RegleBarre(TbsSkinScrollBar& ABarre, bool AVoulue, bool AUtile, int AMax, int APage, int APosition) {
  if (!AVoulue) {
    ABarre.Hide();
    return;
  }
  FMiseAJour = true;
  if (AUtile) {
    ABarre.SetRange(0, AMax, APage);
    ABarre.SetPosition(APosition);
  } else {
    ABarre.SetRange(0, 0, 0);
    ABarre.SetPosition(0);
  }
  if (ScrollBarsTjsVisible) ABarre.SetEnabled(AUtile);
  else ABarre.SetVisible(AUtile);
  FMiseAJour = false;
}

void TMemoArrondi::SynchroniserVerticale() {
  if (FVScrollBar == nullptr) return;
  const int page = LignesParPage(), nombre = LineCount();
  // With 10 lines and 4 per page the bar gets maximum 10 and page 5; with 4 lines or fewer it has
  // nothing to scroll.
  RegleBarre(*FVScrollBar, Visible() && Verticale(FBarresVoulues), page < nombre, nombre, page + 1, PremiereLigneVisible());
}

void TMemoArrondi::SynchroniserHorizontale() {
  if (FHScrollBar == nullptr) return;
  // The editor's range leaves the page out; the bar's maximum is the last pixel of the extent.
  const TEtatDefilement etat = DefilementHorizontal();
  RegleBarre(*FHScrollBar, Horizontale(FBarresVoulues), etat.Max > etat.Min, etat.Max + etat.Page - 1, etat.Page, etat.Position);
}

void TMemoArrondi::SynchroniserBarres() {
  if (EnChargement || FMiseAJour) return;
  SynchroniserVerticale();
  SynchroniserHorizontale();
  if (SurBarresSynchronisees) SurBarresSynchronisees(this);
}

int TMemoArrondi::LigneDuCaret() const {
  const std::u16string texte = Text();
  const int caret = std::clamp(SelStart(), 0, int(texte.size()));
  return int(std::count(texte.begin(), texte.begin() + caret, u'\n'));
}

// The line without its break; empty for an empty line and for a line past the end.
std::u16string TMemoArrondi::TexteLigne(int ALigne) const {
  const std::u16string texte = Text();
  const size_t debut = size_t(DebutLigne(texte, ALigne));
  if (debut >= texte.size()) return std::u16string();
  const size_t fin = texte.find(u'\n', debut);
  return texte.substr(debut, fin == std::u16string::npos ? std::u16string::npos : fin - debut);
}

// The base goes first and may cancel the key by setting it to 0. What is refused here is cancelled
// the same way.
void TMemoArrondi::KeyPress(char16_t& AKey) {
  TMemo::KeyPress(AKey);
  if (AKey == 0) return;
  const bool retour = AKey == u'\r' || AKey == u'\n';
  if (retour && !WantReturns) {
    AKey = 0;
    return;
  }
  const int L = NombreMaxLignes, C = NombreMaxCaracteresParLigne;
  if (L <= 0 && C <= 0) return;
  const int ligne = LigneDuCaret();
  const std::u16string texte = Text();
  if (retour) {
    // Below the limit the break goes in. At the limit Return only moves the caret: to the start of
    // the next line or, on the last line allowed, to the end of that line after the message.
    if (L <= 0 || LineCount() < L) return;
    AKey = 0;
    if (ligne >= L - 1) {
      if (!EnChargement) AfficherInformation(MessageLignesMaximum(L));
      SetSelStart(DebutLigne(texte, ligne) + int(TexteLigne(ligne).size()));
    } else {
      SetSelStart(DebutLigne(texte, ligne + 1));
    }
    SetSelLength(0);
    return;
  }
  if (C <= 0) return;
  if (AKey == VK_BACK) {
    // Backspace at the start of a line joins it to the one above. With C = 10, lines of 6 and 5
    // characters would make 11, so the key is dropped.
    if (ligne > 0 && SelLength() == 0 && SelStart() == DebutLigne(texte, ligne) &&
        int(TexteLigne(ligne - 1).size() + TexteLigne(ligne).size()) > C)
      AKey = 0;
    return;
  }
  if (AKey > 31 && int(TexteLigne(ligne).size()) >= C) AKey = 0;
}

// The counterpart of the Backspace test for Delete: true when the caret ends a line and pulling up
// the next one would exceed C. A selection, the end of the text or the last line allowed is left
// to the base.
bool TMemoArrondi::RefuserSuppression() {
  const int L = NombreMaxLignes, C = NombreMaxCaracteresParLigne;
  if (C <= 0 || SelLength() != 0) return false;
  const std::u16string texte = Text();
  const int ligne = LigneDuCaret();
  const std::u16string courante = TexteLigne(ligne);
  const int fin = DebutLigne(texte, ligne) + int(courante.size());
  if (SelStart() != fin || fin >= int(texte.size()) || (L > 0 && ligne >= L - 1)) return false;
  if (int(courante.size() + TexteLigne(ligne + 1).size()) <= C) return false;
  if (!EnChargement) AfficherInformation(MessageCaracteresMaximum(C));
  return true;
}

// The whole clipboard text, breaks included, must fit in what the caret's line has left: with C =
// 10 and 4 characters there, 6 are accepted and 7 refused.
void TMemoArrondi::Coller() {
  if (InterdireEvenementColler || ReadOnly() || !TClipboard::HasText()) return;
  const std::u16string colle = TClipboard::AsText();
  const int C = NombreMaxCaracteresParLigne;
  // A paste too long for the caret's line changes nothing (the selection stays).
  if (C > 0 && C - int(TexteLigne(LigneDuCaret()).size()) < int(colle.size())) {
    if (!EnChargement) AfficherInformation(KMessageCollageImpossible);
    return;
  }
  Editeur()->textCursor().insertText(VersQString(colle));
}

void TMemoArrondi::CouperLignesEnTrop() {
  const int L = NombreMaxLignes;
  if (L <= 0 || FCoupe || LineCount() <= L) return;
  // Everything from the break that starts line L: with a final break alone, only that break.
  FCoupe = true;
  const int debut = DebutLigne(Text(), L) - 1;
  const int caret = SelStart();
  QTextCursor curseur(Editeur()->document());
  curseur.setPosition(debut);
  curseur.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  curseur.removeSelectedText();
  SetSelStart(std::min(caret, debut));
  SetSelLength(0);
  FCoupe = false;
}

// The cut edits the document, which can call Change again; FCoupe makes that inner call return.
// The bars are set after the cut, so they measure the shortened text.
void TMemoArrondi::Change() {
  if (FCoupe) return;
  TMemo::Change();
  CouperLignesEnTrop();
  SynchroniserBarres();
  Invalidate();
}

void TMemoArrondi::Resize() {
  TMemo::Resize();
  FArrondi->SetMAJRegion(true);
  // Only lends AppliquerArrondis a canvas; nothing is painted at this point.
  TBitmap surface(1, 1);
  FArrondi->AppliquerArrondis(true, surface.Canvas(), FRegion, Rect(0, 0, Width(), Height()), false);
  surface.LibererCanvas();
  SynchroniserBarres();
}

TKvSkinPopupMenu* TMemoArrondi::CreerMenuContexte() { return ConstruireMenuMemo(FMenuContexte, *this, [this] { Perform(WM_PASTE); }); }

void TMemoArrondi::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    // The keyboard shortcuts below and the context menu also send WM_PASTE, so they all meet the
    // length test in Coller.
    case WM_PASTE:
      Coller();
      SynchroniserBarres();
      return;
    case WM_KEYDOWN: {
      const uint16_t cle = uint16_t(AMessage.WParam);
      // LParam is read here as the shift state, not as the key data Windows puts there.
      const TShiftState etat = TShiftState(AMessage.LParam);
      const bool ctrl = (etat & ssCtrl) != 0, maj = (etat & ssShift) != 0;
      if ((ctrl && cle == 'V') || (maj && cle == VK_INSERT)) {
        Perform(WM_PASTE);
        AMessage.Result = 1;
        return;
      }
      if (cle == VK_DELETE && RefuserSuppression()) {
        AMessage.Result = 1;
        return;
      }
      TMemo::WndProc(AMessage);
      // The key may have moved the caret and scrolled the text.
      SynchroniserBarres();
      return;
    }
    case WM_LBUTTONUP:
      TMemo::WndProc(AMessage);
      SynchroniserBarres();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TMemo::WndProc(AMessage);
      const TNotifyEvent& evenement = AMessage.Msg == CM_MOUSEENTER ? OnMouseEnter : OnMouseLeave;
      if (evenement) evenement(this);
      return;
    }
    case WM_CONTEXTMENU:
      if (PopupMenu == nullptr) {
        OuvrirMenuMemo(*this, AMessage, CreerMenuContexte(), OnPopup);
        return;
      }
      break;
    default:
      break;
  }
  TMemo::WndProc(AMessage);
}
