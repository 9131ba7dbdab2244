#pragma once
// The format options of the text import of users, under "GENERAL" after the preview's keys: the
// seven keys below, each read with its default when absent or out of its range. The import reads
// only the value kind and the close-after-import flag; the others are kept and written back.
#include "import/noyau/ChampImportExport.h"

enum TypeModeCreationImport : Byte { mciAjout, mciRemplacementPartiel, mciRemplacementTotal };

class TOptionsFormatImportSV : public TOptionsFormatImportExport {
 public:
  TOptionsFormatImportSV() { FSeparateurListe = u','; }

  TypeModeCreationImport FModeCreationImport = mciAjout;
  bool FDetruireAffectationEtudiant = false;

  // "FORMATCIBLE", "DUREEENDECIMAL", "MODEDEPLOIEMENTLISTE", "SEPARATEURLISTE",
  // "MODECREATIONIMPORT", "FERMERAPRESACTION", "DETRUIREAFFECTATIONETUDIANT".
  void LireOptions(const TProprietes& AProps) override;
  // The same keys in that order, existing ones overwritten in place.
  void EcrireOptions(TProprietes& AProps) const override;
};
