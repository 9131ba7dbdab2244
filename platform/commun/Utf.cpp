/*
 * Converts in a single ICU call into a buffer sized for the worst case, then trims it; a failed
 * conversion gives an empty string.
 */
#include "platform/commun/Utf.h"

#include <unicode/ustring.h>

std::string Utf8(std::u16string_view AUtf16) {
  // One unit takes at most three bytes; a surrogate pair takes four for two units.
  std::string r(AUtf16.size() * 3, '\0');
  int32_t n = 0;
  UErrorCode e = U_ZERO_ERROR;
  u_strToUTF8WithSub(r.data(), static_cast<int32_t>(r.size()), &n, AUtf16.data(), static_cast<int32_t>(AUtf16.size()),
                     0xFFFD, nullptr, &e);
  r.resize(U_SUCCESS(e) ? static_cast<std::size_t>(n) : 0);
  return r;
}

std::u16string Utf16(std::string_view AUtf8) {
  // UTF-8 never gives more units than it has bytes.
  std::u16string r(AUtf8.size(), u'\0');
  int32_t n = 0;
  UErrorCode e = U_ZERO_ERROR;
  u_strFromUTF8WithSub(r.data(), static_cast<int32_t>(r.size()), &n, AUtf8.data(), static_cast<int32_t>(AUtf8.size()),
                       0xFFFD, nullptr, &e);
  r.resize(U_SUCCESS(e) ? static_cast<std::size_t>(n) : 0);
  return r;
}
