#pragma once
// Booleans read as bytes from outside (frames of other processes, stored records): a Boolean is
// one byte that a peer or a damaged file may hold as any value, and any value but 0 or 1 must not
// reach a bool. These routines make such bytes 0 or 1 in place, any byte but 0 counting as true;
// a value that holds no Boolean is left as it is.
#include "foundation/types/TypeInfo.h"

// The one byte at AValeur, a Boolean.
void NormaliserBooleen(void* AValeur);
// Every Boolean of a value of type AType (itself, fields of records, elements of static arrays).
void NormaliserBooleens(PTypeInfo AType, void* AValeur);
