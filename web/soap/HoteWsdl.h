#pragma once
// The host the WSDL's endpoints name ("{RequestHost}" in its text): the request's Host header when
// it is a valid host[:port], else the local address and port the request came in on.
#include <string_view>

#include "foundation/support/Types.h"

// A host name (letters, digits, "-" and "." in labels of at most 63 characters), an IPv4 address
// or a bracketed IPv6 address, optionally followed by ":" and a port from 1 to 65535.
bool EstHoteValide(std::u16string_view AHote);
// The Host header (trimmed) when valid; otherwise the local address (bracketed when IPv6) + ":" +
// the local port.
String HoteWsdl(std::u16string_view AEnteteHost, const String& AAdresseLocale, const String& APortLocal);
// Every "{RequestHost}" (exact case) of the text replaced by the host, escaped for XML.
String InsererHoteWsdl(std::u16string_view AWsdl, std::u16string_view AHote);
