#pragma once
// The application's two process-wide colour sets: the default one (taken from skin 0 of the skin
// manager at start-up) and the grey one (from skin 1), which greyed work groups show. Before
// start-up fills them both are "Souris", the grey predefined set. Main thread only.
#include "ui/controls/skins/JeuxCouleurs.h"

struct IGestionSkin;

TJeuxCouleurs& JeuCouleursParDefautApplication();
TJeuxCouleurs& JeuCouleursGrisApplication();

// Fills both from the colour sets registered for the numbers 0 and 1 of AGestion.
void RemplirJeuxCouleursApplication(IGestionSkin& AGestion);
