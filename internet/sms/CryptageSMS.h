#pragma once
// The scrambling of the SMS gateway's exchanges, kept as its wire format: "xml=" then every byte
// XORed with a running 16-bit key that advances with each scrambled byte. It hides nothing from
// anyone who knows it; it is what the gateway speaks.
#include "foundation/support/Exception.h"
#include "foundation/support/Types.h"

DECLARE_EXCEPTION(EMauvaisFormat, Exception)

// The bytes replaced by their scrambled form.
void CrypterFlux(TBytes& AFlux);
// The bytes replaced by their plain form; raises EMauvaisFormat "Format de flux incorrect." when
// they do not begin with "xml=".
void DecrypterFlux(TBytes& AFlux);
