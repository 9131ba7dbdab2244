/*
 * Converts between a TDateTime, a count of days since 1899-12-30 with the time as a fraction, and
 * calendar fields, text, Unix times and std::tm. Decoding goes through Decomposer, which checks
 * the range and rounds to the millisecond, then through day-count arithmetic based on 1970.
 * Encoding validates the fields first; the Try forms report failure by their result, the others
 * raise EConvertError. Text output is produced by TFormateurDate, which decodes the value once and
 * then interprets the format, calling itself for composite specifiers. Local time and UTC offsets
 * come from the C library.
 */
#include "foundation/support/DateTime.h"

#include <cmath>
#include <ctime>

#include "foundation/support/DateCourte.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(DateHeure_RS_DateIncorrecte_DDD, u"Date incorrecte : année %0:d, mois %1:d, jour %2:d");
RESOURCESTRING(DateHeure_RS_HeureIncorrecte_DDDD, u"Heure incorrecte : %0:d:%1:d:%2:d.%3:d");
RESOURCESTRING(DateHeure_RS_ValeurIncorrecte, u"Valeur de date et heure incorrecte");

namespace {

// Days from 1970-01-01 to 1899-12-30.
constexpr Int64 kDecalage1970 = 25569;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
Int64 JoursDepuis1970(Int64 y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the previous one and the leap
  // day falls at the very end, where it shifts no other month.
  y -= m <= 2;
  // Subtracting 399 first makes the truncating division round down for negative years.
  const Int64 ere = (y >= 0 ? y : y - 399) / 400;
  const unsigned annee = static_cast<unsigned>(y - ere * 400);
  // (153 * k + 2) / 5 is the number of days before the k-th month after March: for May, k = 2
  // gives 308 / 5 = 61, that is 31 + 30. The -3 wraps in unsigned arithmetic and still yields the
  // right k.
  const unsigned jourAnnee = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned jourEre = annee * 365 + annee / 4 - annee / 100 + jourAnnee;
  // A 400-year cycle has 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01. For
  // 1970-01-01 itself: 4 * 146097 + 135080 - 719468 = 0.
  return ere * 146097 + static_cast<Int64>(jourEre) - 719468;
}

// The inverse of JoursDepuis1970, through the same March-based years and 400-year cycles.
void DateDepuis1970(Int64 z, Int64& y, unsigned& m, unsigned& d) {
  z += 719468;
  const Int64 ere = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned jourEre = static_cast<unsigned>(z - ere * 146097);
  // Takes out the leap days before dividing by 365. For the last day of a cycle, 146096, this
  // gives 145999 / 365 = 399; a plain division would give 400.
  const unsigned annee = (jourEre - jourEre / 1460 + jourEre / 36524 - jourEre / 146096) / 365;
  y = static_cast<Int64>(annee) + ere * 400;
  const unsigned jourAnnee = jourEre - (365 * annee + annee / 4 - annee / 100);
  // Inverts the month formula: day 61 gives 307 / 153 = 2, so May, and the next line gives day 61
  // - 61 + 1 = 1.
  const unsigned mp = (5 * jourAnnee + 2) / 153;
  d = jourAnnee - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// The day (count since 1899-12-30) and the milliseconds into it, rounded to the millisecond.
struct Horodatage {
  Int64 Jour;
  // Never negative, and less than one day, even when Jour is negative.
  Int64 MSecs;
};

constexpr double kMin = -693593.0;     // 0001-01-01
constexpr double kMax = 2958466.0;     // 10000-01-01, excluded

Horodatage Decomposer(TDateTime AValeur) {
  // The range test comes before llround, whose result is unspecified for a NaN or a value too
  // large for the integer.
  if (!std::isfinite(AValeur) || AValeur < kMin || AValeur >= kMax) throw EConvertError(DateHeure_RS_ValeurIncorrecte);
  const Int64 total = std::llround(AValeur * MSecsParJour);
  // Before 1899-12-30 the integer part is the day and the fraction's magnitude is the time: -1.25
  // gives day -1 and a quarter of a day, so 1899-12-29 06:00. Rounding the whole value first lets
  // 23:59:59.9999 carry into the next day, so date and time agree.
  Int64 jour = total / MSecsParJour;  // towards zero, as the fraction counts forward into the day
  Int64 msecs = (total < 0 ? -total : total) % MSecsParJour;
  return {jour, msecs};
}

// NomMois hands out these same tables to the date reader, so a changed name affects both writing
// and reading.
const char16_t* const kMoisCourts[] = {u"janv.", u"févr.", u"mars", u"avr.", u"mai", u"juin",
                                       u"juil.", u"août", u"sept.", u"oct.", u"nov.", u"déc."};
const char16_t* const kMoisLongs[] = {u"janvier", u"février", u"mars",      u"avril",   u"mai",      u"juin",
                                      u"juillet", u"août",    u"septembre", u"octobre", u"novembre", u"décembre"};
// Sunday comes first, to match DayOfWeek - 1.
const char16_t* const kJoursCourts[] = {u"dim.", u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam."};
const char16_t* const kJoursLongs[] = {u"dimanche", u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi"};

constexpr char16_t kSeparateurDate = u'/';
constexpr char16_t kSeparateurHeure = u':';
constexpr std::u16string_view kDateLongue = u"dddd d mmmm yyyy";
constexpr std::u16string_view kHeureCourte = u"hh:nn";
constexpr std::u16string_view kHeureLongue = u"hh:nn:ss";

// AChiffres is a minimum width: longer numbers are written whole.
void AjouterNombre(String& AResultat, Int64 AValeur, int AChiffres) {
  String n = IntToStr(AValeur);
  if (static_cast<int>(n.size()) < AChiffres) AResultat.append(AChiffres - n.size(), u'0');
  AResultat += n;
}

class TFormateurDate {
 public:
  // Raises EConvertError for a value out of range, before any text is produced.
  explicit TFormateurDate(TDateTime AValeur) : FValeur(AValeur) {
    DecodeDate(AValeur, FAnnee, FMois, FJour);
    DecodeTime(AValeur, FHeure, FMinute, FSeconde, FMilli);
  }

  // Handles one run of identical characters at a time; the run length selects the form.
  // AProfondeur is 0 for the caller's format and 1 inside an expanded "c", "t" or long "d" run,
  // where those composites write nothing, which bounds the recursion.
  void Formater(std::u16string_view AFormat, String& AResultat, int AProfondeur) {
    char16_t dernier = 0;
    size_t i = 0;
    while (i < AFormat.size()) {
      const char16_t c = AFormat[i];
      if (c == u'\'' || c == u'"') {
        AResultat.append(TexteCiteFormat(AFormat, i));
        continue;
      }
      size_t n = 1;
      while (i + n < AFormat.size() && AFormat[i + n] == c) ++n;
      char16_t jeton = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
      if (jeton >= u'A' && jeton <= u'Z') {
        // An "m" run whose previous letter run was hours means minutes: "hh:mm" writes the
        // minutes, "dd/mm" the month. Separators and quoted texts leave dernier unchanged.
        if (jeton == u'M' && dernier == u'H') jeton = u'N';
        dernier = jeton;
      }
      switch (jeton) {
        case u'Y':
          if (n <= 2) AjouterNombre(AResultat, FAnnee % 100, 2);
          else AjouterNombre(AResultat, FAnnee, 4);
          break;
        case u'M':
          if (n <= 2) AjouterNombre(AResultat, FMois, static_cast<int>(n));
          else AResultat += (n == 3 ? kMoisCourts : kMoisLongs)[FMois - 1];
          break;
        case u'D':
          if (n <= 2) AjouterNombre(AResultat, FJour, static_cast<int>(n));
          else if (n <= 4) AResultat += (n == 3 ? kJoursCourts : kJoursLongs)[DayOfWeek(FValeur) - 1];
          else if (AProfondeur == 0) Formater(n == 5 ? std::u16string_view(FormatDateCourt()) : kDateLongue, AResultat, 1);
          break;
        case u'H':
          AjouterNombre(AResultat, FHeure, n >= 2 ? 2 : 1);
          break;
        case u'N':
          AjouterNombre(AResultat, FMinute, n >= 2 ? 2 : 1);
          break;
        case u'S':
          AjouterNombre(AResultat, FSeconde, n >= 2 ? 2 : 1);
          break;
        case u'Z':
          // Zero padding only, no truncation: 7 ms gives "7" with "z" and "007" with "zzz", while
          // 123 ms gives "123" with either.
          AjouterNombre(AResultat, FMilli, n >= 3 ? 3 : static_cast<int>(n));
          break;
        case u'T':
          if (AProfondeur == 0) Formater(n == 1 ? kHeureCourte : kHeureLongue, AResultat, 1);
          break;
        case u'C':
          if (AProfondeur == 0) {
            Formater(FormatDateCourt(), AResultat, 1);
            // A value at exactly midnight, to the millisecond, is written as a date alone.
            if (FHeure != 0 || FMinute != 0 || FSeconde != 0 || FMilli != 0) {
              AResultat += u' ';
              Formater(kHeureLongue, AResultat, 1);
            }
          }
          break;
        case u'/':
          AResultat.append(n, kSeparateurDate);
          break;
        case u':':
          AResultat.append(n, kSeparateurHeure);
          break;
        default:
          // Appends the original character, not jeton, so an unknown letter keeps its case.
          AResultat.append(n, c);
          break;
      }
      i += n;
    }
  }

 private:
  TDateTime FValeur;
  Word FAnnee, FMois, FJour, FHeure, FMinute, FSeconde, FMilli;
};

}  // namespace

bool IsLeapYear(Word AAnnee) { return AAnnee % 4 == 0 && (AAnnee % 100 != 0 || AAnnee % 400 == 0); }

Word DaysInAMonth(Word AAnnee, Word AMois) {
  static constexpr Word jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Zero days for an invalid month keeps the index below within the table.
  if (AMois < 1 || AMois > 12) return 0;
  return AMois == 2 && IsLeapYear(AAnnee) ? 29 : jours[AMois - 1];
}

bool TryEncodeDate(Word AAnnee, Word AMois, Word AJour, TDateTime& ADate) {
  if (AAnnee < 1 || AAnnee > 9999 || AMois < 1 || AMois > 12 || AJour < 1 || AJour > DaysInAMonth(AAnnee, AMois))
    return false;
  // ADate is written only on success. 1970-01-01 gives 0 + 25569, and 1899-12-30 gives 0.
  ADate = static_cast<double>(JoursDepuis1970(AAnnee, AMois, AJour) + kDecalage1970);
  return true;
}

TDateTime EncodeDate(Word AAnnee, Word AMois, Word AJour) {
  TDateTime d;
  if (!TryEncodeDate(AAnnee, AMois, AJour, d)) {
    throw EConvertError(DateHeure_RS_DateIncorrecte_DDD, {AAnnee, AMois, AJour});
  }
  return d;
}

bool TryEncodeTime(Word AHeure, Word AMinute, Word ASeconde, Word AMilliseconde, TDateTime& ATemps) {
  if (AHeure >= 24 || AMinute >= 60 || ASeconde >= 60 || AMilliseconde >= 1000) return false;
  // 18:00 gives 64800000 ms over the milliseconds of a day, so 0.75. The 1000.0 moves the
  // computation to floating point, avoiding an integer division.
  ATemps = ((AHeure * 3600 + AMinute * 60 + ASeconde) * 1000.0 + AMilliseconde) / MSecsParJour;
  return true;
}

TDateTime EncodeTime(Word AHeure, Word AMinute, Word ASeconde, Word AMilliseconde) {
  TDateTime t;
  if (!TryEncodeTime(AHeure, AMinute, ASeconde, AMilliseconde, t)) {
    throw EConvertError(DateHeure_RS_HeureIncorrecte_DDDD, {AHeure, AMinute, ASeconde, AMilliseconde});
  }
  return t;
}

void DecodeDate(TDateTime ADate, Word& AAnnee, Word& AMois, Word& AJour) {
  const Horodatage h = Decomposer(ADate);
  Int64 y;
  unsigned m, d;
  DateDepuis1970(h.Jour - kDecalage1970, y, m, d);
  // A value just below kMax passes Decomposer's test but can round up to 10000-01-01, which is
  // caught here.
  if (y < 1 || y > 9999) throw EConvertError(DateHeure_RS_ValeurIncorrecte);
  AAnnee = static_cast<Word>(y);
  AMois = static_cast<Word>(m);
  AJour = static_cast<Word>(d);
}

void DecodeTime(TDateTime ATemps, Word& AHeure, Word& AMinute, Word& ASeconde, Word& AMilliseconde) {
  const Horodatage h = Decomposer(ATemps);
  Int64 ms = h.MSecs;
  AMilliseconde = static_cast<Word>(ms % 1000);
  ms /= 1000;
  ASeconde = static_cast<Word>(ms % 60);
  ms /= 60;
  AMinute = static_cast<Word>(ms % 60);
  AHeure = static_cast<Word>(ms / 60);
}

Word DayOfWeek(TDateTime ADate) {
  const Horodatage h = Decomposer(ADate);
  // 1899-12-30 was a Saturday (7).
  Int64 r = (h.Jour + 6) % 7;
  // The remainder is negative for days before 1899-12-24: day -7 gives -1, then 6, so 7, a
  // Saturday like day 0.
  if (r < 0) r += 7;
  return static_cast<Word>(r + 1);
}

// Reads the clock once, so that the date, time and milliseconds all belong to the same instant
// even around midnight.
TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  const time_t secondes = ts.tv_sec;
  localtime_r(&secondes, &local);
  const TDateTime date = EncodeDate(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1),
                                    static_cast<Word>(local.tm_mday));
  // A leap second shows as the last second of its minute.
  const Word seconde = static_cast<Word>(local.tm_sec > 59 ? 59 : local.tm_sec);
  return date + EncodeTime(static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min), seconde,
                           static_cast<Word>(ts.tv_nsec / 1000000));
}

