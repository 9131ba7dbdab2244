/*
 * Joins Qt widgets to a Windows-style message model. The frame and client widgets pass their
 * events to TraiterEvenement, which turns them into messages for the control's WndProc; the base
 * one ends in DefaultHandler, where events such as OnClick fire. Perform takes the same path with
 * no Qt event behind it, and PostMessage comes back to it through Qt's queue. TImpl holds what
 * both sides share: the event under way, whether Qt should handle it too, the painting canvas, the
 * bars and the thumb drag. For layout, InvalidateNC places the client inside the frame, then
 * Realign places the aligned children inside the client.
 */
#include "platform/vcl/controles/Control.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cxxabi.h>

#include <algorithm>
#include <stdexcept>
#include <cstdlib>
#include <typeinfo>
#include <functional>
#include <map>
#include <mutex>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/ControleWidgets.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

// The number is taken from Qt once and kept, so that the events made by PostMessage and the test
// in TraiterEvenement agree on it.
QEvent::Type TypeMessagePoste() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// A name's number is 0xC000 plus the count of names known before it: the first gets 0xC000, the
// second 0xC001. Asking for a known name again inserts nothing and returns its first number. Names
// are compared exactly, case included, and the lock lets several threads register.
unsigned RegisterWindowMessage(const std::u16string& ANom) {
  static std::mutex verrou;
  static std::map<std::u16string, unsigned> numeros;
  std::lock_guard<std::mutex> garde(verrou);
  const auto [position, nouveau] = numeros.emplace(ANom, 0xC000 + unsigned(numeros.size()));
  return position->second;
}

namespace {

// Properties of the widgets that lead back to their control.
const char* const KProprieteControle = "solvaraControle";

TShiftState EtatDe(Qt::KeyboardModifiers AModificateurs, Qt::MouseButtons ABoutons) {
  TShiftState etat = 0;
  if (AModificateurs & Qt::ShiftModifier) etat |= ssShift;
  if (AModificateurs & Qt::ControlModifier) etat |= ssCtrl;
  if (AModificateurs & Qt::AltModifier) etat |= ssAlt;
  if (ABoutons & Qt::LeftButton) etat |= ssLeft;
  if (ABoutons & Qt::RightButton) etat |= ssRight;
  if (ABoutons & Qt::MiddleButton) etat |= ssMiddle;
  return etat;
}

// Alt has no bit among these flags, so a state that goes through here and back through EtatDeCles
// loses ssAlt.
WPARAM ClesSouris(TShiftState AEtat) {
  WPARAM cles = 0;
  if (AEtat & ssLeft) cles |= MK_LBUTTON;
  if (AEtat & ssRight) cles |= MK_RBUTTON;
  if (AEtat & ssMiddle) cles |= MK_MBUTTON;
  if (AEtat & ssShift) cles |= MK_SHIFT;
  if (AEtat & ssCtrl) cles |= MK_CONTROL;
  return cles;
}

TShiftState EtatDeCles(WPARAM ACles) {
  TShiftState etat = 0;
  if (ACles & MK_LBUTTON) etat |= ssLeft;
  if (ACles & MK_RBUTTON) etat |= ssRight;
  if (ACles & MK_MBUTTON) etat |= ssMiddle;
  if (ACles & MK_SHIFT) etat |= ssShift;
  if (ACles & MK_CONTROL) etat |= ssCtrl;
  return etat;
}

// The numeric keypad's + and - keys (VK_ADD, VK_SUBTRACT).
constexpr uint16_t KVkPaveAdd = 0x6B, KVkPaveSubtract = 0x6D;

// Turns a Qt key into a virtual key code, 0 when there is none. The keypad test comes first
// because Qt gives the same key value for plus and minus wherever they are typed; the modifier
// alone tells them apart.
uint16_t VkDeQt(int ACle, Qt::KeyboardModifiers AModificateurs) {
  if ((AModificateurs & Qt::KeypadModifier) && (ACle == Qt::Key_Plus || ACle == Qt::Key_Minus))
    return ACle == Qt::Key_Plus ? KVkPaveAdd : KVkPaveSubtract;
  // Qt numbers digits and letters by their capital ASCII code, which is also their virtual key:
  // Key_A is 0x41 whether or not Shift is held.
  if ((ACle >= Qt::Key_0 && ACle <= Qt::Key_9) || (ACle >= Qt::Key_A && ACle <= Qt::Key_Z)) return uint16_t(ACle);
  if (ACle >= Qt::Key_F1 && ACle <= Qt::Key_F24) return uint16_t(VK_F1 + (ACle - Qt::Key_F1));
  switch (ACle) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; it becomes plain VK_TAB here and the direction is
    // read from ssShift in the message's state.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Menu: return VK_APPS;
    default: return 0;
  }
}

// The client message of a mouse event, or 0.
unsigned MessageClient(QEvent::Type AType, Qt::MouseButton ABouton) {
  // The press, release and double click messages of the three buttons follow one another in
  // threes: WM_LBUTTONDOWN is 0x201, WM_RBUTTONDOWN 0x204 and WM_MBUTTONDOWN 0x207.
  const int decalage = ABouton == Qt::RightButton ? 3 : ABouton == Qt::MiddleButton ? 6 : 0;
  switch (AType) {
    case QEvent::MouseButtonPress: return WM_LBUTTONDOWN + decalage;
    case QEvent::MouseButtonRelease: return WM_LBUTTONUP + decalage;
    case QEvent::MouseButtonDblClick: return WM_LBUTTONDBLCLK + decalage;
    case QEvent::MouseMove: return WM_MOUSEMOVE;
    default: return 0;
  }
}

// The non-client message matching a client mouse message.
unsigned MessageNonClient(unsigned AClient) {
  if (AClient == WM_MOUSEMOVE) return WM_NCMOUSEMOVE;
  // Both families run in the same order, so the distance from the left press carries over:
  // WM_RBUTTONUP lies 4 after WM_LBUTTONDOWN, and WM_NCRBUTTONUP 4 after WM_NCLBUTTONDOWN.
  return AClient - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
}

// The message being handled stands for the Qt event under way; Perform clears it for nested
// messages.
struct TPortee {
  // Saves the outer message's event and flag, then installs its own; the destructor puts them
  // back, on an exception too. Messages sent from inside a handler can thus nest without changing
  // the answer given to Qt for the outer event.
  TPortee(TWinControl::TImpl& AImpl, QEvent* AEvenement)
      : Impl(AImpl), Evenement(AImpl.EvenementCourant), Rendre(AImpl.RendreAQt) {
    AImpl.EvenementCourant = AEvenement;
    AImpl.RendreAQt = false;
  }
  ~TPortee() {
    Impl.EvenementCourant = Evenement;
    Impl.RendreAQt = Rendre;
  }
  TWinControl::TImpl& Impl;
  QEvent* Evenement;
  bool Rendre;
};

// Sends the message for the current Qt event; true when Qt should handle the event too.
bool Envoyer(TWinControl* AControle, QEvent* AEvenement, TMessage& AMessage) {
  TPortee portee(AControle->Impl(), AEvenement);
  AControle->WndProc(AMessage);
  // The result is read before portee is destroyed, since its destructor puts the outer message's
  // flag back.
  return AControle->Impl().RendreAQt;
}

TWinControl* SommetDe(TWinControl* AControle) {
  while (AControle->Parent() != nullptr) AControle = AControle->Parent();
  return AControle;
}

