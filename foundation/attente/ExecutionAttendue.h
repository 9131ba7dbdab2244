#pragma once
// The launcher's wait for a program run as a wait for an asynchronous reply: the main loop keeps
// running, the other windows are disabled, and an interruption or a closing application ends the
// wait with EAbort (the program then runs on). Main thread.
#include <memory>

#include "foundation/attente/AttenteRetourAsynchrone.h"
#include "platform/vcl/lanceur/Lanceur.h"

// The wait object as the launcher sees it.
std::unique_ptr<IAttenteExecution> AttenteExecution(Ref<IAttenteRetourAsynchrone> AAttente);

// Starts the program and waits at most ADelaiMs (negative: without limit) with the wait object,
// or without one when it is none: see ExecuterEtAttendre of the launcher.
bool ExecuterEtAttendre(const TCommande& ACommande, int ADelaiMs, int& ACodeSortie,
                        const Ref<IAttenteRetourAsynchrone>& AAttente);
