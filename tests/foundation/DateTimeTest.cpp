/*
 * Checks dates held as a double, whose whole part counts days from 30 December 1899 and whose
 * fraction is the time of day. The tests encode and decode known values, format them, find the
 * date format of a locale, and read texts back into dates. Some change settings of the whole
 * process, the locale variables and the short date format, and must put them back for the tests
 * that follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "foundation/support/DateCourte.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"

namespace {

TEST(DateTime, EncodeAndDecodeKnownDays) {
  struct Cas {
    Word a, m, j;
    double valeur;
  } cas[] = {{1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 2, 29, 36585}, {2024, 3, 1, 45352},
             {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1899, 12, 29, -1}};
  for (const Cas& c : cas) {
    // Whole days are exact in a double, so plain equality is enough.
    EXPECT_EQ(EncodeDate(c.a, c.m, c.j), c.valeur) << c.a << "-" << c.m << "-" << c.j;
    Word a, m, j;
    DecodeDate(c.valeur, a, m, j);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(j, c.j);
  }
  // Before 1899-12-30 the fraction still counts forward into the day.
  Word h, n, s, ms, a, m, j;
  // The whole part, -1, gives the 29th, and the .25 counts as six hours after midnight.
  DecodeDate(-1.25, a, m, j);
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ(j, 29);
  EXPECT_EQ(h, 6);
  // Days are numbered from Sunday = 1, so Friday is 6.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 1)), 6);  // a Friday
  EXPECT_EQ(DayOfWeek(-1), 6);
}

TEST(DateTime, TimeRoundsToTheMillisecond) {
  const TDateTime t = EncodeTime(23, 59, 59, 999);
  Word h, n, s, ms;
  // Adding the time to a large day number loses some of its low bits; rounding to the millisecond
  // brings back 999 instead of 998.
  DecodeTime(EncodeDate(2024, 1, 31) + t, h, n, s, ms);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(n, 59);
  EXPECT_EQ(s, 59);
  EXPECT_EQ(ms, 999);
  // 0.1 ms short of midnight is the next day.
  Word a, m, j;
  // 1e-9 of a day is about 0.09 ms, less than half a millisecond, so the time rounds up to
  // midnight and carries into 1 February.
  DecodeDate(EncodeDate(2024, 1, 31) + 1.0 - 1e-9, a, m, j);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(j, 1);
}

TEST(DateTime, InvalidValuesRaise) {
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  // 1900 is divisible by 100 but not by 400, so it has no 29 February.
  EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(1, 0, 0, 1000), EConvertError);
  Word a, m, j;
  EXPECT_THROW(DecodeDate(NAN, a, m, j), EConvertError);
  // The last day accepted above, 31 December 9999, is 2958465.
  EXPECT_THROW(DecodeDate(3e6, a, m, j), EConvertError);
  EXPECT_THROW(FormatDateTime(u"yyyy", INFINITY), EConvertError);
  TDateTime d = 0;
  // The Try form answers false where EncodeDate raises.
  EXPECT_FALSE(TryEncodeDate(2023, 4, 31, d));
  EXPECT_TRUE(TryEncodeDate(2024, 2, 29, d));
}

TEST(DateTime, FormatDateTimeTable) {
  // Friday 1 March 2024, 09:05:07.042
  const TDateTime v = EncodeDate(2024, 3, 1) + EncodeTime(9, 5, 7, 42);
  // The expected texts are UTF-8 and go through S before the comparison. An empty format gives the
  // short date and the time, and a quote left open runs to the end of the format.
  struct Cas {
    const char16_t* format;
    const char* attendu;
  } cas[] = {
      {u"dd/mm/yy hh:nn:ss", "01/03/24 09:05:07"},
      {u"d/m/yyyy h:n:s", "1/3/2024 9:5:7"},
      {u"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-01 09:05:07.042"},
      {u"hh:mm", "09:05"},              // minutes right after an hour
      {u"h mm", "9 05"},
      {u"mm hh", "03 09"},              // a month before the hour
      {u"hh dd mm", "09 01 03"},        // the day breaks the rule
      {u"HH:MM:SS", "09:05:07"},
      {u"'le' dd \"à\" hh'h'", "le 01 à 09h"},
      {u"yy", "24"},
      {u"z", "42"},
      {u"ddd d mmm", "ven. 1 mars"},
      {u"dddd d mmmm yyyy", "vendredi 1 mars 2024"},
      {u"ddddd", "01/03/2024"},
      {u"t", "09:05"},
      {u"tt", "09:05:07"},
      {u"", "01/03/2024 09:05:07"},
      {u"[x]", "[x]"},
      {u"'non fermé", "non fermé"},
  };
  for (const Cas& c : cas) EXPECT_EQ(FormatDateTime(c.format, v), S(c.attendu)) << S(c.attendu).size();
  // At midnight "c" leaves the time out.
  EXPECT_EQ(FormatDateTime(u"c", EncodeDate(2024, 8, 15)), u"15/08/2024");
  EXPECT_EQ(FormatDateTime(u"mmmm", EncodeDate(2024, 8, 15)), S("août"));
  EXPECT_EQ(FormatDateTime(u"yyyy", EncodeDate(7, 1, 1)), u"0007");
}

TEST(DateCourte, TheLocalesShortFormsInTheFormattersSpecifiers) {
  const struct {
    const char* Locale;
    const char* Format;
  } cas[] = {
      {"fr_FR", "dd/mm/yyyy"}, {"en_US", "m/d/yy"}, {"de_DE", "dd.mm.yy"}, {"en_GB", "dd/mm/yyyy"},
      {"", ""},
  };
  // An empty locale name gives an empty format and not a default one.
  for (const auto& c : cas) EXPECT_EQ(FormatDateCourtLocale(c.Locale), S(c.Format)) << c.Locale;
}

TEST(DateCourte, TheEnvironmentNamesTheLocaleOfDates) {
  const char* variables[] = {"LC_ALL", "LC_TIME", "LANG"};
  std::vector<std::optional<std::string>> avant;
  // The values are copied because a later setenv may invalidate the pointer getenv returned. The
  // optional keeps a variable that was unset apart from one that was empty.
  for (const char* v : variables) avant.push_back(std::getenv(v) ? std::optional<std::string>(std::getenv(v)) : std::nullopt);
  const struct {
    const char* Tous;
    const char* Temps;
    const char* Langue;
    const char* Attendue;
  } cas[] = {{"", "de_DE.UTF-8", "fr_FR.UTF-8", "de_DE"},
             {"en_GB.UTF-8@euro", "de_DE", "", "en_GB"},
             {"", "", "C.UTF-8", ""},
             {"POSIX", "fr_FR", "", ""}};
  // The first variable that is not empty decides, in the order LC_ALL, LC_TIME, LANG, and what
  // follows a dot or an at sign is dropped. "POSIX" in LC_ALL gives an empty name without falling
  // back to the fr_FR of LC_TIME.
  for (const auto& c : cas) {
    setenv("LC_ALL", c.Tous, 1);
    setenv("LC_TIME", c.Temps, 1);
    setenv("LANG", c.Langue, 1);
    EXPECT_EQ(LocaleDesDates(), c.Attendue);
  }
  // A variable that was absent is removed again; setting it to an empty text would not restore the
  // same environment.
  for (size_t i = 0; i < 3; ++i)
    if (avant[i]) setenv(variables[i], avant[i]->c_str(), 1);
    else unsetenv(variables[i]);
}

TEST(DateCourte, ADateReadsBackInItsFormat) {
  // Every text marked as readable stands for this day, so the two-digit year 26 must be read as
  // 2026.
  const TDateTime jour = EncodeDate(2026, 12, 16);
  const struct {
    const char16_t* Texte;
    const char16_t* Format;
    bool Lue;
  } cas[] = {
      {u"16/12/2026", u"dd/mm/yyyy", true}, {u"12/16/26", u"m/d/yy", true}, {u"16.12.26", u"dd.MM.yy", true},
      {u"16 décembre 2026", u"d mmmm yyyy", true}, {u"16 déc. 2026", u"d mmm yyyy", true},
      {u"le 16/12/2026", u"'le' dd/mm/yyyy", true},
      // Not the format, or no date.
      {u"16-12-2026", u"dd/mm/yyyy", false}, {u"16/12/2026x", u"dd/mm/yyyy", false}, {u"31/02/2026", u"dd/mm/yyyy", false},
      {u"16/12", u"dd/mm", false}, {u"mercredi 16/12/2026", u"dddd dd/mm/yyyy", false}, {u"", u"", false},
  };
  for (const auto& c : cas) {
    TDateTime lue = 0;
    // The whole text has to match: a trailing "x" is refused, and so is a format without a year or
    // with a day name.
    EXPECT_EQ(TryStrToDate(c.Texte, c.Format, lue), c.Lue) << Utf8Encode(c.Texte);
    if (c.Lue) {
      EXPECT_EQ(lue, jour) << Utf8Encode(c.Texte);
    }
  }
  // The short date form follows the process's format, and reads back through it.
  const String avant = FormatDateCourt();
  DefinirFormatDateCourt(u"m/d/yy");
  EXPECT_EQ(FormatDateTime(u"ddddd", jour), u"12/16/26");
  EXPECT_EQ(FormatDateTime(u"c", jour), u"12/16/26");
  TDateTime lue = 0;
  EXPECT_TRUE(TryStrToDate(u"12/16/26", u"ddddd", lue));
  EXPECT_EQ(lue, jour);
  // The format belongs to the process, so leaving it changed would break other tests that expect
  // day before month.
  DefinirFormatDateCourt(avant);
}

TEST(DateTime, NowIsTheLocalClock) {
  const TDateTime avant = Now();
  EXPECT_GT(avant, EncodeDate(2020, 1, 1));
  EXPECT_LT(avant, EncodeDate(2200, 1, 1));
  EXPECT_EQ(Date(), std::floor(Date()));
  // The day is normally read before the clock, and even a midnight between the two calls would
  // keep this true in that order.
  EXPECT_LE(Date(), Now());
  EXPECT_GE(Time(), 0.0);
  EXPECT_LT(Time(), 1.0);
}

}  // namespace