// Whether the control keeps Tab for itself (WM_GETDLGCODE, CM_WANTSPECIALKEY).
bool VeutTab(TWinControl* AControle) {
  return (AControle->Perform(WM_GETDLGCODE, VK_TAB) & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0 ||
         AControle->Perform(CM_WANTSPECIALKEY, VK_TAB) != 0;
}

// A key the focused control left: Tab (when the control does not keep it), F10, Enter and Escape
// go to its top window as CM_DIALOGKEY (Enter only when the control does not keep it, as multi-line
// edits do), letters and digits typed with Alt as CM_DIALOGCHAR. True when a control of the window
// took it.
bool EnvoyerToucheDialogue(TWinControl* AControle, const TMessage& ATouche) {
  // The key and the shift state come from the message after the control's WndProc has seen it, in
  // the layout TraiterEvenement gives WM_KEYDOWN: the key in WParam, a TShiftState in LParam.
  const auto cle = static_cast<uint16_t>(ATouche.WParam);
  const auto etat = static_cast<TShiftState>(ATouche.LParam);
  TMessage dialogue;
  if (cle == VK_TAB) {
    if (VeutTab(AControle)) return false;
    dialogue = TMessage{CM_DIALOGKEY, cle, LPARAM(etat), 0};
  } else if (cle == VK_F10 && (etat & (ssShift | ssCtrl | ssAlt)) == 0) {
    // The window's menu bar.
    dialogue = TMessage{CM_DIALOGKEY, cle, LPARAM(etat), 0};
  } else if (cle == VK_RETURN || cle == VK_ESCAPE) {
    if (cle == VK_RETURN && (AControle->Perform(WM_GETDLGCODE, cle) & DLGC_WANTALLKEYS) != 0) return false;
    dialogue = TMessage{CM_DIALOGKEY, cle, LPARAM(etat), 0};
  } else if ((etat & ssAlt) != 0 && ((cle >= 'A' && cle <= 'Z') || (cle >= '0' && cle <= '9'))) {
    dialogue = TMessage{CM_DIALOGCHAR, cle, LPARAM(etat), 0};
  } else {
    return false;
  }
  // Sent straight to WndProc rather than through Perform, so that the local message keeps the
  // Result: DefaultHandler passes it down the tree and a nonzero value means that a control took
  // it.
  SommetDe(AControle)->WndProc(dialogue);
  return dialogue.Result != 0;
}

// Alt pressed, then released with no other key nor a mouse press between them: the top window's
// menu bar (CM_DIALOGKEY with VK_MENU), as F10. AAppui: a key press (else a release). True when a
// control of the window took it.
bool AltSeulArme = false;

bool AltSeul(TWinControl* AControle, uint16_t ACle, bool AAppui, bool ARepetition) {
  if (AAppui) {
    // Pressing Alt arms, and pressing another key disarms by the same assignment. Auto-repeats are
    // ignored. Alt then F therefore leaves the flag false, and the release of Alt does nothing.
    if (!ARepetition) AltSeulArme = ACle == VK_MENU;
    return false;
  }
  if (ACle != VK_MENU || !AltSeulArme) return false;
  AltSeulArme = false;
  TMessage dialogue{CM_DIALOGKEY, VK_MENU, 0, 0};
  SommetDe(AControle)->WndProc(dialogue);
  return dialogue.Result != 0;
}

// The recording is in frame coordinates, so the client passes its own place as origin: with the
// client at (2, 2), a point recorded at (5, 5) lands on (3, 3) of the client. It is called after
// the paint message, which puts the recording over what the control painted.
void RejouerEnregistrement(TWinControl* AControle, QPainter& APeintre, QPoint AOrigine) {
  if (!AControle->Impl().AMontrer) return;
  APeintre.save();
  APeintre.translate(-AOrigine);
  APeintre.drawPicture(0, 0, *AControle->Impl().AMontrer);
  APeintre.restore();
}

// The geometry of a bar along its length: the arrows, the thumb and the positions it stands for.
struct TGeometrieBarre {
  int Longueur = 0;
  int Fleche = 0;
  int DebutPouce = 0;
  int LongueurPouce = 0;
  int Course = 0;
  int PosMax = 0;
};

// Computes the layout in pixels along the bar. For a length of 200, Min 0, Max 99, Page 20 and Pos
// 40: the arrows take 17 each, the track is 166, the last position is 80, the thumb is 166 * 20 /
// 100 = 33 long, its travel is 133, and it starts at 17 + 40 * 133 / 80 = 83. CliquerBarre,
// SuivreBarre and PeindreBarres share this result, so what is drawn matches what is clicked.
TGeometrieBarre GeometrieBarre(const TRect& ARect, bool AVerticale, const TScrollInfo& AInfo) {
  TGeometrieBarre g;
  g.Longueur = AVerticale ? ARect.Height() : ARect.Width();
  // On a bar shorter than two arrows, the arrows share its length: 20 pixels give two arrows of 10
  // and a track of 0.
  g.Fleche = std::min(GetSystemMetrics(SM_CXVSCROLL), g.Longueur / 2);
  const int piste = std::max(0, g.Longueur - 2 * g.Fleche);
  const int etendue = std::max(0, AInfo.Max - AInfo.Min);
  g.PosMax = AInfo.Page > 0 ? std::max(AInfo.Min, AInfo.Max - AInfo.Page + 1) : AInfo.Max;
  // The products are done in 64 bits, because a large range times a length in pixels may exceed an
  // int. The thumb keeps at least 8 pixels for a long range, then the next line cuts it to the
  // track.
  g.LongueurPouce = AInfo.Page > 0 ? std::max(8, int(int64_t(piste) * AInfo.Page / (int64_t(etendue) + 1))) : g.Fleche;
  g.LongueurPouce = std::min(g.LongueurPouce, piste);
  g.Course = piste - g.LongueurPouce;
  const int pos = std::clamp(AInfo.Pos, AInfo.Min, std::max(AInfo.Min, g.PosMax));
  g.DebutPouce = g.Fleche + (g.PosMax > AInfo.Min ? int(int64_t(pos - AInfo.Min) * g.Course / (g.PosMax - AInfo.Min)) : 0);
  return g;
}

unsigned MessageBarre(int ABarre) { return ABarre == SB_VERT ? WM_VSCROLL : WM_HSCROLL; }

// A move or the release of the mouse while a thumb is dragged.
void SuivreBarre(TWinControl* AControle, QPoint AEcran, bool ARelache) {
  // Inverse of GeometrieBarre: turns the mouse's place into a position. With the 200-pixel bar of
  // its example and a thumb caught 5 pixels from its start, the mouse at 110 gives 110 - 5 - 17 =
  // 88 pixels of travel, hence position 88 * 80 / 133 = 52. The travel is clamped, so a mouse
  // beyond the bar stays at Min or at the last position.
  TWinControl::TImpl& impl = AControle->Impl();
  const int barre = impl.SuiviBarre;
  const TRect rect = AControle->RectBarre(barre);
  const QPoint point = impl.Cadre->mapFromGlobal(AEcran);
  const TScrollInfo info = impl.Barres[barre].Info;
  const TGeometrieBarre g = GeometrieBarre(rect, barre == SB_VERT, info);
  const int le_long = barre == SB_VERT ? point.y() - rect.Top : point.x() - rect.Left;
  const int decalage = std::clamp(le_long - impl.SuiviDecalage - g.Fleche, 0, std::max(0, g.Course));
  const int pos = g.Course > 0 ? info.Min + int(int64_t(decalage) * (g.PosMax - info.Min) / g.Course) : info.Min;
  if (ARelache) {
    // The drag is closed before the handlers run. The final position is the last one tracked, not
    // one computed from the release point.
    impl.SuiviBarre = -1;
    AControle->Perform(MessageBarre(barre), MAKEWPARAM(SB_THUMBPOSITION, unsigned(impl.SuiviPosition)), 0);
    AControle->Perform(MessageBarre(barre), MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  } else if (pos != impl.SuiviPosition) {
    // Remembered before the message goes out; moves that stay on the same position send nothing.
    impl.SuiviPosition = pos;
    AControle->Perform(MessageBarre(barre), MAKEWPARAM(SB_THUMBTRACK, unsigned(pos)), 0);
  }
}

}  // namespace

// Bar thickness and arrow length are fixed at 17 pixels here, so WM_NCCALCSIZE, RectBarre and
// GeometrieBarre rely on the same number. An index not listed gives 0.
int GetSystemMetrics(int AIndex) {
  switch (AIndex) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL: return 17;
    default: return 0;
  }
}

