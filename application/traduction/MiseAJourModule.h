#pragma once
// Update of a language module from its update location: the location followed by the module's
// file name, over HTTPS only. When the local file exists, "<path>.md5" is asked first; an answer
// 200 whose body equals the local MD5 (32 hexadecimal characters, letter case ignored) means the
// file is up to date. Otherwise the module is downloaded to a temporary file next to it and
// replaces it only once it reads as a module and, when the server gave a digest, matches it.
// Credentials of the location go into the request only, never into a trace.
#include <functional>
#include <string>

#include "foundation/support/Types.h"

struct TOptionsMiseAJour {
  // CA certificates trusted for the server, in PEM; the system's when empty.
  std::string FichierAutorites;
  std::function<void(const String&)> Traceur;
};

enum class TResultatMiseAJour { Refusee, AJour, Remplace, Inchange };

// Network, HTTP and file failures leave the file as it is (Inchange) and raise nothing.
TResultatMiseAJour MettreAJourModule(const String& AEmplacement, const String& ACheminModule,
                                     const TOptionsMiseAJour& AOptions = {});
