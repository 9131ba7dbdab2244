#pragma once
// IGestionExportCSVMultiListes: what a screen built of several lists puts on the clipboard when
// the copy button of one of them is pressed: the whole text of the screen instead of that list's
// own lines. A screen hands it to each of its panels (TKvSkinListe::GestionExportCSVMultiListes).
#include <string>

#include "foundation/objets/Interface.h"

struct IGestionExportCSVMultiListes : IInterface {
  DECLARE_IID(IGestionExportCSVMultiListes, "{77F86C5C-CAB2-4E8D-AA94-6CDFEFE15968}")
  // The whole text, the cells of a line separated by ASeparateur, each line ended by CR LF.
  virtual std::u16string TexteExportCSV(char16_t ASeparateur) = 0;
};
