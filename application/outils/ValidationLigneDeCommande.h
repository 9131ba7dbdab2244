#pragma once
// Checks of what the administration tools receive on their command line, made before anything
// runs with administrator rights. Each answers false for a text it refuses.
#include "foundation/support/Types.h"

// Printable text: no control character, no lone surrogate, at most AMax code units.
bool TexteImprimable(const String& ATexte, std::size_t AMax);
// An absolute path ("/..."), printable, without a double quote, without "." or ".." components
// and without empty components (no "//"), at most 4095 code units.
bool CheminAbsoluValide(const String& AChemin);
// A service name: 1 to 200 characters among letters, digits, "_", "-", "." and "@", not starting
// with ".".
bool NomServiceValide(const String& ANom);
// A host name (letters, digits, "-", "."), an IPv4 address or a bracketed or bare IPv6 address,
// at most 253 characters.
bool AdresseEcouteValide(const String& AAdresse);
// Decimal digits only, 1 to 65535.
bool PortValide(const String& APort);
