/*
 * Reads and writes the options of the text import as flat keys of a property tree. Integers are
 * checked against their range before they become an enumeration or a character, so a damaged
 * format falls back to defaults key by key and does not fail.
 */
#include "import/utilisateurs/OptionsFormatImportSV.h"

#include "foundation/parametres/Proprietes.h"

namespace {

// The key's integer when within [AMin, AMax], else the default.
Integer EntierBorne(const TProprietes& AProps, const char16_t* ACle, Integer ADefaut, Integer AMin, Integer AMax) {
  const Integer v = AProps.Get(ACle, ADefaut);
  return v >= AMin && v <= AMax ? v : ADefaut;
}

}  // namespace

void TOptionsFormatImportSV::LireOptions(const TProprietes& AProps) {
  // Defaults come from a new object, not from the current values: reading a format that lacks a
  // key resets that option.
  const TOptionsFormatImportSV defaut;
  FTypeFormat = static_cast<TypeFormatImportExport>(EntierBorne(AProps, u"FORMATCIBLE", defaut.FTypeFormat, 0, 2));
  FDureeEnDecimal = AProps.Get(u"DUREEENDECIMAL", defaut.FDureeEnDecimal);
  FOptionListe = static_cast<TypeFormatExportListe>(EntierBorne(AProps, u"MODEDEPLOIEMENTLISTE", defaut.FOptionListe, 0, 3));
  // Zero is out of range, so a stored 0 or 70000 gives the comma set by the constructor.
  FSeparateurListe = static_cast<char16_t>(EntierBorne(AProps, u"SEPARATEURLISTE", defaut.FSeparateurListe, 1, 0xFFFF));
  // Covers the three modes, 0 to 2; a stored 3 gives mciAjout.
  FModeCreationImport =
      static_cast<TypeModeCreationImport>(EntierBorne(AProps, u"MODECREATIONIMPORT", defaut.FModeCreationImport, 0, 2));
  FFermerApresAction = AProps.Get(u"FERMERAPRESACTION", defaut.FFermerApresAction);
  FDetruireAffectationEtudiant = AProps.Get(u"DETRUIREAFFECTATIONETUDIANT", defaut.FDetruireAffectationEtudiant);
}

// Enumerations and the separator go out as integers, the form LireOptions expects.
void TOptionsFormatImportSV::EcrireOptions(TProprietes& AProps) const {
  AProps.Affecter(u"FORMATCIBLE", static_cast<Integer>(FTypeFormat));
  AProps.Affecter(u"DUREEENDECIMAL", FDureeEnDecimal);
  AProps.Affecter(u"MODEDEPLOIEMENTLISTE", static_cast<Integer>(FOptionListe));
  AProps.Affecter(u"SEPARATEURLISTE", static_cast<Integer>(FSeparateurListe));
  AProps.Affecter(u"MODECREATIONIMPORT", static_cast<Integer>(FModeCreationImport));
  AProps.Affecter(u"FERMERAPRESACTION", FFermerApresAction);
  AProps.Affecter(u"DETRUIREAFFECTATIONETUDIANT", FDetruireAffectationEtudiant);
}
