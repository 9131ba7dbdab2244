#include "platform/vcl/Application.h"
#include "platform/vcl/SurArret.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

// The type of the events that carry a posted call.
QEvent::Type TypeAppel() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class TEvenementAppel : public QEvent {
 public:
  explicit TEvenementAppel(std::function<void()> AAppel) : QEvent(TypeAppel()), Appel(std::move(AAppel)) {}
  std::function<void()> Appel;
};

// The type of the event that carries a stop to the main thread.
QEvent::Type TypeArret() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// What a stop runs on the main thread (DefinirSurArret).
std::function<void()>& SurArret() {
  static std::function<void()> routine;
  return routine;
}

// Guards the instance pointer against PosterAppel from other threads.
std::mutex gVerrouInstance;
TApplication* gInstance = nullptr;

int gArgc = 1;
char gNom[] = "ControleurSV";
char* gArgv[] = {gNom, nullptr};

}  // namespace

// Receives the posted calls on the main thread. Exceptions never cross Qt's dispatching: they go
// to the loop's handler here.
class TRecepteurAppels : public QObject {
 public:
  explicit TRecepteurAppels(TApplication* AApplication) : FApplication(AApplication) {}

  bool event(QEvent* AEvenement) override {
    if (AEvenement->type() == TypeArret()) {
      if (const std::function<void()> routine = SurArret()) {
        try {
          routine();
        } catch (...) {
          FApplication->HandleException(std::current_exception());
        }
      }
      return true;
    }
    if (AEvenement->type() != TypeAppel()) return QObject::event(AEvenement);
    FApplication->CompterTraite();
    try {
      static_cast<TEvenementAppel*>(AEvenement)->Appel();
    } catch (...) {
      FApplication->HandleException(std::current_exception());
    }
    return true;
  }

 private:
  TApplication* FApplication;
};

struct TApplication::TImpl {
  std::unique_ptr<QCoreApplication> Possedee;  // when this object created it
  std::unique_ptr<TRecepteurAppels> Recepteur;

  QAbstractEventDispatcher* Dispatcher() const { return QThread::currentThread()->eventDispatcher(); }
};

TApplication::TApplication() : FImpl(std::make_unique<TImpl>()) {
  if (QCoreApplication::instance() == nullptr) FImpl->Possedee = std::make_unique<QCoreApplication>(gArgc, gArgv);
  FImpl->Recepteur = std::make_unique<TRecepteurAppels>(this);
  std::lock_guard<std::mutex> verrou(gVerrouInstance);
  gInstance = this;
}

TApplication::~TApplication() {
  {
    std::lock_guard<std::mutex> verrou(gVerrouInstance);
    if (gInstance == this) gInstance = nullptr;
  }
  // Calls still queued for the receiver are dropped with it.
  FImpl->Recepteur.reset();
  FImpl->Possedee.reset();
}

TApplication* TApplication::Instance() {
  std::lock_guard<std::mutex> verrou(gVerrouInstance);
  return gInstance;
}

bool TApplication::PosterAppel(std::function<void()> AAppel) {
  std::lock_guard<std::mutex> verrou(gVerrouInstance);
  if (gInstance == nullptr || !AAppel) return false;
  // Qt keeps the posting order of events of one priority; postEvent wakes a blocked loop.
  QCoreApplication::postEvent(gInstance->FImpl->Recepteur.get(), new TEvenementAppel(std::move(AAppel)));
  return true;
}

void TApplication::Terminate() {
  FTerminated = true;
  // Wakes a loop blocked in its wait, ours or one of the widget library's own (a file dialog's),
  // where the stop's routine runs; safe from any thread.
  std::lock_guard<std::mutex> verrou(gVerrouInstance);
  if (gInstance == this && FImpl->Recepteur) QCoreApplication::postEvent(FImpl->Recepteur.get(), new QEvent(TypeArret()));
}

std::function<void()> DefinirSurArret(std::function<void()> ARoutine) {
  return std::exchange(SurArret(), std::move(ARoutine));
}

void TApplication::CesserDispatch() {
  FSansDispatch = true;
  Terminate();
}

bool TApplication::ProcessMessage() {
  const unsigned long long avant = FTraites.load();
  if (FSansDispatch) {
    QCoreApplication::sendPostedEvents();
    return FTraites.load() != avant;
  }
  QAbstractEventDispatcher* dispatcher = FImpl->Dispatcher();
  const bool traite = dispatcher != nullptr && dispatcher->processEvents(QEventLoop::AllEvents);
  return traite || FTraites.load() != avant;
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

void TApplication::HandleMessage() {
  const bool traite = ProcessMessage();
  const auto maintenant = std::chrono::steady_clock::now();
  if (traite && maintenant - FDernierIdle < std::chrono::milliseconds(IdleMaxMs)) return;
  FDernierIdle = maintenant;
  if (FOnQueueVide) FOnQueueVide();
  bool done = true;
  if (FOnIdle) FOnIdle(done);
  // Messages may be waiting still: the next round handles them.
  if (traite || !done || Terminated()) return;
  // Blocks until an event arrives, and handles it.
  if (QAbstractEventDispatcher* dispatcher = FImpl->Dispatcher())
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::Run() {
  FRunning = true;
  while (!Terminated()) {
    try {
      HandleMessage();
    } catch (...) {
      HandleException(std::current_exception());
    }
  }
  FRunning = false;
}

void TApplication::HandleException(std::exception_ptr AException) {
  if (FOnException) {
    FOnException(AException);
    return;
  }
  AfficherException(AException);
}

void TApplication::AfficherException(std::exception_ptr AException) {
  try {
    std::rethrow_exception(AException);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Exception : %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Exception inconnue\n");
  }
}
