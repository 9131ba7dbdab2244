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
// A fault whose effect the user must know (a file set aside, its defaults in force): the line goes
// to the journal above and to the error journal when one is installed (the program's event
// journal and standard error).
void JournaliserErreurParametres(const String& ALigne);
// Installs the error journal (none: the journal above only); answers the former one.
TJournalParametres DefinirJournalErreursParametres(TJournalParametres AJournal);
// The memory trace used while no journal is installed.
TCustomTraceur& TraceParametres();
