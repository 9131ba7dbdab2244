/*
 * Wires the control's click to an entry callback, which runs only while the field is enabled and
 * editable.
 */
#include "admin/publication/ChampClique.h"

TChampClique::TChampClique(TWinControl* AParent) : TKvbsSkinPanelEdit(AParent) {
  Alignment = DT_LEFT;
  OnClick = [this](TWinControl*) { Cliquer(); };
}

void TChampClique::Vider() {
  SetCaption(u"");
  SetEnabled(false);
}

void TChampClique::Cliquer() {
  if (!Enabled() || LectureSeule || !SurSaisie) return;
  SurSaisie();
}
