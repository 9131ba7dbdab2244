#pragma once
// What the tests of the skins share: the colour sets of the catalogue by name, small bitmaps
// filled with given pixels, and a resource module folder holding the common skin and the
// standard pictures.
#include <string>
#include <vector>

#include "platform/vcl/graphique/Bitmap.h"
#include "ui/controls/skins/JeuxCouleurs.h"

TJeuxCouleurs Jeu(const std::u16string& ANom);
// A bitmap of one row holding the colours, every reserved byte set to AReserve.
TBitmap Rangee(const std::vector<TColor>& ACouleurs, uint8_t AReserve = 0x7F);
std::vector<TColor> Couleurs(const TBitmap& ABitmap);
uint8_t Reserve(const TBitmap& ABitmap, int X, int Y = 0);
// Same size and same colour at every pixel.
bool MemesPixels(const TBitmap& A, const TBitmap& B);
// Installs a resource module folder holding "RCDATA/SKIN_COMMUN" and the standard pictures under
// "BITMAP/", made once for the binary and opened again if a test emptied the modules since.
void InstallerModuleRessources();
