#pragma once
// The masked challenge of the login exchange and the unbiased random draws its steps use
// (cryptographically strong bytes, rejection sampling: no modulo bias).
#include "foundation/support/Types.h"

using TypeChallenge = Byte[16];
using TypeMasqueCryptage = Byte[16];

// A number uniform in 0..AMax-1 (AMax > 0; 0 for AMax 0).
Cardinal TirerAleatoire(Cardinal AMax);
// ALongueur random bytes.
void TirerOctetsAleatoires(void* ATampon, std::size_t ALongueur);

// 32 random bytes, then byte i of AOctets stored at position (AMasque[i] AND 0x1F), i = 0..15,
// later positions overwriting earlier ones.
void MasquerChallenge(const Byte (&AOctets)[16], const Byte (&AMasque)[16], Byte (&ABloc)[32]);
// True when ABloc[AMasque[i] AND 0x1F] = AChallenge[i] for every i.
bool VerifierChallengeMasque(const Byte (&AChallenge)[16], const Byte (&AMasque)[16], const Byte (&ABloc)[32]);
