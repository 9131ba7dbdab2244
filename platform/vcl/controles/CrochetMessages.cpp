/*
 * Passes the program's keyboard and mouse input to the installed hooks. One filter object, created
 * at first use, holds both the hooks and the link to the application. Installing a hook attaches
 * the filter to the current application object; from then on each key or mouse event is turned
 * into a message number, an active flag and a screen point, and handed to the hooks in turn.
 */
#include "platform/vcl/controles/CrochetMessages.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <map>
#include <memory>

#include "platform/vcl/controles/Messages.h"

namespace {

class TCrochetQt : public QObject {
 public:
  std::map<int, TCrochetMessage> Crochets;
  // Numbers start at 1 and are not reused after a removal, so removing the same hook twice cannot
  // take out a later one. The map's key order is therefore the order of installation.
  int Suivant = 1;
  QPointer<QCoreApplication> Application;

  bool eventFilter(QObject*, QEvent* AEvenement) override {
    unsigned message = 0;
    QPoint point;
    switch (AEvenement->type()) {
      case QEvent::KeyPress: message = WM_KEYDOWN; break;
      case QEvent::KeyRelease: message = WM_KEYUP; break;
      case QEvent::MouseMove:
        message = WM_MOUSEMOVE;
        point = static_cast<QMouseEvent*>(AEvenement)->globalPosition().toPoint();
        break;
      case QEvent::MouseButtonPress: message = WM_LBUTTONDOWN; break;
      case QEvent::MouseButtonRelease: message = WM_LBUTTONUP; break;
      case QEvent::MouseButtonDblClick: message = WM_LBUTTONDBLCLK; break;
      case QEvent::Wheel: message = WM_MOUSEWHEEL; break;
      default: return false;
    }
    // A move carries its own position; for the other messages the cursor's current position stands
    // in.
    if (message != WM_MOUSEMOVE) point = QCursor::pos();
    const auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const bool active = gui != nullptr && QGuiApplication::applicationState() == Qt::ApplicationActive;
    TransmettreAuxCrochetsMessages(message, active, TPoint{point.x(), point.y()});
    // False lets Qt deliver the event as usual, whatever the hooks did.
    return false;
  }
};

TCrochetQt& Crochet() {
  static TCrochetQt crochet;
  return crochet;
}

// The filter follows the application object, which tests may create and free more than once.
void Attacher() {
  // The QPointer turns null when the application is destroyed, so a new one gets the filter even
  // if it lands at the same address.
  TCrochetQt& c = Crochet();
  QCoreApplication* application = QCoreApplication::instance();
  if (c.Application == application) return;
  if (application != nullptr) application->installEventFilter(&c);
  c.Application = application;
}

}  // namespace

int InstallerCrochetMessages(TCrochetMessage ACrochet) {
  TCrochetQt& c = Crochet();
  Attacher();
  const int identifiant = c.Suivant++;
  c.Crochets.emplace(identifiant, std::move(ACrochet));
  return identifiant;
}

void RetirerCrochetMessages(int AIdentifiant) { Crochet().Crochets.erase(AIdentifiant); }

void TransmettreAuxCrochetsMessages(unsigned AMessage, bool AApplicationActive, TPoint APoint) {
  // A hook may remove itself: the calls work on a copy.
  const auto crochets = Crochet().Crochets;
  // A hook removed during this pass is still called if its turn has not come; one installed during
  // it waits for the next message.
  for (const auto& [identifiant, crochet] : crochets) crochet(AMessage, AApplicationActive, APoint);
}
