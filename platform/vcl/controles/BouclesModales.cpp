#include "platform/vcl/controles/BouclesModales.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/vcl/Application.h"
#include "platform/vcl/SurArret.h"

namespace {

bool ArretDemande() {
  const TApplication* application = TApplication::Instance();
  return application != nullptr && application->Terminated();
}

// The loop of AFenetre ends: a dialog rejected (a cancel), another window (a menu) closed.
void Terminer(QWidget* AFenetre) {
  if (auto* dialogue = qobject_cast<QDialog*>(AFenetre)) dialogue->reject();
  else AFenetre->close();
}

// Every loop open ends once control comes back to it: the popups first, then the modal windows from
// the top one down (a box over a file dialog, then the dialog). A window that refuses to go ends
// the walk. Nothing once the display is lost: the process ends from there, its windows untouched.
void TerminerBouclesOuvertes() {
  const TApplication* application = TApplication::Instance();
  if (application != nullptr && application->DispatchCesse()) return;
  for (QWidget* fenetre = QApplication::activePopupWidget(); fenetre != nullptr;) {
    Terminer(fenetre);
    QWidget* suivante = QApplication::activePopupWidget();
    fenetre = suivante == fenetre ? nullptr : suivante;
  }
  for (QWidget* fenetre = QApplication::activeModalWidget(); fenetre != nullptr;) {
    Terminer(fenetre);
    QWidget* suivante = QApplication::activeModalWidget();
    fenetre = suivante == fenetre ? nullptr : suivante;
  }
}

// A modal window or a popup shown while the stop stands ends from the loop it runs.
class TFiltreArret : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    if (AEvenement->type() != QEvent::Show || !AObjet->isWidgetType()) return false;
    auto* fenetre = static_cast<QWidget*>(AObjet);
    if (!fenetre->isWindow() || !(fenetre->isModal() || fenetre->windowType() == Qt::Popup) || !ArretDemande())
      return false;
    QTimer::singleShot(0, fenetre, [vivante = QPointer<QWidget>(fenetre)] {
      if (vivante) Terminer(vivante);
    });
    return false;
  }
};

}  // namespace

void InstallerArretBouclesModales() {
  QCoreApplication* application = QCoreApplication::instance();
  if (qobject_cast<QApplication*>(application) == nullptr) return;
  static QPointer<QObject> filtre;
  if (filtre) return;
  // Owned by the widget application, which it watches.
  filtre = new TFiltreArret(application);
  application->installEventFilter(filtre);
  DefinirSurArret(&TerminerBouclesOuvertes);
}