// Returns true when the event is finished, and false when QWidget::event must handle it as well.
// AClient tells which of the control's two widgets received it: several events reach both, and the
// cases below choose the one that speaks for the control.
bool TraiterEvenement(TWinControl* AControle, QWidget* AWidget, bool AClient, QEvent* AEvenement) {
  TWinControl::TImpl& impl = AControle->Impl();
  const QEvent::Type type = AEvenement->type();
  // Tested apart from the switch because the type is a number obtained at run time, which cannot
  // be a case label.
  if (type == TypeMessagePoste()) {
    const TMessage& poste = static_cast<TMessagePoste*>(AEvenement)->Message;
    AControle->Perform(poste.Msg, poste.WParam, poste.LParam);
    return true;
  }
  switch (type) {
    case QEvent::Paint: {
      QPainter peintre(AWidget);
      // The region to paint is the canvas's clipping, so that drawing code can skip what lies
      // outside it (RectVisible).
      peintre.setClipRegion(static_cast<QPaintEvent*>(AEvenement)->region());
      TCanvas canvas(&peintre);
      canvas.Font = AControle->Font;
      impl.PeintreCourant = &peintre;
      // One control paints in two passes: the client widget's event gives WM_PAINT, the frame's
      // gives WM_NCPAINT.
      TMessage message{AClient ? WM_PAINT : WM_NCPAINT, 0, 0, 0};
      TCanvas* const ancien = impl.CanvasPeinture;
      impl.CanvasPeinture = &canvas;
      // Puts the previous canvas back however the handler is left, an exception included. Canvas()
      // returns this pointer, which must not outlive the local canvas.
      struct TRestauration {
        TCanvas*& Cible;
        TCanvas* Ancien;
        ~TRestauration() { Cible = Ancien; }
      } restauration{impl.CanvasPeinture, ancien};
      Envoyer(AControle, AEvenement, message);
      RejouerEnregistrement(AControle, peintre, AClient ? AWidget->pos() : QPoint());
      impl.PeintreCourant = nullptr;
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* souris = static_cast<QMouseEvent*>(AEvenement);
      const unsigned client = MessageClient(type, souris->button());
      const QPoint ecran = souris->globalPosition().toPoint();
      if (type == QEvent::MouseButtonPress) AltSeulArme = false;
      // While a thumb is held, mouse events go to the bar before hit testing, so the drag goes on
      // when the pointer leaves the bar or the window.
      if (impl.SuiviBarre >= 0) {
        SuivreBarre(AControle, ecran, type == QEvent::MouseButtonRelease);
        AEvenement->accept();
        return true;
      }
      LRESULT code = AControle->Perform(WM_NCHITTEST, 0, MAKELPARAM(ecran.x(), ecran.y()));
      // A press in the client keeps the following moves and the release for the client even
      // outside it, so a drag started there gets its WM_LBUTTONUP rather than a non-client
      // message.
      if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) impl.CaptureClient = code == HTCLIENT;
      else if (impl.CaptureClient) code = HTCLIENT;
      // Cleared after the code was chosen: the release of the last button still goes to the
      // client, and the next move is hit-tested afresh.
      if (souris->buttons() == Qt::NoButton) impl.CaptureClient = false;
      if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress)
        AControle->Perform(WM_SETCURSOR, 0, MAKELPARAM(int(code), int(client)));
      TMessage message;
      if (code == HTCLIENT) {
        // Mapped from the screen instead of using the event's own position, because the event may
        // have come to the frame while the client holds the capture.
        const QPoint point = AControle->ClientHandle()->mapFromGlobal(ecran);
        message = TMessage{client, ClesSouris(EtatDe(souris->modifiers(), souris->buttons())), MAKELPARAM(point.x(), point.y()), 0};
      } else {
        // Non-client messages carry the hit code in WParam and screen coordinates in LParam,
        // unlike client ones; the WM_NCLBUTTONDOWN case of DefaultHandler reads them that way.
        message = TMessage{MessageNonClient(client), WPARAM(code), MAKELPARAM(ecran.x(), ecran.y()), 0};
      }
      Envoyer(AControle, AEvenement, message);
      // Mouse input never goes on to the parent, as Qt would do with an ignored event.
      AEvenement->accept();
      return true;
    }
    case QEvent::Enter:
    case QEvent::Leave: {
      // The frame contains the client, so its events stand for the whole control; taking the
      // client's too would announce one crossing twice.
      if (AClient) return false;
      TMessage message{type == QEvent::Enter ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0, 0};
      Envoyer(AControle, AEvenement, message);
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* cle = static_cast<QKeyEvent*>(AEvenement);
      // LParam holds a TShiftState, not the repeat count and scan code of Windows. DefaultHandler,
      // AltSeul's caller and EnvoyerToucheDialogue depend on this layout.
      TMessage message{type == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP, VkDeQt(cle->key(), cle->modifiers()),
                       LPARAM(EtatDe(cle->modifiers(), Qt::NoButton)), 0};
      // The control may go with its key (an entry field that the key ends): nothing more for it.
      QPointer<QWidget> vivant(AWidget);
      bool rendre = Envoyer(AControle, AEvenement, message);
      if (!vivant) {
        AEvenement->accept();
        return true;
      }
      // Tab never goes on to Qt's own focus chain: the window's tab order moves the focus
      // (CM_DIALOGKEY), unless the control keeps the key.
      if (message.WParam == VK_TAB) rendre = false;
      if (AltSeul(AControle, uint16_t(message.WParam), type == QEvent::KeyPress, cle->isAutoRepeat())) {
        AEvenement->accept();
        return true;
      }
      // The focused control comes first: a nonzero Result means that its handlers used up the key,
      // and the window's tab order, menu and buttons are then not asked.
      if (type == QEvent::KeyPress && message.Result == 0 && EnvoyerToucheDialogue(AControle, message)) {
        AEvenement->accept();
        return true;
      }
      // A letter or digit typed with Alt (not AltGr) that no control took is a system character:
      // never typed into the field. A character the layout composes with it (another letter than
      // the key's own) is typed.
      const auto etat = static_cast<TShiftState>(message.LParam);
      const auto touche = static_cast<uint16_t>(message.WParam);
      const QString texte = cle->text();
      // With Alt+E, a text of "e" matches the key once in capitals and is dropped below; if the
      // layout produces another character, the texts differ and it goes on to WM_CHAR.
      const bool texteDeLaTouche = texte.isEmpty() || (texte.size() == 1 && texte.at(0).toUpper().unicode() == touche);
      if (type == QEvent::KeyPress && message.Result == 0 && (etat & ssAlt) != 0 && (etat & ssCtrl) == 0 &&
          ((touche >= 'A' && touche <= 'Z') || (touche >= '0' && touche <= '9')) && texteDeLaTouche) {
        AEvenement->accept();
        return true;
      }
      if (type == QEvent::KeyPress && message.Result == 0 && !cle->text().isEmpty()) {
        for (QChar c : cle->text()) {
          TMessage caractere{WM_CHAR, c.unicode(), 0, 0};
          // Envoyer stands first so that the character is sent even when rendre is already false.
          // Qt gets the key only if the key press and its characters were all given back.
          rendre = Envoyer(AControle, AEvenement, caractere) && rendre;
        }
      }
      if (rendre) return false;
      AEvenement->accept();
      return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      // Notifications: the control hears of them, then Qt does its own handling.
      // WM_SETFOCUS names the control that lost the focus (WParam), when there is one still.
      static QPointer<QWidget> dernierFocus;
      TWinControl* perdant = type == QEvent::FocusIn && dernierFocus ? TWinControl::DepuisWidget(dernierFocus) : nullptr;
      // Kept across events: a loss of focus records the widget here, and the next gain reads it.
      // The guarded pointer empties if that widget is deleted in between.
      if (type == QEvent::FocusOut) dernierFocus = AWidget;
      TMessage message{type == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, perdant != AControle ? reinterpret_cast<WPARAM>(perdant) : 0, 0, 0};
      QPointer<QWidget> widget(AWidget);
      Envoyer(AControle, AEvenement, message);
      // The handler may have deleted the widget, hence the guard. The announcement comes from the
      // client, which holds the focus for the frame, and goes to the top control, whose default
      // handler passes it on to its children.
      if (type == QEvent::FocusIn && AClient && widget) SommetDe(AControle)->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(AControle));
      return false;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
      // Activation concerns the window as a whole, so the frame of a control without parent is the
      // one that reports it.
      if (AClient || AControle->Parent() != nullptr) return false;
      const WPARAM actif = type == QEvent::WindowActivate ? 1 : 0;
      TMessage nonClient{WM_NCACTIVATE, actif, 0, 0};
      Envoyer(AControle, AEvenement, nonClient);
      TMessage activation{WM_ACTIVATE, actif, 0, 0};
      Envoyer(AControle, AEvenement, activation);
      return false;
    }
    case QEvent::Show:
    case QEvent::Hide: {
      if (AClient) return false;
      TMessage message{CM_VISIBLECHANGED, type == QEvent::Show ? 1u : 0u, 0, 0};
      Envoyer(AControle, AEvenement, message);
      TMessage montre{CM_SHOWINGCHANGED, type == QEvent::Show ? 1u : 0u, 0, 0};
      Envoyer(AControle, AEvenement, montre);
      return false;
    }
    case QEvent::Wheel: {
      auto* roue = static_cast<QWheelEvent*>(AEvenement);
      const QPoint ecran = roue->globalPosition().toPoint();
      // The high word holds the wheel's signed movement, cast to 16 unsigned bits so that the sign
      // does not spread into higher ones: -120 becomes 0xFF88, shifted left by 16.
      const WPARAM cles = ClesSouris(EtatDe(roue->modifiers(), roue->buttons())) |
                          (WPARAM(static_cast<uint16_t>(int16_t(roue->angleDelta().y()))) << 16);
      TMessage message{WM_MOUSEWHEEL, cles, MAKELPARAM(ecran.x(), ecran.y()), 0};
      if (Envoyer(AControle, AEvenement, message)) return false;
      AEvenement->accept();
      return true;
    }
    case QEvent::Resize:
      if (!AClient) {
        // The client is placed in the resized frame first, so that WM_SIZE below carries the
        // client's new size.
        AControle->InvalidateNC();
        const TRect client = AControle->ClientRect();
        AControle->Perform(WM_SIZE, 0, MAKELPARAM(client.Width(), client.Height()));
      }
      return false;
    case QEvent::Close: {
      TMessage message{WM_CLOSE, 0, 0, 0};
      // DefaultHandler gives the event back and Qt closes the window. A WndProc that keeps
      // WM_CLOSE to itself leaves the flag false, and the event is then ignored, which tells Qt
      // that the window stays open.
      if (Envoyer(AControle, AEvenement, message)) return false;
      AEvenement->ignore();
      return true;
    }
    default:
      return false;
  }
}

// The property lets DepuisWidget find the control from a widget. A frame without parent is a
// window without system decoration, so its caption and borders are up to the control's non-client
// messages.
TCadreWidget::TCadreWidget(TWinControl* AControle, QWidget* AParent) : QWidget(AParent), Controle(AControle) {
  setMouseTracking(true);
  setProperty(KProprieteControle, QVariant::fromValue<void*>(AControle));
  if (AParent == nullptr) setWindowFlag(Qt::FramelessWindowHint);
}

namespace {

// Exceptions of the handlers never cross Qt's dispatching: they go to the loop's handler.
bool TraiterSansException(TWinControl* AControle, QWidget* AWidget, bool AClient, QEvent* AEvenement) {
  try {
    return TraiterEvenement(AControle, AWidget, AClient, AEvenement);
  } catch (...) {
    if (TApplication* application = TApplication::Instance()) application->HandleException(std::current_exception());
    // The event counts as handled, so that Qt's default action does not follow a handler that
    // failed midway.
    return true;
  }
}

// After Qt's own handling of a key given back to it: keys never go on to the parent, as Qt does
// with an ignored key event (the parent control had its chance through KeyPreview).
bool EvenementRendu(QWidget*, QEvent* AEvenement, bool AResultat) {
  if (AEvenement->type() == QEvent::KeyPress || AEvenement->type() == QEvent::KeyRelease) {
    AEvenement->accept();
    return true;
  }
  return AResultat;
}

}  // namespace

bool TCadreWidget::event(QEvent* AEvenement) {
  // Controle is null once the control is being destroyed; the widget then behaves as a plain
  // QWidget.
  if (Controle != nullptr && TraiterSansException(Controle, this, false, AEvenement)) return true;
  return EvenementRendu(this, AEvenement, QWidget::event(AEvenement));
}

TClientWidget::TClientWidget(TWinControl* AControle, QWidget* AParent) : QWidget(AParent), Controle(AControle) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setProperty(KProprieteControle, QVariant::fromValue<void*>(AControle));
}

bool TClientWidget::event(QEvent* AEvenement) {
  if (Controle != nullptr && TraiterSansException(Controle, this, true, AEvenement)) return true;
  return EvenementRendu(this, AEvenement, QWidget::event(AEvenement));
}

// Builds the frame inside the parent's client, then the client inside the frame. InvalidateNC
// sends a message while the base class is still under construction, so TWinControl's own WndProc
// answers it: a descendant that overrides WM_NCCALCSIZE must call InvalidateNC again once built.
TWinControl::TWinControl(TWinControl* AParent) : FImpl(std::make_unique<TImpl>()), FParent(AParent) {
  QWidget* parent = AParent != nullptr ? AParent->ClientHandle() : nullptr;
  FImpl->Cadre = new TCadreWidget(this, parent);
  FImpl->CadreWidget = FImpl->Cadre.data();
  FImpl->Client = new TClientWidget(this, FImpl->Cadre);
  // Focus given to the frame passes to the client, the widget whose key events the control works
  // with.
  FImpl->Cadre->setFocusProxy(FImpl->Client);
  if (AParent != nullptr) {
    AParent->FEnfants.push_back(this);
    // Qt leaves a new child hidden in a parent already on screen until it is shown; a control
    // without parent stays hidden until asked for.
    FImpl->Cadre->show();
  }
  FImpl->Client->show();
  // The client takes its place in the window at once, so that its size is right before any resize.
  InvalidateNC();
}

