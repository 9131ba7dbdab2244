/*
 * Turns an action list into menu items, creating the sub-menus that the category paths name.
 * ConstruireMenu takes the actions in order, has each path split into levels, finds or creates the
 * matching sub-menus and appends the item to the last one. Each created sub-menu has its own
 * action, added to the same list and linked both ways with its item: the action reads the item's
 * children to decide whether it shows, and the item cuts the link when it is destroyed.
 */
#include "ui/controls/onglets/UtilAffichageListeActions.h"

#include <charconv>
#include <memory>

#include "platform/vcl/actions/Action.h"
#include "ui/controls/onglets/KvMenuItem.h"

// The action belongs to the list and may outlive the item; without this, its next update would
// read a freed item. An action linked to another item meanwhile is left alone.
TKvMenuItem::~TKvMenuItem() {
  if (auto* action = dynamic_cast<THackedAction*>(Action()); action != nullptr && action->Item() == this) action->Lier(nullptr);
}

void THackedAction::Lier(TMenuItem* AItem) { FItem = AItem; }

// Each child's action is updated before its visibility is read, so the answer does not rest on an
// old state. The search stops at the first visible child; with no child the sub-menu stays hidden.
void THackedAction::CalculerVisibilite() {
  if (FItem == nullptr) return;
  SetVisible(false);
  for (int i = 0; i < FItem->Count(); ++i) {
    TMenuItem* sous = FItem->Items(i);
    if (sous->Action() != nullptr) sous->Action()->Update();
    if (sous->Visible()) {
      SetVisible(true);
      return;
    }
  }
}

bool THackedAction::Update() {
  const bool resultat = TCustomAction::Update();
  // Checked at every update, so that a sub-menu also hides when its last visible item goes.
  CalculerVisibilite();
  return resultat;
}

namespace {

// The sub-item of that exact caption, or none.
TMenuItem* SousItem(TMenuItem* AParent, const std::u16string& ACaption) {
  // Only the caption counts, case included: an ordinary item with the same caption is taken as the
  // sub-menu.
  for (int i = 0; i < AParent->Count(); ++i)
    if (AParent->Items(i)->Caption() == ACaption) return AParent->Items(i);
  return nullptr;
}

// The sub-menu of a category path, created as needed; the parent itself without levels.
TMenuItem* SousMenuCategorie(TActionList& AListe, const std::u16string& ACategorie, int APosition, TMenuItem* AMenuPere) {
  TMenuItem* courant = AMenuPere;
  int position = APosition;
  for (const auto& niveau : TUtilAffichageListeActions::LireCategorie(ACategorie)) {
    TMenuItem* item = SousItem(courant, niveau.FTitre);
    if (item == nullptr) {
      auto nouveau = std::make_unique<TKvMenuItem>();
      nouveau->SetCaption(niveau.FTitre);
      auto action = std::make_unique<THackedAction>();
      action->SetCaption(niveau.FTitre);
      action->SetImageIndex(niveau.FIndiceImage);
      auto* hacked = static_cast<THackedAction*>(AListe.Ajouter(std::move(action)));
      hacked->Lier(nouveau.get());
      nouveau->SetAction(hacked);
      // The item has no child yet, so this hides it; ConstruireMenu calculates again once an item
      // has been added.
      hacked->CalculerVisibilite();
      // In a menu of 3 items without separator, position is 2 and the count equals 2 + 1, so the
      // sub-menu goes at the end.
      if (position < 0 || courant->Count() == position + 1 || courant->Count() < position) item = courant->Add(std::move(nouveau));
      else item = courant->Insert(position, std::move(nouveau));
    }
    courant = item;
    // APosition is an index in the parent menu and means nothing in the deeper levels.
    position = 0;
  }
  return courant;
}

}  // namespace

