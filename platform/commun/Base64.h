#pragma once
// Base64 with the standard alphabet and "=" padding (mail bodies, SMTP logins, HTTP Basic authorisation).
#include <string>
#include <string_view>

// With ACouperLignes, a CR LF between every 76 characters of output (none at the end).
std::string EncoderBase64(std::string_view AOctets, bool ACouperLignes = false);