TWinControl::~TWinControl() {
  // The owned children go first, while their parent's widgets still exist.
  FPossedes.clear();
  // The children left here belong to someone else and outlive this control without a parent. Their
  // widgets do not: Qt deletes them with this frame, so their Cadre becomes empty and their own
  // destructor skips its deletion.
  for (TWinControl* enfant : FEnfants) enfant->FParent = nullptr;
  if (FParent != nullptr) FParent->RetirerEnfant(this);
  // The canvas draws through the painter, and the painter into the recording, so they are ended in
  // that order.
  FImpl->CanvasFenetre.reset();
  FImpl->PeintreEnregistrement.reset();
  if (FImpl->Cadre) {
    // Cut before the deletion, because Qt may still send events to the widgets while they go, and
    // these must not reach a control half destroyed.
    FImpl->Cadre->Controle = nullptr;
    if (FImpl->Client) FImpl->Client->Controle = nullptr;
    delete FImpl->Cadre.data();
  }
}

void TWinControl::RetirerEnfant(TWinControl* AEnfant) {
  FEnfants.erase(std::remove(FEnfants.begin(), FEnfants.end(), AEnfant), FEnfants.end());
}

// Takes ownership without touching the parent link: the child lives until this control's
// destructor, even if SetParent has since placed it elsewhere. A null pointer is ignored.
void TWinControl::Posseder(std::unique_ptr<TWinControl> AEnfant) {
  if (AEnfant) FPossedes.push_back(std::move(AEnfant));
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  // Climbs from the new parent to the top: meeting this control on the way means a loop, which
  // would make the climbs to the top and the walks down the tree endless. The check comes before
  // anything is changed.
  for (const TWinControl* p = AParent; p != nullptr; p = p->FParent)
    if (p == this) throw std::invalid_argument("un contrôle ne peut être placé en lui-même");
  // QWidget::setParent hides the widget and moves it, so visibility and bounds are read before and
  // put back after.
  const bool visible = Visible();
  const TRect bornes = BoundsRect();
  TWinControl* ancien = FParent;
  if (ancien != nullptr) ancien->RetirerEnfant(this);
  FParent = AParent;
  if (AParent != nullptr) AParent->FEnfants.push_back(this);
  FImpl->Cadre->setParent(AParent != nullptr ? AParent->ClientHandle() : nullptr);
  SetBounds(bornes.Left, bornes.Top, bornes.Width(), bornes.Height());
  FImpl->Cadre->setVisible(visible);
  // Both sides are laid out again: the old parent to fill the room left, the new one to make room.
  if (ancien != nullptr) ancien->Realign();
  if (AParent != nullptr) AParent->Realign();
}

QWidget* TWinControl::Handle() const { return FImpl->Cadre.isNull() ? nullptr : FImpl->CadreWidget; }
QWidget* TWinControl::ClientHandle() const { return FImpl->Client; }
// Null except while a paint event of this control is being handled.
TCanvas* TWinControl::Canvas() const { return FImpl->CanvasPeinture; }

// Climbs to the nearest widget that carries the property, so a plain Qt widget placed inside a
// control leads to that control. Returns null outside the controls.
TWinControl* TWinControl::DepuisWidget(const QWidget* AWidget) {
  for (const QWidget* w = AWidget; w != nullptr; w = w->parentWidget()) {
    const QVariant valeur = w->property(KProprieteControle);
    if (valeur.isValid()) return static_cast<TWinControl*>(valeur.value<void*>());
  }
  return nullptr;
}

void TWinControl::WndProc(TMessage& AMessage) { DefaultHandler(AMessage); }

// Runs WndProc at once and returns its Result. The null event marks the message as coming from
// code, so that DefaultHandler does not ask Qt to finish it.
LRESULT TWinControl::Perform(unsigned AMsg, WPARAM AWParam, LPARAM ALParam) {
  TMessage message{AMsg, AWParam, ALParam, 0};
  TPortee portee(*FImpl, nullptr);
  WndProc(message);
  return message.Result;
}

// The message is handled later by TraiterEvenement, and its Result is lost. Qt owns the posted
// event and drops it if the frame is destroyed first, so a pointer passed in the parameters must
// stay valid until then.
void TWinControl::PostMessage(unsigned AMsg, WPARAM AWParam, LPARAM ALParam) {
  QCoreApplication::postEvent(FImpl->Cadre, new TMessagePoste(TMessage{AMsg, AWParam, ALParam, 0}));
}

