#include "platform/skinpack/RepetitionBouton.h"

#include "platform/vcl/Timer.h"

TRepetitionBouton::TRepetitionBouton() = default;
TRepetitionBouton::~TRepetitionBouton() = default;

void TRepetitionBouton::Demarrer(std::function<bool()> AAction) {
  Arreter();
  FAncienne.reset();
  FAction = std::move(AAction);
  FMinuterie = std::make_unique<TTimer>();
  FMinuterie->SetInterval(DelaiInitial);
  FMinuterie->SetOnTimer([this] {
    if (FMinuterie->Interval() != Intervalle) FMinuterie->SetInterval(Intervalle);
    // The action may stop the repetition itself (the timer then waits for the next start).
    const std::function<bool()> action = FAction;
    if (!action || !action()) Arreter();
  });
}

void TRepetitionBouton::Arreter() {
  if (!FMinuterie) return;
  FMinuterie->SetEnabled(false);
  // The timer may be the one calling: it is freed at the next start, never inside its handler.
  FAncienne = std::move(FMinuterie);
  FAction = nullptr;
}
