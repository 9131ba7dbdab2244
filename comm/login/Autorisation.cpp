/*
 * Scatters a 16-byte challenge over a random 32-byte block at positions taken from a mask, and
 * checks it there.
 */
#include "comm/login/Autorisation.h"

#include "foundation/chiffrement/Hachage.h"

void TirerOctetsAleatoires(void* ATampon, std::size_t ALongueur) { GenererOctetsAleatoires(ATampon, ALongueur); }

Cardinal TirerAleatoire(Cardinal AMax) {
  if (AMax <= 1) return 0;
  // The largest multiple of AMax that fits: draws at or above it are drawn again.
  const std::uint64_t plage = std::uint64_t(1) << 32;
  // For AMax 10 the remainder is 6, so draws from 4294967290 up are rejected.
  const std::uint64_t limite = plage - plage % AMax;
  for (;;) {
    Cardinal v = 0;
    GenererOctetsAleatoires(&v, sizeof v);
    if (v < limite) return v % AMax;
  }
}

void MasquerChallenge(const Byte (&AOctets)[16], const Byte (&AMasque)[16], Byte (&ABloc)[32]) {
  GenererOctetsAleatoires(ABloc, sizeof ABloc);
  for (int i = 0; i < 16; ++i) ABloc[AMasque[i] & 0x1F] = AOctets[i];
}

bool VerifierChallengeMasque(const Byte (&AChallenge)[16], const Byte (&AMasque)[16], const Byte (&ABloc)[32]) {
  // Mask bytes 0x05 and 0x25 share position 5: both comparisons pass only if their challenge bytes
  // are equal.
  for (int i = 0; i < 16; ++i)
    if (ABloc[AMasque[i] & 0x1F] != AChallenge[i]) return false;
  return true;
}