TDateTime Date() { return std::floor(Now()); }

TDateTime Time() {
  const TDateTime n = Now();
  return n - std::floor(n);
}

String FormatDateTime(std::u16string_view AFormat, TDateTime ADateHeure) {
  TFormateurDate formateur(ADateHeure);
  String resultat;
  // An empty format stands for "c", the short date followed by the time unless it is midnight.
  formateur.Formater(AFormat.empty() ? std::u16string_view(u"c") : AFormat, resultat, 0);
  return resultat;
}

std::u16string_view TexteCiteFormat(std::u16string_view AFormat, size_t& APos) {
  // Only the same kind of quote closes the text, so an apostrophe may stand inside double quotes.
  // APos must be on the opening quote; without a closing one it ends at size + 1, which the
  // callers' loop tests accept as the end.
  size_t fin = AFormat.find(AFormat[APos], APos + 1);
  if (fin == std::u16string_view::npos) fin = AFormat.size();
  const std::u16string_view texte = AFormat.substr(APos + 1, fin - APos - 1);
  APos = fin + 1;
  return texte;
}

std::u16string_view NomMois(Word AMois, bool ALong) {
  if (AMois < 1 || AMois > 12) return {};
  return (ALong ? kMoisLongs : kMoisCourts)[AMois - 1];
}

