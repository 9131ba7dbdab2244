// UTF-8 <-> UTF-16 for the DOM layer, through ICU.
#include <unicode/ustring.h>

#include "platform/xml/DomInternal.h"

std::string DomU8(std::u16string_view AText) {
  if (AText.empty()) return {};
  // A UTF-16 unit needs at most three UTF-8 bytes, since a surrogate pair takes four for its two
  // units. For "é€" 6 bytes are reserved and 5 are used.
  std::string out(AText.size() * 3, '\0');
  int32_t len = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &len, reinterpret_cast<const UChar*>(AText.data()),
                     static_cast<int32_t>(AText.size()), 0xFFFD, nullptr, &err);
  // A failed conversion gives an empty text, never a half-filled one.
  out.resize(U_SUCCESS(err) ? static_cast<std::size_t>(len) : 0);
  return out;
}

std::u16string DomU16(std::string_view AText) {
  if (AText.empty()) return {};
  // No UTF-8 sequence gives more UTF-16 units than it has bytes.
  std::u16string out(AText.size(), u'\0');
  int32_t len = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &len, AText.data(),
                       static_cast<int32_t>(AText.size()), 0xFFFD, nullptr, &err);
  out.resize(U_SUCCESS(err) ? static_cast<std::size_t>(len) : 0);
  return out;
}
