#pragma once
// The logos of the applications of the suite, drawn in code: for each kind, the home logo that the
// main window shows while the administration is locked ("AccueilSV..."; the client also has a small
// one with its band) and the picture of the about box ("APropos_SV..."). JPEG data under
// "JPEG/<name>" of a resource module folder.
#include <string>
#include <vector>

#include "platform/vcl/graphique/Bitmap.h"

const std::vector<std::u16string>& NomsLogos();
// The logo of that name; raises std::invalid_argument for an unknown name.
TBitmap DessinerLogo(const std::u16string& ANom);
// Writes every logo into ADossier/JPEG.
void EcrireLogos(const std::string& ADossier);