TDateTime UnixVersDateTimeLocal(Int64 ASecondes, Integer ANanosecondes) {
  std::tm local{};
  const time_t secondes = static_cast<time_t>(ASecondes);
  TDateTime date = 0;
  // The order matters: localtime_r's failure is tested before local is read, and the year's range
  // before the cast to Word could wrap it. Failure gives 0 instead of raising.
  if (localtime_r(&secondes, &local) == nullptr || local.tm_year + 1900 < 1 || local.tm_year + 1900 > 9999 ||
      !TryEncodeDate(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1),
                     static_cast<Word>(local.tm_mday), date)) {
    return 0;
  }
  const Word seconde = static_cast<Word>(local.tm_sec > 59 ? 59 : local.tm_sec);
  return date + EncodeTime(static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min), seconde,
                           static_cast<Word>(ANanosecondes / 1000000));
}

std::tm DateTimeVersTm(TDateTime ADate) {
  Word annee, mois, jour, heure, minute, seconde, ms;
  DecodeDate(ADate, annee, mois, jour);
  DecodeTime(ADate, heure, minute, seconde, ms);
  std::tm t{};
  t.tm_year = annee - 1900;
  t.tm_mon = mois - 1;
  t.tm_mday = jour;
  t.tm_hour = heure;
  t.tm_min = minute;
  t.tm_sec = seconde;
  // A negative value asks mktime to work out whether daylight saving time applies. The
  // milliseconds are dropped, as std::tm has no field for them.
  t.tm_isdst = -1;
  return t;
}

