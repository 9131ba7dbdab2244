#pragma once
// The controller's hints ("THintManager", answering IBullesAide of controleur/demarrage): the
// application's hint manager, whose hints stay until the mouse moves, with the program's manager
// of hint windows. Main thread.

// Registers the creation routine in TComposantsControleur.
void EnregistrerBullesAideControleur();
