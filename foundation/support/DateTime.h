#pragma once
// Dates and times as TDateTime: a double counting days since 1899-12-30, local time, whose
// fraction is the time of day. Before that day the integer part counts back and the fraction
// still moves forward into the day (-1.25 is 1899-12-29 06:00).
#include <ctime>
#include <string_view>

#include "foundation/support/Types.h"

constexpr Integer HeuresParJour = 24;
constexpr Integer MinutesParJour = 24 * 60;
constexpr Integer SecondesParJour = 24 * 60 * 60;
constexpr Integer MSecsParJour = SecondesParJour * 1000;

// The current local date and time, to the millisecond.
TDateTime Now();
// Its date alone, and its time of day alone.
TDateTime Date();
TDateTime Time();

bool IsLeapYear(Word AAnnee);
Word DaysInAMonth(Word AAnnee, Word AMois);

// Years 1 to 9999. The Try forms answer false on an invalid value; the others raise EConvertError.
bool TryEncodeDate(Word AAnnee, Word AMois, Word AJour, TDateTime& ADate);
TDateTime EncodeDate(Word AAnnee, Word AMois, Word AJour);
// Hours 0-23, minutes and seconds 0-59, milliseconds 0-999.
bool TryEncodeTime(Word AHeure, Word AMinute, Word ASeconde, Word AMilliseconde, TDateTime& ATemps);
TDateTime EncodeTime(Word AHeure, Word AMinute, Word ASeconde, Word AMilliseconde);
// Raise EConvertError for a value outside years 1 to 9999 (or not a number).
void DecodeDate(TDateTime ADate, Word& AAnnee, Word& AMois, Word& AJour);
void DecodeTime(TDateTime ATemps, Word& AHeure, Word& AMinute, Word& ASeconde, Word& AMilliseconde);
// 1 for Sunday to 7 for Saturday.
Word DayOfWeek(TDateTime ADate);

// Formats a date and time. Specifiers (letters in either case): y or yy (two-digit year), yyy or
// more (four digits), m mm (month number; minutes right after an hour specifier), mmm mmmm
// (short and long month names), d dd (day), ddd dddd (day names), ddddd (short date), dddddd
// (long date), h hh, n nn, s ss, z zzz (milliseconds), t tt (short and long time), c (short date
// and long time). "/" and ":" are the date and time separators; text between single or double
// quotes is copied as it stands, and so is any other character. An empty format means "c".
// Raises EConvertError for a value that is not a date.
String FormatDateTime(std::u16string_view AFormat, TDateTime ADateHeure);
// The month names that "mmm" (ALong false) and "mmmm" write, for months 1 to 12.
std::u16string_view NomMois(Word AMois, bool ALong);

// A moment given in seconds since 1970-01-01 UTC (and nanoseconds), as local time; 0 for a
// moment outside the years 1 to 9999.
TDateTime UnixVersDateTimeLocal(Int64 ASecondes, Integer ANanosecondes = 0);

// The broken-down form of a local date and time (whole seconds; daylight saving time left for
// mktime to find), and back.
std::tm DateTimeVersTm(TDateTime ADate);
TDateTime TmVersDateTime(const std::tm& ATemps);
// The offset of local time from UTC, in seconds, at that local moment (daylight saving time
// included); 0 when the system cannot tell.
long DecalageUtcSecondes(TDateTime ADateLocale);
// "yyyy-mm-ddThh:nn:ss.zzz" followed by "Z" at offset zero, else by "+hh:mm" or "-hh:mm".
String FormaterDateIso8601(TDateTime ADateLocale);
