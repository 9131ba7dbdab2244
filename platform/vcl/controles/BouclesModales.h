#pragma once
// The modal loops of the widget library (a file dialog's exec, a box it opens over itself, a menu's
// exec) end at a stop of the program's loop (TApplication::Terminate), however deep they lie under
// one another; one that opens while the stop stands ends as soon as it runs. Ours end by
// themselves at Terminated. Installed with the widget application (InitialiserInterface), for as
// long as it lives. Main thread.
void InstallerArretBouclesModales();
