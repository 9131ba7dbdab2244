#pragma once
// What the security components need of the event journals: writing one event
// (IEcritureJournalEvenements, declared with the service locator so that every layer reaches it).
#include "foundation/objets/EcritureJournalEvenements.h"
