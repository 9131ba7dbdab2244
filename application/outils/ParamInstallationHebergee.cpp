/*
 * Converts the hosted-installation parameter between its one-line text and a typed record.
 * Decoding splits the text, requires the tag and five fields, fills the record and checks it
 * before returning it, so a caller gets either a complete record or an exception. Encoding writes
 * the same fields in the same order, with the same separator and escape character, so the two
 * directions must change together.
 */
#include "application/outils/ParamInstallationHebergee.h"

#include "application/outils/ValidationLigneDeCommande.h"
#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(Type_ParamInstallationHebergee_RS_ParametreInccorect, u"Paramètre incorrect");

namespace {
// Indexed by the enum's value in both directions: a new action needs its name at the same rank,
// within the bounds the loop and the name function use.
constexpr const char16_t* KNomsActions[] = {u"GAIH_Aucune", u"GAIH_Installation", u"GAIH_Desinstallation"};
constexpr const char16_t* KEntete = u"CIHB1";

[[noreturn]] void Refuser() { throw Exception(Type_ParamInstallationHebergee_RS_ParametreInccorect); }
}  // namespace

String NomGenreActionInstallationHebergee(TypeGenreActionInstallationHebergee AAction) {
  return AAction <= GAIH_Desinstallation ? String(KNomsActions[AAction]) : String();
}

TypeParamInstallationHebergee ChaineEnParamInstallationHebergee(const String& AParam) {
  TArrayString champs;
  try {
    // For example "CIHB1;GAIH_Installation;abc;;8080;" gives five fields, the fourth being empty.
    champs = DecomposerTableauChaines(AParam, u';', u'\\');
  } catch (const Exception&) {
    Refuser();  // a field not followed by ";" or a lone "\" at the end
  }
  if (champs.size() != 5 || champs[0] != KEntete) Refuser();
  TypeParamInstallationHebergee resultat;
  for (Byte i = GAIH_Aucune; i <= GAIH_Desinstallation; ++i)
    if (champs[1] == KNomsActions[i]) resultat.ConfigInstallationServiceNT.Action = static_cast<TypeGenreActionInstallationHebergee>(i);
  resultat.ConfigInstallationServiceNT.GUID = champs[2];
  resultat.ConfigAdministrationDistance.AdresseEcoute = champs[3];
  resultat.ConfigAdministrationDistance.PortEcoute = champs[4];
  // Nothing received reaches an operation unchecked.
  if (!TexteImprimable(champs[1], 100) || !TexteImprimable(champs[2], 100)) Refuser();
  // The address and the port may be empty, but their checks refuse an empty text, hence the test
  // before each.
  if (!champs[3].empty() && !AdresseEcouteValide(champs[3])) Refuser();
  if (!champs[4].empty() && !PortValide(champs[4])) Refuser();
  return resultat;
}

String ParamInstallationHebergeeEnChaine(const TypeParamInstallationHebergee& AParam) {
  return ConcatenerTableauChaines({KEntete, NomGenreActionInstallationHebergee(AParam.ConfigInstallationServiceNT.Action),
                                   AParam.ConfigInstallationServiceNT.GUID,
                                   AParam.ConfigAdministrationDistance.AdresseEcoute,
                                   AParam.ConfigAdministrationDistance.PortEcoute},
                                  u';', u'\\');
}
