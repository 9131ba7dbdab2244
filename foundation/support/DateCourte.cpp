/*
 * Holds the process-wide short date format and reads dates back from text. At start-up the
 * locale's ICU pattern is translated into FormatDateTime specifiers, stored, then tested by
 * writing today's date and reading it again. TryStrToDate lets Lire walk format and text side by
 * side, filling a TChamps, and only then checks and encodes the fields. The stored format is
 * shared state, read and replaced under one mutex.
 */
#include "foundation/support/DateCourte.h"

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"

namespace {

// Guards FormatCourant. It is not recursive, so no code holding it may call FormatDateCourt or
// DefinirFormatDateCourt.
std::mutex gVerrou;
String& FormatCourant() {
  static String format = u"dd/mm/yyyy";
  return format;
}


bool EstLettre(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
char16_t Majuscule(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

// Up to AMax digits at APos (at least one).
bool LireNombre(std::u16string_view ATexte, size_t& APos, size_t AMax, int& AValeur) {
  size_t lus = 0;
  AValeur = 0;
  // The AMax limit lets fields touch: with "ddmmyyyy", "05032024" splits into 05, 03 and 2024.
  while (APos < ATexte.size() && lus < AMax && ATexte[APos] >= u'0' && ATexte[APos] <= u'9') {
    AValeur = AValeur * 10 + (ATexte[APos] - u'0');
    ++APos;
    ++lus;
  }
  return lus > 0;
}

bool LireMois(std::u16string_view ATexte, size_t& APos, bool ALong, int& AMois) {
  // The longest name that matches.
  size_t meilleur = 0;
  for (Word m = 1; m <= 12; ++m) {
    const std::u16string_view nom = NomMois(m, ALong);
    // The comparison is exact, case and accents included, against the same names FormatDateTime
    // writes.
    if (nom.size() > meilleur && ATexte.substr(APos, nom.size()) == nom) {
      meilleur = nom.size();
      AMois = m;
    }
  }
  APos += meilleur;
  return meilleur > 0;
}

// The initial values mean "not read". The year needs -1 because 0 is a legitimate two-digit year
// ("00").
struct TChamps {
  int Jour = 0, Mois = 0, Annee = -1;
  bool AnneeCourte = false;
};

// APos advances only over matched text, so it never passes the end and the substr calls cannot
// throw. AProfondeur is 1 inside the short date form, where another "ddddd" is refused instead of
// recursing forever.
bool Lire(std::u16string_view ATexte, size_t& APos, std::u16string_view AFormat, TChamps& AChamps, int AProfondeur) {
  size_t i = 0;
  while (i < AFormat.size()) {
    const char16_t c = AFormat[i];
    if (c == u'\'' || c == u'"') {
      const std::u16string_view litteral = TexteCiteFormat(AFormat, i);
      if (ATexte.substr(APos, litteral.size()) != litteral) return false;
      APos += litteral.size();
      continue;
    }
    size_t n = 1;
    while (i + n < AFormat.size() && AFormat[i + n] == c) ++n;
    i += n;
    if (!EstLettre(c)) {
      if (ATexte.substr(APos, n) != AFormat.substr(i - n, n)) return false;
      APos += n;
      continue;
    }
    switch (Majuscule(c)) {
      case u'D':
        if (n == 5 && AProfondeur == 0) {
          // The local copy keeps the characters alive for the view used by the nested call.
          const String courte = FormatDateCourt();
          if (!Lire(ATexte, APos, courte, AChamps, 1)) return false;
        } else if (n <= 2) {
          if (!LireNombre(ATexte, APos, 2, AChamps.Jour)) return false;
        } else {
          return false;
        }
        break;
      case u'M':
        if (n <= 2) {
          if (!LireNombre(ATexte, APos, 2, AChamps.Mois)) return false;
        } else if (!LireMois(ATexte, APos, n > 3, AChamps.Mois)) {
          return false;
        }
        break;
      case u'Y':
        // Only "y" and "yy" ask for the century window; "24" read with "yyyy" stays the year 24.
        AChamps.AnneeCourte = n <= 2;
        if (!LireNombre(ATexte, APos, n <= 2 ? 2 : 4, AChamps.Annee)) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

String FormatDateCourt() {
  std::lock_guard<std::mutex> garde(gVerrou);
  return FormatCourant();
}

void DefinirFormatDateCourt(const String& AFormat) {
  std::lock_guard<std::mutex> garde(gVerrou);
  FormatCourant() = AFormat;
}

void AppliquerFormatDateCourtLocale() {
  const String locale = FormatDateCourtLocale(LocaleDesDates());
  if (!locale.empty()) DefinirFormatDateCourt(locale);
  const TDateTime aujourdhui = Date();
  TDateTime relue = 0;
  // A format that loses a field, such as one without a year, fails here and is replaced. Exact
  // equality works because both dates are whole days.
  if (!TryStrToDate(FormatDateTime(u"ddddd", aujourdhui), FormatDateCourt(), relue) || relue != aujourdhui)
    DefinirFormatDateCourt(u"dd/MM/yyyy");
}

std::string LocaleDesDates() {
  std::string locale;
  // The first variable that is not empty decides, even when it holds "C": the later ones are then
  // not consulted.
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* valeur = std::getenv(variable);
    if (valeur != nullptr && *valeur != 0) {
      locale = valeur;
      break;
    }
  }
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale == "C" || locale == "POSIX") locale.clear();
  return locale;
}

String FormatDateCourtLocale(const std::string& ALocale) {
  if (ALocale.empty()) return {};
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, icu::Locale(ALocale.c_str())));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (simple == nullptr) return {};
  icu::UnicodeString motif;
  simple->toPattern(motif);
  // This view points into motif's buffer, so motif must stay alive and unchanged during the loop.
  const std::u16string_view icu(reinterpret_cast<const char16_t*>(motif.getBuffer()), size_t(motif.length()));
  String resultat;
  size_t i = 0;
  while (i < icu.size()) {
    const char16_t c = icu[i];
    if (c == u'\'') {
      // A quoted text, '' standing for a quote.
      String litteral;
      size_t j = i + 1;
      for (; j < icu.size(); ++j) {
        if (icu[j] != u'\'') {
          litteral += icu[j];
        } else if (j + 1 < icu.size() && icu[j + 1] == u'\'') {
          litteral += u'\'';
          ++j;
        } else {
          break;
        }
      }
      // '' alone is a quote.
      if (litteral.empty() && j == i + 1) litteral.push_back(u'\'');
      // The literal is rewritten between double quotes, which have no escape in the target format,
      // so one containing a double quote cannot be expressed.
      if (litteral.find(u'"') != String::npos) return {};
      resultat += u'"';
      resultat += litteral;
      resultat += u'"';
      i = j + 1;
      continue;
    }
    size_t n = 1;
    while (i + n < icu.size() && icu[i + n] == c) ++n;
    i += n;
    switch (c) {
      case u'd':
        if (n > 2) return {};
        resultat.append(n, u'd');
        break;
      case u'M':
      case u'L':
        resultat.append(n >= 4 ? 4 : n, u'm');
        break;
      case u'y':
        // ICU's single "y" means the full year: "dd/MM/y" becomes "dd/mm/yyyy".
        resultat += n == 2 ? u"yy" : u"yyyy";
        break;
      default:
        if (EstLettre(c)) return {};
        resultat.append(n, c);
        break;
    }
  }
  return resultat;
}

bool TryStrToDate(std::u16string_view ATexte, std::u16string_view AFormat, TDateTime& ADate) {
  TChamps champs;
  size_t position = 0;
  if (!Lire(ATexte, position, AFormat, champs, 0) || position != ATexte.size()) return false;
  if (champs.Annee < 0 || champs.Mois == 0 || champs.Jour == 0) return false;
  int annee = champs.Annee;
  if (champs.AnneeCourte) {
    Word aujourdhui, mois, jour;
    DecodeDate(Date(), aujourdhui, mois, jour);
    // Starts in the current century, then shifts by 100 years if needed. In 2024, "74" stays 2074,
    // while "75" gives 2075, beyond 2074, and becomes 1975. In 2060, "10" gives 2010, not after
    // 2010, and becomes 2110.
    annee += aujourdhui - aujourdhui % 100;
    if (annee > aujourdhui + 50) annee -= 100;
    else if (annee <= aujourdhui - 50) annee += 100;
  }
  if (annee < 1 || annee > 9999) return false;
  return TryEncodeDate(Word(annee), Word(champs.Mois), Word(champs.Jour), ADate);
}
