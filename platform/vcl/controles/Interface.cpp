#include "platform/vcl/controles/Interface.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {
int gArgc = 1;
char gNom[] = "ControleurSV";
char* gArgv[] = {gNom, nullptr};

TInitialisationInterface& CrochetInitialisation() {
  static TInitialisationInterface crochet = nullptr;
  return crochet;
}

bool Defini(const char* ANom) {
  const char* valeur = std::getenv(ANom);
  return valeur != nullptr && *valeur != 0;
}
}  // namespace

bool AffichageDisponible() { return Defini("DISPLAY") || Defini("WAYLAND_DISPLAY") || Defini("QT_QPA_PLATFORM"); }

bool AffichageJoignable() {
  if (!AffichageDisponible()) return false;
  if (Defini("QT_QPA_PLATFORM") || Defini("WAYLAND_DISPLAY")) return true;
  xcb_connection_t* connexion = xcb_connect(nullptr, nullptr);
  const bool joignable = xcb_connection_has_error(connexion) == 0;
  xcb_disconnect(connexion);
  return joignable;
}

bool InterfaceActive() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

bool InitialiserInterface() {
  if (InterfaceActive()) return true;
  if (QCoreApplication::instance() != nullptr)
    throw std::logic_error("Application Qt Core déjà créée : pas de fenêtres possibles");
  if (!AffichageDisponible()) return false;
  // Lives for the rest of the run, as the program's widgets do.
  static QApplication* application = new QApplication(gArgc, gArgv);
  (void)application;
  if (CrochetInitialisation() != nullptr) CrochetInitialisation()();
  return true;
}

bool ChargerTraductionsQt(const std::string& ALangue) {
  if (!InterfaceActive() || ALangue.empty()) return false;
  // Installed once for the rest of the run; another language replaces the texts of the first.
  static QTranslator* traducteur = new QTranslator(QCoreApplication::instance());
  if (!traducteur->load(QStringLiteral("qtbase_") + QString::fromStdString(ALangue),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  QCoreApplication::installTranslator(traducteur);
  return true;
}

TInitialisationInterface InstallerInitialisationInterface(TInitialisationInterface AProc) {
  const TInitialisationInterface precedent = CrochetInitialisation();
  CrochetInitialisation() = AProc;
  return precedent;
}
