#pragma once
// Menus built from an action list: one item per action, appended under a parent item, grouped in
// sub-menus by the action's category path ("Racine/Outils<3>/Avancé": the first segment is
// ignored, each other one is a sub-menu level, with an optional picture index of the list's
// images between "<" and ">"), after an optional separator. A sub-menu hides while all its items
// are hidden. Main thread only; the items are owned by the parent's tree, the sub-menus' actions
// by the action list.
#include <string>
#include <vector>

class TActionList;
class TImageList;
class TMenuItem;

class TUtilAffichageListeActions {
 public:
  struct TypeInfoCategorie {
    std::u16string FTitre;
    int FIndiceImage = -1;
    bool operator==(const TypeInfoCategorie&) const = default;
  };

  TUtilAffichageListeActions() = delete;
  // The menu of AMenuPere takes AListeImages when it has no images.
  static void AjouterListeImage(TImageList* AListeImages, TMenuItem* AMenuPere);
  // Appends the items; answers the number of top-level positions used (the separator included).
  static int ConstruireMenu(TActionList& AListeActions, TMenuItem* AMenuPere, bool AAvecSeparateur);
  // The levels of a category path (the first segment left out).
  static std::vector<TypeInfoCategorie> LireCategorie(const std::u16string& ACategorie);
};
