#pragma once
// The controller's own pictures, drawn like the standard ones (ImagesNommees.h) in the reference
// colour set "Olive" on magenta: the named pictures of its skins that no other picture provides
// (six flat-button states side by side, or one 16 × 16 picture for the names ending in "1Etat" and
// the expand boxes of the plannings list), and the pictures of the main window's views and of the
// applications in the plannings list (16 × 16, PNG with alpha under "RCDATA").
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/graphique/Canvas.h"

// The skin pictures drawn here, in no particular order.
const std::vector<std::u16string>& NomsImagesSkinsControleur();
// True for the pictures of one state.
bool ImageSkinUnSeulEtat(const std::u16string& ANom);
// Draws the picture's 16 × 16 drawing at the canvas's origin, the shades taken from ATeinte (0 the
// lightest, 7 the darkest); false for a name not drawn here.
bool DessinerImageControleur(TCanvas& C, const std::function<TColor(int)>& ATeinte, const std::u16string& ANom);
// "AffichageListe", "AffichageProfilAutorisation", "AffichageAffectation", "AffichageParametres".
const std::vector<std::u16string>& NomsImagesVues();
// The applications of the plannings list, each with its grey variant (the same name followed by
// "Gris", for a stopped one): "IdentificationApplicationServeur", "...Net", "...ServiceWeb".
const std::vector<std::u16string>& NomsImagesApplications();
