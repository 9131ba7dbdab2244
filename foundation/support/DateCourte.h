#pragma once
// The short date form of the process: what "ddddd" and "c" write in FormatDateTime. It is
// "dd/mm/yyyy" until start-up sets the one of the system's locale (FormatDateCourtLocale) and
// checks that a date written in it reads back.
#include <string>
#include <string_view>

#include "foundation/support/Types.h"

String FormatDateCourt();
void DefinirFormatDateCourt(const String& AFormat);

// Every run mode's start: the short date form of the user's locale (LocaleDesDates) when a date
// written in it reads back, else "dd/MM/yyyy".
void AppliquerFormatDateCourtLocale();

// The locale whose dates the user asked for: LC_ALL, else LC_TIME, else LANG, without its
// encoding and modifier ("fr_FR.UTF-8" gives "fr_FR"); empty for none, "C" or "POSIX".
std::string LocaleDesDates();
// The short date format of a locale, in FormatDateTime's specifiers ("dd/mm/yyyy" for "fr_FR",
// "m/d/yy" for "en_US"); empty for an empty locale or a pattern with fields other than the day,
// month and year.
String FormatDateCourtLocale(const std::string& ALocale);

// The text quoted at APos of a format (APos on its single or double quote); APos then past its
// closing quote, or past the end when it has none.
std::u16string_view TexteCiteFormat(std::u16string_view AFormat, size_t& APos);

// Reads a date written with AFormat's day, month and year specifiers ("d", "dd", "m" to "mmmm",
// "yy", "yyyy"; "ddddd" is the short date form), its separators and quoted texts as they stand.
// A two-digit year is the one of the century window 50 years either side of today. False when
// the text does not match the format or is no date.
bool TryStrToDate(std::u16string_view ATexte, std::u16string_view AFormat, TDateTime& ADate);
