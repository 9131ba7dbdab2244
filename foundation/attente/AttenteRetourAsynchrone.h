#pragma once
// IAttenteRetourAsynchrone lets the main thread wait for an asynchronous reply while the main loop
// keeps running: the caller disables the other windows, calls Attendre until the reply has come
// (the handler of the reply calls Reveiller), and enables the windows again. Interrompre makes the
// next Attendre raise EAbort "Le traitement a été interrompu.". Main thread only, except Reveiller.
#include "foundation/objets/Interface.h"

struct IAttenteRetourAsynchrone : IInterface {
  DECLARE_IID(IAttenteRetourAsynchrone, "{6D833844-7B19-415A-8A8E-41181CDF1B18}")
  // True: disables the application's windows except the active one and remembers them; false:
  // enables the remembered windows again. The headless program has no window: nothing to do.
  virtual void DesactiverFenetres(bool ADesactiver) = 0;
  // Raises EAbort when interrupted, or when the application is closing ("Fermeture de
  // l'application en cours"); otherwise runs one round of the main loop: one batch of waiting
  // messages, or the idle processing and a wait for the next message.
  virtual void Attendre() = 0;
  // Ends the main loop's wait for a message; from any thread.
  virtual void Reveiller() = 0;
  // Marks the wait as interrupted and wakes the main thread.
  virtual void Interrompre() = 0;
};

Ref<IAttenteRetourAsynchrone> CreerAttenteRetourAsynchrone();
