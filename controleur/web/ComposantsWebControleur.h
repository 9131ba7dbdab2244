#pragma once
// The controller's web components, registered for its start-up: the web-administration settings
// ("TParametresServiceWebAdmin", on the application's settings file) and the HTTP console
// ("TAdministrationHttpControleurSV", on the data folder, answering IDemarrageConsoleHttp). The
// console reads its settings, at each Start, from the published IGestionParametresServiceWebAdmin.
// Main thread.
#include <optional>

#include "web/console/AdministrationADistanceHttp.h"

// Registers both creation routines in TComposantsControleur.
void EnregistrerComposantsWebControleur();

// The console's settings from the published web-administration settings; none when they are not
// published.
std::optional<TParametresConsoleHttp> ParametresConsolePublies();
