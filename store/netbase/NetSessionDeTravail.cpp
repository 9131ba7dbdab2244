/*
 * Opens and closes a work session, raising the change event on real transitions only.
 */
#include "store/netbase/NetSessionDeTravail.h"

void TNetSessionDeTravail::Ouvrir() {
  if (FOuverte || !PeutOuvrir()) return;
  FOuverte = true;
  Signaler();
}

void TNetSessionDeTravail::Fermer() {
  if (!FOuverte) return;
  FOuverte = false;
  Signaler();
}

void TNetSessionDeTravail::Signaler() {
  if (!FGestionnaire) return;
  // Holds a reference to the session while handlers run.
  Ref<IInterface> garde(AsIInterface());
  FGestionnaire->GetInvocateur<TSessionDeTravailChangeEvent>()->Instance()(this);
}
