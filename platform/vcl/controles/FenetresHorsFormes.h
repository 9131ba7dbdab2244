#pragma once
// The top-level windows of the process that are not forms (a dialog of the system's, a menu left
// open), for a caller that must close every window but its own. Main thread only.

// Every visible one: Escape pressed and released in it, then closed. True when there was one;
// false without a widget application.
bool FermerFenetresHorsFormes();
