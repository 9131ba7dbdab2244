#pragma once
// The frame classes of the users tab, registered with the main window's views by name when the
// program starts (this module's initialisation), so that the view "LST_UTIL" of the tab "UTLS"
// shows its screen, and the password screen, which the window's command "Modifier le mot de passe"
// opens. Main thread.

void EnregistrerFichesUtilisateurs();
