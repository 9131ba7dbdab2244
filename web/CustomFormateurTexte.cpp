/*
 * Turns typed values into text and back, leaving two points open to derived classes: EcrireTexte,
 * through which the writers here send their text, and LireJeton, from which the readers take their
 * token. The parsing readers share one pattern: a negative count from LireJeton is returned at
 * once with the caller's variable untouched, otherwise the token is parsed strictly and a bad one
 * raises. Integers of each width go through LireEntier with the bounds of their type,
 * floating-point values through LireReel. Nothing separates two tokens here, so a derived class
 * must delimit them if they are to be read back.
 */
#include "web/CustomFormateurTexte.h"

#include <charconv>
#include <limits>
#include <string>

#include "foundation/support/DateTime.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"

RESOURCESTRING(CustomFormateurTexte_RS_PasUnBooleen_S, u"'%s' n'est pas une valeur booléenne");
RESOURCESTRING(CustomFormateurTexte_RS_PasLeBonNombreDeCaracteres_S,
               u"L'expression \"%s\" n'a pas le nombre de caractères attendu.");
RESOURCESTRING(CustomFormateurTexte_RS_DebordementEntier, u"Débordement d'entier");
RESOURCESTRING(CustomFormateurTexte_RS_PasUnReel_S, u"'%s' n'est pas une valeur en virgule flottante correcte");
RESOURCESTRING(CustomFormateurTexte_RS_MauvaisFormat, u"Mauvais format");

namespace {

// The characters in single quotes are copied as they stand; minutes are nn because mm is already
// the month.
constexpr const char16_t* kFormatDateHeure = u"yyyy'-'mm'-'dd'T'hh':'nn':'ss";

// One group of exactly ADigits digits of a date, after whatever non-digits come first.
Word LireGroupeDate(std::u16string_view ATexte, std::size_t& APosition, int AChiffres) {
  // Only ASCII digits count, so that c - '0' stays within 0 to 9 below; anything else before a
  // group is skipped as a separator.
  auto chiffre = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  while (APosition < ATexte.size() && !chiffre(ATexte[APosition])) ++APosition;
  // Checked before the loop so that the indexing cannot run past the end. With "2024-03" the year
  // and month are read, then the day finds 7 + 2 > 7 and raises; an empty token raises on its
  // first group.
  if (APosition + static_cast<std::size_t>(AChiffres) > ATexte.size()) throw Exception(CustomFormateurTexte_RS_MauvaisFormat);
  Word valeur = 0;
  for (int i = 0; i < AChiffres; ++i, ++APosition) {
    const char16_t c = ATexte[APosition];
    // The digits of a group must touch: in "2024-3-01" the month starts at "3", meets "-" and
    // raises. Separators are optional, so "20240301T083000" reads like the dashed form.
    if (!chiffre(c)) throw Exception(CustomFormateurTexte_RS_MauvaisFormat);
    valeur = static_cast<Word>(valeur * 10 + (c - u'0'));
  }
  return valeur;
}

// Writes no more than the storage of the value, since a wider write would spill over what follows
// it in memory. Sizes other than 1 and 2 take the four-byte branch. The conversion keeps the low
// bits, so -1 stored in one byte is 0xFF and reads back as -1 from a signed type.
void AffecterOrdinal(void* AValeur, Integer ATaille, Int64 AOrdinal) {
  switch (ATaille) {
    case 1: *static_cast<std::uint8_t*>(AValeur) = static_cast<std::uint8_t>(AOrdinal); break;
    case 2: *static_cast<std::uint16_t*>(AValeur) = static_cast<std::uint16_t>(AOrdinal); break;
    default: *static_cast<std::uint32_t*>(AValeur) = static_cast<std::uint32_t>(AOrdinal); break;
  }
}

}  // namespace

TCustomFormateurTexte::TCustomFormateurTexte(const TEncoding* AEncodage, String AEntete, bool AProprietaireFlux, TStream* AFlux)
    : TCustomFormateur(AEncodage, AFlux, AProprietaireFlux), FEntete(std::move(AEntete)) {}

Integer TCustomFormateurTexte::EcrireTexte(std::u16string_view ATexte) {
  // Leaves before the header is considered: after an empty first value the stream is still at
  // position 0, and the header goes with the next text that is not empty.
  if (ATexte.empty()) return 0;
  TStream* flux = GetFlux();
  std::string octets;
  // The test is on the stream's position, not on a flag, so a formatter given a stream already
  // advanced writes no header. Header and text leave in a single Write, and the count returned
  // covers both.
  if (flux->Position() == 0) octets = GetEncodage()->GetBytes(FEntete);
  octets += GetEncodage()->GetBytes(ATexte);
  // The count is returned as an Integer, so a larger block is refused before a byte is written.
  if (octets.size() > static_cast<std::size_t>(std::numeric_limits<Integer>::max())) return EchecEcriture();
  const auto taille = static_cast<Int64>(octets.size());
  if (flux->Write(octets.data(), taille) != taille) return EchecEcriture();
  return static_cast<Integer>(taille);
}

