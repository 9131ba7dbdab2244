#pragma once
// The text of one attribute value of a directory entry, by the syntax of its attribute: Booleans
// as "VRAI" or "FAUX", integers in decimal, binary syntaxes as "Chaine d'octets.", generalized and
// UTC times as their date in the short date format; any other syntax (or none known) as the
// UTF-8 text itself.
#include <string>

#include "foundation/support/Types.h"

String RendreValeurLdap(const std::string& AValeur, const std::string& ASyntaxe);
