/*
 * Makes up key strokes and answers two questions about the windows. A virtual key is turned into
 * its Qt key and carried by a small object queued on the event loop, so keybd_event returns before
 * anything receives it. When the loop reaches that object, it looks up who holds the keyboard,
 * sends the press or release straight to that widget and deletes itself. The two queries look at
 * Qt's state at the moment of the call and queue nothing.
 */
#include "platform/vcl/controles/EntreeSynthetique.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/vcl/controles/Control.h"

namespace {

int QtDeVk(uint16_t AVk) {
  // Digits and capital letters have the same codes on both sides: 'A' is 0x41 as a virtual key and
  // as Qt::Key_A.
  if ((AVk >= '0' && AVk <= '9') || (AVk >= 'A' && AVk <= 'Z')) return int(AVk);
  // Both ranges are contiguous, so the offset carries over: VK_F1 + 4 gives Qt::Key_F5.
  if (AVk >= VK_F1 && AVk < VK_F1 + 24) return Qt::Key_F1 + (AVk - VK_F1);
  switch (AVk) {
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_RETURN: return Qt::Key_Return;
    case VK_TAB: return Qt::Key_Tab;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_SPACE: return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_CAPITAL: return Qt::Key_CapsLock;
    // 0 stands for no equivalent; keybd_event tests it and queues nothing.
    default: return 0;
  }
}

// The widget that has the keyboard now: the innermost popup, else the focused widget, else the
// active window.
QWidget* ClavierActuel() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return QApplication::activeWindow();
}

// Delivered when handled, to the keyboard's holder at that moment (as typed keys are).
class TToucheDifferee : public QObject {
 public:
  TToucheDifferee(int ACle, bool ARelachee) : FCle(ACle), FRelachee(ARelachee) {}
  bool event(QEvent* AEvenement) override {
    // Other events must reach QObject, which carries out the deletion asked for by deleteLater
    // below.
    if (AEvenement->type() != QEvent::User) return QObject::event(AEvenement);
    // With no widget to receive it the key is dropped, but the object is still deleted.
    if (QWidget* cible = ClavierActuel()) {
      QKeyEvent cle(FRelachee ? QEvent::KeyRelease : QEvent::KeyPress, FCle, Qt::NoModifier);
      QApplication::sendEvent(cible, &cle);
    }
    // Not a plain delete: the object is still inside its own event method.
    deleteLater();
    return true;
  }

 private:
  int FCle;
  bool FRelachee;
};

}  // namespace

TWinControl* WindowFromPoint(TPoint APoint) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  const QWidget* widget = QApplication::widgetAt(QPoint(APoint.X, APoint.Y));
  return widget != nullptr ? TWinControl::DepuisWidget(widget) : nullptr;
}

bool ApplicationActive() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
         QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool keybd_event(uint16_t AVk, uint8_t, uint32_t AFlags, uintptr_t) {
  const int cle = QtDeVk(AVk);
  if (cle == 0 || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
  // Goes with the application when the loop ends before handling it.
  auto* touche = new TToucheDifferee(cle, (AFlags & KEYEVENTF_KEYUP) != 0);
  touche->setParent(QCoreApplication::instance());
  // Qt takes ownership of the event. Posted events of equal priority keep their order, so a press
  // queued before its release arrives first.
  QCoreApplication::postEvent(touche, new QEvent(QEvent::User));
  return true;
}
