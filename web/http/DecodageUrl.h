#pragma once
// Decoding of URL texts. The percent escapes are decoded by our own routine: "%" followed by two
// hexadecimal digits becomes that byte; any other "%" stays as written. The bytes are read back as
// UTF-8 (an invalid sequence becomes U+FFFD).
#include <string>
#include <string_view>

#include "foundation/support/Types.h"

// Do not decode from the first "?" or "#" on.
constexpr Cardinal URL_DONT_UNESCAPE_EXTRA_INFO = 0x02000000;

// The percent escapes of the bytes decoded, under the flags above.
std::string UrlUnescape(std::string_view AOctets, Cardinal AFlags = 0);

// The text as UTF-8 bytes, unescaped, read back as UTF-8.
String DecoderUrl(std::u16string_view ATexte, Cardinal AFlags = 0);
// Every "+" becomes a blank (as "%20" would), then DecoderUrl.
String DecoderParametreUrl(std::u16string_view ATexte);
// Looks for "?" + name + "=", else "&" + name + "=" (exact case) in the query. Found: the value
// runs to the next "&" or the end, and the parameter is taken out of the query; with ADecoder,
// the value goes through DecoderParametreUrl. Not found: an empty value, the query unchanged.
void ExtraireParametreUrl(std::u16string_view ANom, String& ARequete, bool ADecoder, String& AValeur);
