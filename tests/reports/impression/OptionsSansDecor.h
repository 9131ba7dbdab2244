#pragma once
// Report options of the printing tests: portrait pages with the given margins and nothing around
// the printed blocks (no header, footer, page number, date or notice).
#include "reports/impression/OptionsRapport.h"

inline void OptionsSansDecor(TOptionsRapport& o, const TMarges& AMarges) {
  o.Orientation = poPortrait;
  o.MargesPage = AMarges;
  o.AvecDate = o.AvecPage = o.AvecBase = o.AvecLogo = o.AvecEtab = false;
  o.AvecPied = false;
  o.AvecCopyright = false;
  o.MargePiedPage = TMargeVerticale(0);
  o.TaillesEnteteEtPied = TMargesHautEtBas(0, 0);
  o.PolicePied = TPoliceImpression(0, 0);
}
