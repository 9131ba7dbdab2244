/*
 * Turns the values read of a column into the texts shown, and back. AppliquerVisualiseur feeds
 * each cell to the converter's routine in the form its TypeSimple names and writes only the shown
 * list of the row, so cancelling is a copy from the values read. Neither operation calls
 * ActualiserVues. The remaining functions derive a display from the field's type name and format
 * dates and colours without touching the rows.
 */
#include "admin/apercubase/Visualiseurs.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "admin/apercubase/NombresAffiches.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"
#include "store/tables/InfosChamps.h"

void AppliquerVisualiseur(TAffichageTableXi& AAffichage, const TVizualizer& AVisualiseur) {
  const int col = AVisualiseur.CurrentCol;
  if (!AVisualiseur.CvtProc || col < 0 || col >= AAffichage.NombreColonnes()) return;
  for (int i = 0; i < AAffichage.NombreLignes(); ++i) {
    TypeLigneTable& ligne = AAffichage.Ligne(i);
    // Starts from the value read, not the one shown, so converters replace one another and
    // applying the same one twice changes nothing more.
    const String lue = ligne.GetStrChamp(col);
    try {
      // The alternative put in the variant here must be the one the routine extracts: std::get
      // throws on any other, and the catch below would silently leave the cell as it was.
      switch (AVisualiseur.TypeSimple) {
        case TTypeSimple::TypeInteger: {
          Int64 n = 0;
          if (EnEntier(lue, n)) ligne.SetStrVue(col, AVisualiseur.CvtProc(n));
          break;
        }
        case TTypeSimple::TypeDouble: {
          double d = 0;
          if (EnDouble(lue, d)) ligne.SetStrVue(col, AVisualiseur.CvtProc(d));
          break;
        }
        // TypeAutre lands here too and is passed as text.
        default:
          ligne.SetStrVue(col, AVisualiseur.CvtProc(lue));
          break;
      }
    } catch (const std::exception&) {
      // The row keeps what it showed.
    }
  }
}

void AnnulerVisualiseur(TAffichageTableXi& AAffichage, int ACol) {
  for (int i = 0; i < AAffichage.NombreLignes(); ++i) {
    TypeLigneTable& ligne = AAffichage.Ligne(i);
    if (ACol >= 0 && ACol < ligne.NombreChamps()) ligne.SetStrVue(ACol, ligne.GetStrChamp(ACol));
  }
}

void AnnulerTousVisualiseurs(TAffichageTableXi& AAffichage) {
  for (int c = 0; c < AAffichage.NombreColonnes(); ++c) AnnulerVisualiseur(AAffichage, c);
}

// Compares texts, so a conversion that gives back the same text, such as "ABC" in capitals, does
// not count as a change.
bool VueModifiee(const TAffichageTableXi& AAffichage, int ACol) {
  for (int i = 0; i < AAffichage.NombreLignes(); ++i)
    if (AAffichage.Ligne(i).GetStrVue(ACol) != AAffichage.Ligne(i).GetStrChamp(ACol)) return true;
  return false;
}

TGenreAffichage GenreAffichage(const TAffichageTableXi& AAffichage, int ACol) {
  const TInfoChamp* champ = AAffichage.Champ(ACol);
  // A column with no field behind it, or a field without type information, is displayed as plain
  // text.
  if (champ == nullptr || champ->TypeInfo() == nullptr) return TGenreAffichage::Normal;
  const String& nom = champ->TypeInfo()->Nom;
  if (nom == u"TColor") return TGenreAffichage::Couleur;
  if (nom == u"TDate") return TGenreAffichage::Date;
  if (nom == u"TTime") return TGenreAffichage::Heure;
  if (nom == u"TDateTime") return TGenreAffichage::DateHeure;
  return TGenreAffichage::Normal;
}

