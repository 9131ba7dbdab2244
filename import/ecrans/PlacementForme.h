#pragma once
// The placement of a window kept in the application registry ("Windows", class name), through the
// placement service: a form seen as IFichePlacement, the monitors as its screens.
#include "application/dossiers/PlacementFiche.h"

class TCustomForm;

// True when a saved placement was applied; otherwise the form goes on the main form's monitor.
bool RestaurerPlacementForme(TCustomForm& AForme, const String& ANomClasse);
void SauverPlacementForme(TCustomForm& AForme, const String& ANomClasse);
