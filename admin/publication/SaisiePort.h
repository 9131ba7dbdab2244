#pragma once
// The entry and the check of a port typed as text: a number, or the name of a service of the
// machine's services database for the protocol. The check reports a service it cannot find (the
// text is kept as typed), a number that is no port (refused) and a port below the dynamic range
// (a warning, unless asked not to). Messages go through the message-handler stack. Main thread only.
#include "comm/fil/UtilitairesReseau.h"
#include "foundation/support/Types.h"
#include "platform/vcl/graphique/Graphiques.h"

class TWinControl;

// True when APort is to be stored as it is: a port of the dynamic range, a service that was not
// found, or a port below 49152 (with its warning unless ASansAvertissement). False for a number
// outside 1 to 65535.
bool VerifierPort(const String& APort, TypeProtocolePort AProtocole, bool ASansAvertissement);

// An in-place entry of at most 30 characters over ARect of AControle, starting from APort; every
// space taken out, then VerifierPort. False without opening an entry when another one was running
// (it is validated), and when the entry is cancelled, left empty or unchanged. On True APort holds
// the text to store. The entry is left with a key or a click elsewhere; the check (its message
// answered) comes then, and the click that left the field is not lost: it acts after the caller has
// stored the port, unless the check refused it (the user sees why and types again).
bool SaisirPort(String& APort, TypeProtocolePort AProtocole, TWinControl* AControle, const TRect& ARect,
                bool ASansAvertissement);

// AText without any space.
String SansEspaces(const String& ATexte);
