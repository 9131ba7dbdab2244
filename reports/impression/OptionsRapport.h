#pragma once
// TOptionsRapport: the page options of a report (orientation, header, footer, margins, repetitions
// for cutting), saved into and read from a property tree (the report keeps them under
// "OptionsRapport").
#include <vector>

#include "foundation/support/Types.h"
#include "reports/impression/Marges.h"
#include "reports/impression/PoliceImpression.h"

class TProprietes;

enum TPrinterOrientation : Byte { poPortrait = 0, poLandscape = 1 };

class TOptionsRapport {
 public:
  TOptionsRapport() = default;
  virtual ~TOptionsRapport() = default;
  TOptionsRapport(const TOptionsRapport&) = default;
  TOptionsRapport& operator=(const TOptionsRapport&) = default;

  bool DebugTrace = false;
  TPrinterOrientation Orientation = poLandscape;
  String NomDuJob;
  bool AvecDate = true;
  bool AvecPage = true;
  bool AvecBase = false;
  bool AvecLogo = false;
  Cardinal LogoIdent = 0;
  bool AvecEtab = true;
  String EnteteGauche;
  bool AvecPied = true;
  std::vector<String> Pied;
  TMarges MargesPage{1.0L, 1.0L, 1.0L, 1.0L};
  // The report sets both in pixels at every page layout.
  TMargesHautEtBas TaillesEnteteEtPied{0.5L, 0.5L};
  TPoliceImpression PoliceEntete{8, 5};
  TPoliceImpression PolicePied{8, 5};
  TMargeVerticale MargePiedPage{0.3L};
  String NomBase;
  Integer NbRepetitionsPourMassicotage = 1;
  // The preview offers no output.
  bool InterdireSortie = false;
  bool AvecCopyright = true;
  // The image target switches its page canvases to the advanced graphics mode.
  bool GraphicModeAdvanced = false;

  // A header band is drawn: date, page number or logo asked, or a base or establishment name asked
  // and not blank.
  bool EnTetePagePresente() const;

  // Reads the keys that exist ("Page.Pied" replaces every footer line), leaves the others.
  virtual void LireProps(const TProprietes& AProps);
  virtual void EcrireProps(TProprietes& AProps) const;
  virtual void Assign(const TOptionsRapport& ASource) { *this = ASource; }
};

// The lines of a text cut at CR LF, LF or CR (a final line break ends the last line); joined, each
// line followed by CR LF.
std::vector<String> LignesDeTexteImp(const String& ATexte);
String TexteDeLignesImp(const std::vector<String>& ALignes);
// True when the text holds only blanks and control characters.
bool EstBlancImp(const String& ATexte);
