#pragma once
// The version this program announces, from the published application information. A unit of its
// own: the application information and the network layer each declare the product kinds.
#include "foundation/serialisation/Version.h"
#include "foundation/support/Types.h"

// False, and nothing changed, when no application information is published.
bool LireVersionApplication(TypeVersion& AVersion, String& ATexte);
