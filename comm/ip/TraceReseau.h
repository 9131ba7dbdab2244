#pragma once
// The process-wide simple trace "Reseau" of the network endpoints: ".Reseau.traces" in the "Debug"
// folder of the application (the special folders published in the service locator), switched on
// at the level of the DWORD value "Reseau" of the user's key "Software\Kelvane\Traces" (absent: 0,
// off). The first endpoint creates it; later calls find it. Main thread.
#include "foundation/support/Types.h"

class TTraceSimple;

// The trace, created when missing; none when the special folders are not published.
TTraceSimple* CreerTraceReseau();
// The registry level of the trace (0 when the value is absent or unreadable).
Integer NiveauTraceReseau();
