#pragma once
// UTF-16 <-> UTF-8 for the platform layers, over ICU; an ill-formed sequence becomes U+FFFD.
#include <string>
#include <string_view>

std::string Utf8(std::u16string_view AUtf16);
std::u16string Utf16(std::string_view AUtf8);
