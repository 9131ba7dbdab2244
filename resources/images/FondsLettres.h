#pragma once
// The small backgrounds on which the planning pictures get their letter ("CoursFixe" is an "F" on
// "CarreOrange16"): plain squares of 16 or 12 pixels and the 16 × 16 cells of the course sheets and
// absence reasons, each in its own colour with a dark outline. They are not recoloured by the
// skins: the colour is what they say. PNG under "RCDATA", opaque.
#include <string>
#include <vector>

#include "platform/vcl/graphique/Bitmap.h"

// "CarreBlanc16", "CarreOrange12", "DiagFicheCoursMauveDemi", "AbsProfMotifVert", ...
const std::vector<std::u16string>& NomsFondsLettres();
// Raises std::invalid_argument for a name not drawn here.
TBitmap DessinerFondLettre(const std::u16string& ANom);