// Default behaviour of a message once WndProc has let it through. It answers by two ways: Result
// for the sender, and RendreAQt, which asks that Qt also handle the event behind the message. A
// descendant that does not pass a message on to here loses the matching OnXxx event.
void TWinControl::DefaultHandler(TMessage& AMessage) {
  const bool depuisQt = FImpl->EvenementCourant != nullptr;
  switch (AMessage.Msg) {
    case WM_NCHITTEST: {
      const QPoint point = FImpl->Cadre->mapFromGlobal(QPoint(GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)));
      // The client is tested before the bars, and what lies in neither is border. A descendant
      // with a caption must answer HTCAPTION itself.
      if (!FImpl->Cadre->rect().contains(point)) AMessage.Result = HTNOWHERE;
      else if (ClientDansFenetre().Contient({point.x(), point.y()})) AMessage.Result = HTCLIENT;
      else if (RectBarre(SB_VERT).Contient({point.x(), point.y()})) AMessage.Result = HTVSCROLL;
      else if (RectBarre(SB_HORZ).Contient({point.x(), point.y()})) AMessage.Result = HTHSCROLL;
      else AMessage.Result = HTBORDER;
      return;
    }
    case WM_NCCALCSIZE: {
      auto* rectangle = reinterpret_cast<TRect*>(AMessage.LParam);
      // The border is cut to half of the smaller side so that opposite edges do not cross: a
      // border of 8 on a width of 10 becomes 5 and leaves an empty client.
      const int bord = std::min({FBorderWidth, rectangle->Width() / 2, rectangle->Height() / 2});
      *rectangle = Rect(rectangle->Left + bord, rectangle->Top + bord, rectangle->Right - bord, rectangle->Bottom - bord);
      // The shown bars are taken from what the border left; RectBarre later finds them right
      // against the client's edges.
      if (FImpl->Barres[SB_VERT].Montree) rectangle->Right = std::max(rectangle->Left, rectangle->Right - GetSystemMetrics(SM_CXVSCROLL));
      if (FImpl->Barres[SB_HORZ].Montree) rectangle->Bottom = std::max(rectangle->Top, rectangle->Bottom - GetSystemMetrics(SM_CYHSCROLL));
      return;
    }
    case WM_NCPAINT:
      if (Canvas() != nullptr) {
        PaintNC(*Canvas());
        PeindreBarres(*Canvas());
      }
      return;
    case WM_SETCURSOR:
      if (GET_X_LPARAM(AMessage.LParam) == HTCLIENT) {
        AppliquerCurseur(FCursor);
        AMessage.Result = 1;
      }
      return;
    case WM_GETDLGCODE:
      return;
    case CM_DIALOGKEY:
      // Tab and Shift+Tab move the focus in the window's tab order; Ctrl+Tab goes down the tree
      // (to the page controls).
      if (FParent == nullptr && AMessage.WParam == VK_TAB && (static_cast<TShiftState>(AMessage.LParam) & (ssCtrl | ssAlt)) == 0) {
        SelectNext(ControleDuFocus(), (static_cast<TShiftState>(AMessage.LParam) & ssShift) == 0);
        AMessage.Result = 1;
        return;
      }
      [[fallthrough]];
    case CM_DIALOGCHAR: {
      // Down the tree to the shown and enabled controls, until one takes it.
      const std::vector<TWinControl*> enfants = FEnfants;
      for (TWinControl* enfant : enfants) {
        if (!enfant->Visible() || !enfant->Enabled()) continue;
        // The message is copied for each child, so that one which alters it and declines does not
        // affect the next.
        TMessage copie = AMessage;
        enfant->WndProc(copie);
        if (copie.Result != 0) {
          AMessage.Result = copie.Result;
          return;
        }
      }
      return;
    }
    case CM_FOCUSCHANGED:
      Broadcast(AMessage);
      AMessage.Result = 0;
      return;
    case WM_PAINT: {
      TCanvas* canvas = CanvasDuMessage(AMessage);
      if (canvas != nullptr) {
        Paint(*canvas);
        if (OnPaint) OnPaint(this, *canvas);
      }
      return;
    }
    case WM_ERASEBKGND: {
      TCanvas* canvas = CanvasDuMessage(AMessage);
      if (canvas != nullptr) {
        canvas->Brush = TBrush{FColor, TBrushStyle::bsSolid};
        canvas->FillRect(ClientRect());
      }
      AMessage.Result = 1;
      return;
    }
    case WM_SIZE:
      // A window resized below its bounds by a window system that ignores them goes back within.
      if (FParent != nullptr || (Width() >= FConstraints.MinWidth && Height() >= FConstraints.MinHeight &&
                                 (FConstraints.MaxWidth <= 0 || Width() <= FConstraints.MaxWidth) &&
                                 (FConstraints.MaxHeight <= 0 || Height() <= FConstraints.MaxHeight))) {
        // The children are placed before OnResize runs, so its handler reads their new bounds.
        Realign();
        Resize();
      } else {
        // SetBounds brings the size back within the limits, and that change sends a WM_SIZE of its
        // own, which does the layout.
        SetBounds(Left(), Top(), Width(), Height());
      }
      return;
    case CM_PARENTCOLORCHANGED:
      // The message goes on down from a control that follows its parent and stops at one with its
      // own colour, whose children are thus not repainted for nothing.
      if (FParentColor && FParent != nullptr) {
        FColor = FParent->FColor;
        Invalidate();
        for (TWinControl* enfant : FEnfants) enfant->Perform(CM_PARENTCOLORCHANGED);
      }
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont && FParent != nullptr) {
        Font = FParent->Font;
        // Going through CM_FONTCHANGED repaints this control and passes the news to its children;
        // a child with its own font ends the chain there.
        Perform(CM_FONTCHANGED);
      }
      return;
    case CM_FONTCHANGED:
      Invalidate();
      for (TWinControl* enfant : FEnfants) enfant->Perform(CM_PARENTFONTCHANGED);
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: {
      const bool double_ = AMessage.Msg == WM_LBUTTONDBLCLK || AMessage.Msg == WM_RBUTTONDBLCLK;
      const TMouseButton bouton = AMessage.Msg == WM_LBUTTONDOWN || AMessage.Msg == WM_LBUTTONDBLCLK ? TMouseButton::mbLeft
                                  : AMessage.Msg == WM_MBUTTONDOWN                                     ? TMouseButton::mbMiddle
                                                                                                       : TMouseButton::mbRight;
      // A double click arrives as press, release, double click, release. Disarming on the third
      // leaves one OnClick, from the first release, and one OnDblClick.
      if (bouton == TMouseButton::mbLeft) FClicArme = !double_;
      if (double_) DblClick();
      if (OnMouseDown)
        OnMouseDown(this, bouton, EtatDeCles(AMessage.WParam) | (double_ ? unsigned(ssDouble) : 0u), GET_X_LPARAM(AMessage.LParam),
                    GET_Y_LPARAM(AMessage.LParam));
      return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const TMouseButton bouton = AMessage.Msg == WM_LBUTTONUP ? TMouseButton::mbLeft
                                  : AMessage.Msg == WM_MBUTTONUP ? TMouseButton::mbMiddle
                                                                 : TMouseButton::mbRight;
      const int x = GET_X_LPARAM(AMessage.LParam), y = GET_Y_LPARAM(AMessage.LParam);
      if (OnMouseUp) OnMouseUp(this, bouton, EtatDeCles(AMessage.WParam), x, y);
      if (bouton == TMouseButton::mbLeft && FClicArme) {
        FClicArme = false;
        // A click needs a left press on this control and a release inside its client: dragging out
        // before letting go cancels it. It comes after OnMouseUp.
        if (ClientRect().Contient({x, y}) && OnClick) OnClick(this);
      }
      if (bouton == TMouseButton::mbRight) {
        const TPoint ecran = ClientToScreen({x, y});
        Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(this), MAKELPARAM(ecran.X, ecran.Y));
      }
      return;
    }
    case WM_CONTEXTMENU: {
      const TPoint ecran{GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)};
      // The point (-1, -1) means that the menu was asked for from the keyboard. OnContextPopup
      // receives it as it is, and the menu opens at the client's corner.
      const bool clavier = ecran.X == -1 && ecran.Y == -1;
      bool traite = false;
      DoContextPopup(clavier ? ecran : ScreenToClient(ecran), traite);
      if (!traite && PopupMenu != nullptr && PopupMenu->AutoPopup) {
        // The menu will take the release of the mouse, so the capture is dropped first; otherwise
        // later moves would still count as the client's.
        Perform(WM_CANCELMODE);
        const TPoint ou = clavier ? ClientToScreen({0, 0}) : ecran;
        PopupMenu->PopupComponent = this;
        PopupMenu->Popup(ou.X, ou.Y);
        traite = true;
      }
      // Neither the handler nor a menu took it: the parent tries in turn, with the same screen
      // point and WParam still naming the control where the request began.
      if (!traite && FParent != nullptr) traite = FParent->Perform(WM_CONTEXTMENU, AMessage.WParam, AMessage.LParam) != 0;
      AMessage.Result = traite ? 1 : 0;
      return;
    }
    case WM_CANCELMODE:
      FImpl->CaptureClient = false;
      return;
    case WM_MOUSEMOVE:
      if (OnMouseMove) OnMouseMove(this, EtatDeCles(AMessage.WParam), GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam));
      return;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      // A double click on a bar counts as a second click; elsewhere it is left to Qt.
      if (AMessage.WParam == HTVSCROLL || AMessage.WParam == HTHSCROLL) {
        const QPoint point = FImpl->Cadre->mapFromGlobal(QPoint(GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)));
        CliquerBarre(AMessage.WParam == HTVSCROLL ? SB_VERT : SB_HORZ, {point.x(), point.y()});
        return;
      }
      if (AMessage.Msg == WM_NCLBUTTONDBLCLK) {
        FImpl->RendreAQt = depuisQt;
        return;
      }
      // HTLEFT to HTBOTTOMRIGHT are consecutive codes, the four sides and four corners, so one
      // range test covers a resize.
      if (AMessage.WParam == HTCAPTION) StartSystemMove();
      else if (AMessage.WParam >= HTLEFT && AMessage.WParam <= HTBOTTOMRIGHT) StartSystemResize(LRESULT(AMessage.WParam));
      return;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      uint16_t cle = static_cast<uint16_t>(AMessage.WParam);
      // A key without virtual code (punctuation) is never taken as consumed.
      const bool sansCode = cle == 0;
      const TShiftState etat = static_cast<TShiftState>(AMessage.LParam);
      const bool bas = AMessage.Msg == WM_KEYDOWN;
      TWinControl* apercu = FormeApercu();
      // The top window with KeyPreview sees the key before the focused control and may set it to
      // 0, in which case the control's own handler below is not called.
      if (apercu != nullptr && apercu != this && apercu->KeyPreview()) {
        const TKeyEvent& evenement = bas ? apercu->OnKeyDown : apercu->OnKeyUp;
        if (evenement) evenement(apercu, cle, etat);
      }
      const TKeyEvent& evenement = bas ? OnKeyDown : OnKeyUp;
      if (cle != 0 && evenement) evenement(this, cle, etat);
      // The menu key and Shift+F10 left by the handlers ask for the context menu.
      if (bas && (cle == VK_APPS || (cle == VK_F10 && (etat & (ssShift | ssCtrl | ssAlt)) == ssShift))) {
        Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(this), MAKELPARAM(-1, -1));
        cle = 0;
      }
      // Result 1 tells TraiterEvenement that the key is used up: neither WM_CHAR nor the window's
      // dialogue keys follow. Otherwise Qt is offered the key as well.
      if (cle == 0 && !sansCode) AMessage.Result = 1;
      else FImpl->RendreAQt = depuisQt;
      return;
    }
    case WM_CHAR: {
      char16_t caractere = static_cast<char16_t>(AMessage.WParam);
      KeyPress(caractere);
      if (caractere == 0) AMessage.Result = 1;
      else FImpl->RendreAQt = depuisQt;
      return;
    }
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system and are masked off
      // before comparing.
      switch (AMessage.WParam & 0xFFF0) {
        case SC_CLOSE: Perform(WM_CLOSE); break;
        case SC_MOVE: StartSystemMove(); break;
        case SC_MAXIMIZE: FImpl->Cadre->showMaximized(); break;
        case SC_MINIMIZE: FImpl->Cadre->showMinimized(); break;
        case SC_RESTORE: FImpl->Cadre->showNormal(); break;
        default: break;
      }
      return;
    case WM_CLOSE:
      // A close requested by Qt is finished by Qt; one sent by code has no event to give back, so
      // the window is hidden.
      if (depuisQt) FImpl->RendreAQt = true;
      else Hide();
      return;
    default:
      FImpl->RendreAQt = depuisQt;
      return;
  }
}

// The character goes by reference through the previewing window and then the control; setting it
// to 0 consumes it, and WM_CHAR then reports it as handled.
void TWinControl::KeyPress(char16_t& AKey) {
  TWinControl* apercu = FormeApercu();
  if (apercu != nullptr && apercu != this && apercu->KeyPreview() && apercu->OnKeyPress) apercu->OnKeyPress(apercu, AKey);
  if (AKey != 0 && OnKeyPress) OnKeyPress(this, AKey);
}

void TWinControl::DoContextPopup(TPoint AMousePos, bool& AHandled) {
  if (OnContextPopup) OnContextPopup(this, AMousePos, AHandled);
}

void TWinControl::DragOver(TWinControl* ASource, int X, int Y, TDragState AState, bool& AAccept) {
  // Acceptance starts true when there is a handler, which refuses by clearing it; without one the
  // drop is refused.
  AAccept = static_cast<bool>(OnDragOver);
  if (OnDragOver) OnDragOver(this, ASource, X, Y, AState, AAccept);
}

void TWinControl::DragDrop(TWinControl* ASource, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, ASource, X, Y);
}

void TWinControl::EndDrag(TWinControl* ATarget, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, ATarget, X, Y);
}

void TWinControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// A control without parent gets itself back, hence the comparison with this in the callers, which
// keeps its handlers from running twice for one key.
TWinControl* TWinControl::FormeApercu() const {
  const TWinControl* c = this;
  while (c->FParent != nullptr) c = c->FParent;
  return const_cast<TWinControl*>(c);
}

int TWinControl::Left() const { return FImpl->Cadre->x(); }
int TWinControl::Top() const { return FImpl->Cadre->y(); }
int TWinControl::Width() const { return FImpl->Cadre->width(); }
int TWinControl::Height() const { return FImpl->Cadre->height(); }

namespace {

// A bound of 0 or less means none. The minimum is applied last and wins over a smaller maximum: 50
// with a minimum of 80 and a maximum of 60 becomes 60, then 80.
int Borner(int AValeur, int AMin, int AMax) {
  if (AMax > 0) AValeur = std::min(AValeur, AMax);
  if (AMin > 0) AValeur = std::max(AValeur, AMin);
  return AValeur;
}

}  // namespace