// The fields must already be normalised: unlike mktime, nothing is carried from one to the next.
// tm_isdst is ignored.
TDateTime TmVersDateTime(const std::tm& ATemps) {
  return EncodeDate(static_cast<Word>(ATemps.tm_year + 1900), static_cast<Word>(ATemps.tm_mon + 1),
                    static_cast<Word>(ATemps.tm_mday)) +
         EncodeTime(static_cast<Word>(ATemps.tm_hour), static_cast<Word>(ATemps.tm_min),
                    static_cast<Word>(ATemps.tm_sec), 0);
}

long DecalageUtcSecondes(TDateTime ADateLocale) {
  std::tm t = DateTimeVersTm(ADateLocale);
  // mktime settles daylight saving time and fills in the offset.
  if (std::mktime(&t) == static_cast<std::time_t>(-1)) return 0;
  // Seconds east of UTC: 3600 for UTC+1, negative to the west.
  return t.tm_gmtoff;
}

String FormaterDateIso8601(TDateTime ADateLocale) {
  // The quotes keep "T" from being read as the time specifier and write the separators literally.
  // The first "mm" follows the year, so it is the month.
  const String date = FormatDateTime(u"yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz", ADateLocale);
  const long decalage = DecalageUtcSecondes(ADateLocale);
  if (decalage == 0) return date + u"Z";
  // The sign is written separately, so hours and minutes are taken from the magnitude: -12600 s
  // gives 210 minutes, hence "-03:30".
  const long minutes = (decalage < 0 ? -decalage : decalage) / 60;
  return Format(u"%s%s%.2d:%.2d", {date, String(decalage < 0 ? u"-" : u"+"), static_cast<Integer>(minutes / 60),
                                   static_cast<Integer>(minutes % 60)});
}
