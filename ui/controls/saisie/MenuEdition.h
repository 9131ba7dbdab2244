#pragma once
// The French context menu of the entry fields: "Annuler", "-", "Couper", "Copier", "Coller",
// "Supprimer", "-", "Sélectionner tout", each enabled by the field's state (cut and clear need a
// selection and a writable field, paste text on the clipboard and a writable field, select all a
// selection that is not the whole text). Built anew, owned by the field, each time it opens.
#include <functional>
#include <memory>

class TKvSkinPopupMenu;
class TWinControl;

struct TEtatEdition {
  bool PeutAnnuler = false;
  bool Selection = false;
  bool LectureSeule = false;
  bool ToutSelectionne = false;
  std::function<void()> Annuler, Couper, Copier, Coller, Supprimer, ToutSelectionner;
};

// Frees AMenu's former menu and builds the new one in it.
TKvSkinPopupMenu* ConstruireMenuEdition(std::unique_ptr<TKvSkinPopupMenu>& AMenu, TWinControl* AProprietaire,
                                        const TEtatEdition& AEtat);
