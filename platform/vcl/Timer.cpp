/*
 * Runs repeating timers on Qt's QTimer or, for those constructed while a THorlogeTest is active,
 * on that clock's simulated time. Both routes fire through Declencher, and the constructor and
 * setters all re-arm through Appliquer.
 */
#include "platform/vcl/Timer.h"

#include <QTimer>

#include <algorithm>

#include "platform/vcl/Application.h"

struct TTimer::TImpl {
  QTimer Minuterie;
};

namespace {
THorlogeTest* gHorloge = nullptr;
uint64_t gDerniereHorloge = 0;
}

THorlogeTest::THorlogeTest() : FNumero(++gDerniereHorloge) { gHorloge = this; }

THorlogeTest::~THorlogeTest() {
  if (gHorloge == this) gHorloge = nullptr;
  // A negative deadline means disarmed: Avancer skips it.
  for (TTimer* minuterie : FMinuteries) minuterie->FEcheance = -1;
}

THorlogeTest* THorlogeTest::Active() { return gHorloge; }

uint64_t THorlogeTest::NumeroActif() { return gHorloge != nullptr ? gHorloge->FNumero : 0; }

// Fires due timers in deadline order. With one 10 ms timer armed at 0, Avancer(25) fires at 10 and
// 20, then leaves the clock at 25 and the deadline at 30.
void THorlogeTest::Avancer(int64_t AMillisecondes) {
  const int64_t fin = FMaintenant + std::max<int64_t>(0, AMillisecondes);
  for (;;) {
    TTimer* prochaine = nullptr;
    for (TTimer* minuterie : FMinuteries)
      if (minuterie->FEcheance >= 0 && minuterie->FEcheance <= fin && (prochaine == nullptr || minuterie->FEcheance < prochaine->FEcheance))
        prochaine = minuterie;
    if (prochaine == nullptr) break;
    FMaintenant = prochaine->FEcheance;
    // Set before the handler runs, so that a stop or new interval made there is not overwritten.
    prochaine->FEcheance += prochaine->FInterval;
    // The handler may stop, restart or free timers: the search starts again after it.
    prochaine->Declencher();
  }
  FMaintenant = fin;
}

TTimer::TTimer() : FImpl(std::make_unique<TImpl>()) {
  QObject::connect(&FImpl->Minuterie, &QTimer::timeout, [this] { Declencher(); });
  if (gHorloge != nullptr) gHorloge->FMinuteries.push_back(this);
  Appliquer();
}

TTimer::~TTimer() {
  if (gHorloge != nullptr) std::erase(gHorloge->FMinuteries, this);
}

void TTimer::Declencher() {
  TApplication* application = TApplication::Instance();
  // Lets ProcessMessage report the tick as work done.
  if (application) application->CompterTraite();
  // The handler may replace itself.
  const std::function<void()> appel = FOnTimer;
  try {
    if (appel) appel();
  } catch (...) {
    if (application) application->HandleException(std::current_exception());
  }
}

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

// Restarts the full countdown even when nothing changed: a setter called 60 ms into a 100 ms
// interval puts the next tick at 160. An interval of 0 disarms.
void TTimer::Appliquer() {
  FImpl->Minuterie.stop();
  const bool actif = FEnabled && FInterval > 0 && FOnTimer;
  // Timers constructed before the clock are not in its list and stay on QTimer.
  const bool surHorloge = gHorloge != nullptr && std::find(gHorloge->FMinuteries.begin(), gHorloge->FMinuteries.end(), this) != gHorloge->FMinuteries.end();
  if (surHorloge) FEcheance = actif ? gHorloge->Maintenant() + FInterval : -1;
  else if (actif) FImpl->Minuterie.start(FInterval);
}