// The limits are applied before the comparison with the current size. Asking for 50 when the
// control is already at its MinWidth of 80 therefore changes nothing and sends no WM_SIZE.
void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = Borner(AWidth, FConstraints.MinWidth, FConstraints.MaxWidth);
  AHeight = Borner(AHeight, FConstraints.MinHeight, FConstraints.MaxHeight);
  const bool memeTaille = AWidth == Width() && AHeight == Height();
  const bool memePlace = ALeft == Left() && ATop == Top();
  FImpl->Cadre->setGeometry(ALeft, ATop, std::max(0, AWidth), std::max(0, AHeight));
  // A hidden widget receives its resize event only when shown: the client is placed now, and the
  // aligned children with it.
  if (!memeTaille) {
    InvalidateNC();
    // A visible widget has had its resize event (WM_SIZE) already; a hidden one gets it only when
    // shown: it is sent now, so that its layout and OnResize follow every size change.
    if (FImpl->Cadre->isVisible()) Realign();
    else Perform(WM_SIZE, 0, MAKELPARAM(ClientRect().Width(), ClientRect().Height()));
  }
  if (!memeTaille || !memePlace) ParentRealigne();
}

void TWinControl::SetConstraints(const TSizeConstraints& AConstraints) {
  FConstraints = AConstraints;
  // A window gives them to the window system, whose resizing by the user then keeps within them.
  if (FParent == nullptr) {
    FImpl->Cadre->setMinimumSize(std::max(0, FConstraints.MinWidth), std::max(0, FConstraints.MinHeight));
    FImpl->Cadre->setMaximumSize(FConstraints.MaxWidth > 0 ? FConstraints.MaxWidth : QWIDGETSIZE_MAX,
                                 FConstraints.MaxHeight > 0 ? FConstraints.MaxHeight : QWIDGETSIZE_MAX);
  }
  // Applies the new limits to the current size, and lays out again if that changes it.
  SetBounds(Left(), Top(), Width(), Height());
}

void TWinControl::ParentRealigne() {
  // The flag stops a loop: while the parent places its children, their SetBounds come through here
  // and must not start its layout over.
  if (FAlign != TAlign::alNone && FParent != nullptr && !FParent->FAlignementEnCours) FParent->Realign();
}

void TWinControl::SetAlign(TAlign AAlign) {
  if (AAlign == FAlign) return;
  const bool etaitAligne = FAlign != TAlign::alNone;
  FAlign = AAlign;
  // A control that leaves alignment no longer passes the test in ParentRealigne, yet its siblings
  // must fill its place, so the parent is asked directly.
  if (etaitAligne && FAlign == TAlign::alNone && FParent != nullptr) FParent->Realign();
  else ParentRealigne();
}

void TWinControl::Realign() {
  if (FAlignementEnCours) return;
  FAlignementEnCours = true;
  // Lowers the flag even if a handler throws; left raised, it would block later layouts of this
  // control.
  struct TFin {
    bool& Drapeau;
    ~TFin() { Drapeau = false; }
  } fin{FAlignementEnCours};
  TRect rectangle = ClientRect();
  AdjustClientRect(rectangle);
  AlignControls(rectangle);
}

void TWinControl::AdjustClientRect(TRect&) const {}

// Gives out the rectangle by kind of alignment, not by order of creation. In a client of 200 by
// 100, an alTop child 20 high takes the full width, an alLeft one 50 wide then gets the 80 rows
// below, and an alClient one the remaining 150 by 80. Several alClient children would get that
// same remainder. Hidden children take no room.
void TWinControl::AlignControls(TRect& ARect) {
  for (const TAlign sorte : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
    for (TWinControl* enfant : FEnfants) {
      if (enfant->FAlign != sorte || !enfant->Visible()) continue;
      const int largeur = std::max(0, ARect.Width()), hauteur = std::max(0, ARect.Height());
      switch (sorte) {
        case TAlign::alTop:
          enfant->SetBounds(ARect.Left, ARect.Top, largeur, enfant->Height());
          // The height is read back after SetBounds, because the child's own constraints may have
          // changed it.
          ARect.Top += enfant->Height();
          break;
        case TAlign::alBottom:
          enfant->SetBounds(ARect.Left, ARect.Bottom - enfant->Height(), largeur, enfant->Height());
          ARect.Bottom -= enfant->Height();
          break;
        case TAlign::alLeft:
          enfant->SetBounds(ARect.Left, ARect.Top, enfant->Width(), hauteur);
          ARect.Left += enfant->Width();
          break;
        case TAlign::alRight:
          enfant->SetBounds(ARect.Right - enfant->Width(), ARect.Top, enfant->Width(), hauteur);
          ARect.Right -= enfant->Width();
          break;
        default:
          enfant->SetBounds(ARect.Left, ARect.Top, largeur, hauteur);
          break;
      }
    }
  }
}

// Uses the run-time type, so a descendant gives its own class name. The demangled text is
// allocated with malloc, hence std::free; if demangling fails, the raw name is returned.
std::string TWinControl::NomClasseFenetre() const {
  const char* nom = typeid(*this).name();
  int etat = 0;
  std::unique_ptr<char, void (*)(void*)> clair(abi::__cxa_demangle(nom, nullptr, nullptr, &etat), std::free);
  return etat == 0 && clair ? std::string(clair.get()) : std::string(nom);
}

void TWinControl::Broadcast(TMessage& AMessage) {
  // A copy: a handler may add or remove siblings.
  const std::vector<TWinControl*> enfants = FEnfants;
  for (TWinControl* enfant : enfants) {
    TMessage copie = AMessage;
    enfant->WndProc(copie);
    // The walk does not stop at a handled message, and the Result kept is that of the last child.
    AMessage.Result = copie.Result;
  }
}

TRect TWinControl::ClientDansFenetre() const { return DeQRect(FImpl->Client->geometry()); }

TRect TWinControl::ClientRect() const { return Rect(0, 0, FImpl->Client->width(), FImpl->Client->height()); }

TPoint TWinControl::ClientToScreen(TPoint P) const {
  const QPoint p = FImpl->Client->mapToGlobal(QPoint(P.X, P.Y));
  return {p.x(), p.y()};
}

TPoint TWinControl::ScreenToClient(TPoint P) const {
  const QPoint p = FImpl->Client->mapFromGlobal(QPoint(P.X, P.Y));
  return {p.x(), p.y()};
}

// Asks through WM_NCCALCSIZE what remains of the window for the client. LParam points to a local
// rectangle that the handlers shrink in place, so this must be sent at once and not posted. A
// rectangle turned inside out by a handler becomes empty before it is used.
void TWinControl::InvalidateNC() {
  TRect rectangle = Rect(0, 0, Width(), Height());
  Perform(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&rectangle));
  if (rectangle.Width() < 0) rectangle.Right = rectangle.Left;
  if (rectangle.Height() < 0) rectangle.Bottom = rectangle.Top;
  FImpl->Client->setGeometry(VersQRect(rectangle));
  FImpl->Cadre->update();
}

void TWinControl::SetBorderWidth(int AValeur) {
  FBorderWidth = std::max(0, AValeur);
  InvalidateNC();
}

// The control's own setting: a shown child stays Visible while its parent is hidden, and layout
// counts on it before the window appears.
bool TWinControl::Visible() const { return !FImpl->Cadre->isHidden(); }

void TWinControl::SetVisible(bool AVisible) {
  if (AVisible == Visible()) return;
  FImpl->Cadre->setVisible(AVisible);
  if (FAlign != TAlign::alNone && FParent != nullptr) FParent->Realign();
}

// False under a disabled parent as well; EnabledPropre tells the control's own setting.
bool TWinControl::Enabled() const { return FImpl->Cadre->isEnabledTo(nullptr) && FImpl->Cadre->isEnabled(); }

bool TWinControl::EnabledPropre() const { return !FImpl->Cadre->testAttribute(Qt::WA_ForceDisabled); }

void TWinControl::SetEnabled(bool AEnabled) {
  // Compared with the control's own state: under a disabled parent a child may still be disabled
  // (or enabled) for when the parent is enabled again.
  if (AEnabled == EnabledPropre()) return;
  FImpl->Cadre->setEnabled(AEnabled);
  Perform(CM_ENABLEDCHANGED);
}

// Visibility is measured up to the window, not to the screen, so the answer is already right
// before the window is shown.
bool TWinControl::CanFocus() const { return FImpl->Client->isVisibleTo(FImpl->Client->window()) && FImpl->Client->isEnabled(); }

bool TWinControl::Focused() const { return FImpl->Client->hasFocus(); }

void TWinControl::SetFocus() { FImpl->Client->setFocus(Qt::OtherFocusReason); }

// Without the click, the client keeps TabFocus, the policy bit that FindNextControl requires of a
// candidate.
void TWinControl::SetFocusAuClic(bool APrend) { FImpl->Client->setFocusPolicy(APrend ? Qt::StrongFocus : Qt::TabFocus); }

TWinControl* TWinControl::ControleDuFocus() {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? DepuisWidget(focus) : nullptr;
}

