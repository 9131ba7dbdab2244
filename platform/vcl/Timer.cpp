#include "platform/vcl/Timer.h"

#include <QTimer>

#include "platform/vcl/Application.h"

struct TTimer::TImpl {
  QTimer Minuterie;
};

TTimer::TTimer() : FImpl(std::make_unique<TImpl>()) {
  QObject::connect(&FImpl->Minuterie, &QTimer::timeout, [this] {
    TApplication* application = TApplication::Instance();
    if (application) application->CompterTraite();
    if (!FOnTimer) return;
    try {
      FOnTimer();
    } catch (...) {
      if (application) application->HandleException(std::current_exception());
    }
  });
  Appliquer();
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int AMillisecondes) {
  FInterval = AMillisecondes < 0 ? 0 : AMillisecondes;
  Appliquer();
}

void TTimer::SetEnabled(bool AActif) {
  FEnabled = AActif;
  Appliquer();
}

void TTimer::Appliquer() {
  FImpl->Minuterie.stop();
  if (FEnabled) FImpl->Minuterie.start(FInterval);
}
