/*
 * Keeps an ordered description of a menu and brings a live menu into line with it. AjouterSecteurs
 * builds the tree of sectors, and a sector must exist before AjouterActionMenu can place an action
 * in it. New elements are inserted by the rank their sector has in FRangSects, which lets
 * MettreAJourMenu fill the menu in one pass. Sectors are referred to by their index in FSecteurs,
 * which stays valid because none is removed.
 */
#include "internet/assistance/StructureMenu.h"

#include <algorithm>

#include "platform/vcl/menus/Menu.h"

TStructureMenu::~TStructureMenu() {
  // Remove hands back ownership, so dropping its result frees the item. Items set aside in
  // FItemsRetires are freed with that vector.
  for (const TypeElement& element : FElements)
    if (element.item != nullptr && element.item->Parent() != nullptr) element.item->Parent()->Remove(element.item);
}

int TStructureMenu::ChercherSecteur(const String& ANom) const {
  for (size_t i = 0; i < FSecteurs.size(); ++i)
    if (SameText(FSecteurs[i].libelle, ANom)) return static_cast<int>(i);
  return -1;
}

// Climbs from the sector through its parents; a sector counts as part of its own subtree. With 1
// under 0 and 2 under 1, (2, 0) goes 2, 1, 0 and is true.
bool TStructureMenu::DansSousArbre(int ASecteur, int ARacine) const {
  if (ARacine < 0) return true;
  // Sectors only ever take a parent created before them or a former root: the walk ends.
  for (size_t pas = 0; ASecteur >= 0 && pas <= FSecteurs.size(); ++pas) {
    if (ASecteur == ARacine) return true;
    ASecteur = FSecteurs[size_t(ASecteur)].pere;
  }
  return false;
}

int TStructureMenu::CreerSecteur(const String& ANom, int APere) {
  const int numero = static_cast<int>(FSecteurs.size());
  FSecteurs.push_back({ANom, APere, true});
  if (APere < 0) {
    FRangSects.push_back(numero);
    return numero;
  }
  // Just after the parent's subtree, as it stands in display order.
  auto position = std::find(FRangSects.begin(), FRangSects.end(), APere);
  if (position == FRangSects.end()) {
    FRangSects.push_back(numero);
    return numero;
  }
  // With order {0, 1, 2}, where 1 is under 0 and 2 is a root, a new child 3 of 0 passes 1, stops
  // at 2 and gives {0, 1, 3, 2}.
  ++position;
  while (position != FRangSects.end() && DansSousArbre(*position, APere)) ++position;
  FRangSects.insert(position, numero);
  return numero;
}

void TStructureMenu::AjouterSecteurs(const String& AConteneur, const std::vector<String>& ASecteurs) {
  for (const String& nom : ASecteurs) {
    int conteneur = -1;
    // Shortcut for a container that was created last. Names are unique, since a sector is created
    // after a failed search, so the full search would find the same one.
    if (!FSecteurs.empty() && SameText(FSecteurs.back().libelle, AConteneur))
      conteneur = static_cast<int>(FSecteurs.size()) - 1;
    else
      conteneur = ChercherSecteur(AConteneur);
    if (conteneur < 0) conteneur = CreerSecteur(AConteneur, -1);
    if (const int existant = ChercherSecteur(nom); existant >= 0) {
      // A sub-sector keeps its first parent, and a container listed among its own sectors does not
      // become its own parent.
      if (FSecteurs[size_t(existant)].pere < 0 && existant != conteneur) FSecteurs[size_t(existant)].pere = conteneur;
      continue;
    }
    CreerSecteur(nom, conteneur);
  }
}

int TStructureMenu::Rang(int ASecteur) const {
  for (size_t i = FRangSects.size(); i-- > 0;)
    if (FRangSects[i] == ASecteur) return static_cast<int>(i);
  return -1;
}

