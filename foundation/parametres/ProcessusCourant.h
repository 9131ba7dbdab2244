#pragma once
// What the settings layer needs to know of the running program: the executable's path and its
// command-line argument count. Both come from /proc/self; tests may set them.
#include "foundation/support/Types.h"

String CheminExecutable();
// The folder of the executable, with a final separator.
String DossierExecutable();
// The executable's file name without its folder and extension ("ControleurSV").
String NomExecutableSansExtension();
// The number of arguments after the program name.
Integer NombreArgumentsLigneCommande();

// Overrides for tests; an empty path or a negative count goes back to /proc/self.
void DefinirCheminExecutable(const String& AChemin);
void DefinirNombreArgumentsLigneCommande(Integer ANombre);
