#include "ui/controls/dialogues/BouclierAdministrateur.h"

#include <exception>

#include "platform/vcl/ressources/Ressources.h"

bool ObtenirIconeBouclier(TBitmap& AIcone) {
  const TRessources& ressources = TRessources::Instance();
  if (ressources.ModuleDe("RCDATA", u"Bouclier") == nullptr) return false;
  try {
    AIcone = ressources.LireImage("RCDATA", u"Bouclier");
  } catch (const std::exception&) {
    // A damaged picture: no shield.
    return false;
  }
  return true;
}

bool ChargerBitmapBouclier(TBitmap& ABitmap) {
  TBitmap icone;
  if (!ObtenirIconeBouclier(icone)) return false;
  // The icon's copy is the only one kept: nothing of it outlives the conversion.
  if (!icone.AlphaFormat()) icone.SetAlphaFormat(true);
  ABitmap = std::move(icone);
  return true;
}
