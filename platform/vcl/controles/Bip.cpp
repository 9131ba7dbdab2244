/*
 * Sounds the beep through QApplication, and does nothing without a widget application.
 */
#include "platform/vcl/controles/Bip.h"

#include <QApplication>

void MessageBeep() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) QApplication::beep();
}
