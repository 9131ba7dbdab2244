/*
 * Turns the text read for a field into its stored value by passing it through a chain of checks,
 * each working on what the step before left in FVal. The telephone variant first reduces the text
 * to digits and then hands them to the same chain. When the format is not a text one, the text
 * passed in is left aside and the checks apply to what FVal already holds.
 */
#include "import/noyau/ChampImportString.h"

#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "import/noyau/ExceptionsImport.h"

RESOURCESTRING(ChampImportString_RS_ObligatoireVide_S, u"Le champ obligatoire \"%s\" est vide");
RESOURCESTRING(ChampImportString_RS_Vide_S, u"Le champ %s est vide et sera remplacé par la valeur par défaut");
RESOURCESTRING(ChampImportString_RS_Espaces,
               u"Les espaces présents au début ou à la fin de la valeur seront supprimés.");
RESOURCESTRING(ChampImportString_RS_TropLongue_SD, u"La valeur \"%s\" est trop longue (%d caractères maximum)");
RESOURCESTRING(ChampImportString_RS_TropCourte_SD, u"La valeur \"%s\" n'est pas assez longue (%d caractères minimum)");
RESOURCESTRING(ChampImportString_RS_NonNumeriques_S,
               u"Les caractères non numériques de la valeur \"%s\" seront supprimés.");

namespace {

// Control characters such as tab and line end count as blanks too; a no-break space (U+00A0) does
// not.
bool EstBlanc(char16_t c) { return c <= u' '; }

bool EstChiffre(char16_t c) { return c >= u'0' && c <= u'9'; }

// The first ACaracteres characters (a surrogate pair counts once and is never cut).
String Tronquer(const String& ATexte, Integer ACaracteres) {
  std::size_t i = 0;
  for (Integer n = 0; i < ATexte.size() && n < ACaracteres; ++n) {
    // The bound is tested before the second unit is read, so a lone high surrogate at the end
    // counts as one character. With a limit of 2 and "a", a pair, "b", i goes 0, 1, 3 and three
    // units are kept.
    const bool paire = ATexte[i] >= 0xD800 && ATexte[i] <= 0xDBFF && i + 1 < ATexte.size() && ATexte[i + 1] >= 0xDC00 &&
                       ATexte[i + 1] <= 0xDFFF;
    i += paire ? 2 : 1;
  }
  return ATexte.substr(0, i);
}

}  // namespace

void TChampImportString::SetFrom(const String& AVal, const TOptionsFormatImportExport& AFormat, bool AAutoCorrection) {
  if (AFormat.FTypeFormat == ieFormatString) FVal = AVal;
  // Raised even with auto-correction. A mandatory member of an optional composite is let through
  // here, since the composite as a whole may be left out.
  if (FVal.empty() && !EstComposite() && FEstObligatoire &&
      (FPereComposite == nullptr || FPereComposite->FEstObligatoire))
    throw EExceptionImportExportChaineObligatoireVide(SEI_PasDeSolution, FNom, ChampImportString_RS_ObligatoireVide_S,
                                                      {FNom});
  // Auto-correction needs a default to fall back on: with an empty one the status is raised all
  // the same. A default put in here still goes through the checks below.
  if (FVal.empty() && !FAccepterChaineVide) {
    if (AAutoCorrection && !FValDefaut.empty()) FVal = FValDefaut;
    else throw EExceptionImportExportChaineVide(SEI_ValeurDefaut, FNom, ChampImportString_RS_Vide_S, {FNom});
  }
  if (FTrim && !FVal.empty() && (EstBlanc(FVal.front()) || EstBlanc(FVal.back()))) {
    if (!AAutoCorrection)
      throw EExceptionImportExportTrim(SEI_Modification, u"\"" + FVal + u"\"", ChampImportString_RS_Espaces, {});
    // For " a " debut stops at 1 and fin at 2, so one character is kept. The second loop stops at
    // debut, so a text made of blanks gives an empty one instead of a negative length.
    std::size_t debut = 0, fin = FVal.size();
    while (debut < fin && EstBlanc(FVal[debut])) ++debut;
    while (fin > debut && EstBlanc(FVal[fin - 1])) --fin;
    FVal = FVal.substr(debut, fin - debut);
  }
  const auto longueur = static_cast<Integer>(NombreCaracteres(FVal));
  if (FLongueurMax > 0 && longueur > FLongueurMax) {
    if (!AAutoCorrection) {
      EExceptionImportExportChaineTropLongue e(SEI_Modification, FVal, ChampImportString_RS_TropLongue_SD,
                                               {FVal, FLongueurMax});
      e.FLongueurMax = FLongueurMax;
      throw e;
    }
    FVal = Tronquer(FVal, FLongueurMax);
  }
  // Counted again because the truncation above may have shortened the text. An empty value that
  // the field accepts escapes the minimum.
  if (FLongueurMin > 0 && static_cast<Integer>(NombreCaracteres(FVal)) < FLongueurMin && !(FVal.empty() && FAccepterChaineVide)) {
    if (!AAutoCorrection) {
      EExceptionImportExportChaineTropCourte e(SEI_AIgnorer, FVal, ChampImportString_RS_TropCourte_SD,
                                               {FVal, FLongueurMin});
      e.FLongueurMin = FLongueurMin;
      throw e;
    }
    FVal = FValDefaut;
  }
}

void TChampImportTelephone::SetFrom(const String& AVal, const TOptionsFormatImportExport& AFormat, bool AAutoCorrection) {
  if (AFormat.FTypeFormat != ieFormatString) {
    TChampImportString::SetFrom(AVal, AFormat, AAutoCorrection);
    return;
  }
  // Keeps the raw text in FVal if the exception below is thrown; otherwise the base method
  // replaces it with the digits. "+331" passes as "331", while the space in "+33 1" counts as a
  // correction.
  FVal = AVal;
  String chiffres;
  bool autresCaracteres = false;
  for (char16_t c : AVal) {
    if (EstChiffre(c)) chiffres.push_back(c);
    else if (c != u'+') autresCaracteres = true;
  }
  if (autresCaracteres && !AAutoCorrection)
    throw EExceptionImportExportCaractereIncorrect(SEI_Modification, AVal, ChampImportString_RS_NonNumeriques_S, {AVal});
  TChampImportString::SetFrom(chiffres, AFormat, AAutoCorrection);
}