// With this version LireReel, LireBoolean and LireChar raise on the empty token, while LireString
// returns an empty string and 0.
Integer TCustomFormateurTexte::LireJeton(String& AJeton) {
  AJeton.clear();
  return 0;
}

Integer TCustomFormateurTexte::LireEntier(Int64& AValeur, Int64 AMin, Int64 AMax) {
  String jeton;
  const Integer n = LireJeton(jeton);
  if (n < 0) return n;
  // Parsed in 64 bits first, so that a value too large for a narrower type is seen and not cut
  // down: 300 read for a Byte passes here, then exceeds the maximum of 255 and raises.
  const Int64 v = StrToInt64(jeton);
  if (v < AMin || v > AMax) throw EConvertError(CustomFormateurTexte_RS_DebordementEntier);
  AValeur = v;
  return n;
}

Integer TCustomFormateurTexte::LireReel(long double& AValeur) {
  String jeton;
  const Integer n = LireJeton(jeton);
  if (n < 0) return n;
  // std::from_chars skips no leading blanks and the whole text must be consumed, so blanks around
  // the number go first.
  const String texte = Trim(jeton);
  std::string ascii;
  bool valide = !texte.empty();
  for (char16_t c : texte) {
    // Without this test the cast below could turn a foreign character into a digit: U+0131 would
    // be cut to 0x31, which is "1".
    if (c > 0x7F) valide = false;
    ascii.push_back(static_cast<char>(c));
  }
  long double v = 0;
  if (valide) {
    // from_chars ignores the locale. "1.5" and "1e3" are consumed whole; "1,5" stops at the comma,
    // so fin falls short of the end and the token is refused.
    const auto [fin, erreur] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v, std::chars_format::general);
    // A value beyond the range of the type reads as the infinity of its sign.
    if (erreur == std::errc::result_out_of_range && fin == ascii.data() + ascii.size())
      v = ascii[0] == '-' ? -std::numeric_limits<long double>::infinity() : std::numeric_limits<long double>::infinity();
    else if (erreur != std::errc() || fin != ascii.data() + ascii.size())
      valide = false;
  }
  // The message quotes the token as it was read, blanks included.
  if (!valide) throw EConvertError(CustomFormateurTexte_RS_PasUnReel_S, {jeton});
  AValeur = v;
  return n;
}

Integer TCustomFormateurTexte::EcrireBoolean(bool AValeur) { return EcrireTexte(AValeur ? u"true" : u"false"); }

Integer TCustomFormateurTexte::LireBoolean(bool& AValeur) {
  String jeton;
  const Integer n = LireJeton(jeton);
  if (n < 0) return n;
  // The match is exact, case and blanks included: "True" raises.
  if (jeton == u"true")
    AValeur = true;
  else if (jeton == u"false")
    AValeur = false;
  else
    throw EConvertError(CustomFormateurTexte_RS_PasUnBooleen_S, {jeton});
  return n;
}

Integer TCustomFormateurTexte::EcrireChar(char16_t AValeur) { return EcrireTexte(std::u16string_view(&AValeur, 1)); }

Integer TCustomFormateurTexte::LireChar(char16_t& AValeur) {
  String jeton;
  const Integer n = LireJeton(jeton);
  if (n < 0) return n;
  // The size is in UTF-16 units, so a character outside the basic plane counts for two and is
  // refused, as is an empty token.
  if (jeton.size() != 1) throw EConvertError(CustomFormateurTexte_RS_PasLeBonNombreDeCaracteres_S, {jeton});
  AValeur = jeton[0];
  return n;
}

Integer TCustomFormateurTexte::EcrireInt64(Int64 AValeur) { return EcrireTexte(IntToStr(AValeur)); }
Integer TCustomFormateurTexte::LireInt64(Int64& AValeur) {
  return LireEntier(AValeur, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max());
}

// Widening to Int64 loses nothing for these six types, the unsigned Cardinal included, so one
// decimal writer serves them all.
Integer TCustomFormateurTexte::EcrireShortInt(ShortInt AValeur) { return EcrireInt64(AValeur); }
Integer TCustomFormateurTexte::EcrireSmallInt(SmallInt AValeur) { return EcrireInt64(AValeur); }
Integer TCustomFormateurTexte::EcrireInteger(Integer AValeur) { return EcrireInt64(AValeur); }
Integer TCustomFormateurTexte::EcrireByte(Byte AValeur) { return EcrireInt64(AValeur); }
Integer TCustomFormateurTexte::EcrireWord(Word AValeur) { return EcrireInt64(AValeur); }
Integer TCustomFormateurTexte::EcrireCardinal(Cardinal AValeur) { return EcrireInt64(AValeur); }

Integer TCustomFormateurTexte::LireShortInt(ShortInt& AValeur) { return LireEntierDe(AValeur); }
Integer TCustomFormateurTexte::LireSmallInt(SmallInt& AValeur) { return LireEntierDe(AValeur); }
Integer TCustomFormateurTexte::LireInteger(Integer& AValeur) { return LireEntierDe(AValeur); }
Integer TCustomFormateurTexte::LireByte(Byte& AValeur) { return LireEntierDe(AValeur); }
Integer TCustomFormateurTexte::LireWord(Word& AValeur) { return LireEntierDe(AValeur); }
Integer TCustomFormateurTexte::LireCardinal(Cardinal& AValeur) { return LireEntierDe(AValeur); }

