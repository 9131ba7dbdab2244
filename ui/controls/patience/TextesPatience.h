#pragma once
// The texts of the wait windows (translatable resource strings) and their logo.
#include <string>

#include "platform/vcl/graphique/Bitmap.h"

// "Veuillez patienter."
std::u16string TexteVeuillezPatienter();
// "Traitement en cours..."
std::u16string TexteTraitementEnCours();
// "&Interrompre"
std::u16string TexteInterrompre();
// "&Fermer"
std::u16string TexteFermer();
// "Fin de traitement"
std::u16string TexteFinDeTraitement();
// The PNG "LogoKelvaneFairePatienter" of the resource module; a missing or damaged one gives the
// resource loader's small blank picture, never an error.
TBitmap ChargerLogoPatience();
