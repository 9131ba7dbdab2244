/*
 * Puts the program's mouse filters in front of Qt's event delivery. One object, installed on the
 * application while at least one filter exists, turns each Qt mouse event into a message number, a
 * control and a screen point, then offers it to the filters until one swallows it.
 */
#include "platform/vcl/controles/FiltreSouris.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <map>
#include <memory>

namespace {

class TFiltreQt : public QObject {
 public:
  std::map<int, TFiltreSouris> Filtres;
  int Suivant = 1;

  bool eventFilter(QObject* ACible, QEvent* AEvenement) override {
    unsigned message = 0;
    switch (AEvenement->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease: {
        const auto* souris = static_cast<QMouseEvent*>(AEvenement);
        // Windows numbers the three messages of each button in a row: 0x201 for left down, plus 3
        // gives 0x204 for right down, plus 6 gives 0x207 for middle down.
        const unsigned decalage = souris->button() == Qt::RightButton ? 3 : souris->button() == Qt::MiddleButton ? 6 : 0;
        message = (AEvenement->type() == QEvent::MouseButtonPress     ? WM_LBUTTONDOWN
                   : AEvenement->type() == QEvent::MouseButtonRelease ? WM_LBUTTONUP
                                                                      : WM_LBUTTONDBLCLK) +
                  decalage;
        break;
      }
      case QEvent::MouseMove: message = WM_MOUSEMOVE; break;
      default: return false;
    }
    auto* widget = qobject_cast<QWidget*>(ACible);
    // Qt also sends mouse events to objects that are not widgets, such as the native window; these
    // lead to no control.
    if (widget == nullptr) return false;
    const QPoint ecran = static_cast<QMouseEvent*>(AEvenement)->globalPosition().toPoint();
    TWinControl* controle = TWinControl::DepuisWidget(widget);
    // A filter may remove itself: the calls work on a copy.
    const auto filtres = Filtres;
    // Identifiers rise, so the reverse order asks the last installed first. A filter removed
    // during the round is still called from the copy. Nothing here may touch a member: removing
    // the last filter destroys this object.
    for (auto it = filtres.rbegin(); it != filtres.rend(); ++it)
      if (it->second(message, controle, {ecran.x(), ecran.y()})) return true;
    return false;
  }
};

std::unique_ptr<TFiltreQt>& Filtre() {
  static std::unique_ptr<TFiltreQt> filtre;
  return filtre;
}

}  // namespace

int InstallerFiltreSouris(TFiltreSouris AFiltre) {
  auto& filtre = Filtre();
  if (!filtre) {
    filtre = std::make_unique<TFiltreQt>();
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(filtre.get());
  }
  // Numbers rise from 1 and start again at 1 once the last filter has gone, so an identifier must
  // not be used after its removal.
  const int identifiant = filtre->Suivant++;
  filtre->Filtres.emplace(identifiant, std::move(AFiltre));
  return identifiant;
}

// An unknown identifier removes nothing.
void RetirerFiltreSouris(int AIdentifiant) {
  auto& filtre = Filtre();
  if (!filtre) return;
  filtre->Filtres.erase(AIdentifiant);
  if (filtre->Filtres.empty()) {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(filtre.get());
    filtre.reset();
  }
}
