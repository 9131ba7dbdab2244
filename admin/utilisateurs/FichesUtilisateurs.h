#pragma once
// The frame classes of the users tab, registered with the main window's views by name when the
// program starts (this module's initialisation), so that the views "LST_UTIL" of the tab "UTLS"
// show them. Main thread.

void EnregistrerFichesUtilisateurs();
