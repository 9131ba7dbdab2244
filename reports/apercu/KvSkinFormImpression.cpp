#include "reports/apercu/KvSkinFormImpression.h"

TKvSkinFormImpression::TKvSkinFormImpression(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {}

const TClasseDescriptible& TKvSkinFormImpression::Classe() {
  static const TClasseDescriptible classe{u"TKvSkinFormImpression", &TKvSkinFormArrondie::Classe(), {}, {}};
  return classe;
}

// TKvCustomFormArrondie::DoShow would scale the form down to its monitor's work area.
void TKvSkinFormImpression::DoShow() { TForm::DoShow(); }
