#pragma once
// Shows the outcome of a task's work to the user, through the message handler stack.
#include "foundation/serialisation/Resultat.h"

// The result's text, then, when it has sub-results, a blank line, "Détail :" and one line per
// sub-result.
String TexteResultatAvecDetail(IResultat* AResultat);
// With ASilencieuxSiSucces and a success (or no result): shows nothing and answers true.
// Otherwise shows TexteResultatAvecDetail under ATitre, as an error when the result is one, else
// as an information, and answers whether the box gave an answer (a modal result other than 0).
bool AfficherResultatTache(IResultat* AResultat, const String& ATitre, bool ASilencieuxSiSucces);
