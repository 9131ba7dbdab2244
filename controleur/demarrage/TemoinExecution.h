#pragma once
// The mark of a run in progress: a file made at start and removed at the normal end. Found at the
// next start, it tells that the previous run did not end normally (killed, crashed, the machine
// stopped). Main thread.
#include "foundation/support/Types.h"

// Makes the mark (mode 0600, the process's number inside); true when the previous run had left its
// own. A mark that cannot be written is only missing at the next start.
bool PoserTemoinExecution(const String& AFichier);
// The normal end: the mark removed.
void RetirerTemoinExecution(const String& AFichier);
