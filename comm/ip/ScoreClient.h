#pragma once
// What the blacklist says of one connection, direct or behind a relay. A direct connection is
// scored and asked about on its address and announced machine. A client behind a relay is scored
// as a direct peer would be, on an entry of its own under its relay's address (its key: the
// address its relay gave for it, else its identifier), and its failures add up in its relay's
// count too, whose limit is several peers' (a relay that carries many failing clients is shut
// out); the relay's address entry keeps to the relay's own faults.
#include "comm/ip/ClientIP.h"

class TClassBlackListageClientServeur;

// The key of a relayed client beside its relay's address.
String CleClientRelaye(const TypeClientIP& AClient);
// An event of AClient; ARelais is its relay's record when it is relayed (none: the relay went, and
// nothing is scored).
void EnregistrerEvenementClient(TClassBlackListageClientServeur& ABlackList, const TypeClientIP& AClient,
                                const TypeClientIP* ARelais, const String& AEvenement, bool AEchec, const String& ALibelle);
// May AClient go on (ADelai: how long it is refused when not). A relayed one without its relay may not.
bool AutoriserClient(TClassBlackListageClientServeur& ABlackList, const TypeClientIP& AClient, const TypeClientIP* ARelais,
                     TDateTime& ADelai);
