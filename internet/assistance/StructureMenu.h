#pragma once
// TStructureMenu: a menu described as an ordered tree of named sectors, each holding actions, and
// the menu built or refreshed from it. Several owners add actions to sectors in any order, each at
// the beginning, in the middle or at the end of its sector; separators go between sectors that ask
// for one. Sectors and elements are only added. The menu items it creates are reused by every
// rebuild; children of the top menu it does not know are removed. It frees the items it created:
// destroy it before the menu it filled. Main thread only.
#include <memory>
#include <vector>

#include "foundation/support/String.h"

class TCustomAction;
class TMenuItem;

enum class TypePositionDansSecteur { auDebut, aLaSuite, aLaFin };

class TStructureMenu {
 public:
  struct TypeSecteur {
    String libelle;
    // The parent's number (its place in Secteurs()), -1 for a root sector.
    int pere = -1;
    // A separator before the sector's first item.
    bool separat = true;
  };
  struct TypeElement {
    String libelle;
    // None until the menu is first built.
    TMenuItem* item = nullptr;
    TCustomAction* action = nullptr;
    int secteur = -1;
    TypePositionDansSecteur position = TypePositionDansSecteur::aLaSuite;
  };

  TStructureMenu() = default;
  ~TStructureMenu();
  TStructureMenu(const TStructureMenu&) = delete;
  TStructureMenu& operator=(const TStructureMenu&) = delete;

  // Adds each named sector, in order, inside the container (a new root sector when none has its
  // name). A sector that exists already only takes the container as parent when it was a root.
  void AjouterSecteurs(const String& AConteneur, const std::vector<String>& ASecteurs);
  // Places the action in the sector of that name; nothing when there is none.
  void AjouterActionMenu(const String& AConteneur, TCustomAction* AAction, TypePositionDansSecteur APosition);
  // Nothing when no sector has that name.
  void SetSeparateur(const String& ASecteur, bool AAvecSeparateur);
  // Makes the children of ATopMenu show the structure, or its part from the named sector on (an
  // empty or unknown name: all of it).
  void MettreAJourMenu(TMenuItem* ATopMenu, const String& ASecteur = String());

  const std::vector<TypeElement>& Elements() const { return FElements; }
  const std::vector<TypeSecteur>& Secteurs() const { return FSecteurs; }
  // The sector numbers in display order: every sector followed by its sub-sectors.
  const std::vector<int>& RangSecteurs() const { return FRangSects; }
  // The number of the sector of that name (case ignored), -1 for none.
  int ChercherSecteur(const String& ANom) const;

 private:
  int CreerSecteur(const String& ANom, int APere);
  int Rang(int ASecteur) const;
  bool DansSousArbre(int ASecteur, int ARacine) const;
  bool EstItemElement(const TMenuItem* AItem) const;
  // Takes the child at AIndex out of the top menu: an item of an element is kept aside (its
  // element still refers to it), any other is freed.
  void RetirerEnfant(TMenuItem* ATopMenu, int AIndex);

  std::vector<TypeElement> FElements;
  std::vector<TypeSecteur> FSecteurs;
  std::vector<int> FRangSects;
  // The items of elements that a rebuild took out of the menu.
  std::vector<std::unique_ptr<TMenuItem>> FItemsRetires;
};
