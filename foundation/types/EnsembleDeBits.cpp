/*
 * Reads and changes single bits of a set's bytes, numbered from the byte that holds ABas. In a set
 * of 10 to 20, element 17 is bit 1 of byte 1.
 */
#include "foundation/types/EnsembleDeBits.h"

bool detail::BitEnsemble(const Byte* AOctets, int ABas, int AHaut, int AElement) {
  if (AElement < ABas || AElement > AHaut) return false;
  return (AOctets[AElement / 8 - ABas / 8] & (1u << (AElement % 8))) != 0;
}

void detail::ChangerBitEnsemble(Byte* AOctets, int ABas, int AHaut, int AElement, bool APresent) {
  if (AElement < ABas || AElement > AHaut) return;
  Byte& octet = AOctets[AElement / 8 - ABas / 8];
  const auto bit = static_cast<Byte>(1u << (AElement % 8));
  octet = static_cast<Byte>(APresent ? (octet | bit) : (octet & ~bit));
}
