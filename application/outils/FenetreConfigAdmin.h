#pragma once
// The pages of the administration tool as a small window (Qt widgets, created only when a display
// is available): one tab per page of the request ("Proxy HTTP" with its explanation, "Services
// Windows" with the list, its commands and the selected service's properties), the close button,
// and message boxes for the messages. Main thread; Qt stays inside the .cpp.
#include "application/outils/ConfigAdminWindows.h"

class QWidget;

// Message boxes for a TConfigAdminWindows (the widget application must exist).
TConfigAdminWindows::TAfficher AfficheurFenetre();
TConfigAdminWindows::TConfirmer ConfirmateurFenetre();
// Shows the window until it is closed. AParametres: the controller's service.
void ExecuterFenetreConfigAdmin(TConfigAdminWindows& AConfig, Ref<IParametresServicesNT> AParametres);
// The pages alone (the tabs, without the close button), made in AParent, which owns them; AConfig
// must outlive them.
QWidget* CreerPagesConfigAdmin(QWidget* AParent, TConfigAdminWindows& AConfig, Ref<IParametresServicesNT> AParametres);