// "Racine/Outils<3>/Avancé" gives "Outils" with picture 3, then "Avancé" with -1. Without "/"
// there is no level and the item goes straight under the parent; an empty segment still makes a
// level with an empty title.
std::vector<TUtilAffichageListeActions::TypeInfoCategorie> TUtilAffichageListeActions::LireCategorie(const std::u16string& ACategorie) {
  std::vector<TypeInfoCategorie> niveaux;
  size_t debut = ACategorie.find(u'/');
  while (debut != std::u16string::npos) {
    const size_t fin = ACategorie.find(u'/', debut + 1);
    std::u16string segment = ACategorie.substr(debut + 1, fin == std::u16string::npos ? std::u16string::npos : fin - debut - 1);
    TypeInfoCategorie info;
    const size_t ouvrant = segment.find(u'<');
    if (ouvrant != std::u16string::npos) {
      const size_t fermant = segment.find(u'>', ouvrant);
      // Without ">" the rest of the segment is read as the number: "Outils<3" also gives 3.
      const std::u16string nombre = segment.substr(ouvrant + 1, fermant == std::u16string::npos ? std::u16string::npos : fermant - ouvrant - 1);
      std::string ascii;
      // At most 9 digits, so the value, 999999999 at most, fits an int. Anything other than digits
      // leaves the index at -1.
      bool valide = !nombre.empty() && nombre.size() <= 9;
      for (char16_t c : nombre) {
        valide = valide && c >= u'0' && c <= u'9';
        ascii.push_back(char(c));
      }
      if (valide) std::from_chars(ascii.data(), ascii.data() + ascii.size(), info.FIndiceImage);
      // Drops everything from "<" on, including any text after ">".
      segment.resize(ouvrant);
    }
    info.FTitre = segment;
    niveaux.push_back(info);
    debut = fin;
  }
  return niveaux;
}

void TUtilAffichageListeActions::AjouterListeImage(TImageList* AListeImages, TMenuItem* AMenuPere) {
  if (AListeImages == nullptr || AMenuPere == nullptr) return;
  if (TMenu* menu = AMenuPere->GetParentMenu(); menu != nullptr && menu->Images == nullptr) menu->Images = AListeImages;
}

int TUtilAffichageListeActions::ConstruireMenu(TActionList& AListeActions, TMenuItem* AMenuPere, bool AAvecSeparateur) {
  if (AMenuPere == nullptr) return 0;
  const int n = AMenuPere->Count();
  AjouterListeImage(AListeActions.Images, AMenuPere);
  int resultat = 0;
  int position = n - 1;
  // No separator in an empty menu or after an existing line. After 3 ordinary items it takes index
  // 3, and position becomes 3.
  if (AAvecSeparateur && n >= 1 && !AMenuPere->Items(n - 1)->IsLine()) {
    auto separateur = std::make_unique<TKvMenuItem>();
    separateur->SetCaption(u"-");
    AMenuPere->Add(std::move(separateur));
    resultat = 1;
    position = n;
  }
  TMenuItem* precedent = nullptr;
  // The actions of the sub-menus join the list as they are made: only those there at the start.
  const int nombre = AListeActions.ActionCount();
  for (int i = 0; i < nombre; ++i) {
    TCustomAction* action = AListeActions.Actions(i);
    auto item = std::make_unique<TKvMenuItem>();
    item->SetAction(action);
    action->Update();
    // A separator action goes directly under the parent whatever its category.
    TMenuItem* parent = action->Caption() == u"-" ? AMenuPere : SousMenuCategorie(AListeActions, action->Category, position, AMenuPere);
    parent->Add(std::move(item));
    // Consecutive actions of the same sub-menu count once; an item placed directly under the
    // parent counts each time.
    if (parent == AMenuPere || parent != precedent) {
      ++position;
      ++resultat;
    }
    precedent = parent;
    // The sub-menus of the path follow their new item.
    for (TMenuItem* m = parent; m != AMenuPere && m != nullptr; m = m->Parent())
      if (auto* hacked = dynamic_cast<THackedAction*>(m->Action())) hacked->CalculerVisibilite();
  }
  return resultat;
}
