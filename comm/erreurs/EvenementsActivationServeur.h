#pragma once
// The events asked of a server's subscribers before it is put into or out of service: a subscriber
// refuses by raising (an error of ErreursActivationDesactivationServeur.h), which stops the change.
// Each event's first argument names it (a pointer to its own tag type, always null), so that the two
// stay two multicasts in a manager even with like arguments. The client/server object raises them;
// the guards below it (the blacklist's) subscribe to them.
#include "comm/erreurs/ErreursActivationDesactivationServeur.h"
#include "foundation/invocation/InvocateurMultiple.h"

struct TEvenementQueryActivation_Marque;
using TEvenementQueryActivation = TEvenement<const TEvenementQueryActivation_Marque*, TypeContexteActivation&>;
struct TEvenementQueryDesactivation_Marque;
using TEvenementQueryDesactivation = TEvenement<const TEvenementQueryDesactivation_Marque*, TypeContexteDesactivation&>;
