#pragma once
// The journal of the settings layer: every option applied, every settings or option file set
// aside, every lock wait abandoned gets one line. Until a journal is installed the lines go to a
// dated memory trace, which tests and diagnostics can read.
#include <functional>

#include "foundation/support/Types.h"

class TCustomTraceur;

using TJournalParametres = std::function<void(const String& ALigne)>;

// Installs the journal (none: back to the memory trace).
void DefinirJournalParametres(TJournalParametres AJournal);
void JournaliserParametres(const String& ALigne);
// The memory trace used while no journal is installed.
TCustomTraceur& TraceParametres();