std::vector<TWinControl*> TWinControl::EnfantsOrdreTab() const {
  // The rank set, else the place among the children; at equal ranks, the older child first.
  std::vector<std::pair<int, TWinControl*>> rangs;
  rangs.reserve(FEnfants.size());
  for (size_t i = 0; i < FEnfants.size(); ++i)
    rangs.emplace_back(FEnfants[i]->FTabOrder >= 0 ? FEnfants[i]->FTabOrder : int(i), FEnfants[i]);
  // With children A, B and C where only C has a rank, 0, the pairs are A 0, B 1 and C 0; the
  // stable sort gives A, C, B.
  std::stable_sort(rangs.begin(), rangs.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<TWinControl*> enfants;
  enfants.reserve(rangs.size());
  for (const auto& [rang, enfant] : rangs) enfants.push_back(enfant);
  return enfants;
}

int TWinControl::TabOrder() const {
  if (FParent == nullptr) return -1;
  const std::vector<TWinControl*> freres = FParent->EnfantsOrdreTab();
  return int(std::find(freres.begin(), freres.end(), this) - freres.begin());
}

void TWinControl::SetTabOrder(int ARang) {
  if (FParent == nullptr) return;
  std::vector<TWinControl*> freres = FParent->EnfantsOrdreTab();
  freres.erase(std::find(freres.begin(), freres.end(), this));
  // The rank is a place among the siblings without this control, cut to the valid range: moving C
  // of A, B, C to 0 gives C, A, B, and 99 puts it last.
  freres.insert(freres.begin() + std::clamp(ARang, 0, int(freres.size())), this);
  // Every sibling keeps its rank from now on, so that a child made later comes after them.
  for (size_t i = 0; i < freres.size(); ++i) freres[i]->FTabOrder = int(i);
}

TWinControl* TWinControl::FindNextControl(TWinControl* ACourant, bool AAvant, bool AArretsSeuls) const {
  // Every control of the tree in tab order, each before its children.
  std::vector<TWinControl*> liste;
  const std::function<void(const TWinControl*)> parcourir = [&](const TWinControl* AControle) {
    for (TWinControl* enfant : AControle->EnfantsOrdreTab()) {
      liste.push_back(enfant);
      parcourir(enfant);
    }
  };
  parcourir(this);
  if (liste.empty()) return nullptr;
  const auto trouve = std::find(liste.begin(), liste.end(), ACourant);
  const int n = int(liste.size());
  // Without a current control in the tree, from before the first (or after the last) one.
  const int depart = trouve != liste.end() ? int(trouve - liste.begin()) : (AAvant ? -1 : n);
  const int pas = AAvant ? 1 : -1;
  for (int k = 1; k <= n; ++k) {
    // The double modulo wraps both ways. With three controls, going back from index 0 gives -1,
    // then 2; starting from -1 forward gives 0, and from 3 backward gives 2.
    TWinControl* candidat = liste[size_t(((depart + pas * k) % n + n) % n)];
    // Met after a full round, the current control is skipped, so null means that no other one can
    // take the focus.
    if (candidat == ACourant) continue;
    if (AArretsSeuls && !candidat->TabStop) continue;
    if (!candidat->CanFocus() || (candidat->ClientHandle()->focusPolicy() & Qt::TabFocus) == 0) continue;
    return candidat;
  }
  return nullptr;
}

bool TWinControl::SelectNext(TWinControl* ACourant, bool AAvant, bool AArretsSeuls) {
  TWinControl* suivant = FindNextControl(ACourant, AAvant, AArretsSeuls);
  if (suivant == nullptr) return false;
  suivant->SetFocus();
  return true;
}

void TWinControl::SetColor(TColor AColor) {
  FColor = AColor;
  // Choosing a colour ends the inheritance; SetParentColor(true) takes it up again and copies the
  // parent's colour at once.
  FParentColor = false;
  Invalidate();
  for (TWinControl* enfant : FEnfants) enfant->Perform(CM_PARENTCOLORCHANGED);
}

void TWinControl::SetParentColor(bool AValeur) {
  FParentColor = AValeur;
  if (AValeur) Perform(CM_PARENTCOLORCHANGED);
}

void TWinControl::SetFont(const TFont& AFont) {
  Font = AFont;
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TWinControl::SetParentFont(bool AValeur) {
  FParentFont = AValeur;
  if (AValeur) Perform(CM_PARENTFONTCHANGED);
}

void TWinControl::SetHint(const std::u16string& AHint) {
  FHint = AHint;
  FImpl->Cadre->setToolTip(VersQString(AHint));
}

void TWinControl::Invalidate() {
  // Drops the drawing left by ReleaseDC, which would otherwise be replayed over the fresh content.
  FImpl->AMontrer.reset();
  FImpl->Cadre->update();
  FImpl->Client->update();
}

void TWinControl::Update() {
  FImpl->Cadre->repaint();
}

void TWinControl::Paint(TCanvas& ACanvas) {
  ACanvas.Brush.Color = FColor;
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.FillRect(ClientRect());
}

void TWinControl::PaintNC(TCanvas& ACanvas) {
  const TRect client = ClientDansFenetre();
  QPainter& peintre = *ACanvas.Painter();
  // Paints what the client does not cover, so the two widgets do not paint over each other.
  const QRegion cadre = QRegion(FImpl->Cadre->rect()).subtracted(VersQRect(client));
  for (const QRect& morceau : cadre) peintre.fillRect(morceau, VersQColor(FColor));
}

void TWinControl::Resize() {
  if (OnResize) OnResize(this);
}

TCanvas* TWinControl::CanvasDuMessage(const TMessage& AMessage) const {
  // A nonzero WParam is a canvas lent by the sender, as PeindreFondParent does; otherwise the
  // message belongs to a paint event and uses its canvas.
  return AMessage.WParam != 0 ? reinterpret_cast<TCanvas*>(AMessage.WParam) : Canvas();
}

void TWinControl::PeindreFondParent(TCanvas& ACanvas, TWinControl* AControl, bool APeindre, unsigned AMessage,
                                    LPARAM ALParamEffacement) {
  TWinControl* parent = AControl != nullptr ? AControl->Parent() : nullptr;
  if (parent == nullptr) return;
  const int etat = ACanvas.SaveDC();
  const TPoint origine = ACanvas.ViewportOrg();
  // Moves the origin so that the parent draws in its own coordinates: for a control at (30, 10),
  // the parent's point (30, 10) falls on the control's (0, 0).
  ACanvas.SetViewportOrgEx(origine.X - AControl->Left(), origine.Y - AControl->Top());
  const TRect client = parent->ClientRect();
  ACanvas.IntersectClipRect(0, 0, client.Width(), client.Height());
  parent->Perform(WM_ERASEBKGND, WParamCanvas(&ACanvas), ALParamEffacement);
  if (APeindre) parent->Perform(AMessage, WParamCanvas(&ACanvas), 0);
  // Undoes both the origin and the clipping set above, so the caller goes on drawing in its own
  // coordinates.
  ACanvas.RestoreDC(etat);
}

// Qt paints a widget during its paint event, so drawing requested at another time is recorded in a
// picture. Later calls return the same canvas until ReleaseDC ends the recording.
TCanvas& TWinControl::GetWindowDC() {
  if (!FImpl->CanvasFenetre) {
    FImpl->Enregistrement = std::make_unique<QPicture>();
    FImpl->PeintreEnregistrement = std::make_unique<QPainter>(FImpl->Enregistrement.get());
    FImpl->CanvasFenetre = std::make_unique<TCanvas>(FImpl->PeintreEnregistrement.get());
  }
  return *FImpl->CanvasFenetre;
}

void TWinControl::ReleaseDC() {
  if (!FImpl->CanvasFenetre) return;
  FImpl->CanvasFenetre.reset();
  // The painter must end before the picture can be replayed. The picture then moves to AMontrer,
  // which the paint events of both widgets replay until an invalidation drops it.
  FImpl->PeintreEnregistrement->end();
  FImpl->PeintreEnregistrement.reset();
  FImpl->AMontrer = std::move(FImpl->Enregistrement);
  FImpl->Cadre->update();
  FImpl->Client->update();
}

void TWinControl::PlacerHorsClient() {
  if (FParent == nullptr) return;
  const bool visible = !FImpl->Cadre->isHidden();
  // Moves the frame from the parent's client to the parent's frame, so that the control can lie
  // over the border area. Mouse events pass through it to the parent, and setParent hides the
  // widget, hence the visibility put back.
  FImpl->Cadre->setParent(FParent->Handle());
  FImpl->Cadre->setAttribute(Qt::WA_TransparentForMouseEvents);
  FImpl->Cadre->setVisible(visible);
}

void TWinControl::ScrollWindow(int DX, int DY) { FImpl->Client->scroll(DX, DY); }

// With a rectangle, Qt scrolls the pixels alone; the form without one moves the child widgets too.
void TWinControl::ScrollWindow(int DX, int DY, const TRect& R) { FImpl->Client->scroll(DX, DY, VersQRect(R)); }

void TWinControl::InvalidateRect(const TRect& R) {
  FImpl->AMontrer.reset();
  if (R.Width() > 0 && R.Height() > 0) FImpl->Client->update(VersQRect(R));
}

void TWinControl::SetWindowRgn(const TRegion* ARegion, bool ARedessiner) {
  if (ARegion == nullptr) {
    FRegion.reset();
    FImpl->Cadre->clearMask();
  } else {
    // The region is copied: the caller keeps its own, and Capturer reads this one later.
    FRegion = std::make_unique<TRegion>(*ARegion);
    FImpl->Cadre->setMask(RegionDe(*FRegion));
  }
  if (ARedessiner) FImpl->Cadre->update();
}

TBitmap TWinControl::Capturer() {
  FImpl->Cadre->ensurePolished();
  QImage image = FImpl->Cadre->grab(FImpl->Cadre->rect()).toImage().convertToFormat(QImage::Format_ARGB32);
  if (FRegion) {
    const QRegion& region = RegionDe(*FRegion);
    for (int y = 0; y < image.height(); ++y) {
      QRgb* ligne = reinterpret_cast<QRgb*>(image.scanLine(y));
      // Pixels outside the window's shape become 0, fully transparent, so the picture has the
      // outline of the window.
      for (int x = 0; x < image.width(); ++x)
        if (!region.contains(QPoint(x, y))) ligne[x] = 0;
    }
  }
  TBitmap bitmap;
  bitmap.SetSize(1, 1);
  bitmap.SetAlphaFormat(true);
  ImageDe(bitmap) = std::move(image);
  return bitmap;
}

namespace {

// Null while the window has no native handle; a move or resize request is then refused.
QWindow* FenetreDe(QWidget* ACadre) {
  QWidget* fenetre = ACadre->window();
  return fenetre != nullptr ? fenetre->windowHandle() : nullptr;
}

}  // namespace

bool TWinControl::StartSystemMove() {
  QWindow* fenetre = FenetreDe(FImpl->Cadre);
  const bool acceptee = fenetre != nullptr && fenetre->startSystemMove();
  // The request is recorded even when refused, with the answer it got.
  FDemandeSysteme = TDemandeSysteme{TDemandeSysteme::Deplacement, HTCAPTION, acceptee};
  return acceptee;
}

bool TWinControl::StartSystemResize(LRESULT ACodeHit) {
  Qt::Edges bords;
  // A corner belongs to two tests and sets two edges: HTTOPLEFT gives left and top. A code that
  // matches no test leaves the edges empty and the request is refused.
  if (ACodeHit == HTLEFT || ACodeHit == HTTOPLEFT || ACodeHit == HTBOTTOMLEFT) bords |= Qt::LeftEdge;
  if (ACodeHit == HTRIGHT || ACodeHit == HTTOPRIGHT || ACodeHit == HTBOTTOMRIGHT) bords |= Qt::RightEdge;
  if (ACodeHit == HTTOP || ACodeHit == HTTOPLEFT || ACodeHit == HTTOPRIGHT) bords |= Qt::TopEdge;
  if (ACodeHit == HTBOTTOM || ACodeHit == HTBOTTOMLEFT || ACodeHit == HTBOTTOMRIGHT) bords |= Qt::BottomEdge;
  QWindow* fenetre = FenetreDe(FImpl->Cadre);
  const bool acceptee = fenetre != nullptr && bords != Qt::Edges() && fenetre->startSystemResize(bords);
  FDemandeSysteme = TDemandeSysteme{TDemandeSysteme::Redimensionnement, ACodeHit, acceptee};
  return acceptee;
}

// Scroll bars.

void TWinControl::SetBarresPermises(bool AHorizontale, bool AVerticale) {
  FImpl->Barres[SB_HORZ].Permise = AHorizontale;
  FImpl->Barres[SB_VERT].Permise = AVerticale;
  ActualiserBarres();
}

bool TWinControl::BarrePermise(int ABarre) const { return FImpl->Barres[ABarre == SB_VERT ? SB_VERT : SB_HORZ].Permise; }

void TWinControl::SetScrollInfo(int ABarre, const TScrollInfo& AInfo) {
  TImpl::TBarre& barre = FImpl->Barres[ABarre == SB_VERT ? SB_VERT : SB_HORZ];
  TScrollInfo info = AInfo;
  // Brings the values into a coherent state before storing them: Max not below Min, Page at most
  // the whole range, Pos at most the last full page. With Min 0, Max 99 and Page 20, a Pos of 95
  // becomes 80.
  info.Max = std::max(info.Min, info.Max);
  info.Page = std::clamp(info.Page, 0, info.Max - info.Min + 1);
  const int posMax = info.Page > 0 ? std::max(info.Min, info.Max - info.Page + 1) : info.Max;
  info.Pos = std::clamp(info.Pos, info.Min, posMax);
  // Compared after the corrections, so asking again for a position beyond the end causes no
  // repaint. No scroll message is sent from here: the caller already knows the position.
  if (info == barre.Info) return;
  barre.Info = info;
  ActualiserBarres();
}

TScrollInfo TWinControl::GetScrollInfo(int ABarre) const { return FImpl->Barres[ABarre == SB_VERT ? SB_VERT : SB_HORZ].Info; }

void TWinControl::SetScrollRange(int ABarre, int AMin, int AMax) {
  TScrollInfo info = GetScrollInfo(ABarre);
  info.Min = AMin;
  info.Max = AMax;
  SetScrollInfo(ABarre, info);
}

void TWinControl::SetScrollPos(int ABarre, int APos) {
  TScrollInfo info = GetScrollInfo(ABarre);
  info.Pos = APos;
  SetScrollInfo(ABarre, info);
}

bool TWinControl::ScrollBarShown(int ABarre) const { return FImpl->Barres[ABarre == SB_VERT ? SB_VERT : SB_HORZ].Montree; }

TRect TWinControl::RectBarre(int ABarre) const {
  if (!ScrollBarShown(ABarre)) return TRect{};
  const TRect client = ClientDansFenetre();
  // Worked out from the client's place, in frame coordinates: a client ending at 183 puts the
  // vertical bar from 183 to 200.
  if (ABarre == SB_VERT) return Rect(client.Right, client.Top, client.Right + GetSystemMetrics(SM_CXVSCROLL), client.Bottom);
  return Rect(client.Left, client.Bottom, client.Right, client.Bottom + GetSystemMetrics(SM_CYHSCROLL));
}

void TWinControl::ActualiserBarres() {
  bool change = false;
  for (TImpl::TBarre& barre : FImpl->Barres) {
    const TScrollInfo& i = barre.Info;
    // A permitted bar appears when there is something to scroll: a range of 0 to 99 shows one with
    // a page of 20 and none with a page of 100. Without a page, a nonempty range is enough.
    const bool montree = barre.Permise && (i.Page > 0 ? i.Max - i.Min + 1 > i.Page : i.Max > i.Min);
    change = change || montree != barre.Montree;
    barre.Montree = montree;
  }
  if (!change) {
    FImpl->Cadre->update();
    return;
  }
  // A bar that comes or goes changes the client's size without resizing the frame, so Qt sends no
  // event and WM_SIZE is sent from here.
  InvalidateNC();
  const TRect client = ClientRect();
  Perform(WM_SIZE, 0, MAKELPARAM(client.Width(), client.Height()));
}

void TWinControl::CliquerBarre(int ABarre, TPoint APointFenetre) {
  const TRect rect = RectBarre(ABarre);
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  const TGeometrieBarre g = GeometrieBarre(rect, ABarre == SB_VERT, FImpl->Barres[ABarre].Info);
  const int t = ABarre == SB_VERT ? APointFenetre.Y - rect.Top : APointFenetre.X - rect.Left;
  unsigned code;
  // The zones follow one another along the bar. With an arrow of 17, a thumb from 83 to 116 and a
  // length of 200, a press at 10 goes back a line, at 50 back a page, at 120 forward a page and at
  // 190 forward a line.
  if (t < g.Fleche) code = SB_LINEUP;
  else if (t >= g.Longueur - g.Fleche) code = SB_LINEDOWN;
  else if (t < g.DebutPouce) code = SB_PAGEUP;
  else if (t >= g.DebutPouce + g.LongueurPouce) code = SB_PAGEDOWN;
  else {
    // A press on the thumb sends nothing yet: it records the bar, where the thumb was caught and
    // the starting position, and the mouse events that follow go to SuivreBarre.
    FImpl->SuiviBarre = ABarre;
    FImpl->SuiviDecalage = t - g.DebutPouce;
    FImpl->SuiviPosition = FImpl->Barres[ABarre].Info.Pos;
    return;
  }
  Perform(MessageBarre(ABarre), MAKEWPARAM(code, 0), 0);
  Perform(MessageBarre(ABarre), MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

void TWinControl::PeindreBarres(TCanvas& ACanvas) {
  constexpr TColor KFond = 0xF0F0F0, KPouce = 0xCDCDCD, KFleche = 0x606060;
  for (int barre : {SB_HORZ, SB_VERT}) {
    const TRect rect = RectBarre(barre);
    if (rect.Width() <= 0 || rect.Height() <= 0) continue;
    const bool verticale = barre == SB_VERT;
    const TGeometrieBarre g = GeometrieBarre(rect, verticale, FImpl->Barres[barre].Info);
    ACanvas.Brush = TBrush{KFond, TBrushStyle::bsSolid};
    ACanvas.FillRect(rect);
    // Turns a span along the bar into a rectangle, so that one drawing code serves both
    // directions.
    auto morceau = [&](int ADebut, int ALongueur) {
      return verticale ? Rect(rect.Left, rect.Top + ADebut, rect.Right, rect.Top + ADebut + ALongueur)
                       : Rect(rect.Left + ADebut, rect.Top, rect.Left + ADebut + ALongueur, rect.Bottom);
    };
    ACanvas.Brush.Color = KPouce;
    ACanvas.FillRect(morceau(g.DebutPouce, g.LongueurPouce));
    ACanvas.Pen = TPen{KFleche, 1, TPenStyle::psSolid, TPenMode::pmCopy};
    ACanvas.Brush.Color = KFleche;
    for (bool fin : {false, true}) {
      const TRect f = morceau(fin ? g.Longueur - g.Fleche : 0, g.Fleche);
      const int cx = (f.Left + f.Right) / 2, cy = (f.Top + f.Bottom) / 2, d = 3;
      // The sign turns the triangle: the first arrow points up or left, the last one down or
      // right.
      const int s = fin ? 1 : -1;
      if (verticale) ACanvas.Polygon({{cx - d, cy - s * d / 2}, {cx + d, cy - s * d / 2}, {cx, cy + s * d}});
      else ACanvas.Polygon({{cx - s * d / 2, cy - d}, {cx - s * d / 2, cy + d}, {cx + s * d, cy}});
    }
  }
  // With both bars shown, neither covers the square where they meet, so it is filled here.
  if (ScrollBarShown(SB_HORZ) && ScrollBarShown(SB_VERT)) {
    const TRect v = RectBarre(SB_VERT), h = RectBarre(SB_HORZ);
    ACanvas.Brush = TBrush{KFond, TBrushStyle::bsSolid};
    ACanvas.FillRect(Rect(v.Left, h.Top, v.Right, h.Bottom));
  }
}

// Cursors.

void TWinControl::SetCursor(TCursor ACurseur) {
  FCursor = ACurseur;
  AppliquerCurseur(ACurseur);
}

void TWinControl::AppliquerCurseur(TCursor ACurseur) {
  // WM_SETCURSOR comes with mouse moves, so Qt is called when the shape really changes.
  // FCurseurAffiche is kept apart from FCursor because a descendant may show another shape for a
  // while, after which DefaultHandler applies FCursor again.
  if (ACurseur == FCurseurAffiche) return;
  FCurseurAffiche = ACurseur;
  FImpl->Client->setCursor(QCursorDe(ACurseur));
}
