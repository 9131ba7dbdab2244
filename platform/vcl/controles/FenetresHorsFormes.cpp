/*
 * Closes the visible top-level widgets that belong to no form, in two passes: the first collects
 * them, the second sends Escape to each and then closes it.
 */
#include "platform/vcl/controles/FenetresHorsFormes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/vcl/controles/Form.h"

bool FermerFenetresHorsFormes() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
  // Closing one may free others: each is followed.
  std::vector<QPointer<QWidget>> fenetres;
  // Collected first, because the key events and closings below can change Qt's list of windows.
  for (QWidget* fenetre : QApplication::topLevelWidgets()) {
    if (!fenetre->isVisible()) continue;
    const bool forme = std::any_of(TCustomForm::Formes().begin(), TCustomForm::Formes().end(),
                                   [fenetre](TCustomForm* AForme) { return AForme->Handle() == fenetre; });
    if (!forme) fenetres.emplace_back(fenetre);
  }
  for (const QPointer<QWidget>& fenetre : fenetres) {
    if (fenetre.isNull()) continue;
    QWidget* cible = fenetre->focusWidget() != nullptr ? fenetre->focusWidget() : fenetre.data();
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &appui);
    // Escape may already have destroyed the window; the pointer is then null, and it is tested
    // again after each event.
    if (fenetre.isNull()) continue;
    // Looked up again, since the press may have moved the focus or destroyed the earlier target.
    cible = fenetre->focusWidget() != nullptr ? fenetre->focusWidget() : fenetre.data();
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &relache);
    if (!fenetre.isNull()) fenetre->close();
  }
  return !fenetres.empty();
}
