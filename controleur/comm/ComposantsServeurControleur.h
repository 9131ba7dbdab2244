#pragma once
// The controller's user-base and login components, registered for its start-up:
// "TGestionBaseUtilisateurs" (the user-base file manager over the controller's instanciator,
// answering IDemarrageBaseUtilisateurs: Preparer makes the in-memory base, Ouvrir loads or creates
// the file, then gives the supervisor the password read on standard input when the program was
// started with the switch OptionMotDePasseSuperviseur, and journals that the supervisor has none
// otherwise; Liberer frees the base), "TGestionUtilisateurConnecte" (over the published
// IAccesBaseUtilisateurs) and "TGestionnaireLoginServeur" (the login manager installed on the
// published IServeur and the loaded base's tables; freed with the component). Main thread.
#include <istream>

// Registers the three creation routines in TComposantsControleur; AEntree is where the
// supervisor's password is read (standard input for the program).
void EnregistrerComposantsServeurControleur(std::istream& AEntree);
