#pragma once

// The numbers the browser reads back from the texts it shows: the whole text (blanks around it
// aside) must be the number, "," or "." as decimal separator.

#include "foundation/support/String.h"
#include "foundation/support/Types.h"

// False when the text is not a whole number that fits 64 bits.
bool EnEntier(const String& ATexte, Int64& AValeur);
// False when the text is not a finite number.
bool EnDouble(const String& ATexte, double& AValeur);
