#pragma once
// The two field kinds of the controller's imports: a text field and a telephone field. Without
// auto-correction a value that needs correcting raises its status (ExceptionsImport.h) with the
// value read left in FVal; with it the value is corrected silently. Checks, in order: mandatory
// empty, empty, blanks at the ends, too long, too short.
#include "import/noyau/ChampImportExport.h"

class TChampImportString : public TChampImport {
 public:
  TChampImportString(String ANom, bool AObligatoire) : TChampImport(std::move(ANom), AObligatoire) {}

  String FVal;
  bool FAccepterChaineVide = true;
  Integer FLongueurMax = -1;  // 0 or less: none
  Integer FLongueurMin = -1;  // 0 or less: none
  String FValDefaut;
  bool FTrim = true;

  bool ValeurEstRenseignee() const override { return FVal != FValDefaut; }
  void InitialiserValeur() override { FVal = FValDefaut; }
  void SetFrom(const String& AVal, const TOptionsFormatImportExport& AFormat, bool AAutoCorrection) override;
  String StrValeur() const override { return FVal; }
};

// Keeps digits only: "+" disappears silently, any other character is a correction.
class TChampImportTelephone : public TChampImportString {
 public:
  using TChampImportString::TChampImportString;
  void SetFrom(const String& AVal, const TOptionsFormatImportExport& AFormat, bool AAutoCorrection) override;
};
