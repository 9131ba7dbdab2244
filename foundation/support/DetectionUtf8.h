#pragma once
// The encoding of a text that carries no byte-order mark, told from its bytes.
#include <string_view>

class TEncoding;

// Whether the bytes are well-formed UTF-8: shortest forms only, no surrogate, nothing above
// U+10FFFF (plain US-ASCII is).
bool EstUtf8Valide(std::string_view AOctets);
// UTF-8 when the bytes are well-formed UTF-8 (what the tools of the system write), else the ANSI
// code page.
const TEncoding* EncodageProbableSansMarque(std::string_view AOctets);