Integer TCustomFormateurTexte::EcrireSingle(float AValeur) { return EcrireExtended(AValeur); }
Integer TCustomFormateurTexte::EcrireDouble(double AValeur) { return EcrireExtended(AValeur); }
// The value is narrowed to double before it is formatted, so digits a wider long double holds
// beyond that are not in the text. The "." is passed explicitly because LireReel accepts no other
// separator.
Integer TCustomFormateurTexte::EcrireExtended(long double AValeur) {
  return EcrireTexte(FloatToStrGeneral(static_cast<double>(AValeur), u'.'));
}

Integer TCustomFormateurTexte::LireSingle(float& AValeur) {
  long double v = 0;
  const Integer n = LireReel(v);
  // Assigned only when a token was read, so the caller's value survives a negative count.
  if (n >= 0) AValeur = static_cast<float>(v);
  return n;
}
Integer TCustomFormateurTexte::LireDouble(double& AValeur) {
  long double v = 0;
  const Integer n = LireReel(v);
  if (n >= 0) AValeur = static_cast<double>(v);
  return n;
}
Integer TCustomFormateurTexte::LireExtended(long double& AValeur) { return LireReel(AValeur); }

Integer TCustomFormateurTexte::EcrireDateTime(TDateTime AValeur) { return EcrireTexte(FormatDateTime(kFormatDateHeure, AValeur)); }

Integer TCustomFormateurTexte::LireDateTime(TDateTime& AValeur) {
  String jeton;
  const Integer n = LireJeton(jeton);
  if (n < 0) return n;
  // The position is shared by the six calls below, each starting where the last stopped; their
  // order must be that of kFormatDateHeure.
  std::size_t p = 0;
  const Word annee = LireGroupeDate(jeton, p, 4);
  const Word mois = LireGroupeDate(jeton, p, 2);
  const Word jour = LireGroupeDate(jeton, p, 2);
  const Word heure = LireGroupeDate(jeton, p, 2);
  const Word minute = LireGroupeDate(jeton, p, 2);
  // What follows the seconds is not looked at, so a fraction or a zone suffix is ignored and the
  // milliseconds are taken as 0.
  const Word seconde = LireGroupeDate(jeton, p, 2);
  const TDateTime date = EncodeDate(annee, mois, jour);
  // For 1899-12-29 at 06:00 the day is -1 and the time 0.25: the result must be -1.25, where a
  // plain sum would give -0.75.
  const TDateTime temps = EncodeTime(heure, minute, seconde, 0);
  // Before 1899-12-30 the day counts back while the time still moves forward into the day.
  AValeur = date < 0 ? date - temps : date + temps;
  return n;
}

Integer TCustomFormateurTexte::EcrireString(const String& AValeur) { return EcrireTexte(AValeur); }

// Hands the caller's variable straight to LireJeton, so unlike the parsing readers it may change
// it whatever the count returned.
Integer TCustomFormateurTexte::LireString(String& AValeur) { return LireJeton(AValeur); }

Integer TCustomFormateurTexte::EcrireGUID(const TGUID& AValeur) { return EcrireTexte(AValeur.ToString()); }

Integer TCustomFormateurTexte::LireGUID(TGUID& AValeur) {
  String jeton;
  const Integer n = LireJeton(jeton);
  if (n >= 0) AValeur = TGUID::FromString(jeton);
  return n;
}

Integer TCustomFormateurTexte::EcrireValeur(const void* AValeur, const TTypeInfo* AType) {
  if (AType->Kind != tkEnumeration) return TCustomFormateur::EcrireValeur(AValeur, AType);
  const Int64 ordinal = AType->LireOrdinal(AValeur);
  // The names are indexed from the lowest value: with Min 1 and Max 3, ordinal 2 gives index 1,
  // the second name. The last test below covers a table of names shorter than the range.
  const Int64 indice = ordinal - AType->Min;
  if (ordinal < AType->Min || ordinal > AType->Max || indice >= static_cast<Int64>(AType->NomsValeurs.size()))
    throw ERangeError(TexteErreurEcriture());
  // The name goes through the virtual EcrireTexte, so a derived class escapes and separates it
  // like other values.
  return EcrireTexte(AType->NomsValeurs[static_cast<std::size_t>(indice)]);
}

Integer TCustomFormateurTexte::LireValeur(void* AValeur, const TTypeInfo* AType) {
  if (AType->Kind != tkEnumeration) return TCustomFormateur::LireValeur(AValeur, AType);
  String jeton;
  const Integer n = LireJeton(jeton);
  if (n < 0) return n;
  const Int64 ordinal = AType->ValeurDuNom(jeton);
  // Whatever ValeurDuNom gives for a name, only an ordinal within the type's range reaches the
  // caller's memory.
  if (ordinal < AType->Min || ordinal > AType->Max) throw ERangeError(TexteErreurLecture());
  AffecterOrdinal(AValeur, AType->Taille, ordinal);
  return n;
}
