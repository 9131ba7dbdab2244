#pragma once
// The journal of the actions the administration tool runs on the suite's services: the program
// installs its administration journal here (a line "HIST", the failures with their reason); until
// then, and in a process without one, each line goes to the program's journal. Main thread.
#include <functional>

#include "foundation/support/Types.h"

// AReussi: the action succeeded; AAction: what was tried, and for a failure why it failed.
using TJournalActionsServices = std::function<void(bool AReussi, const String& AAction)>;
// Installs the journal (none: the program's journal again) and answers the former one.
TJournalActionsServices DefinirJournalActionsServices(TJournalActionsServices AJournal);
void JournaliserActionService(bool AReussi, const String& AAction);
// The same line in the program's journal, whatever journal is installed.
void JournaliserActionServiceProgramme(bool AReussi, const String& AAction);
// The line's text: AAction, after "Échec : " for a failure.
String TexteActionService(bool AReussi, const String& AAction);