namespace {

String FormatGenre(TGenreAffichage AGenre, TDateTime AValeur) {
  switch (AGenre) {
    case TGenreAffichage::Date: return FormatDateTime(u"ddddd", AValeur);
    case TGenreAffichage::Heure: return FormatDateTime(u"tt", AValeur);
    default: return FormatDateTime(u"ddddd tt", AValeur);
  }
}

}  // namespace

std::vector<TVizualizer> VisualiseursStandard() {
  const auto entier = [](const TValeurVisualiseur& V) { return std::get<Int64>(V); };
  const auto reel = [](const TValeurVisualiseur& V) { return std::get<double>(V); };
  return {
      {[entier](const TValeurVisualiseur& V) {
         // -1 gives "$FFFFFFFF", the same text as 4294967295, while 4294967296 no longer fits and
         // gives "$0000000100000000".
         const Int64 n = entier(V);
         // A 32-bit value (signed or not) as its 8 digits, a wider one as its 16.
         return n >= INT32_MIN && n <= Int64(UINT32_MAX) ? u"$" + IntToHex(UInt64(uint32_t(n)), 8) : u"$" + IntToHex(UInt64(n), 16);
       },
       TTypeSimple::TypeInteger, u"Hexadécimal"},
      {[entier](const TValeurVisualiseur& V) {
         const Int64 n = entier(V);
         // System colours (negative) and values past 24 bits are no RGB colour: the row keeps its value.
         if (n < 0 || n > 0xFFFFFF) throw std::range_error("no RGB colour");
         // A TColor holds red in its low byte, so the bytes are written from low to high: 255
         // gives "#FF0000" and 16711680 gives "#0000FF".
         const auto octet = [n](int ADecalage) { return IntToHex(UInt64((n >> ADecalage) & 0xFF), 2); };
         return u"#" + octet(0) + octet(8) + octet(16);
       },
       TTypeSimple::TypeInteger, u"Couleur (#RRVVBB)"},
      {[reel](const TValeurVisualiseur& V) { return FormatGenre(TGenreAffichage::Date, reel(V)); }, TTypeSimple::TypeDouble, u"Date"},
      {[reel](const TValeurVisualiseur& V) { return FormatGenre(TGenreAffichage::Heure, reel(V)); }, TTypeSimple::TypeDouble, u"Heure"},
      {[reel](const TValeurVisualiseur& V) { return FormatGenre(TGenreAffichage::DateHeure, reel(V)); }, TTypeSimple::TypeDouble,
       u"Date et heure"},
      {[](const TValeurVisualiseur& V) { return IntToStr(Int64(std::get<String>(V).size())); }, TTypeSimple::TypeChaine, u"Longueur"},
      {[](const TValeurVisualiseur& V) { return UpperCase(std::get<String>(V)); }, TTypeSimple::TypeChaine, u"Majuscules"},
  };
}

String TexteDateHeure(TGenreAffichage AGenre, const String& AValeurLue) {
  if (AGenre != TGenreAffichage::Date && AGenre != TGenreAffichage::Heure && AGenre != TGenreAffichage::DateHeure) return AValeurLue;
  double valeur = 0;
  // The number counts days, with the time as its fraction: 0.25 shown as a time is six in the
  // morning. Either decimal separator is accepted.
  if (!EnDouble(AValeurLue, valeur)) return AValeurLue;
  try {
    return FormatGenre(AGenre, valeur);
  } catch (const std::exception&) {
    // Outside the years 1 to 9999: the number as read.
    return AValeurLue;
  }
}

String TexteDateHeureCourant(TGenreAffichage AGenre) { return FormatGenre(AGenre, Now()); }

bool CouleurLue(const String& AValeurLue, Integer& ACouleur) {
  Int64 n = 0;
  // EnEntier accepts 64 bits, so the range is checked before narrowing: 4294967295 is refused.
  // Negative values pass, since system colours are negative. ACouleur is set only on success.
  if (!EnEntier(AValeurLue, n) || n < INT32_MIN || n > INT32_MAX) return false;
  ACouleur = Integer(n);
  return true;
}
