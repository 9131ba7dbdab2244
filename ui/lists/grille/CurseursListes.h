#pragma once
// The program's 37 mouse cursors, numbered 1 to 37 in the screen's cursor table under their
// resource names ("CURSOR" resources; the lists show crClicDroit over title cells with a hint).
// They are registered when the widget application starts (the module installs itself in the
// application's start-up hook chain); a name that no module holds leaves its number without a
// cursor, so the default arrow shows.
#include <string>

#include "platform/vcl/controles/Curseurs.h"

constexpr TCursor crClicDroit = 2;
constexpr int KNombreCurseursProgramme = 37;

// The resource name of cursor ANumero (1 to 37); empty for another number.
std::u16string NomCurseurProgramme(int ANumero);
// Loads the 37 cursors from the resource modules (the language module first) into the table.
void EnregistrerCurseursProgramme();
