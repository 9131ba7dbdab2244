#pragma once
// The 10-byte x87 extended format of stored values: 64-bit significand (explicit integer bit),
// then 16 bits of sign and biased exponent, little-endian. Packed by hand, so the bytes are the
// same whatever long double is on the machine.
#include <array>

#include "foundation/support/Types.h"

using TOctetsExtended = std::array<Byte, 10>;

TOctetsExtended ExtendedVersOctets(long double AValeur);
long double OctetsVersExtended(const TOctetsExtended& AOctets);
