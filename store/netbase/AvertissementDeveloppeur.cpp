#include "store/netbase/AvertissementDeveloppeur.h"

#include "foundation/support/OptionsLibrairies.h"

bool AvertissementsDeveloppeurActifs() { return OptionsLibrairies().NetBase.BoiteCheckTransactionClient; }

void AvertirDeveloppeur(const String& AMessage) noexcept {
  if (!AvertissementsDeveloppeurActifs()) return;
  try {
    Ref<IAvertissementDeveloppeur> avertissement;
    if (EssayerObtenirIAvertissementDeveloppeur(avertissement) && avertissement) avertissement->Avertir(AMessage);
  } catch (...) {
    // A warning that cannot be shown changes nothing of the work it is about.
  }
}
