#pragma once
// The program's journal when it runs without windows: one line per event, by default on the
// standard error (which the service manager keeps). Any thread; a sink may be put in its place.
#include <functional>

#include "foundation/support/Types.h"

using TSortieJournal = std::function<void(const String& ALigne)>;

// Writes one line.
void JournaliserApplication(const String& ALigne);
// Puts ASortie in place of the current sink (none: back to the standard error) and answers the
// former one.
TSortieJournal DefinirSortieJournal(TSortieJournal ASortie);
