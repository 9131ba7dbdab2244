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
    // The handler may replace itself.
    const std::function<void()> appel = FOnTimer;
    try {
      if (appel) appel();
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

void TTimer::SetOnTimer(std::function<void()> AEvenement) {
  FOnTimer = std::move(AEvenement);
  Appliquer();
}

void TTimer::Appliquer() {
  FImpl->Minuterie.stop();
  if (FEnabled && FInterval > 0 && FOnTimer) FImpl->Minuterie.start(FInterval);
}
