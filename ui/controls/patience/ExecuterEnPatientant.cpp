/*
 * Runs work behind a wait window through a single replaceable procedure kept in a function-local
 * static.
 */
#include "ui/controls/patience/ExecuterEnPatientant.h"

#include "ui/controls/patience/KvFichePatience.h"
#include "ui/controls/patience/Patienter.h"

TExecuteurPatience& ProcedureExecuterEnPatientant() {
  static TExecuteurPatience procedure;
  return procedure;
}

void ExecuterEnPatientant(const std::u16string& ATexte, const TProcedurePatience& AProc) {
  TExecuteurPatience& procedure = ProcedureExecuterEnPatientant();
  // An empty slot is filled at first use; assigning another procedure later through the same
  // reference still replaces it.
  if (!procedure) procedure = &ExecuterAvecPatienter;
  procedure(ATexte, AProc);
}

Ref<IProgression> CreerFenetrePatienceSkin(const std::u16string& ATexte, TKvPatienceOptions AOptions, bool AAfficher) {
  Ref<IProgression> progression = CreerFenetrePatience(ATexte, AOptions, SkinFenetresPatience());
  if (AAfficher) progression->Afficher();
  return progression;
}

void ExecuterAvecFenetrePatience(const std::u16string& ATexte, const TProcedurePatience& AProc) {
  Ref<IProgression> progression = CreerFenetrePatienceSkin(ATexte, KvPOInfinie, true);
  // Hides the window whether AProc returns or throws. Declared after progression, it is destroyed
  // first, so its raw pointer is still valid.
  struct TMasquage {
    IProgression* Fenetre;
    ~TMasquage() { Fenetre->Masquer(); }
  } masquage{progression.get()};
  if (AProc) AProc();
}
