#pragma once
// The trace of an access test asked for by the user: "TestParametresInternet.log" in the user's
// temporary folder, emptied, readable by its owner only (mode 0600, a link at that name refused),
// each line dated.
#include <memory>

#include "foundation/support/Traceur.h"

String FichierTraceTestParametresInternet();
// Null when the file cannot be made safely (a link, another owner's file, no folder).
std::unique_ptr<TCustomTraceur> OuvrirTraceTestParametresInternet();
