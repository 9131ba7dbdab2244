#include "platform/vcl/controles/Interface.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/BouclesModales.h"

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

// The routine of a lost display, its context, and whether it began.
TArretPerteAffichage gArretPerteAffichage = nullptr;
void* gContexteArret = nullptr;
bool gArretLance = false;
QtMessageHandler gGestionnaireQtPrecedent = nullptr;

bool ThreadPrincipal() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application != nullptr && QThread::currentThread() == application->thread();
}

void ArreterSiAffichagePerdu() {
  if (gArretPerteAffichage == nullptr || gArretLance || !ThreadPrincipal() || !AffichagePerdu()) return;
  gArretLance = true;
  // Any round of Qt's dispatcher would now end the process under the stop.
  if (TApplication* application = TApplication::Instance()) application->CesserDispatch();
  gArretPerteAffichage(gContexteArret);
}

// Qt warns before it ends the process: the stop runs there, everything still alive.
void SurMessageQt(QtMsgType AType, const QMessageLogContext& AContexte, const QString& AMessage) {
  if (gGestionnaireQtPrecedent != nullptr) gGestionnaireQtPrecedent(AType, AContexte, AMessage);
  ArreterSiAffichagePerdu();
}

// An end without that warning: the main thread's own objects are destroyed at exit before every
// static one, whatever was made first (not in a child process, which has a copy of them).
struct TGardeSortie {
  pid_t Processus = ::getpid();
  ~TGardeSortie() {
    if (::getpid() == Processus) ArreterSiAffichagePerdu();
  }
};
}  // namespace

bool AffichagePerdu() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application == nullptr) return false;
  auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connexion = x11 != nullptr ? x11->connection() : nullptr;
  return connexion != nullptr && xcb_connection_has_error(connexion) != 0;
}

void DefinirArretPerteAffichage(TArretPerteAffichage ARoutine, void* AContexte) {
  gArretPerteAffichage = ARoutine;
  gContexteArret = AContexte;
  if (ARoutine == nullptr) return;
  static thread_local TGardeSortie garde;
  (void)garde;
  static const bool installe = [] {
    gGestionnaireQtPrecedent = qInstallMessageHandler(&SurMessageQt);
    return true;
  }();
  (void)installe;
}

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
  // A stop ends the widget library's modal loops as it ends ours.
  InstallerArretBouclesModales();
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
