#pragma once
// The date-time remotable type: a TDateTime in local time that travels as an XML Schema dateTime
// (with the local offset from UTC), where a bare TDateTime would travel as a number.
#include <string_view>

#include "foundation/types/TypeInfo.h"

struct TXSDateTime {
  TDateTime Valeur = 0;
};
DECLARE_RECORD(TXSDateTime, Valeur)

// The text of an XML Schema dateTime as a local date and time (a text with an offset from UTC is
// moved to local time); false when the text is no dateTime.
bool XmlVersDateTimeLocale(std::u16string_view ATexte, TDateTime& ADate);
