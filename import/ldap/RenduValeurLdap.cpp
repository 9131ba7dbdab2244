/*
 * Turns the raw text of a directory attribute into what the user reads, guided by the identifier
 * of its LDAP syntax. The identifier is first reduced to a kind, and the kind picks the
 * conversion. Numbers and dates that cannot be read are shown as received, so a malformed value
 * stays visible instead of raising an error.
 */
#include "import/ldap/RenduValeurLdap.h"

#include <charconv>

#include "foundation/support/DateTime.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(RenduValeurLdap_RS_Vrai, u"VRAI");
RESOURCESTRING(RenduValeurLdap_RS_Faux, u"FAUX");
RESOURCESTRING(RenduValeurLdap_RS_ChaineOctets, u"Chaine d'octets.");

namespace {

enum class TGenreSyntaxe { Texte, Booleen, Entier, Octets, TempsGeneralise, TempsUTC };

TGenreSyntaxe Genre(const std::string& ASyntaxe) {
  constexpr std::string_view prefixe = "1.3.6.1.4.1.1466.115.121.1.";
  // Searching from position 0 only makes this a prefix test; an empty or foreign identifier is
  // shown as plain text.
  if (ASyntaxe.rfind(prefixe, 0) != 0) return TGenreSyntaxe::Texte;
  const std::string_view n = std::string_view(ASyntaxe).substr(prefixe.size());
  if (n == "7") return TGenreSyntaxe::Booleen;
  if (n == "27") return TGenreSyntaxe::Entier;
  if (n == "24") return TGenreSyntaxe::TempsGeneralise;
  if (n == "53") return TGenreSyntaxe::TempsUTC;
  // Octet string, binary, audio, certificate, certificate list and pair, fax, JPEG.
  for (const char* binaire : {"40", "5", "4", "8", "9", "10", "23", "28"})
    if (n == binaire) return TGenreSyntaxe::Octets;
  return TGenreSyntaxe::Texte;
}

bool Nombre(std::string_view ATexte, int& AValeur) {
  const auto r = std::from_chars(ATexte.data(), ATexte.data() + ATexte.size(), AValeur);
  // The whole text must be consumed: "12" is a number, "1x" is not.
  return r.ec == std::errc() && r.ptr == ATexte.data() + ATexte.size();
}

// The date of "YYYYMMDD..." (generalized) or "YYMMDD..." (UTC, 50 to 99 in the 1900s); the text
// itself when it holds none.
String Date(const std::string& AValeur, bool AAnneeSurDeuxChiffres) {
  const std::size_t chiffresAnnee = AAnneeSurDeuxChiffres ? 2 : 4;
  int annee = 0, mois = 0, jour = 0;
  TDateTime date = 0;
  // The length is tested first, since taking a part that starts past the end would throw. At least
  // 8 characters are needed with a four-digit year, 6 with a two-digit one; what follows the day
  // is ignored.
  if (AValeur.size() < chiffresAnnee + 4 || !Nombre(std::string_view(AValeur).substr(0, chiffresAnnee), annee) ||
      !Nombre(std::string_view(AValeur).substr(chiffresAnnee, 2), mois) ||
      !Nombre(std::string_view(AValeur).substr(chiffresAnnee + 2, 2), jour))
    return Utf8Decode(AValeur);
  // 49 gives 2049 and 50 gives 1950.
  if (AAnneeSurDeuxChiffres) annee += annee < 50 ? 2000 : 1900;
  // Digits alone do not make a date: "20240230" is refused here and shown as it is.
  if (!TryEncodeDate(static_cast<Word>(annee), static_cast<Word>(mois), static_cast<Word>(jour), date)) return Utf8Decode(AValeur);
  return FormatDateTime(u"ddddd", date);
}

}  // namespace

String RendreValeurLdap(const std::string& AValeur, const std::string& ASyntaxe) {
  switch (Genre(ASyntaxe)) {
    case TGenreSyntaxe::Booleen:
      // The comparison is exact: anything other than upper-case "TRUE", an empty value included,
      // shows as false.
      return AValeur == "TRUE" ? RenduValeurLdap_RS_Vrai.Texte() : RenduValeurLdap_RS_Faux.Texte();
    case TGenreSyntaxe::Entier: {
      long long v = 0;
      const auto r = std::from_chars(AValeur.data(), AValeur.data() + AValeur.size(), v);
      // Writing the number again drops leading zeros, "007" giving "7"; a value too large for 64
      // bits keeps its original text.
      if (r.ec == std::errc() && r.ptr == AValeur.data() + AValeur.size()) return Utf8Decode(std::to_string(v));
      return Utf8Decode(AValeur);
    }
    case TGenreSyntaxe::Octets:
      // The bytes are not decoded, since they need not be text; a fixed label stands for them.
      return RenduValeurLdap_RS_ChaineOctets.Texte();
    case TGenreSyntaxe::TempsGeneralise:
      return Date(AValeur, false);
    case TGenreSyntaxe::TempsUTC:
      return Date(AValeur, true);
    case TGenreSyntaxe::Texte:
      break;
  }
  return Utf8Decode(AValeur);
}
