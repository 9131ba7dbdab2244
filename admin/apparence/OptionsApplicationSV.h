#pragma once
// The controller's own option sets over TOptionsWrapper: "Options SV Impression" (the print
// options) and "Options SV Debug" (the debug options). Each record takes its initial values, then
// the values of its option file when there is one (OptionsWrapper.h gives the file's name, place
// and checks). The debug record starts from its second initial set when the library traces are
// on. Main thread, at start-up.
#include "foundation/parametres/OptionsWrapper.h"

struct TypeOptionsImpressionSV {
  bool TraceCadre = false;
  bool ReinitialisationParametres = false;
  bool operator==(const TypeOptionsImpressionSV&) const = default;
};

struct TypeOptionsDebugSV {
  bool NumeroCoursDansColonne = false;
  bool NumeroCoursDansBloc = false;
  bool NumeroCoursDansFicheCours = false;
  bool AvecColonnesNbLiensEtNbTD = false;
  bool AvecPanneauLumineux = false;
  bool PageDebogageServiceWeb = false;
  bool NumeroOrdrePeriodeVisible = false;
  bool ColonneOrdreServiceNotationVisible = false;
  bool EspaceMobileAppariteur = false;
  bool TracerPoseCours = false;
  bool GenrationPourHebergementAvecMessage = false;
  bool GrillesHebdoSynchronisentGabarit = false;
  Integer TimeoutResoluteurIntegre = 180;
  Integer MaxSemainesResoluteurExpressCumulables = 1;
  Integer MaxSemainesResoluteurExpressVariables = 3;
  Integer NbMaxEvaluationsFenetreSelectionCours = 500000;
  bool operator==(const TypeOptionsDebugSV&) const = default;
};

// The process's records.
TypeOptionsImpressionSV& OptionsImpressionSV();
TypeOptionsDebugSV& OptionsDebugSV();
// The debug record's defaults, or its second initial set.
TypeOptionsDebugSV OptionsDebugSVInitiales(bool ASecondJeu);

class TOptionsWrapperImpressionSV : public TOptionsWrapper {
  DECLARE_CLASS(TOptionsWrapperImpressionSV, TOptionsWrapper)

 public:
  TOptionsWrapperImpressionSV();
  void BindOptions(Integer AMode) override;
  // None of these options is a test switch.
  std::vector<String> OptionsSensiblesModifiees() override { return {}; }
};

class TOptionsWrapperDebug : public TOptionsWrapper {
  DECLARE_CLASS(TOptionsWrapperDebug, TOptionsWrapper)

 public:
  TOptionsWrapperDebug();
  void BindOptions(Integer AMode) override;
  std::vector<String> OptionsSensiblesModifiees() override { return {}; }
};

// Both sets, in this order: the print record takes its defaults, the debug record its defaults or,
// with the library traces on (OptionsLibrairies().Trace.Actif), its second initial set; then each
// set applies its option file. Called once, after the library options were read.
void ChargerOptionsApplicationSV();
