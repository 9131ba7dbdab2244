#pragma once
// The fixed key of the named-pipe channels as a setting of the application's settings file:
// section "ParametresCanalTubesNommes" (version 1), element "CleFixe" holding the key as a GUID in
// braces. Read once at start-up, before any local end exists; a file without the section gets it
// with the default key, the key the suite's other local programs speak with.
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/support/Guid.h"

// Installs the key of the settings file (DefinirCleFixeServiceCommunication) and answers it. A
// value that is not a GUID is journalled and the default key is used; the file is left as it is.
TGUID LireCleFixeServiceCommunication(IPersistanceParametresApplicatif& AParametres);