void TStructureMenu::AjouterActionMenu(const String& AConteneur, TCustomAction* AAction, TypePositionDansSecteur APosition) {
  const int secteur = ChercherSecteur(AConteneur);
  if (secteur < 0) return;
  const int rang = Rang(secteur);
  size_t insertion = 0;
  // Finds the end of the target sector, or the place it would have if it is still empty; 0 when no
  // element ranks that low.
  for (size_t i = FElements.size(); i-- > 0;)
    if (Rang(FElements[i].secteur) <= rang) {
      insertion = i + 1;
      break;
    }
  while (insertion > 0) {
    const TypeElement& precedent = FElements[insertion - 1];
    if (precedent.secteur != secteur) break;
    // auDebut passes the whole sector, aLaSuite passes just the aLaFin elements, and aLaFin stays
    // last. Adding C as aLaSuite to A (aLaSuite), B (aLaFin) gives A, C, B.
    const bool avant = APosition == TypePositionDansSecteur::auDebut ||
                       (APosition == TypePositionDansSecteur::aLaSuite && precedent.position == TypePositionDansSecteur::aLaFin);
    if (!avant) break;
    --insertion;
  }
  FElements.insert(FElements.begin() + static_cast<std::ptrdiff_t>(insertion),
                   TypeElement{String(), nullptr, AAction, secteur, APosition});
}

void TStructureMenu::SetSeparateur(const String& ASecteur, bool AAvecSeparateur) {
  if (const int secteur = ChercherSecteur(ASecteur); secteur >= 0) FSecteurs[size_t(secteur)].separat = AAvecSeparateur;
}

bool TStructureMenu::EstItemElement(const TMenuItem* AItem) const {
  return std::any_of(FElements.begin(), FElements.end(), [AItem](const TypeElement& e) { return e.item == AItem; });
}

void TStructureMenu::RetirerEnfant(TMenuItem* ATopMenu, int AIndex) {
  TMenuItem* enfant = ATopMenu->Items(AIndex);
  std::unique_ptr<TMenuItem> retire = ATopMenu->Remove(enfant);
  // Without this move the item would be freed on return while its element still points to it.
  if (EstItemElement(enfant)) FItemsRetires.push_back(std::move(retire));
}

void TStructureMenu::MettreAJourMenu(TMenuItem* ATopMenu, const String& ASecteur) {
  if (ATopMenu == nullptr) return;
  // With -1 no element is skipped and DansSousArbre accepts every sector.
  const int racine = ASecteur.empty() ? -1 : ChercherSecteur(ASecteur);
  size_t i = 0;
  while (i < FElements.size() && FElements[i].secteur < racine) ++i;
  // Next position to fill: the children before p are already settled.
  int p = 0;
  // Starting from the first element's own sector avoids a separator at the top.
  int precedent = i < FElements.size() ? FElements[i].secteur : -1;
  for (; i < FElements.size() && DansSousArbre(FElements[i].secteur, racine); ++i) {
    TypeElement& element = FElements[i];
    if (element.secteur != precedent) {
      const bool separateur = FSecteurs[size_t(element.secteur)].separat;
      if (p < ATopMenu->Count() && ATopMenu->Items(p)->IsLine()) {
        if (separateur)
          ++p;
        else
          RetirerEnfant(ATopMenu, p);
      } else if (separateur) {
        auto ligne = std::make_unique<TMenuItem>();
        ligne->SetCaption(u"-");
        ATopMenu->Insert(p++, std::move(ligne));
      }
      precedent = element.secteur;
    }
    const int place = element.item != nullptr ? ATopMenu->IndexOf(element.item) : -1;
    if (element.item != nullptr && place >= p) {
      // Removes the children standing before the item: with place 4 and p 2, two removals at index
      // 2 bring it to 2.
      for (int n = place - p; n > 0; --n) RetirerEnfant(ATopMenu, p);
      ++p;
    } else if (element.item == nullptr) {
      auto item = std::make_unique<TMenuItem>();
      // The menu owns the new item; the element keeps a plain pointer to find it again at the next
      // rebuild.
      element.item = ATopMenu->Insert(p++, std::move(item));
      element.item->SetAction(element.action);
    } else {
      element.item->SetAction(element.action);
    }
  }
  while (ATopMenu->Count() > p) RetirerEnfant(ATopMenu, p);
}
