#pragma once
// The trace of a test asked for by the user: a file of the user's temporary folder (the access
// test's "TestParametresInternet.log"), emptied, readable by its owner only (mode 0600, a link at
// that name refused), each line dated.
#include <memory>

#include "foundation/support/Traceur.h"

// ANom in the temporary folder ($TMPDIR when absolute, else /tmp).
String FichierTemporaire(const String& ANom);
// Null when the file cannot be made safely (a link, another owner's file, no folder).
std::unique_ptr<TCustomTraceur> OuvrirTraceTemporaire(const String& ANom);

String FichierTraceTestParametresInternet();
std::unique_ptr<TCustomTraceur> OuvrirTraceTestParametresInternet();
