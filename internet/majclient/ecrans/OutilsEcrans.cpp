/*
 * Asks the registered skin manager for the skin data afresh at each call and gives null when the
 * lookup fails.
 */
#include "internet/majclient/ecrans/OutilsEcrans.h"

#include "foundation/objets/DictionnaireExtensions.h"
#include "ui/controls/skins/GestionSkin.h"

namespace {
DECLARE_OBTENIR(IGestionSkin)
}  // namespace

TKvbsSkinData* SkinDataEcransSvcMaj() {
  Ref<IGestionSkin> gestion;
  if (!EssayerObtenirIGestionSkin(gestion) || !gestion) return nullptr;
  return gestion->GetSkinData(1);
}
