/*
 * Turns a record of flags and actions into a popup menu, working out from the flags which items
 * are enabled. The flags and the clipboard are read once, during the build, so a menu already
 * built does not follow later changes.
 */
#include "ui/controls/saisie/MenuEdition.h"

#include "foundation/support/ResourceString.h"
#include "platform/vcl/dialogues/Clipboard.h"
#include "ui/controls/menus/KvSkinMenu.h"

RESOURCESTRING(KvbsUtils_RS_Annuler, u"Annuler");
RESOURCESTRING(KvbsUtils_RS_Couper, u"Couper");
RESOURCESTRING(KvbsUtils_RS_Copier, u"Copier");
RESOURCESTRING(KvbsUtils_RS_Coller, u"Coller");
RESOURCESTRING(KvbsUtils_RS_Supprimer, u"Supprimer");
RESOURCESTRING(KvbsUtils_RS_SelectionnerTout, u"Sélectionner tout");

TKvSkinPopupMenu* ConstruireMenuEdition(std::unique_ptr<TKvSkinPopupMenu>& AMenu, TWinControl* AProprietaire,
                                        const TEtatEdition& AEtat) {
  // The former menu is destroyed before its successor is created, so the two never coexist under
  // the same owner.
  AMenu.reset();
  AMenu = std::make_unique<TKvSkinPopupMenu>(AProprietaire);
  TMenuItem* racine = AMenu->Items();
  auto ajouter = [&](const TResourceString& ACaption, bool AActif, const std::function<void()>& AAction) {
    // The action is copied into the item: AEtat may be a local of the caller, gone by the time the
    // item is clicked.
    TMenuItem* item = racine->Ajouter(ACaption, [AAction](TMenuItem*) {
      if (AAction) AAction();
    });
    item->SetEnabled(AActif);
  };
  const bool modifiable = !AEtat.LectureSeule;
  ajouter(KvbsUtils_RS_Annuler, AEtat.PeutAnnuler, AEtat.Annuler);
  racine->Ajouter(u"-");
  ajouter(KvbsUtils_RS_Couper, AEtat.Selection && modifiable, AEtat.Couper);
  ajouter(KvbsUtils_RS_Copier, AEtat.Selection, AEtat.Copier);
  ajouter(KvbsUtils_RS_Coller, !TClipboard::AsText().empty() && modifiable, AEtat.Coller);
  ajouter(KvbsUtils_RS_Supprimer, AEtat.Selection && modifiable, AEtat.Supprimer);
  racine->Ajouter(u"-");
  ajouter(KvbsUtils_RS_SelectionnerTout, !AEtat.ToutSelectionne, AEtat.ToutSelectionner);
  return AMenu.get();
}
